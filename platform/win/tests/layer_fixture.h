// Small fixture for the layer tests of menus, dialogs and directory lists: a started layer, a
// plain top-level window, real input events pushed into the OS event queue, and a pump.
#pragma once

#include "platform/win/internal.h"
#include "platform/win/resources.h"
#include "platform/win/testing.h"
#include "platform/win/windows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <thread>

namespace layer_fixture {

// A message as a window procedure saw it, for the tests of which messages come in which order.
struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A window class of a test: its procedure, the system colour (COLOR_...) its background is
// erased with, or none and the procedure paints it all, its class styles and its windows' menu.
constexpr int kNoBackground = -1;
struct TestClass {
    WindowProcPtr proc = DefWindowProc;
    int background = kNoBackground;
    UINT style = 0;
    LPCSTR menu = nullptr;
};

// Registers the class; answers its atom (0 when it cannot be registered).
inline ATOM RegisterTestClass(LPCSTR name, const TestClass& c = {}) {
    WNDCLASS wc{};
    wc.style = c.style;
    wc.lpfnWndProc = c.proc;
    if (c.background != kNoBackground) wc.hbrBackground = static_cast<HBRUSH>(c.background + 1);
    wc.lpszMenuName = c.menu;
    wc.lpszClassName = name;
    return RegisterClass(&wc);
}

// A top-level window of the class at x, y, w x h, shown as a program shows its main window and
// pumped until all that causes is done; param is its creation parameter.
inline HWND ShowTopLevel(LPCSTR cls, LPCSTR title, int x, int y, int w, int h,
                         LPVOID param = nullptr) {
    HWND hwnd = CreateWindow(cls, title, WS_OVERLAPPEDWINDOW, x, y, w, h, 0, 0, 0, param);
    ShowWindow(hwnd, SW_SHOW);
    wintest::Pump();
    return hwnd;
}

// The template of a dialog over a table of items: a modal frame with a caption at 10, 10 dialog
// units, unless told otherwise.
constexpr DWORD kModalDialog = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
template <size_t N>
constexpr DialogTemplate TemplateOf(const DialogItemTemplate (&items)[N], LPCSTR caption, int cx,
                                    int cy, DWORD style = kModalDialog, POINT at = {10, 10}) {
    return {style, at.x, at.y, cx, cy, caption, items, N};
}

// A top-level window's OS window and the surface point of a window's centre.
inline backend::OsWindow OsOf(HWND hwnd) {
    win::Wnd* w = win::GetWnd(hwnd);
    win::Wnd* top = w ? win::TopLevelOf(w) : nullptr;
    return top && top->top ? top->top->os : 0;
}

inline POINT SurfaceCentre(HWND hwnd) {
    RECT r = win::WindowRectInSurface(win::GetWnd(hwnd));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A screen point as a point in the surface of the top-level window that lies there.
inline POINT ScreenToSurface(HWND top, POINT screen) {
    win::Wnd* w = win::GetWnd(top);
    RECT frame;
    GetWindowRect(top, &frame);
    POINT p = {screen.x - frame.left, screen.y - frame.top};
    if (w && w->top) {
        p.x -= w->top->surfaceOffset.x;
        p.y -= w->top->surfaceOffset.y;
    }
    return p;
}

// A click at a point of top's surface, through the layer's harness.
inline void Click(HWND top, POINT surface) {
    RECT client = win::ClientRectInSurface(win::GetWnd(top));
    wintest::Click(top, surface.x - client.left, surface.y - client.top);
}

inline void ClickWindow(HWND hwnd) {
    Click(win::GetTopLevelWindow(hwnd), SurfaceCentre(hwnd));
}

// Runs the message loop (with an accelerator table, if given) until done() or the time is up.
inline bool PumpUntil(const std::function<bool()>& done, HWND accelWindow = 0, HACCEL accel = 0,
                      int timeout_ms = 3000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < end) {
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            if (accel && TranslateAccelerator(accelWindow, accel, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            if (done()) return true;
        }
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

class LayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        wintest::Start();
        ASSERT_TRUE(win::IsStarted());
    }
    void TearDown() override { wintest::Stop(); }
};

} // namespace layer_fixture

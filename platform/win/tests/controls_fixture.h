// A small fixture for the control tests: a fresh layer per test, one top-level parent window
// that records the notifications it gets, and real input pushed into the OS event queue at a
// control's client coordinates.
#pragma once

#include "backend/backend.h"
#include "internal.h"
#include "layer_fixture.h"
#include "testing.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

inline std::vector<Received>& ParentLog() {
    static std::vector<Received> log;
    return log;
}

inline LRESULT TestParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL: ParentLog().push_back({msg, wp, lp}); return 0;
    default: return DefWindowProc(hwnd, msg, wp, lp);
    }
}

class ControlTest : public ::testing::Test {
protected:
    HWND top = 0;

    void SetUp() override {
        ASSERT_TRUE(win::EnsureStarted());
        layer_fixture::RegisterTestClass("ControlTestParent",
                                         {.proc = TestParentProc, .background = COLOR_BTNFACE});
        top = CreateWindow("ControlTestParent", "Controls", WS_OVERLAPPED | WS_CAPTION, 20, 20, 420,
                           320, 0, 0, 0, nullptr);
        ASSERT_NE(top, 0);
        ShowWindow(top, SW_SHOW);
        Pump();
        ParentLog().clear();
    }
    void TearDown() override {
        ParentLog().clear();
        win::Shutdown();
    }

    HWND Make(LPCSTR cls, LPCSTR text, DWORD style, int x, int y, int w, int h, int id) {
        HWND hwnd = CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, top,
                                 HMENU(id), 0, nullptr);
        EXPECT_NE(hwnd, 0) << cls;
        Pump();
        return hwnd;
    }

    static void Pump() {
        for (int i = 0; i < 5; ++i)
            win::PumpPending();
    }
    // Runs the loop for a while (timers).
    static void PumpFor(int ms) {
        uint32_t until = backend::Ticks() + uint32_t(ms);
        while (backend::Ticks() < until) {
            win::PumpPending();
            backend::WaitEvent(5);
        }
        Pump();
    }

    // The OS window of hwnd's top-level.
    static backend::OsWindow OsOf(HWND hwnd) {
        win::Wnd* t = win::TopLevelOf(win::GetWnd(hwnd));
        return t && t->top ? t->top->os : 0;
    }
    // A point of hwnd's client area (or, with window = true, of its window rectangle, for the
    // non-client scroll bars) as the client point that the harness's input takes.
    static POINT ClientPoint(HWND hwnd, int x, int y, bool window) {
        if (!window) return POINT{x, y};
        win::Wnd* w = win::GetWnd(hwnd);
        RECT outer = win::WindowRectInSurface(w), client = win::ClientRectInSurface(w);
        return POINT{outer.left - client.left + x, outer.top - client.top + y};
    }

    // The same point in the top-level's surface (for reading pixels).
    static POINT SurfacePoint(HWND hwnd, int x, int y, bool window = false) {
        win::Wnd* w = win::GetWnd(hwnd);
        RECT r = window ? win::WindowRectInSurface(w) : win::ClientRectInSurface(w);
        return POINT{r.left + x, r.top + y};
    }

    // The mouse through the layer's harness, each step pumped.
    static void Move(HWND hwnd, int x, int y, bool leftDown = false, bool window = false) {
        POINT p = ClientPoint(hwnd, x, y, window);
        wintest::MouseMove(hwnd, p.x, p.y, leftDown);
        Pump();
    }
    static void Down(HWND hwnd, int x, int y, bool window = false) {
        POINT p = ClientPoint(hwnd, x, y, window);
        wintest::MouseMove(hwnd, p.x, p.y);
        wintest::MouseDown(hwnd, p.x, p.y);
        Pump();
    }
    static void Up(HWND hwnd, int x, int y, bool window = false) {
        POINT p = ClientPoint(hwnd, x, y, window);
        wintest::MouseUp(hwnd, p.x, p.y);
        Pump();
    }
    static void Click(HWND hwnd, int x, int y, bool window = false) {
        Down(hwnd, x, y, window);
        Up(hwnd, x, y, window);
    }
    // The wheel turned with the pointer over the middle of hwnd (notches away from the user).
    static void Wheel(HWND hwnd, int notches) {
        RECT r;
        GetClientRect(hwnd, &r);
        wintest::Wheel(hwnd, r.right / 2, r.bottom / 2, notches);
        Pump();
    }
    // The next click is a single one, however soon it comes.
    static void AfterClick() {
        Pump();
        wintest::ForgetLastClick();
    }

    // A key with its modifiers (wintest::kShift, kCtrl, kAlt) pressed around it, and no
    // character; to the focus window.
    void Key(int vk, unsigned mods = wintest::kNone) {
        using wintest::kCtrl, wintest::kShift;
        if (mods & kShift) wintest::KeyDown(VK_SHIFT, mods);
        if (mods & kCtrl) wintest::KeyDown(VK_CONTROL, mods);
        wintest::KeyDown(vk, mods);
        wintest::KeyUp(vk, mods);
        if (mods & kCtrl) wintest::KeyUp(VK_CONTROL, mods & ~kCtrl);
        if (mods & kShift) wintest::KeyUp(VK_SHIFT, mods & ~kShift);
        Pump();
    }
    // Types text as a keyboard does (see wintest::Type).
    void Type(const std::string& text) {
        wintest::Type(text.c_str());
        Pump();
    }

    // Notifications (WM_COMMAND codes) the parent got from the control with this id.
    static std::vector<WORD> Codes(int id) {
        std::vector<WORD> codes;
        for (const Received& r : ParentLog())
            if (r.message == WM_COMMAND && r.wParam == id) codes.push_back(HIWORD(r.lParam));
        return codes;
    }
    static int CountCode(int id, WORD code) {
        int n = 0;
        for (WORD c : Codes(id))
            n += c == code;
        return n;
    }

    // The pixels of hwnd's top-level surface, read once, addressed in hwnd's client coordinates.
    struct Snapshot {
        HWND hwnd = 0;
        bool window = false;
        int width = 0, height = 0;
        std::vector<uint32_t> px;
        COLORREF at(int x, int y) const {
            POINT p = SurfacePoint(hwnd, x, y, window);
            if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) return CLR_INVALID;
            uint32_t v = px[size_t(p.y) * size_t(width) + size_t(p.x)];
            return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
        }
        int count(RECT r, COLORREF color) const {
            int n = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    n += at(x, y) == color;
            return n;
        }
    };
    static Snapshot Snap(HWND hwnd, bool window = false) {
        Pump();
        Snapshot s;
        s.hwnd = hwnd;
        s.window = window;
        win::ReadSurface(win::GetTopLevelWindow(hwnd), &s.width, &s.height, &s.px);
        return s;
    }
    static COLORREF Pixel(HWND hwnd, int x, int y, bool window = false) {
        return Snap(hwnd, window).at(x, y);
    }

    static int RowHeight() {
        const win::FontInfo& f = win::SystemFont();
        return f.height + f.externalLeading;
    }
};

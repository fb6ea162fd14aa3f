// Drives the real recorder (WinMain, its modal dialog, the wave devices) from inside its own
// message loop: a hidden window's timer runs the steps of a script one after the other, each as
// soon as its condition holds, and the steps act through real input events (clicks, keys, the
// frame's close button). Shared by the recorder's tests and its benchmark.
#pragma once

#include "phoneta.h"
#include "platform/win/testing.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace phoneta_driver {

struct Step {
    std::string what;
    std::function<bool()> ready; // the step waits for this (nullptr: at once)
    std::function<void()> act;   // then does this
};

namespace detail {

struct Run {
    std::vector<Step> steps;
    size_t next = 0;
    std::chrono::steady_clock::time_point waitingSince;
    int timeout_ms = 0;
    HWND dialog = 0;
    std::string failure; // the step that timed out
    bool forcing = false;
};

inline Run*& Current() {
    static Run* run = nullptr;
    return run;
}

inline std::string TextOf(HWND hwnd) {
    char text[256] = "";
    GetWindowText(hwnd, text, sizeof text);
    return text;
}

inline void Tick() {
    Run& run = *Current();
    HWND active = GetActiveWindow();
    if (run.dialog == 0 && active != 0 && TextOf(active) == "Sonavox") {
        run.dialog = active;
    }
    const auto now = std::chrono::steady_clock::now();
    if (run.forcing) {
        // A step timed out: get out of whatever is open, so the test can report it.
        if (active != 0 && active != run.dialog) {
            wintest::Key(VK_RETURN);
        } else if (run.dialog != 0 && IsWindow(run.dialog)) {
            EndDialog(run.dialog, -1);
        }
        return;
    }
    if (std::chrono::duration_cast<std::chrono::milliseconds>(now - run.waitingSince).count() >
        run.timeout_ms) {
        run.failure = run.next < run.steps.size() ? run.steps[run.next].what : "the dialog's end";
        run.forcing = true;
        return;
    }
    if (run.next >= run.steps.size()) {
        return;
    }
    Step& step = run.steps[run.next];
    if (step.ready && !step.ready()) {
        return;
    }
    ++run.next;
    run.waitingSince = now;
    if (step.act) {
        step.act();
    }
}

inline LRESULT DriverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) {
        Tick();
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace detail

// The recorder's dialog while it runs.
inline HWND Dialog() {
    return detail::Current()->dialog;
}

inline HWND Button(int id) {
    return GetDlgItem(Dialog(), id);
}

// A click in the middle of a button.
inline void Press(int id) {
    RECT r{};
    GetClientRect(Button(id), &r);
    wintest::Click(Button(id), r.right / 2, r.bottom / 2);
}

// The window that is active now, when it is a message box of the recorder (caption "Phoneta").
inline HWND MessageBoxUp() {
    HWND active = GetActiveWindow();
    if (active == 0 || active == Dialog() || detail::TextOf(active) != "Phoneta") {
        return 0;
    }
    return active;
}

// What a window's client area shows: its size, then its pixels row by row. Message boxes paint
// their text, so a box is told by comparing it with one made with the text it should have.
inline std::vector<COLORREF> ClientPixels(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    std::vector<COLORREF> pixels{static_cast<COLORREF>(r.right), static_cast<COLORREF>(r.bottom)};
    for (int y = 0; y < r.bottom; ++y) {
        for (int x = 0; x < r.right; ++x) {
            pixels.push_back(wintest::Pixel(hwnd, x, y));
        }
    }
    return pixels;
}

namespace detail {
inline std::vector<COLORREF>& Reference() {
    static std::vector<COLORREF> pixels;
    return pixels;
}
inline LRESULT ReferenceProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) {
        HWND box = GetActiveWindow();
        if (box != 0 && box != hwnd && Reference().empty()) {
            Reference() = ClientPixels(box);
            wintest::Key(VK_RETURN);
        }
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
} // namespace detail

// The pixels of the warning box the recorder would show with this text.
inline std::vector<COLORREF> ReferenceWarning(const char* text) {
    WNDCLASS wc{};
    wc.lpfnWndProc = detail::ReferenceProc;
    wc.lpszClassName = "PhonetaReference";
    RegisterClass(&wc);
    HWND helper = CreateWindow("PhonetaReference", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr);
    SetTimer(helper, 1, 20, nullptr);
    detail::Reference().clear();
    MessageBox(0, text, "Phoneta", MB_ICONEXCLAMATION | MB_OK);
    KillTimer(helper, 1);
    DestroyWindow(helper);
    UnregisterClass("PhonetaReference", 0);
    return detail::Reference();
}

// Runs WinMain with the script. Answers WinMain's result; *failure names the step that waited
// longer than timeout_ms (or is empty).
inline int RunRecorder(std::vector<Step> steps, std::string* failure, int timeout_ms = 20000) {
    detail::Run run;
    run.steps = std::move(steps);
    run.timeout_ms = timeout_ms;
    run.waitingSince = std::chrono::steady_clock::now();
    detail::Current() = &run;
    WNDCLASS wc{};
    wc.lpfnWndProc = detail::DriverProc;
    wc.lpszClassName = "PhonetaDriver";
    RegisterClass(&wc);
    HWND driver = CreateWindow("PhonetaDriver", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr);
    SetTimer(driver, 1, 2, nullptr);
    const int result = WinMain(1, 0, const_cast<LPSTR>(""), SW_SHOWNORMAL);
    KillTimer(driver, 1);
    DestroyWindow(driver);
    UnregisterClass("PhonetaDriver", 0);
    detail::Current() = nullptr;
    *failure = run.failure;
    if (failure->empty() && run.next < run.steps.size()) {
        *failure = "the dialog ended before: " + run.steps[run.next].what;
    }
    return result;
}

// Which of the buttons 10 to 17 are enabled: 'x' for enabled, '.' for disabled.
inline std::string Enabled() {
    std::string mask;
    for (int id = IDC_RECORD; id <= IDC_SPEEDUP; ++id) {
        mask += IsWindowEnabled(Button(id)) ? 'x' : '.';
    }
    return mask;
}

inline int FocusId() {
    HWND focus = GetFocus();
    return focus != 0 && GetParent(focus) == Dialog() ? GetDlgCtrlID(focus) : 0;
}

} // namespace phoneta_driver

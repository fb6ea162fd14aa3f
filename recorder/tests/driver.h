// Drives the real recorder (WinMain, its modal dialog, the wave devices) from inside its own
// message loop with the layer's modal script (wintest::ModalScript): the steps run one after the
// other, each as soon as its condition holds, and act through real input events (clicks, keys,
// the frame's close button). Shared by the recorder's tests and its benchmark.
#pragma once

#include "phoneta.h"
#include "platform/win/modal_script.h"
#include "platform/win/testing.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace phoneta_driver {

using Step = wintest::ModalScript::Step;

namespace detail {

// The recorder's dialog, once the script has seen it come up.
inline HWND& TheDialog() {
    static HWND dialog = 0;
    return dialog;
}

} // namespace detail

// The recorder's dialog while it runs.
inline HWND Dialog() {
    return detail::TheDialog();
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
    if (active == 0 || active == Dialog() || wintest::WindowText(active) != "Phoneta") {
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

// The pixels of the warning box the recorder would show with this text.
inline std::vector<COLORREF> ReferenceWarning(const char* text) {
    std::vector<COLORREF> pixels;
    wintest::ModalScript script(5000, 20);
    script.MayIdle();
    script.OnTick([&pixels] {
        HWND box = GetActiveWindow();
        if (box == 0 || !pixels.empty()) {
            return false;
        }
        pixels = ClientPixels(box);
        wintest::Key(VK_RETURN);
        return true;
    });
    MessageBox(0, text, "Phoneta", MB_ICONEXCLAMATION | MB_OK);
    return pixels;
}

// Runs WinMain with the script. Answers WinMain's result; *failure names the step that waited
// longer than timeout_ms (or is empty).
inline int RunRecorder(std::vector<Step> steps, std::string* failure, int timeout_ms = 20000) {
    detail::TheDialog() = 0;
    wintest::ModalScript script(timeout_ms, 2);
    for (Step& step : steps) {
        script.Then(std::move(step));
    }
    script.OnTick([] {
        HWND active = GetActiveWindow();
        if (detail::TheDialog() == 0 && active != 0 && wintest::WindowText(active) == "Sonavox") {
            detail::TheDialog() = active;
        }
        return false;
    });
    // A step timed out: get out of whatever is open, so the test can report it.
    script.OnStuck([] {
        HWND active = GetActiveWindow();
        if (active != 0 && active != Dialog()) {
            wintest::Key(VK_RETURN);
        } else if (Dialog() != 0 && IsWindow(Dialog())) {
            EndDialog(Dialog(), -1);
        }
    });
    const int result = WinMain(1, 0, const_cast<LPSTR>(""), SW_SHOWNORMAL);
    *failure = script.Failure();
    if (failure->empty() && !script.Done()) {
        *failure = "the dialog ended before: " + script.NextStep();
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

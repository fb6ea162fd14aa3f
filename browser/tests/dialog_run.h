// Runs one of the browser's dialogs through DialogBox with real keys typed ahead: the keys are
// pushed into the OS event queue once the dialog has been initialised, and the dialog's own
// loop takes them as they come, each to the control that has the focus by then. The test sees
// every message the dialog procedure gets (before and after it) and what it answered; a dialog
// that is still open after a few seconds is ended with -2 (by the layer's modal script), so a
// lost key fails instead of hanging.
#pragma once

#include "platform/win/modal_script.h"
#include "platform/win/testing.h"
#include "tavlix.h"

#include <functional>
#include <string>
#include <utility>

namespace dialog_run {

struct Script {
    FARPROC proc = nullptr;                                 // the dialog procedure under test
    std::function<void(HWND)> keys;                         // typed once the dialog is up
    std::function<void(HWND, UINT, WPARAM, LPARAM)> before; // sees each message first
    std::function<void(HWND, UINT, WPARAM, LPARAM)> after;  // ... and again after the procedure
    bool initAnswer = false;                                // what WM_INITDIALOG answered
};

inline Script*& Current() {
    static Script* run = nullptr;
    return run;
}

inline HWND& CurrentDialog() {
    static HWND dialog = 0;
    return dialog;
}

inline BOOL WrapperProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Script& run = *Current();
    if (run.before) run.before(dialog, message, wParam, lParam);
    BOOL answer = reinterpret_cast<DialogProcPtr>(run.proc)(dialog, message, wParam, lParam);
    if (message == WM_INITDIALOG) {
        run.initAnswer = answer != FALSE;
        CurrentDialog() = dialog;
        if (run.keys) run.keys(dialog);
    }
    if (run.after) run.after(dialog, message, wParam, lParam);
    return answer;
}

// DialogBox of the template with the procedure wrapped; answers the dialog's result.
inline int RunDialog(const char* templateName, HWND owner, Script& run) {
    Current() = &run;
    CurrentDialog() = 0;
    wintest::ModalScript guard(5000);
    guard.OnStuck([] {
        if (CurrentDialog() != 0 && IsWindow(CurrentDialog())) EndDialog(CurrentDialog(), -2);
    });
    int result = DialogBox(1, templateName, owner, reinterpret_cast<FARPROC>(WrapperProc));
    Current() = nullptr;
    return result;
}

inline std::string ItemText(HWND dialog, int id) { // a dialog item's text
    char text[256] = "";
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

// Keys in a row, each pressed and released (Tab, arrows, Enter, Escape...).
inline void Keys(std::initializer_list<int> keys, unsigned mods = wintest::kNone) {
    for (int vk : keys)
        wintest::Key(vk, mods);
}

inline void Tabs(int count) {
    for (int i = 0; i < count; ++i)
        wintest::Key(VK_TAB);
}

} // namespace dialog_run

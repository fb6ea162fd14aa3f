// The keyboard of the main window's lists and path box. The main window is not a dialog, so
// its controls get no keyboard navigation from the system: the two subclass procedures give a
// Tab ring (drive list, the visible columns, the path box, and round again; Shift+Tab
// backwards; the push buttons are not in it), turn Enter in a column into a double-click and
// Enter in the path box into UM_APPLYPATH, and remember in FocusControl which of them had the
// focus last, so that the main window can give it back when it is activated again.
//
// Every key reaches the accelerator table first (the message loop): Del, F7 and F8 run their
// commands whichever control has the focus, and Enter runs Open while a file is selected.
#include "tavlix.h"

namespace {

BROWSERSTATE& S = BrowserState;

bool ShiftHeld() {
    return GetKeyState(VK_SHIFT) < 0;
}

HWND RightMostColumn() {
    return S.VisibleColumns > 0 ? S.Columns[S.VisibleColumns - 1] : S.DriveList;
}

void TabFromList(int id) {
    const bool back = ShiftHeld();
    if (id == IDC_DRIVELIST)
        SetFocus(back ? S.PathBox : S.Columns[0]);
    else if (back)
        SetFocus(id == IDC_COLUMN0 ? S.DriveList : S.Columns[id - IDC_COLUMN0 - 1]);
    else
        SetFocus(id == IDC_DRIVELIST + S.VisibleColumns ? S.PathBox
                                                        : S.Columns[id - IDC_COLUMN0 + 1]);
}

} // namespace

LRESULT LISTBOXSUBCLASSPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const int id = GetDlgCtrlID(window);
    if (id < IDC_DRIVELIST || id > IDC_COLUMN0 + MAX_COLUMNS - 1)
        return DefWindowProc(window, message, wParam, lParam);
    const WindowProcPtr previous = S.ListProcs[id - IDC_DRIVELIST];
    if (message == WM_SETFOCUS) S.FocusControl = window;
    if (message == WM_KEYDOWN && wParam == VK_TAB) TabFromList(id);
    if (message == WM_KEYDOWN && wParam == VK_RETURN)
        SendMessage(GetParent(window), WM_COMMAND, static_cast<WPARAM>(id),
                    MAKELPARAM(window, LBN_DBLCLK));
    return CallWindowProc(previous, window, message, wParam, lParam);
}

LRESULT EDITBOXSUBCLASSPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETFOCUS: S.FocusControl = window; break;
    case WM_KEYDOWN:
        if (wParam == VK_TAB) {
            SetFocus(ShiftHeld() ? RightMostColumn() : S.DriveList);
            return 0;
        }
        if (wParam == VK_RETURN) {
            SendMessage(GetParent(window), UM_APPLYPATH, 0, 0);
            return 0;
        }
        break;
    case WM_CHAR:
        if (wParam == '\t' || wParam == '\r') return 0;
        break;
    }
    return CallWindowProc(S.EditProc, window, message, wParam, lParam);
}

void OnSetFocus(HWND /*window*/) {
    if (IsWindow(S.FocusControl)) SetFocus(S.FocusControl);
}

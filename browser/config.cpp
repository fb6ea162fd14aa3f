// tavlix: the configuration dialog, the Configure command and the About box.
//
// The configuration dialog edits the persistent settings: hidden and system files in the lists,
// directories before or after files, the two delete confirmations, the default editor, the
// number of push buttons and the function of each button position. It works on copies (the
// pending functions and the last accepted count) and changes BrowserState only on OK, in one go;
// the Configure command then rebuilds the button column, lays the window out again, refreshes
// the view and writes the settings file. Cancel, Escape and Close change nothing.
//
// The count box holds 0 to 10: when it is left, or on OK, a number above 10 becomes 10 and a
// text that is not a number (a minus sign included) gives the last accepted count back.
#include "tavlix.h"

#include <cstdio>

namespace {

// The copies the dialog works on while it is open.
CONFIGDIALOG& D = BrowserState.ConfigDialog;

#define IDC_HIDDEN 500
#define IDC_SYSTEM 501
#define IDC_BEFORE 502
#define IDC_AFTER 503
#define IDC_EDITOR 504
#define IDC_COUNT 505
#define IDC_POSITION 506
#define IDC_FUNCTION 507
#define IDC_CONFFILE 508
#define IDC_CONFDIR 509

// The count in the box with the range rule; the box shows what was taken.
WORD TakeCount(HWND dialog) {
    BOOL number = FALSE;
    UINT count = GetDlgItemInt(dialog, IDC_COUNT, &number, FALSE);
    if (!number) {
        SetDlgItemInt(dialog, IDC_COUNT, D.AcceptedCount, FALSE);
        return D.AcceptedCount;
    }
    if (count > MAX_BUTTONS) {
        count = MAX_BUTTONS;
        SetDlgItemInt(dialog, IDC_COUNT, count, FALSE);
    }
    D.AcceptedCount = static_cast<WORD>(count);
    return D.AcceptedCount;
}

WORD Checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == 1 ? 1 : 0;
}

int Selection(HWND dialog, int id) {
    return static_cast<int>(SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0));
}

BOOL OnInitDialog(HWND dialog) {
    const BROWSERSTATE& s = BrowserState;
    const SETTINGS& t = s.Settings;
    for (int n = 0; n < MAX_BUTTONS; ++n)
        D.Functions[n] = s.Buttons[n].Function;
    D.AcceptedCount = t.NumberButtons;

    SendDlgItemMessage(dialog, IDC_EDITOR, EM_LIMITTEXT, TEXT_SIZE, 0);
    SetDlgItemText(dialog, IDC_EDITOR, t.DefaultEditor);
    CheckDlgButton(dialog, IDC_HIDDEN, (t.IncFlags & DOS_ATTR_HIDDEN) ? 1 : 0);
    CheckDlgButton(dialog, IDC_SYSTEM, (t.IncFlags & DOS_ATTR_SYSTEM) ? 1 : 0);
    CheckRadioButton(dialog, IDC_BEFORE, IDC_AFTER, t.DirFirst != 0 ? IDC_BEFORE : IDC_AFTER);
    CheckDlgButton(dialog, IDC_CONFFILE, t.ConfFileDel);
    CheckDlgButton(dialog, IDC_CONFDIR, t.ConfDirDel);
    SendDlgItemMessage(dialog, IDC_COUNT, EM_LIMITTEXT, 2, 0);
    SetDlgItemInt(dialog, IDC_COUNT, t.NumberButtons, FALSE);

    SendDlgItemMessage(dialog, IDC_POSITION, CB_RESETCONTENT, 0, 0);
    for (int n = 0; n < MAX_BUTTONS; ++n) {
        char text[16];
        std::snprintf(text, sizeof text, "Button %d", n + 1);
        SendDlgItemMessage(dialog, IDC_POSITION, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    SendDlgItemMessage(dialog, IDC_POSITION, CB_SETCURSEL, 0, 0);
    SendDlgItemMessage(dialog, IDC_FUNCTION, CB_RESETCONTENT, 0, 0);
    for (const FUNCTIONROW& row : FunctionTable)
        SendDlgItemMessage(dialog, IDC_FUNCTION, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(row.Label));
    SendDlgItemMessage(dialog, IDC_FUNCTION, CB_SETCURSEL, D.Functions[0], 0);
    return TRUE;
}

// OK: every change at once, in this order.
void OnOk(HWND dialog) {
    BROWSERSTATE& s = BrowserState;
    SETTINGS& t = s.Settings;
    t.IncFlags &= static_cast<WORD>(~(DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM));
    if (Checked(dialog, IDC_HIDDEN)) t.IncFlags |= DOS_ATTR_HIDDEN;
    if (Checked(dialog, IDC_SYSTEM)) t.IncFlags |= DOS_ATTR_SYSTEM;
    t.ConfFileDel = Checked(dialog, IDC_CONFFILE);
    t.ConfDirDel = Checked(dialog, IDC_CONFDIR);
    t.DirFirst = Checked(dialog, IDC_BEFORE);
    t.NumberButtons = TakeCount(dialog);
    for (int n = 0; n < MAX_BUTTONS; ++n) {
        BUTTONROW& row = s.Buttons[n];
        if (D.Functions[n] == row.Function) continue;
        row.Function = D.Functions[n];
        if (row.Handle != 0) SetWindowText(row.Handle, FunctionTable[row.Function].Label);
    }
    GetDlgItemText(dialog, IDC_EDITOR, t.DefaultEditor, sizeof t.DefaultEditor);
    EndDialog(dialog, 1);
}

BOOL OnConfigCommand(HWND dialog, WPARAM id, WORD code) {
    switch (id) {
    case IDC_BEFORE:
    case IDC_AFTER: CheckRadioButton(dialog, IDC_BEFORE, IDC_AFTER, static_cast<int>(id)); break;
    case IDC_COUNT:
        if (code == EN_KILLFOCUS) TakeCount(dialog);
        break;
    case IDC_POSITION:
        if (code == CBN_SELCHANGE) {
            int n = Selection(dialog, IDC_POSITION);
            if (n >= 0 && n < MAX_BUTTONS)
                SendDlgItemMessage(dialog, IDC_FUNCTION, CB_SETCURSEL, D.Functions[n], 0);
        }
        break;
    case IDC_FUNCTION:
        if (code == CBN_SELCHANGE) {
            int n = Selection(dialog, IDC_POSITION);
            int f = Selection(dialog, IDC_FUNCTION);
            if (n >= 0 && n < MAX_BUTTONS && f >= 0 && f < MAX_BUTTONS)
                D.Functions[n] = static_cast<WORD>(f);
        }
        break;
    case IDOK: OnOk(dialog); return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    }
    return FALSE;
}

// Buttons removed from the end of the column, or new ones created there.
void RebuildButtons(HWND window, int before, int after) {
    BROWSERSTATE& s = BrowserState;
    for (int n = before - 1; n >= after; --n) {
        if (s.Buttons[n].Handle != 0) DestroyWindow(s.Buttons[n].Handle);
        s.Buttons[n].Handle = 0;
    }
    for (int n = before; n < after; ++n)
        s.Buttons[n].Handle = CreateButton(window, n, ButtonHeight(s.ClientHeight));
}

} // namespace

BOOL CONFIGDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return OnInitDialog(dialog);
    case WM_COMMAND: return OnConfigCommand(dialog, wParam, HIWORD(lParam));
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    }
    return FALSE;
}

BOOL ABOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    return InformationBoxMessage(dialog, message, wParam);
}

void ConfigureCommand(HWND window) {
    BROWSERSTATE& s = BrowserState;
    int before = s.Settings.NumberButtons;
    // Only OK goes on: -1 (no template) counts as Cancel, not as a changed configuration.
    if (DialogBox(s.Instance, "Config", window, s.DialogProcs[DLG_CONFIG]) != 1) return;
    int after = s.Settings.NumberButtons;
    RebuildButtons(window, before, after);
    if (before != after) {
        SendMessage(window, WM_SIZE, 0, MAKELPARAM(s.ClientWidth, s.ClientHeight));
        InvalidateRect(window, nullptr, FALSE);
    }
    WORD program = s.SelIsDir ? 0 : static_cast<WORD>(IsProgram(s.ProgramExts, s.SelPath));
    s.SelIsProgram = EnableCommands(window, program, s.SelIsDir);
    RefreshAll(window);
    WriteSettings();
}

void AboutCommand(HWND window) {
    DialogBox(BrowserState.Instance, "About", window, BrowserState.DialogProcs[DLG_ABOUT]);
}

// Dialogs from templates and the dialog manager: DialogBox with its own message loop, the
// default dialog procedure, the keyboard interface of IsDialogMessage (Tab, arrows within a
// group, Enter, Esc, mnemonics) and the small helpers over dialog items.
//
// A dialog is a top-level window of the class "#32770" whose window procedure first offers every
// message to the program's dialog procedure and hands what that leaves to DefDlgProc. Modal
// dialogs disable their owner while they run and give the focus back to it when they end.
#include "dialog.h"

#include "chrome.h"
#include "internal.h"
#include "platform/text.h"
#include "resources.h"
#include "windows.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

struct DialogState {
    DialogProcPtr proc = nullptr;
    bool ended = false;
    int result = 0;
    int defId = 0;
    HWND savedFocus = 0;
};

std::map<HWND, DialogState>& Dialogs() {
    static std::map<HWND, DialogState> dialogs;
    return dialogs;
}

DialogState* StateOf(HWND hwnd) {
    auto it = Dialogs().find(hwnd);
    return it == Dialogs().end() ? nullptr : &it->second;
}

// The dialog being created: its procedure must see the messages of CreateWindow already.
DialogProcPtr g_creatingProc = nullptr;

const DWORD DC_HASDEFID = 0x534B;

LRESULT DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogState* state = StateOf(hwnd);
    if (!state && g_creatingProc) {
        Dialogs()[hwnd].proc = g_creatingProc;
        state = StateOf(hwnd);
    }
    if (state && state->proc && message != WM_NCDESTROY) {
        DialogProcPtr proc = state->proc;
        BOOL handled = proc(hwnd, message, wParam, lParam);
        if (handled) {
            // A few messages answer with the procedure's own result.
            if (message == WM_CTLCOLOR) return handled;
            return TRUE;
        }
    }
    return DefDlgProc(hwnd, message, wParam, lParam);
}

void ForgetDialog(HWND hwnd) {
    Dialogs().erase(hwnd);
}

void EnsureDialogClass() {
    WNDCLASS probe;
    if (GetClassInfo(0, DIALOG_CLASS, &probe)) return; // registered since the layer started
    WNDCLASS wc = {};
    wc.lpfnWndProc = DialogWindowProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = DIALOG_CLASS;
    RegisterClass(&wc);
}

// The mnemonic of a control's text (read as the controls' painter reads it), upper case, or 0.
char Mnemonic(HWND control) {
    char text[256];
    GetWindowText(control, text, sizeof text);
    chrome::Label label = chrome::ParseLabel(text, true);
    if (label.underline < 0) return 0;
    return charset::AsciiUpper(label.text[label.underline]);
}

bool IsUsable(HWND control) {
    return IsWindowVisible(control) && IsWindowEnabled(control);
}

LONG_PTR StyleOf(HWND hwnd) {
    return GetWindowLong(hwnd, GWL_STYLE);
}

int ButtonKind(HWND hwnd) {
    return static_cast<int>(StyleOf(hwnd) & 0x0F);
}

HWND FirstChild(HWND dialog) {
    return GetWindow(dialog, GW_CHILD);
}

// Focus to a control as the dialog manager gives it: an edit box gets all its text selected.
// The push button that Enter presses carries the default frame: the focused push button, or
// the dialog's default button while the focus is on anything else.
void ShowDefaultFrame(HWND dialog, HWND focus) {
    const LRESULT pushKinds = DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON;
    bool onPush = focus && (SendMessage(focus, WM_GETDLGCODE, 0, 0) & pushKinds);
    LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
    HWND defaultButton = HIWORD(def) == 0x534B ? GetDlgItem(dialog, LOWORD(def)) : 0;
    HWND framed = onPush ? focus : defaultButton;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        LRESULT code = SendMessage(c, WM_GETDLGCODE, 0, 0);
        if (!(code & pushKinds)) continue;
        bool want = c == framed;
        bool has = (code & DLGC_DEFPUSHBUTTON) != 0;
        if (want != has) SendMessage(c, BM_SETSTYLE, want ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

void FocusControl(HWND control) {
    if (!control) return;
    SetFocus(control);
    if (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    if (HWND dialog = GetParent(control); dialog && StateOf(dialog))
        ShowDefaultFrame(dialog, GetFocus());
}

HWND DefaultButton(HWND dialog) {
    LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
    if (HIWORD(def) == DC_HASDEFID) return GetDlgItem(dialog, LOWORD(def));
    return 0;
}

void SendCommand(HWND dialog, int id, HWND control, int code) {
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(control, code));
}

// The control a mnemonic key chooses, searched after the focus control, or 0.
HWND FindMnemonic(HWND dialog, char key) {
    key = charset::AsciiUpper(key);
    if (!key) return 0;
    HWND start = GetFocus();
    if (!IsChild(dialog, start)) start = 0;
    HWND first = FirstChild(dialog);
    HWND c = start ? GetWindow(start, GW_HWNDNEXT) : first;
    for (int guard = 0; guard < 1024; ++guard) {
        if (!c) c = first;
        if (!c) return 0;
        if (IsUsable(c) && Mnemonic(c) == key) return c;
        if (c == start || (!start && GetWindow(c, GW_HWNDNEXT) == 0)) return 0;
        c = GetWindow(c, GW_HWNDNEXT);
    }
    return 0;
}

// A mnemonic chosen: a button is pressed; a label gives the focus to the next tab stop after it.
void ActivateMnemonic(HWND /*dialog*/, HWND control) {
    LRESULT code = SendMessage(control, WM_GETDLGCODE, 0, 0);
    if (code & DLGC_BUTTON && ButtonKind(control) != BS_GROUPBOX) {
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            ClickDialogButton(control);
        } else {
            SetFocus(control);
            ClickDialogButton(control);
        }
        return;
    }
    if (code & DLGC_STATIC || ButtonKind(control) == BS_GROUPBOX) {
        for (HWND c = GetWindow(control, GW_HWNDNEXT); c; c = GetWindow(c, GW_HWNDNEXT))
            if (IsUsable(c) && (StyleOf(c) & WS_TABSTOP)) {
                FocusControl(c);
                return;
            }
        return;
    }
    FocusControl(control);
}

} // namespace

void win::InstallDialogHooks(win::Hooks& hooks) {
    hooks.windowDestroyed.push_back(ForgetDialog);
}

void DefaultFrameFollowsFocus(HWND control, HWND focus) {
    HWND dialog = GetParent(control);
    if (!dialog || !StateOf(dialog) || !focus || !IsChild(dialog, focus)) return;
    ShowDefaultFrame(dialog, focus);
}

// ---------------------------------------------------------------------------------------------
// Dialog units
// ---------------------------------------------------------------------------------------------

void DialogBaseUnits(int* width_px, int* height_px) {
    const win::FontInfo& font = win::SystemFont();
    *width_px = font.aveCharWidth > 0 ? font.aveCharWidth : 8;
    *height_px = font.height > 0 ? font.height : 16;
}

// ---------------------------------------------------------------------------------------------
// Creating and running dialogs
// ---------------------------------------------------------------------------------------------

namespace {

// What a top-level window of a style adds to its client area (frame and caption).
void FrameExtra(DWORD style, int* dx, int* dy) {
    RECT r = {0, 0, 0, 0};
    AdjustWindowRect(&r, style, FALSE);
    *dx = r.right - r.left;
    *dy = r.bottom - r.top;
}

// The dialog is created where it belongs and as large as it must be, so that the OS window is
// placed once: client size from the template (or clientPx), grown by the frame and caption.
HWND CreateDialogWindow(const DialogTemplate* t, HWND owner, DialogProcPtr proc,
                        const POINT* clientPx) {
    EnsureDialogClass();
    int cx = clientPx ? clientPx->x : win::DluToPixelsX(t->cx_du);
    int cy = clientPx ? clientPx->y : win::DluToPixelsY(t->cy_du);
    DWORD style = (t->style & ~WS_VISIBLE & ~WS_CHILD) | WS_POPUP;
    int dx, dy;
    FrameExtra(style, &dx, &dy);
    int width = cx + dx, height = cy + dy;

    int x, y;
    if (t->x_du == CW_USEDEFAULT) {
        RECT area;
        if (owner && IsWindow(owner) && IsWindowVisible(owner) && !IsIconic(owner)) {
            GetWindowRect(owner, &area);
        } else {
            SetRect(&area, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        }
        x = area.left + (area.right - area.left - width) / 2;
        y = area.top + (area.bottom - area.top - height) / 2;
    } else {
        POINT origin = {0, 0};
        if (owner && IsWindow(owner)) ClientToScreen(owner, &origin);
        x = origin.x + win::DluToPixelsX(t->x_du);
        y = origin.y + win::DluToPixelsY(t->y_du);
    }
    // Keep the dialog on the screen.
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    if (sw > 0 && sh > 0) {
        if (x + width > sw) x = sw - width;
        if (y + height > sh) y = sh - height;
        if (x < 0) x = 0;
        if (y < 0) y = 0;
    }
    g_creatingProc = proc;
    HWND dialog = CreateWindow(DIALOG_CLASS, t->caption ? t->caption : "", style, x, y, width,
                               height, owner, 0, 0, nullptr);
    g_creatingProc = nullptr;
    if (!dialog) return 0;
    Dialogs()[dialog].proc = proc;

    for (size_t i = 0; i < t->itemCount; ++i) {
        const DialogItemTemplate& item = t->items[i];
        DWORD itemStyle = ((item.style | WS_CHILD | WS_VISIBLE) & ~item.notStyle);
        bool isIcon = item.className && std::strcmp(item.className, "static") == 0 &&
                      (item.style & 0x0F) == SS_ICON;
        HWND control =
            CreateWindow(item.className, isIcon ? "" : (item.text ? item.text : ""), itemStyle,
                         win::DluToPixelsX(item.x_du), win::DluToPixelsY(item.y_du),
                         win::DluToPixelsX(item.cx_du), win::DluToPixelsY(item.cy_du), dialog,
                         static_cast<HMENU>(item.id), 0, nullptr);
        if (control && isIcon && item.text)
            SendMessage(control, STM_SETICON, LoadIcon(1, item.text), 0);
        if (control && !Dialogs()[dialog].defId && item.className &&
            std::strcmp(item.className, "button") == 0 && (item.style & 0x0F) == BS_DEFPUSHBUTTON)
            Dialogs()[dialog].defId = item.id;
    }
    return dialog;
}

// The window that owns a new dialog: the top-level window of `owner` (a control's dialog owns the
// new one), or none where `owner` is not a window.
HWND DialogOwner(HWND owner) {
    if (!owner || !IsWindow(owner)) return 0;
    return win::GetTopLevelWindow(owner);
}

// Where the focus belongs once WM_INITDIALOG has been answered: TRUE puts it on the first tab
// stop, FALSE keeps the focus the procedure has set itself. `chosen` is 0 where the procedure
// answered FALSE and left the focus outside the dialog.
struct InitialFocus {
    HWND firstTab;
    HWND chosen;
};

InitialFocus InitDialog(HWND dialog, DialogProcPtr proc, LPARAM initParam) {
    HWND firstTab = GetNextDlgTabItem(dialog, 0, FALSE);
    if (proc(dialog, WM_INITDIALOG, static_cast<WPARAM>(firstTab), initParam)) {
        FocusControl(firstTab);
        return {firstTab, firstTab};
    }
    return {firstTab, IsChild(dialog, GetFocus()) ? GetFocus() : HWND(0)};
}

} // namespace

int RunDialogTemplate(const DialogTemplate* t, HWND owner, DialogProcPtr proc, LPARAM initParam,
                      const POINT* clientPx) {
    if (!t || !proc) return -1;
    owner = DialogOwner(owner);
    HWND previousFocus = GetFocus();
    HWND dialog = CreateDialogWindow(t, owner, proc, clientPx);
    if (!dialog) return -1;
    bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);

    // A procedure that leaves the focus outside the dialog gets it on the first tab stop.
    InitialFocus initial = InitDialog(dialog, proc, initParam);
    HWND wanted = initial.chosen ? initial.chosen : initial.firstTab;

    DialogState* state = StateOf(dialog);
    if (state && !state->ended) {
        // Shown once its fields are filled, whether or not the template asked for WS_VISIBLE.
        ShowWindow(dialog, SW_SHOWNORMAL);
        UpdateWindow(dialog);
        if (GetFocus() != wanted) SetFocus(wanted && IsWindow(wanted) ? wanted : dialog);
        if (HWND focus = GetFocus(); focus && IsChild(dialog, focus)) state->savedFocus = focus;
    }

    win::RunModalLoop(
        [dialog] {
            DialogState* s = StateOf(dialog);
            return !s || s->ended || !IsWindow(dialog);
        },
        [dialog](MSG& msg) { return IsDialogMessage(dialog, &msg) != 0; });
    state = StateOf(dialog);
    int result = state ? state->result : -1;
    if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
    if (IsWindow(dialog)) DestroyWindow(dialog);
    Dialogs().erase(dialog);
    if (owner && IsWindow(owner)) {
        SetActiveWindow(owner);
        if (previousFocus && IsWindow(previousFocus) &&
            (previousFocus == owner || IsChild(owner, previousFocus)))
            SetFocus(previousFocus);
        else
            SetFocus(owner);
    }
    return result;
}

int DialogBoxParam(HINSTANCE /*instance*/, LPCSTR templateName, HWND owner, FARPROC dialogProc,
                   LPARAM initParam) {
    const DialogTemplate* t = FindDialogTemplate(templateName);
    if (!t || !dialogProc) return -1;
    return RunDialogTemplate(t, owner, reinterpret_cast<DialogProcPtr>(dialogProc), initParam,
                             nullptr);
}

int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, FARPROC dialogProc) {
    return DialogBoxParam(instance, templateName, owner, dialogProc, 0);
}

HWND CreateDialogParam(HINSTANCE /*instance*/, LPCSTR templateName, HWND owner, FARPROC dialogProc,
                       LPARAM initParam) {
    const DialogTemplate* t = FindDialogTemplate(templateName);
    if (!t || !dialogProc) return 0;
    owner = DialogOwner(owner);
    auto proc = reinterpret_cast<DialogProcPtr>(dialogProc);
    HWND dialog = CreateDialogWindow(t, owner, proc, nullptr);
    if (!dialog) return 0;
    // A procedure that leaves the focus outside the dialog keeps it where it wants it.
    HWND wanted = InitDialog(dialog, proc, initParam).chosen;
    if (!IsWindow(dialog)) return 0;
    if (t->style & WS_VISIBLE) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        UpdateWindow(dialog);
        if (wanted && IsWindow(wanted) && GetFocus() != wanted) SetFocus(wanted);
    }
    if (DialogState* state = StateOf(dialog); state && IsChild(dialog, GetFocus()))
        state->savedFocus = GetFocus();
    return dialog;
}

HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, FARPROC dialogProc) {
    return CreateDialogParam(instance, templateName, owner, dialogProc, 0);
}

void EndDialog(HWND dialog, int result) {
    DialogState* state = StateOf(dialog);
    if (!state) return;
    state->ended = true;
    state->result = result;
    PostMessage(dialog, WM_NULL, 0, 0); // wakes the dialog's loop
}

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogState* state = StateOf(dialog);
    switch (message) {
    case WM_NCDESTROY:
        Dialogs().erase(dialog);
        return DefWindowProc(dialog, message, wParam, lParam);
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel)) return 0;
        PostMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel, BN_CLICKED));
        return 0;
    }
    case WM_NEXTDLGCTL: {
        // lParam non-zero: wParam is the control; else the next (0) or previous tab stop.
        HWND target = LOWORD(lParam) ? static_cast<HWND>(wParam)
                                     : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
        if (target && IsChild(dialog, target)) FocusControl(target);
        return 0;
    }
    case DM_GETDEFID: return state && state->defId ? MAKELONG(state->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
        if (state) state->defId = wParam;
        return TRUE;
    case WM_ACTIVATE:
        // The focus control is kept while another window is active and given back after.
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (state && IsChild(dialog, GetFocus())) state->savedFocus = GetFocus();
        } else if (!IsIconic(dialog)) {
            HWND f = state && IsWindow(state->savedFocus) && IsChild(dialog, state->savedFocus)
                         ? state->savedFocus
                         : GetNextDlgTabItem(dialog, 0, FALSE);
            if (GetFocus() != f || !f) SetFocus(f ? f : dialog);
        }
        return 0;
    case WM_SETFOCUS:
        if (state && state->savedFocus && IsWindow(state->savedFocus) &&
            IsChild(dialog, state->savedFocus))
            SetFocus(state->savedFocus);
        else if (HWND first = GetNextDlgTabItem(dialog, 0, FALSE))
            SetFocus(first);
        return 0;
    case WM_INITDIALOG:
    case WM_COMMAND: return 0;
    default: return DefWindowProc(dialog, message, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------------------------
// The keyboard interface
// ---------------------------------------------------------------------------------------------

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    HWND children[1024];
    int n = 0;
    for (HWND c = FirstChild(dialog); c && n < 1024; c = GetWindow(c, GW_HWNDNEXT))
        children[n++] = c;
    if (n == 0) return 0;
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (children[i] == control) at = i;
    for (int step = 1; step <= n; ++step) {
        int i = at < 0 ? (previous ? n - step : step - 1)
                       : ((at + (previous ? -step : step)) % n + n) % n;
        HWND c = children[i];
        if (IsUsable(c) && (StyleOf(c) & WS_TABSTOP)) return c;
    }
    return control && IsUsable(control) ? control : 0;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    if (!control || !IsChild(dialog, control)) return 0;
    // The group: from the control with WS_GROUP at or before this one, up to the next one.
    HWND start = control;
    for (HWND c = control; c; c = GetWindow(c, GW_HWNDPREV)) {
        start = c;
        if (StyleOf(c) & WS_GROUP) break;
    }
    HWND members[1024];
    int n = 0;
    for (HWND c = start; c && n < 1024; c = GetWindow(c, GW_HWNDNEXT)) {
        if (c != start && (StyleOf(c) & WS_GROUP)) break;
        members[n++] = c;
    }
    int at = 0;
    for (int i = 0; i < n; ++i)
        if (members[i] == control) at = i;
    for (int step = 1; step < n; ++step) {
        HWND c = members[((at + (previous ? -step : step)) % n + n) % n];
        if (IsUsable(c)) return c;
    }
    return control;
}

void ClickDialogButton(HWND button) {
    HWND dialog = GetParent(button);
    if (!IsUsable(button)) return;
    int kind = ButtonKind(button);
    if (kind == BS_AUTOCHECKBOX) {
        SendMessage(button, BM_SETCHECK, SendMessage(button, BM_GETCHECK, 0, 0) ? 0 : 1, 0);
    } else if (kind == BS_AUTO3STATE) {
        SendMessage(button, BM_SETCHECK, (SendMessage(button, BM_GETCHECK, 0, 0) + 1) % 3, 0);
    } else if (kind == BS_AUTORADIOBUTTON) {
        // Checked, and every other automatic radio button of its group unchecked.
        HWND c = button;
        for (int guard = 0; guard < 1024; ++guard) {
            c = GetNextDlgGroupItem(dialog, c, FALSE);
            if (!c || c == button) break;
            if (ButtonKind(c) == BS_AUTORADIOBUTTON) SendMessage(c, BM_SETCHECK, 0, 0);
        }
        SendMessage(button, BM_SETCHECK, 1, 0);
    }
    SendCommand(dialog, GetDlgCtrlID(button), button, BN_CLICKED);
}

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    if (!msg || !dialog || !IsWindow(dialog)) return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    HWND focus = GetFocus();
    if (focus != dialog && !IsChild(dialog, focus)) focus = 0;
    LRESULT code =
        focus ? SendMessage(focus, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)) : 0;
    bool wantsAll = code & DLGC_WANTMESSAGE;

    switch (msg->message) {
    case WM_KEYDOWN:
        if (wantsAll) return FALSE;
        switch (msg->wParam) {
        case VK_TAB: {
            if (code & DLGC_WANTTAB) return FALSE;
            bool back = GetKeyState(VK_SHIFT) < 0;
            HWND next = GetNextDlgTabItem(dialog, focus, back);
            if (next) FocusControl(next);
            return TRUE;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if ((code & DLGC_WANTARROWS) || !focus) return FALSE;
            bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
            HWND next = GetNextDlgGroupItem(dialog, focus, back);
            if (next && next != focus) {
                FocusControl(next);
                if (ButtonKind(next) == BS_AUTORADIOBUTTON &&
                    (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
                    ClickDialogButton(next);
            }
            return TRUE;
        }
        case VK_RETURN: {
            HWND target = 0;
            if (focus && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
                target = focus;
            else
                target = DefaultButton(dialog);
            if (target) {
                if (IsWindowEnabled(target))
                    SendCommand(dialog, GetDlgCtrlID(target), target, BN_CLICKED);
            } else {
                SendCommand(dialog, IDOK, GetDlgItem(dialog, IDOK), BN_CLICKED);
            }
            return TRUE;
        }
        case VK_ESCAPE: {
            HWND cancel = GetDlgItem(dialog, IDCANCEL);
            if (cancel && !IsWindowEnabled(cancel)) return TRUE;
            SendCommand(dialog, IDCANCEL, cancel, BN_CLICKED);
            return TRUE;
        }
        default: break;
        }
        break;
    case WM_CHAR:
        if (wantsAll || (code & DLGC_WANTCHARS)) return FALSE;
        if (msg->wParam == '\t' || msg->wParam == '\r' || msg->wParam == 27)
            return TRUE; // the key itself was handled above
        if (HWND c = FindMnemonic(dialog, static_cast<char>(msg->wParam))) {
            ActivateMnemonic(dialog, c);
            return TRUE;
        }
        return FALSE;
    case WM_SYSCHAR:
        if (HWND c = FindMnemonic(dialog, static_cast<char>(msg->wParam))) {
            ActivateMnemonic(dialog, c);
            return TRUE;
        }
        return FALSE;
    default: break;
    }
    // Everything else goes to its window as usual.
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Dialog items
// ---------------------------------------------------------------------------------------------

void SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    if (HWND c = GetDlgItem(dialog, id)) SetWindowText(c, text ? text : "");
}

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
    HWND c = GetDlgItem(dialog, id);
    if (!c) {
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    return GetWindowText(c, buffer, size);
}

void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    char text[16];
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<short>(value)));
    else
        std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
    SetDlgItemText(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    char text[64];
    GetDlgItemText(dialog, id, text, sizeof text);
    char* p = text;
    while (*p == ' ')
        ++p;
    char* end = nullptr;
    long v = std::strtol(p, &end, 10);
    while (end && *end == ' ')
        ++end;
    bool ok = end != p && end && *end == 0 &&
              (isSigned ? v >= -32768 && v <= 32767 : v >= 0 && v <= 65535);
    if (translated) *translated = ok;
    return ok ? static_cast<UINT>(v) : 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND c = GetDlgItem(dialog, id);
    return c ? SendMessage(c, message, wParam, lParam) : 0;
}

void CheckDlgButton(HWND dialog, int id, UINT check) {
    SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0);
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

void CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; ++id)
        SendDlgItemMessage(dialog, id, BM_SETCHECK, id == checkId ? 1 : 0, 0);
}

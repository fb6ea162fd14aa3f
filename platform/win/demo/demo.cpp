// windemo: a small program that shows every control of the Windows-style layer in one main
// window, for trying the layer by hand and for the end-to-end test under X. It prints one line
// on standard output for each WM_COMMAND it receives ("command ID CODE") and for each character
// typed into the main window ("char C"), the answer of the message box that the push button
// opens ("msgbox N"), and "destroyed" when its window goes away.
//
// The controls are created in CreateDemoControls; a class that is not registered yet is left
// out, so the demo grows as the controls arrive.
//
// With --menus the window also has a menu bar and accelerators (F2 opens a dialog from a
// template, F3 a message box); the dialog prints "dialog RESULT text=T check=C radio=R" when it
// ends, the message box "answer ID".
#include "internal.h"
#include "resources.h"
#include "windows.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace {

// Creates one main window full of controls and reports what happens to it as lines on standard
// output, each flushed at once so that a reader on a pipe sees it without delay. Creating the
// window sends WM_CREATE, in which MainProc builds the children from the kControls table. Clicks,
// menu choices and accelerators all come back to MainProc as WM_COMMAND and are told apart by id,
// so the control ids and the menu ids must not overlap. g_demo carries the typed text and the
// pressed pad from input handling to painting. Destroying the window posts the quit message that
// ends the loop in main.
enum DemoId {
    kPadFirst = 100, // two pads of the demo's own class: the layer's core alone
    kPadSecond = 101,
    kButton = 200,
    kCheck = 201,
    kRadioOne = 202,
    kRadioTwo = 203,
    kDefault = 204,
    kButtonOff = 205,
    kChecked = 206,
    kCheckOff = 207,
    kRadioThree = 208,
    kEdit = 210,
    kEditOff = 211,
    kList = 220,
    kListOff = 221,
    kCombo = 230,
    kComboOff = 231,
    kScroll = 240,
    kScrollVert = 241,
    kScrollOff = 242,
    kStatic = 250,
    kGroup = 251,
    kStaticCentre = 252,
    kStaticRight = 253,
    kStaticOff = 254,
};

// Shared by both window procedures. The main handle is stored only when CreateWindow returns, so
// it is still 0 during WM_CREATE and code running then must use the handle it was passed. A pad is
// remembered by its control id, so no pad may have the id 0.
struct DemoState {
    HWND main;
    std::string typed; // characters typed into the main window
    int pressedPad;    // the pad under a pressed mouse button, 0 for none
} g_demo{};

// A pad: a gray, raised rectangle with a centred label; a click sends WM_COMMAND to the parent.
LRESULT PadProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Both pads run through this procedure and keep nothing of their own: the id of the window
    // tells them apart. One pressedPad is enough because only one window holds the mouse capture
    // at a time.
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        bool down = g_demo.pressedPad == GetDlgCtrlID(hwnd);
        FillRect(hdc, &r, static_cast<HBRUSH>(COLOR_BTNFACE + 1));
        // The edge colours swap while the pad is down, so the light seems to come from below and
        // the pad looks sunk. The + 1 turns a system colour index into a brush value.
        HBRUSH light = static_cast<HBRUSH>((down ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT) + 1);
        HBRUSH dark = static_cast<HBRUSH>((down ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW) + 1);
        // Right and bottom are not part of a rectangle, so each edge is one pixel thick: on a pad
        // of 100 by 28 the bottom edge covers only row 27.
        RECT top{r.left, r.top, r.right, r.top + 1}, left{r.left, r.top, r.left + 1, r.bottom};
        RECT bottom{r.left, r.bottom - 1, r.right, r.bottom},
            right{r.right - 1, r.top, r.right, r.bottom};
        FillRect(hdc, &top, light);
        FillRect(hdc, &left, light);
        // The bottom and right edges come last and so own the two corners they share with the top
        // and left ones.
        FillRect(hdc, &bottom, dark);
        FillRect(hdc, &right, dark);
        char text[64];
        // Text longer than 63 characters is cut, as the last byte holds the terminator.
        GetWindowText(hwnd, text, sizeof text);
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        // DT_VCENTER works only together with DT_SINGLELINE. Without DT_NOPREFIX the "&" in the
        // label underlines the next letter instead of being drawn.
        DrawText(hdc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        g_demo.pressedPad = GetDlgCtrlID(hwnd);
        // The capture brings the button release here even when the pointer has left the pad;
        // otherwise the pad could stay drawn as pressed.
        SetCapture(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONUP: {
        // Without the capture the press did not start on this pad, so the release is no click.
        if (GetCapture() != hwnd) return 0;
        ReleaseCapture();
        g_demo.pressedPad = 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        RECT r;
        GetClientRect(hwnd, &r);
        // The coordinates are signed 16-bit values: with the capture held, a release 5 pixels left
        // of the pad arrives as 65531 and the cast makes it -5 again.
        POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        // Releasing outside the pad cancels the click: the pad is drawn raised again but no
        // command is sent.
        if (PtInRect(&r, p)) {
            // The id goes in wParam, the window in the low word of lParam and the notification
            // code, here 0, in the high word. MainProc therefore prints "command 100 0" for the
            // first pad.
            SendMessage(GetParent(hwnd), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)),
                        MAKELPARAM(hwnd, 0));
        }
        return 0;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// One row of the table from which CreateDemoControls makes a child window. Rows are created from
// top to bottom, and that order decides which radio buttons belong together: a group runs from a
// row with WS_GROUP over the rows after it.
struct ControlRow {
    const char* cls;
    const char* text;
    // Only what differs between controls; WS_CHILD and WS_VISIBLE are added at creation.
    DWORD style;
    int id;
    int x, y, width, height; // pixels of the main window's client area
};

// Every control the layer has, one row each, in its normal, checked or selected, and disabled
// states; add new ones here.
const ControlRow kControls[] = {
    {"DemoPad", "Pad &one", 0, kPadFirst, 10, 10, 100, 28},
    {"DemoPad", "Pad &two", 0, kPadSecond, 120, 10, 100, 28},
    {"button", "&Push", WS_TABSTOP | BS_PUSHBUTTON, kButton, 10, 50, 90, 26},
    {"button", "&Default", WS_TABSTOP | BS_DEFPUSHBUTTON, kDefault, 110, 50, 90, 26},
    {"button", "Disa&bled", WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, kButtonOff, 210, 50, 90, 26},
    {"button", "&Check", WS_TABSTOP | BS_AUTOCHECKBOX, kCheck, 10, 84, 100, 22},
    {"button", "C&hecked", WS_TABSTOP | BS_AUTOCHECKBOX, kChecked, 10, 106, 100, 22},
    {"button", "Gr&ayed", WS_TABSTOP | WS_DISABLED | BS_AUTOCHECKBOX, kCheckOff, 10, 128, 100, 22},
    {"button", "Group", BS_GROUPBOX, kGroup, 120, 80, 180, 76},
    {"button", "Radio &1", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, kRadioOne, 130, 98, 80, 22},
    {"button", "Radio &2", BS_AUTORADIOBUTTON, kRadioTwo, 130, 124, 80, 22},
    {"button", "Radio &3", WS_DISABLED | BS_AUTORADIOBUTTON, kRadioThree, 212, 98, 80, 22},
    {"edit", "Edit me", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, kEdit, 10, 166, 190, 24},
    {"edit", "C:\\DOS", WS_TABSTOP | WS_BORDER | WS_DISABLED | ES_UPPERCASE, kEditOff, 210, 166, 90,
     24},
    {"listbox", "", WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, kList, 10, 200, 140, 120},
    {"listbox", "", WS_TABSTOP | WS_BORDER | WS_DISABLED | LBS_NOTIFY, kListOff, 160, 200, 140,
     120},
    {"combobox", "", WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, kCombo, 320, 50, 150, 120},
    {"combobox", "", WS_TABSTOP | WS_DISABLED | CBS_DROPDOWNLIST, kComboOff, 480, 50, 120, 120},
    {"scrollbar", "", SBS_HORZ, kScroll, 320, 90, 280, 17},
    {"scrollbar", "", SBS_VERT, kScrollVert, 580, 120, 17, 200},
    {"scrollbar", "", SBS_HORZ | WS_DISABLED, kScrollOff, 320, 114, 240, 17},
    {"static", "A static text, left aligned and wrapped over two lines", SS_LEFT, kStatic, 320, 140,
     240, 36},
    {"static", "Centred", SS_CENTER, kStaticCentre, 320, 180, 240, 18},
    {"static", "Right", SS_RIGHT, kStaticRight, 320, 200, 240, 18},
    {"static", "&Disabled", SS_LEFT | WS_DISABLED, kStaticOff, 320, 220, 240, 18},
};

// Gives a new control its contents and starting state, chosen by class name first and, for the
// check box and radio button that start checked, by id. Other controls are left as created.
void FillDemoControl(HWND h, const ControlRow& row) {
    if (std::strcmp(row.cls, "listbox") == 0) {
        for (const char* item : {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta",
                                 "theta", "iota", "kappa", "lambda"}) {
            SendMessage(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        }
        // Counted from 0 in an unsorted list, so this selects "gamma".
        SendMessage(h, LB_SETCURSEL, 2, 0);
    } else if (std::strcmp(row.cls, "combobox") == 0) {
        for (const char* item : {"red", "green", "blue"}) {
            SendMessage(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        }
        SendMessage(h, CB_SETCURSEL, 0, 0);
    } else if (std::strcmp(row.cls, "scrollbar") == 0) {
        // The range must be set first, because a position outside the current range is clamped to
        // it.
        SetScrollRange(h, SB_CTL, 0, 10, FALSE);
        SetScrollPos(h, SB_CTL, 3, TRUE);
    } else if (row.id == kChecked || row.id == kRadioOne) {
        SendMessage(h, BM_SETCHECK, BST_CHECKED, 0);
    }
}

void CreateDemoControls(HWND parent) {
    // The table needs more room than the size given to CreateWindow: its widest rows reach x =
    // 600. The size includes the frame, and the two flags keep the position and the stacking
    // order.
    SetWindowPos(parent, 0, 0, 0, 620, 400, SWP_NOMOVE | SWP_NOZORDER);
    for (const ControlRow& row : kControls) {
        HWND h =
            CreateWindow(row.cls, row.text, WS_CHILD | WS_VISIBLE | row.style, row.x, row.y,
                         row.width, row.height, parent, static_cast<HMENU>(row.id), 0, nullptr);
        if (!h) continue; // that class has not arrived yet
        FillDemoControl(h, row);
    }
}

// Draws the typed text in a strip 22 pixels high near the bottom of the client area. It is placed
// from the bottom edge, so it follows the window's height.
void PaintMain(HWND hwnd, HDC hdc) {
    RECT r;
    GetClientRect(hwnd, &r);
    RECT line{10, r.bottom - 30, r.right - 10, r.bottom - 8};
    std::string text = "Typed: " + g_demo.typed;
    SetBkMode(hdc, TRANSPARENT);
    // DT_NOPREFIX shows a typed "&" as itself instead of taking it for a mnemonic mark.
    DrawText(hdc, text.c_str(), -1, &line, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// ---------------------------------------------------------------------------------------------
// Menus, accelerators, a dialog and message boxes (--menus)
// ---------------------------------------------------------------------------------------------

enum MenuId { kDialog = 300, kMessage = 301, kExit = 302, kToggle = 303, kGrayed = 304 };

// A flat list that describes a tree: the items of a popup follow it up to the one with MF_END, and
// MF_END on a popup itself marks the last one of the bar. "Exit" thus closes "File", and "Options"
// is the last popup. The key names after the tab are only text; kDemoAccels makes the keys work.
const MenuItemTemplate kDemoMenu[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, kDialog, "&Dialog...\tF2"},
    {MF_STRING, kMessage, "&Message...\tF3"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_END, kExit, "E&xit"},
    {MF_POPUP | MF_END, 0, "&Options"},
    {MF_CHECKED, kToggle, "&Checked item"},
    {MF_GRAYED | MF_END, kGrayed, "&Grayed item"},
};

// The keys send the same ids as the menu items, so OnMenuCommand serves both. FVIRTKEY says that
// the value is a key code, not a character.
const AccelTemplate kDemoAccels[] = {
    {FVIRTKEY, VK_F2, kDialog},
    {FVIRTKEY, VK_F3, kMessage},
};

// The order matters: the mnemonic of "Name" leads to the edit field because that comes next, and
// the WS_GROUP on "OK" ends the radio group begun at "Red". The id -1 marks items that the dialog
// procedure does not look up. The radio ids must stay consecutive, as CheckRadioButton takes a
// range.
const DialogItemTemplate kDemoDialogItems[] = {
    {"static", "&Name:", -1, 6, 8, 30, 10, SS_LEFT},
    {"edit", "", 401, 40, 6, 94, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
    {"button", "&Bold", 402, 6, 24, 60, 12, BS_AUTOCHECKBOX | WS_TABSTOP},
    {"button", "Colour", -1, 6, 36, 128, 52, BS_GROUPBOX},
    {"button", "&Red", 403, 12, 48, 50, 12, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP},
    {"button", "&Green", 404, 12, 60, 50, 12, BS_AUTORADIOBUTTON},
    {"button", "Bl&ue", 405, 12, 72, 50, 12, BS_AUTORADIOBUTTON},
    {"button", "OK", IDOK, 20, 94, 44, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {"button", "Cancel", IDCANCEL, 78, 94, 44, 14, BS_PUSHBUTTON | WS_TABSTOP},
};

// Sizes are in dialog units, like those of the items: the buttons end at 94 + 14 = 108, inside the
// height of 114. The item count is taken from the array, so it follows when rows are added.
const DialogTemplate kDemoDialog = {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                    CW_USEDEFAULT,
                                    0,
                                    140,
                                    114,
                                    "Demo dialog",
                                    kDemoDialogItems,
                                    std::size(kDemoDialogItems)};

BOOL DemoDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
    // Checks the first of the three radio buttons, so one is on from the start. TRUE leaves the
    // choice of the first focus to the dialog manager.
    case WM_INITDIALOG: CheckRadioButton(dialog, 403, 405, 403); return TRUE;
    case WM_COMMAND:
        // Enter and Escape arrive as these same two ids, so the keys and the buttons share this
        // path.
        if (wParam == IDOK || wParam == IDCANCEL) {
            char text[64];
            GetDlgItemText(dialog, 401, text, sizeof text);
            // Tests two buttons and takes the third by elimination, which holds because one of the
            // group is checked at the start.
            int radio = IsDlgButtonChecked(dialog, 403)   ? 1
                        : IsDlgButtonChecked(dialog, 404) ? 2
                                                          : 3;
            std::printf("dialog %d text=%s check=%u radio=%d\n", wParam == IDOK ? 1 : 0, text,
                        IsDlgButtonChecked(dialog, 402), radio);
            std::fflush(stdout);
            // The controls are read before this call, while the dialog still exists. The result is
            // 1 for OK and 0 for Cancel, the same number that was printed.
            EndDialog(dialog, wParam == IDOK ? 1 : 0);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

// Must run before the main window class is registered and its window created, since the class
// refers to the menu by the name "Demo". The menu and the accelerators can share that name because
// each kind is registered and loaded separately.
void RegisterDemoResources() {
    RegisterMenu("Demo", kDemoMenu, std::size(kDemoMenu));
    RegisterAccelerators("Demo", kDemoAccels, std::size(kDemoAccels));
    RegisterDialog("DemoDialog", &kDemoDialog);
}

// MainProc calls this for every WM_COMMAND, those of controls included; ids that are not handled
// here fall through to the default and do nothing.
void OnMenuCommand(HWND hwnd, int id) {
    switch (id) {
    case kDialog:
        // Returns only when the dialog has ended. Its result is not needed here, as DemoDialogProc
        // has printed it.
        DialogBox(0, "DemoDialog", hwnd, reinterpret_cast<FARPROC>(DemoDialogProc));
        break;
    case kMessage: {
        int answer = MessageBox(hwnd,
                                "Do you like this layer?\nA long second line of text is "
                                "wrapped to the width of the box, so that it stays readable.",
                                "Demo", MB_YESNO | MB_ICONEXCLAMATION);
        std::printf("answer %d\n", answer);
        std::fflush(stdout);
        break;
    }
    // WM_DESTROY is handled inside this call, so "destroyed" is printed before it returns.
    case kExit: DestroyWindow(hwnd); break;
    case kToggle: {
        HMENU menu = GetMenu(hwnd);
        // The mark in the menu is the only record of the state. The item starts checked, so the
        // first choice clears it and the second sets it again.
        UINT checked = GetMenuState(menu, kToggle, MF_BYCOMMAND) & MF_CHECKED;
        CheckMenuItem(menu, kToggle, checked ? MF_UNCHECKED : MF_CHECKED);
        break;
    }
    default: break;
    }
}

LRESULT MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: CreateDemoControls(hwnd); return 0;
    case WM_COMMAND:
        // Printed before the command is acted on, so the line appears even while a modal box or
        // dialog that it opens is still waiting.
        std::printf("command %d %d\n", wParam, HIWORD(lParam));
        std::fflush(stdout);
        OnMenuCommand(hwnd, wParam);
        // The notification code is tested as well as the id, so only a click opens the box.
        // Pressing OK there gives "command 200 0" and then "msgbox 1".
        if (wParam == kButton && HIWORD(lParam) == BN_CLICKED) {
            // A modal message box over the main window: its answer is printed.
            int answer = MessageBox(hwnd, "The push button was pressed.\nGo on?", "windemo",
                                    MB_OKCANCEL | MB_ICONQUESTION);
            std::printf("msgbox %d\n", answer);
            std::fflush(stdout);
        }
        return 0;
    case WM_CHAR:
        // Only printable ASCII, 32 to 126, is kept: Enter (13) or Backspace (8) would otherwise
        // break the one-line output or land in the painted text.
        if (wParam >= 32 && wParam < 127) {
            g_demo.typed.push_back(static_cast<char>(wParam));
            std::printf("char %c\n", static_cast<char>(wParam));
            std::fflush(stdout);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        PaintMain(hwnd, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        std::printf("destroyed\n");
        std::fflush(stdout);
        // Makes GetMessage return 0, which ends the loop in main; the 0 given here becomes the
        // exit code.
        PostQuitMessage(0);
        return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

int main(int argc, char** argv) {
    const char* shot = nullptr; // --screenshot FILE: write the window as a PNG once painted
    bool menus = false;         // --menus: a menu bar, accelerators, a dialog, message boxes
    for (int i = 1; i < argc; ++i) {
        // A file name must follow the option; as the last argument it is ignored, as are unknown
        // arguments.
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) shot = argv[i + 1];
        if (std::strcmp(argv[i], "--menus") == 0) menus = true;
    }
    if (!win::EnsureStarted()) return 1; // it has said why: no display
    if (menus) RegisterDemoResources();
    WNDCLASS wc{};
    // The pad class gets no background brush, as PadProc fills its whole client area itself. It
    // must be registered before the main window is created, because the pads are made during
    // WM_CREATE.
    wc.lpfnWndProc = PadProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "DemoPad";
    RegisterClass(&wc);
    // The same structure is used for the second class, so the cursor set above carries over.
    wc.lpfnWndProc = MainProc;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "WinDemo";
    wc.lpszMenuName = menus ? "Demo" : nullptr;
    if (!RegisterClass(&wc)) return 1;
    g_demo.main = CreateWindow("WinDemo", "Windows layer demo", WS_OVERLAPPEDWINDOW, 0, 0, 440, 320,
                               0, 0, 0, nullptr);
    if (!g_demo.main) return 1;
    ShowWindow(g_demo.main, SW_SHOWNORMAL);
    // Paints the main window now instead of waiting for the loop, so this has happened by the time
    // "ready" is printed.
    UpdateWindow(g_demo.main);
    std::printf("ready\n");
    std::fflush(stdout);
    if (shot) {
        // The message loop has not started yet, so waiting messages are handled here before the
        // picture is taken.
        win::PumpPending();
        win::WriteScreenshot(g_demo.main, shot);
    }
    HACCEL accel = menus ? LoadAccelerators(0, "Demo") : 0;
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        // Accelerators go first: a key that matches has become a WM_COMMAND and must not be
        // translated and dispatched as well.
        if (accel && TranslateAccelerator(g_demo.main, accel, &msg)) continue;
        // Turns key presses into the WM_CHAR messages from which MainProc collects the typed text.
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    win::Shutdown();
    // The message that ended the loop is still in msg, and its wParam is the value given to
    // PostQuitMessage.
    return static_cast<int>(msg.wParam);
}

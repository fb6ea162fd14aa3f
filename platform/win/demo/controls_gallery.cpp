// wincontrols_gallery DIR: writes screenshots of the predefined controls into DIR, taken with the
// test harness under the dummy video driver: every control at rest (normal, checked or selected,
// disabled), then each kind with the focus, and the combo box's list dropped down. The PNGs in
// docs/ are made with it:  build/bin/wincontrols_gallery docs
#include "controls/controls.h"
#include "testing.h"

#include <cstdio>
#include <string>

namespace {

// Builds one top-level window holding a fixed set of controls, then photographs it again and again
// with a different control focused. main must create g_top before it calls Make, because Make
// parents every control to that global. Shot moves the focus, pumps messages and captures g_top,
// so each picture starts from the state the one before left. The dropped list of the combo box is
// a window of its own and is captured separately at the end. The window procedure adds nothing to
// the default handling.
LRESULT GalleryProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProc(hwnd, msg, wp, lp);
}

HWND g_top;

// The id travels in the menu argument, which is how CreateWindow takes the id of a child window.
// WS_VISIBLE is set here, yet nothing shows until g_top itself is shown.
HWND Make(LPCSTR cls, LPCSTR text, DWORD style, int x, int y, int w, int h, int id) {
    return CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, g_top, HMENU(id), 0,
                        nullptr);
}

void Fill(HWND list, int n) {
    static const char* const names[] = {"[..]",        "[docs]",     "[src]",      "autoexec.bat",
                                        "command.com", "config.sys", "readme.txt", "tavlix.exe",
                                        "tavlix.ini",  "win.ini",    "zip.exe"};
    // The limit of 11 is the length of names, so a larger n cannot read past its end; 4 adds
    // "[..]" to "autoexec.bat".
    for (int i = 0; i < n && i < 11; ++i)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names[i]));
}

bool Shot(const std::string& dir, const char* name, HWND focus) {
    // A focus of 0 leaves the focus where it is, which the picture of the controls at rest relies
    // on.
    if (focus) SetFocus(focus);
    // Pumping between the focus change and the capture lets the messages it caused be handled
    // before the picture is taken.
    wintest::Pump();
    std::string path = dir + "/" + name;
    bool ok = wintest::Screenshot(g_top, path.c_str());
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wincontrols_gallery DIR\n");
        return 2;
    }
    std::string dir = argv[1];
    wintest::Layer layer;
    WNDCLASS wc{};
    wc.lpfnWndProc = GalleryProc;
    // A system colour stands in for a brush as its index plus one, so that colour 0 is not
    // mistaken for no brush.
    wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    wc.lpszClassName = "Gallery";
    RegisterClass(&wc);
    g_top = CreateWindow("Gallery", "Controls", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 0, 0, 520,
                         330, 0, 0, 0, nullptr);

    HWND push = Make("button", "&Open", WS_TABSTOP | BS_PUSHBUTTON, 10, 10, 80, 26, 1);
    Make("button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 100, 10, 80, 26, 2);
    HWND pushOff = Make("button", "&Delete", BS_PUSHBUTTON, 190, 10, 80, 26, 3);
    EnableWindow(pushOff, FALSE);
    HWND check = Make("button", "&Archive", WS_TABSTOP | BS_AUTOCHECKBOX, 10, 46, 110, 22, 4);
    SendMessage(check, BM_SETCHECK, BST_CHECKED, 0);
    Make("button", "&Hidden", WS_TABSTOP | BS_AUTOCHECKBOX, 10, 68, 110, 22, 5);
    HWND checkOff = Make("button", "&System", BS_AUTOCHECKBOX, 10, 90, 110, 22, 6);
    EnableWindow(checkOff, FALSE);
    Make("button", "Sort by", BS_GROUPBOX, 130, 42, 140, 74, 7);
    // WS_GROUP starts the radio group here and "Extension" joins it by following without that
    // style; the group box around them is only a frame.
    HWND radio =
        Make("button", "&Name", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 140, 60, 110, 22, 8);
    SendMessage(radio, BM_SETCHECK, BST_CHECKED, 0);
    Make("button", "&Extension", BS_AUTORADIOBUTTON, 140, 84, 110, 22, 9);
    HWND edit = Make("edit", "C:\\TAVLIX\\README.TXT",
                     WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_UPPERCASE, 10, 126, 180, 24, 10);
    HWND editOff = Make("edit", "C:\\DOS", WS_BORDER, 200, 126, 70, 24, 11);
    EnableWindow(editOff, FALSE);
    HWND list = Make("listbox", "", WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 10, 160, 150,
                     130, 12);
    Fill(list, 11);
    // Indexes count from 0 and the list is not sorted, so 3 selects "autoexec.bat".
    SendMessage(list, LB_SETCURSEL, 3, 0);
    HWND listOff = Make("listbox", "", WS_BORDER | LBS_NOTIFY, 170, 160, 100, 130, 13);
    Fill(listOff, 4);
    SendMessage(listOff, LB_SETCURSEL, 1, 0);
    EnableWindow(listOff, FALSE);
    HWND combo =
        Make("combobox", "", WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 290, 10, 130, 120, 14);
    for (int n = 1; n <= 10; ++n) {
        std::string t = "Button " + std::to_string(n);
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
    }
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    HWND comboOff = Make("combobox", "", CBS_DROPDOWNLIST, 430, 10, 80, 120, 15);
    SendMessage(comboOff, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Open"));
    SendMessage(comboOff, CB_SETCURSEL, 0, 0);
    EnableWindow(comboOff, FALSE);
    HWND bar = Make("scrollbar", "", WS_TABSTOP | SBS_HORZ, 290, 46, 220, 17, 16);
    // The range comes before the position, which is clamped to it. FALSE puts off the redraw to
    // the SetScrollPos call, so the bar is drawn once.
    SetScrollRange(bar, SB_CTL, 0, 9, FALSE);
    SetScrollPos(bar, SB_CTL, 2, TRUE);
    HWND barOff = Make("scrollbar", "", SBS_HORZ, 290, 70, 220, 17, 17);
    SetScrollRange(barOff, SB_CTL, 0, 9, FALSE);
    EnableWindow(barOff, FALSE);
    HWND vbar = Make("scrollbar", "", SBS_VERT, 490, 96, 17, 190, 18);
    SetScrollRange(vbar, SB_CTL, 0, 9, FALSE);
    SetScrollPos(vbar, SB_CTL, 6, TRUE);
    Make("static",
         "&Path of the file to copy, a label long enough to wrap onto a second line:", SS_LEFT, 290,
         100, 190, 40, 19);
    Make("static", "Centred", SS_CENTER, 290, 146, 190, 18, 20);
    Make("static", "Right", SS_RIGHT, 290, 166, 190, 18, 21);
    HWND staticOff = Make("static", "Disabled &label", SS_LEFT, 290, 186, 190, 18, 22);
    EnableWindow(staticOff, FALSE);
    // The window is shown only after all controls have their contents and states, so the first
    // picture has them complete.
    ShowWindow(g_top, SW_SHOW);
    wintest::Pump();

    bool ok = Shot(dir, "controls.png", 0);
    // The &= operator does not short-circuit: a failed picture still lets the later ones be taken,
    // and ok stays false.
    ok &= Shot(dir, "controls-focus-button.png", push);
    ok &= Shot(dir, "controls-focus-check.png", check);
    ok &= Shot(dir, "controls-focus-radio.png", radio);
    // The low word is the start and the high word the end, which is not included: 3 to 9 in
    // "C:\TAVLIX\README.TXT" selects "TAVLIX".
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(3, 9));
    ok &= Shot(dir, "controls-focus-edit.png", edit);
    ok &= Shot(dir, "controls-focus-list.png", list);
    ok &= Shot(dir, "controls-focus-scrollbar.png", bar);
    ok &= Shot(dir, "controls-focus-combo.png", combo);
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    wintest::Pump();
    // Shot always captures g_top, so the list's own handle is fetched and its picture written
    // here.
    HWND drop = HWND(SendMessage(combo, CBM_GETDROPLIST, 0, 0));
    if (drop) {
        wintest::MouseMove(drop, 20, 3 * 14);
        wintest::Pump();
        std::string path = dir + "/controls-combo-dropped.png";
        bool shot = wintest::Screenshot(drop, path.c_str());
        std::printf("%s %s\n", shot ? "wrote" : "FAILED", path.c_str());
        ok &= shot;
    }
    return ok ? 0 : 1;
}

// The predefined control classes ("button", "edit", "static", "listbox", "scrollbar",
// "combobox"), registered once when the layer starts, and what the rest of the layer may ask of
// them beyond the public messages.
#pragma once

#include "windows.h"

void RegisterPredefinedClasses();

// LB_DIR: a list box passes the message to ListBoxDir (dirlist.cpp, with the directory lists):
// it adds the entries that match spec with the attributes attrs (DDL_ flags) to the list box,
// as LB_ADDSTRING does, and answers the index of the last one added or LB_ERR.
int ListBoxDir(HWND listBox, UINT attrs, LPCSTR spec);

// The scroll bar calls (SetScrollPos...) with SB_CTL reach a "scrollbar" control through this
// message: wParam one of the ScrollOp codes, lParam a ScrollRequest*; other windows answer 0
// through DefWindowProc. SB_HORZ and SB_VERT name the standard bars of a window with WS_HSCROLL
// or WS_VSCROLL, kept in scrollbar.cpp and painted in the window's non-client area.
#define WM_SCROLLREQUEST 0x00E0
enum ScrollOp : WPARAM { kScrollSetPos = 1, kScrollGetPos, kScrollSetRange, kScrollGetRange };
struct ScrollRequest {
    int bar;
    int pos;
    int minPos;
    int maxPos;
    BOOL redraw;
};

// Standard scroll bars. A press on one (WM_NCLBUTTONDOWN, through the core's hook) sends
// WM_VSCROLL / WM_HSCROLL to the window itself; a window procedure that wants the thumb dragged
// and the arrows repeated calls TrackStandardScrollBar first with each message, which answers
// true for the messages it took (the mouse while a bar is held, its timer).
bool TrackStandardScrollBar(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Sets range and position of a standard bar at once, repainting it only when they changed.
void SyncStandardScrollBar(HWND hwnd, int bar, int minPos, int maxPos, int pos);

// Private messages of the list box used by the combo box's drop-down list.
#define LBM_SETNOTIFYWINDOW 0x00E8 // wParam: the window that gets the notifications (0: parent)
#define LBM_SETHOVERSELECT 0x00E9  // wParam TRUE: the selection follows the pointer without a click
#define LBM_ITEMFROMPOINT 0x00EA   // lParam MAKELPARAM(x, y) in client pixels: item index or -1
#define LBN_CHOSEN 0x00F0          // (drop-down list) a click released on an item
#define CBM_GETDROPLIST 0x00EB     // a combo box's drop-down list box (for tests)

// Class styles of WM_CTLCOLOR, asking the parent for a background brush.
#ifndef CTLCOLOR_EDIT
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6
#endif

// Menus inside the layer: the menu objects behind HMENU, the menu bar of a top-level window and
// menu tracking, plugged into the core through its hooks (internal.h).
#pragma once

#include "windows.h"

// The height in pixels of the menu bar of a top-level window that is width pixels wide (0 when
// it has no menu).
int MenuBarHeight(HWND hwnd, int width);

// Destroys the menu attached to a window that is being destroyed.
void ReleaseWindowMenu(HWND hwnd);

// Attaches the class menu named at RegisterClass to a new top-level window.
void AttachClassMenu(HWND hwnd, LPCSTR menuName);

// Runs the menu of hwnd from the keyboard (Alt or F10: key 0; Alt with a letter: that letter)
// or from a click at a screen point on its menu bar. Answers when the menu is closed.
void TrackMenuBarKey(HWND hwnd, int key);
void TrackMenuBarClick(HWND hwnd, int x, int y);

// Paints the menu bar of hwnd into a window DC, in bar (window coordinates).
void PaintMenuBar(HWND hwnd, HDC dc, const RECT& bar);

// The menu's part of the default window procedure: Alt alone, F10 and Alt with a mnemonic open
// the menu bar. Answers true (and *result) when it took the message.
bool MenuDefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// Where the bar of a top-level window lies on the screen (just above its client area).
RECT MenuBarScreenRect(HWND hwnd);

// For tests: where the items of the open menu are on the screen.
RECT MenuBarItemScreenRect(HWND hwnd, int index);
HWND MenuPopupWindow(int level); // 0 when that level is not open
RECT MenuPopupItemScreenRect(int level, int item);
int MenuPopupSelection(int level); // the highlighted item of that level, -1 for none

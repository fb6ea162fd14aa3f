// Resources of a program: menus, accelerator tables, dialog templates, its string table and
// icons. Each program keeps them as data in one source file and registers them under the names
// that LoadMenu, LoadAccelerators, DialogBox, LoadString and LoadIcon are given, before it
// creates its first window (from the start of WinMain, or from a static initializer: the
// registry is ready at any time). A name is a text (compared without regard to case) or a
// number given with MAKEINTRESOURCE. Registering a name again replaces the earlier resource. The
// registry copies nothing: the data must live as long as the program (static const arrays).
//
// A menu template is a flat list of items in the order of the resource format: an item with
// MF_POPUP opens a popup whose items follow it; MF_END marks the last item of each level (so
// the last popup of a menu bar carries MF_POPUP | MF_END, and its own last item MF_END too).
//
//     static const MenuItemTemplate Menu[] = {
//         {MF_POPUP, 0, "&File"},
//             {MF_STRING, 100, "&Open\tEnter"},
//             {MF_SEPARATOR, 0, nullptr},
//             {MF_END, 109, "E&xit"},
//         {MF_POPUP | MF_END, 0, "&Help"},
//             {MF_END, 120, "&About"},
//     };
//     RegisterMenu("Tavlix", Menu, std::size(Menu));
//
// A dialog template gives its controls in tab order. Positions and sizes are in dialog units;
// a dialog's x of CW_USEDEFAULT (-32768) centres it on its owner (or on the screen). Every
// control gets WS_CHILD and WS_VISIBLE as a resource compiler gives them; notStyle takes bits
// away again (WS_VISIBLE for a control that starts hidden). An SS_ICON static's text names the
// icon resource it shows.
#pragma once

#include "windows.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct MenuItemTemplate {
    UINT flags; // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_CHECKED, MF_END...
    UINT id;    // the command of an item; unused for a popup or a separator
    LPCSTR text;
};

struct AccelTemplate {
    BYTE flags; // FVIRTKEY, FSHIFT, FCONTROL, FALT, FNOINVERT
    WORD key;   // a virtual key with FVIRTKEY, else a character
    WORD command;
};

struct DialogItemTemplate {
    LPCSTR className; // "button", "edit", "static", "listbox", "scrollbar", "combobox" or any
    LPCSTR text;      // registered class
    int id;
    int x_du, y_du, cx_du, cy_du;
    DWORD style;
    DWORD notStyle = 0;
};

struct DialogTemplate {
    DWORD style; // WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME..., WS_VISIBLE or not
    int x_du, y_du, cx_du, cy_du;
    LPCSTR caption;
    const DialogItemTemplate* items;
    size_t itemCount;
};

struct StringTemplate {
    UINT id;
    LPCSTR text;
};

// An icon in pixel art: `height` rows of `width` characters each; every character is looked
// up in the palette, and a character that is not in it (by custom ' ' or '.') is transparent.
struct IconColor {
    char key;
    COLORREF color;
};
struct IconTemplate {
    int width, height;
    const char* const* rows;
    const IconColor* palette;
    size_t paletteCount;
};

void RegisterMenu(LPCSTR name, const MenuItemTemplate* items, size_t count);
void RegisterAccelerators(LPCSTR name, const AccelTemplate* entries, size_t count);
void RegisterDialog(LPCSTR name, const DialogTemplate* dialog);
void RegisterStrings(const StringTemplate* strings, size_t count); // added to the one table
void RegisterIcon(LPCSTR name, const IconTemplate* icon);

// Lookups for the layer's own files; nullptr when there is no such resource.
const DialogTemplate* FindDialogTemplate(LPCSTR name);
const IconTemplate* FindIconTemplate(HICON icon);
// The layer's own icon that LoadIcon(0, name) gives (IDI_APPLICATION...), without a handle.
const IconTemplate* StandardIconTemplate(LPCSTR name);
// The pixel art as 0xAARRGGBB pixels, row by row: palette colours opaque, the rest clear.
std::vector<uint32_t> IconPixels(const IconTemplate& icon);
// The icon at size x size pixels, by a whole factor with nearest-neighbour sampling, so that
// every pixel of the pixel art stays a sharp square: up by the largest factor that fits, or down
// by the smallest divisor that fits, centred on a clear square. The window manager's icons and
// the installed ones are made so.
std::vector<uint32_t> IconPixels(const IconTemplate& icon, int size);
struct MenuTemplateRef {
    const MenuItemTemplate* items = nullptr;
    size_t count = 0;
};
MenuTemplateRef FindMenuTemplate(LPCSTR name);
struct AccelTemplateRef {
    const AccelTemplate* entries = nullptr;
    size_t count = 0;
};
AccelTemplateRef FindAccelTemplate(LPCSTR name);

// Menus: the menu objects behind HMENU (loaded from templates, changed by CheckMenuItem and
// EnableMenuItem), the menu bar of a top-level window, and menu tracking by mouse and keyboard.
// Popups are top-level windows of their own (so they may reach past the main window) painted by
// this file; while a menu is open a loop of its own takes the keys and clicks, and a choice
// arrives at the window as WM_COMMAND with the item's id and lParam 0.
//
// Sections: menu objects; the menu bar; popup windows; tracking.
#include "menu.h"

#include "chrome.h"
#include "internal.h"
#include "platform/text.h"
#include "resources.h"
#include "windows.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Menu objects
// ---------------------------------------------------------------------------------------------

namespace {

// One line of a menu. flags holds both the template's bits and the state that CheckMenuItem and
// EnableMenuItem change; popup is 0 unless the item leads to a submenu, and DestroyMenu treats
// that submenu as owned by this one.
struct Item {
    UINT flags = 0; // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_DISABLED, MF_CHECKED...
    UINT id = 0;
    std::string text;
    HMENU popup = 0;
};

struct Menu {
    std::vector<Item> items;
};

// menus holds the contents behind each handle, windowMenus says which menu a window shows. Each
// handle in windowMenus should also be in menus, so DestroyMenu has to clean both. Being a
// std::map, menus keeps a Menu* valid while other menus are added or erased.
struct MenuTable {
    std::map<HMENU, Menu> menus;
    std::map<HWND, HMENU> windowMenus;
};

MenuTable& Table() {
    static MenuTable table;
    return table;
}

// Answers nullptr for 0, for a destroyed menu and for a handle of another kind, so callers use it
// as their validity test. The pointer dies with the menu, so look it up again after anything that
// may destroy menus.
Menu* Find(HMENU menu) {
    auto it = Table().menus.find(menu);
    return it == Table().menus.end() ? nullptr : &it->second;
}

HMENU NewMenu() {
    MenuTable& t = Table();
    static int tag; // the core's table wants an object; ours is found through the map
    static bool cleanupSet = false;
    // The cleanup is registered with the first menu. It resets the flag when it runs, so that a
    // menu created after a shutdown registers it anew.
    if (!cleanupSet) {
        cleanupSet = true;
        win::AtShutdown([] {
            Table().menus.clear();
            Table().windowMenus.clear();
            cleanupSet = false;
        });
    }
    HMENU h = win::AllocHandle(win::Kind::Menu, &tag);
    // The index operator inserts an empty Menu under the new handle; without the entry Find would
    // not recognise the handle.
    if (h) t.menus[h];
    return h;
}

// Builds one level of a template from items[*at]; answers the new menu.
HMENU BuildLevel(const MenuItemTemplate* items, size_t count, size_t* at, int depth) {
    HMENU menu = NewMenu();
    if (!menu) return 0;
    // The template is a flat list in which a popup's items follow directly after it. For File
    // (popup), Open, Exit (end), Help (popup, end), About (end), the top level reads File, the
    // nested call takes Open and Exit, the top level goes on at Help, and a second nested call
    // takes About.
    while (*at < count) {
        const MenuItemTemplate& t = items[*at];
        // The shared index moves on before the recursion, so that the nested call starts at the
        // first child and this level resumes after the last one.
        ++*at;
        Item item;
        // MF_END only closes a level in the template, so it is not kept as item state.
        item.flags = t.flags & ~MF_END;
        item.id = t.id;
        item.text = t.text ? t.text : "";
        if ((t.flags & MF_POPUP) && depth < 8) item.popup = BuildLevel(items, count, at, depth + 1);
        // An entry with neither text nor popup becomes a separator, which leaves it out of
        // selection, mnemonics and lookup by command.
        if (t.text == nullptr && !(t.flags & MF_POPUP)) item.flags |= MF_SEPARATOR;
        Find(menu)->items.push_back(item);
        // Tested after the children are read: a popup that is last on its level still gets its
        // submenu before the level ends.
        if (t.flags & MF_END) break;
    }
    return menu;
}

// The item of menu that flags name (by command, searched through the popups, or by position).
Item* FindItem(HMENU menu, UINT id, UINT flags, int depth = 0) {
    Menu* m = Find(menu);
    if (!m || depth > 8) return nullptr;
    // A position counts within this menu alone and may name a popup or a separator; a lookup by
    // command passes over both and goes down into the submenus instead.
    if (flags & MF_BYPOSITION) return id < m->items.size() ? &m->items[id] : nullptr;
    for (Item& item : m->items) {
        // The search runs depth first in item order, so if two items share an id the earlier one
        // is the one found.
        if (!(item.flags & (MF_POPUP | MF_SEPARATOR)) && item.id == id) return &item;
        if (item.popup)
            if (Item* inner = FindItem(item.popup, id, flags, depth + 1)) return inner;
    }
    return nullptr;
}

} // namespace

HMENU LoadMenu(HINSTANCE /*instance*/, LPCSTR name) {
    // An unknown name or an empty template gives 0 and creates no menu.
    MenuTemplateRef ref = FindMenuTemplate(name);
    if (!ref.items || ref.count == 0) return 0;
    size_t at = 0;
    return BuildLevel(ref.items, ref.count, &at, 0);
}

BOOL DestroyMenu(HMENU menu) {
    Menu* m = Find(menu);
    if (!m) return FALSE;
    // The submenu handles are copied out first, because erasing the table entry destroys the items
    // that m points to.
    std::vector<HMENU> popups;
    for (const Item& item : m->items)
        if (item.popup) popups.push_back(item.popup);
    Table().menus.erase(menu);
    win::FreeHandle(menu);
    for (HMENU p : popups)
        DestroyMenu(p);
    // Any window still showing the menu is detached, so that GetMenu does not hand out a dead
    // handle. Erasing returns the next iterator, which is why the loop header does not step on.
    for (auto it = Table().windowMenus.begin(); it != Table().windowMenus.end();)
        it = it->second == menu ? Table().windowMenus.erase(it) : std::next(it);
    return TRUE;
}

HMENU GetMenu(HWND hwnd) {
    auto it = Table().windowMenus.find(hwnd);
    return it == Table().windowMenus.end() ? 0 : it->second;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    // A menu of 0 is allowed and removes the bar; a nonzero handle has to be a live menu. The menu
    // attached before is not destroyed here and remains the caller's to destroy.
    if (!IsWindow(hwnd) || (menu && !Find(menu))) return FALSE;
    if (menu)
        Table().windowMenus[hwnd] = menu;
    else
        Table().windowMenus.erase(hwnd);
    // The height is set after the table changes, because MenuBarHeight looks the menu up there: it
    // yields 0 when the menu was removed, and the client area depends on it.
    win::SetMenuBarHeight(hwnd, MenuBarHeight(hwnd, 0));
    DrawMenuBar(hwnd);
    return TRUE;
}

// Runs when a window is destroyed (see InstallMenuHooks) and takes the attached menu with all its
// submenus along. A menu that SetMenu replaced earlier is no longer in the table and is not
// touched.
void ReleaseWindowMenu(HWND hwnd) {
    auto it = Table().windowMenus.find(hwnd);
    if (it == Table().windowMenus.end()) return;
    HMENU menu = it->second;
    Table().windowMenus.erase(it);
    DestroyMenu(menu);
}

void AttachClassMenu(HWND hwnd, LPCSTR menuName) {
    // A menu the window already has takes precedence over the one named by its class.
    if (!menuName || GetMenu(hwnd)) return;
    if (HMENU menu = LoadMenu(0, menuName)) {
        Table().windowMenus[hwnd] = menu;
        win::SetMenuBarHeight(hwnd, MenuBarHeight(hwnd, 0));
    }
}

// Answers 0 for an unknown menu, for a position out of range and for an item without a submenu.
HMENU GetSubMenu(HMENU menu, int position) {
    Menu* m = Find(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return 0;
    return m->items[static_cast<size_t>(position)].popup;
}

BOOL CheckMenuItem(HMENU menu, UINT id, UINT flags) {
    Item* item = FindItem(menu, id, flags);
    // Here -1 means that no such item exists; it has to stay distinct from 0, which is the
    // previous state of an unchecked item.
    if (!item) return -1;
    UINT old = item->flags & MF_CHECKED;
    // Only the check bit is taken from flags, so the lookup bits passed along with it, such as
    // MF_BYPOSITION, do not end up in the item.
    item->flags = (item->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return static_cast<BOOL>(old);
}

BOOL EnableMenuItem(HMENU menu, UINT id, UINT flags) {
    Item* item = FindItem(menu, id, flags);
    if (!item) return -1;
    UINT old = item->flags & (MF_GRAYED | MF_DISABLED);
    // Both bits are replaced together: flags with neither of them enables the item, whichever of
    // the two it had before. The previous pair is the return value.
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(old);
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags) {
    Item* item = FindItem(menu, id, flags);
    if (!item) return static_cast<UINT>(-1);
    return item->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR);
}

// ---------------------------------------------------------------------------------------------
// Drawing helpers and the menu bar
// ---------------------------------------------------------------------------------------------

namespace {

// The defaults stand in when the font reports no usable size, so that layouts do not collapse to
// zero.
struct Metrics {
    int ave = 8, height = 16;
};

Metrics FontMetrics() {
    Metrics m;
    // A screen DC will do, since the text is measured and not drawn. The old font goes back in
    // before the DC is released.
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm = {};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    if (tm.tmAveCharWidth > 0) m.ave = tm.tmAveCharWidth;
    if (tm.tmHeight > 0) m.height = tm.tmHeight;
    return m;
}

// The label as shown (through the controls' parser: "&x" marks the mnemonic, "&&" is one "&")
// and the accelerator text after "\t".
struct Label {
    chrome::Label shown;
    std::string main; // the raw text before "\t"
    std::string accel;
};

Label ParseLabel(const std::string& raw) {
    Label label;
    size_t tab = raw.find('\t');
    // Without a tab find gives npos, and substr(0, npos) is the whole text. "&Open\tCtrl+O" splits
    // into main "&Open" and accel "Ctrl+O".
    label.main = raw.substr(0, tab);
    if (tab != std::string::npos) label.accel = raw.substr(tab + 1);
    label.shown = chrome::ParseLabel(label.main, true);
    return label;
}

// Gives the mnemonic in upper case, or 0 if the label has none: "E&xit" is shown as "Exit" with
// underline 1, which gives 'X'. Keys compared with it must be upper case too.
char MnemonicOf(const std::string& raw) {
    chrome::Label l = ParseLabel(raw).shown;
    return l.underline < 0 ? 0 : charset::AsciiUpper(l.text[static_cast<size_t>(l.underline)]);
}

// Text with its mnemonic underlined (where style asks for it), its top at y; disabled items are
// gray (style's colour), not embossed.
void DrawItemText(HDC dc, int x, int y, int right, const std::string& text,
                  const chrome::LabelStyle& style) {
    chrome::DrawLabel(dc, RECT{x, y, right, y + chrome::LineHeight(dc)}, text, style);
}

struct BarItem {
    RECT rect; // bar-relative
};

// Places the titles side by side in one row, without wrapping. Painting and hit testing both use
// this layout, so they agree on where a title is. The result has one entry per item, in item
// order, and is empty for an unknown menu.
std::vector<BarItem> LayoutBar(HMENU menu, int /*width*/) {
    std::vector<BarItem> out;
    Menu* m = Find(menu);
    if (!m) return out;
    Metrics fm = FontMetrics();
    int rowH = fm.height + 6;
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    int x = 0, y = 0;
    for (const Item& item : m->items) {
        // The width is that of the text as shown, without the ampersand, plus one average
        // character on either side. With an average of 8, a title 30 pixels wide takes 46, and the
        // next one starts at x = 46.
        int w = chrome::TextWidth(dc, ParseLabel(item.text).shown.text) + 2 * fm.ave;
        out.push_back(BarItem{{x, y, x + w, y + rowH}});
        x += w;
    }
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    return out;
}

// Declared ahead because PaintMenuBar needs the highlighted title before Tracker is defined.
struct Tracker; // the open menu, if any
Tracker* g_tracker = nullptr;
int TrackerBarIndex(HWND hwnd);

} // namespace

int MenuBarHeight(HWND hwnd, int /*width*/) {
    HMENU menu = GetMenu(hwnd);
    if (!menu) return 0;
    // With a font 16 high this is 16 + 6 + 1 = 23. The 6 has to match the row height in LayoutBar,
    // otherwise titles and bar drift apart.
    return FontMetrics().height + 6 + 1; // one row, and a line under it
}

void PaintMenuBar(HWND hwnd, HDC dc, const RECT& bar) {
    HMENU menu = GetMenu(hwnd);
    Menu* m = Find(menu);
    if (!m) return;
    int width = bar.right - bar.left, height = bar.bottom - bar.top;
    RECT all = {bar.left, bar.top, bar.right, bar.bottom};
    chrome::Fill(dc, all, chrome::Role::Menu);
    // The bottom pixel row is the extra one that MenuBarHeight adds below the titles.
    RECT line = {bar.left, bar.bottom - 1, bar.right, bar.bottom};
    chrome::Fill(dc, line, chrome::Role::Shadow);
    std::vector<BarItem> items = LayoutBar(menu, width);
    // LayoutBar counts from the bar's corner, the DC from another origin, so each rectangle moves
    // by the bar's position.
    for (BarItem& item : items)
        OffsetRect(&item.rect, bar.left, bar.top);
    (void)height;
    Metrics fm = FontMetrics();
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    // This is -1 unless a menu of this very window is being tracked, so then no title compares
    // equal and none is highlighted.
    int selected = TrackerBarIndex(hwnd);
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = m->items[i];
        const RECT& r = items[i].rect;
        bool gray = item.flags & (MF_GRAYED | MF_DISABLED);
        bool hot = static_cast<int>(i) == selected;
        if (hot) chrome::Fill(dc, r, chrome::Role::Selection);
        chrome::Role color = hot    ? chrome::Role::SelectionText
                             : gray ? chrome::Role::GrayText
                                    : chrome::Role::MenuText;
        // The raw text goes in with its ampersand, because prefix drawing needs it to find the
        // letter to underline; the accelerator part is left off.
        DrawItemText(dc, r.left + fm.ave, r.top + 3, r.right, ParseLabel(item.text).main,
                     {.prefix = true, .color = color});
    }
    SelectObject(dc, old);
}

void DrawMenuBar(HWND hwnd) {
    // Draws nothing at once: the non-client area is marked as needing paint, and the bar is drawn
    // later by PaintMenuBar.
    if (IsWindow(hwnd)) win::InvalidateNonClient(hwnd);
}

RECT MenuBarScreenRect(HWND hwnd) {
    RECT bar = win::GetMenuBarRect(hwnd);
    RECT frame;
    GetWindowRect(hwnd, &frame);
    // The core gives the bar relative to the window's outer corner, so the window's screen
    // position is added.
    OffsetRect(&bar, frame.left, frame.top);
    return bar;
}

// ---------------------------------------------------------------------------------------------
// Popup windows
// ---------------------------------------------------------------------------------------------

namespace {

#define POPUP_MENU_CLASS "#32768"

// One open popup. rects runs parallel to the menu's items, separators included, so an index into
// one is an index into the other; selected is such an index, or -1 for none.
struct Level {
    HMENU menu = 0;
    HWND window = 0;
    int selected = -1;
    std::vector<RECT> rects; // item rectangles, client coordinates of the popup
    int accelLeft = 0;       // where the accelerator texts start
};

// The state of one menu session. levels is a stack: the first entry hangs from the bar, each later
// one is a submenu of the one before, and keys go to the last. done ends the loop; chosen says
// that command is to be sent afterwards.
struct Tracker {
    HWND owner = 0;
    HMENU bar = 0;
    int barIndex = -1;
    std::vector<Level> levels;
    bool done = false;
    bool chosen = false;
    UINT command = 0;
};

int TrackerBarIndex(HWND hwnd) {
    return g_tracker && g_tracker->owner == hwnd ? g_tracker->barIndex : -1;
}

// The pointer goes into the levels vector, so it must not be held across OpenLevel or CloseLevel.
Level* LevelOf(HWND popup) {
    if (!g_tracker) return nullptr;
    for (Level& l : g_tracker->levels)
        if (l.window == popup) return &l;
    return nullptr;
}

void PaintPopup(HWND hwnd, HDC dc) {
    Level* level = LevelOf(hwnd);
    // A popup without a level, such as one just taken off the stack, gets a plain background and
    // no items.
    Menu* m = level ? Find(level->menu) : nullptr;
    RECT client;
    GetClientRect(hwnd, &client);
    chrome::Fill(dc, client, chrome::Role::Menu);
    if (!m) return;
    Metrics fm = FontMetrics();
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    // Bounded by both lists, because the menu may have changed since OpenLevel computed the
    // rectangles.
    for (size_t i = 0; i < m->items.size() && i < level->rects.size(); ++i) {
        const Item& item = m->items[i];
        const RECT& r = level->rects[i];
        if (item.flags & MF_SEPARATOR) {
            // A dark line above a light one looks like a groove. For a separator from 21 to 30,
            // mid is 25: dark covers row 24 and light row 25.
            int mid = (r.top + r.bottom) / 2;
            RECT dark = {r.left + 1, mid - 1, r.right - 1, mid};
            RECT light = {r.left + 1, mid, r.right - 1, mid + 1};
            chrome::Fill(dc, dark, chrome::Role::Shadow);
            chrome::Fill(dc, light, chrome::Role::Highlight);
            continue;
        }
        bool hot = static_cast<int>(i) == level->selected;
        bool gray = item.flags & (MF_GRAYED | MF_DISABLED);
        if (hot) chrome::Fill(dc, r, chrome::Role::Selection);
        chrome::Role role = hot    ? (gray ? chrome::Role::GrayText : chrome::Role::SelectionText)
                            : gray ? chrome::Role::GrayText
                                   : chrome::Role::MenuText;
        COLORREF color = chrome::Color(role);
        // Centres the text in its row: a row of 20 with a font of 16 leaves 2 pixels above it.
        int textY = r.top + (r.bottom - r.top - fm.height) / 2;
        Label label = ParseLabel(item.text);
        DrawItemText(dc, r.left + 2 * fm.ave, textY, r.right, label.main,
                     {.prefix = true, .color = role});
        // All accelerators start at one shared x, so that they line up as a column. They are drawn
        // without prefix handling, so an ampersand there is not taken as a mnemonic.
        if (!label.accel.empty())
            DrawItemText(dc, level->accelLeft, textY, r.right, label.accel, {.color = role});
        if (item.flags & MF_CHECKED) {
            // A check mark in the left margin, two strokes three pixels thick.
            int cx = r.left + fm.ave / 2 + 1, cy = textY + fm.height / 2;
            HPEN pen = CreatePen(PS_SOLID, 1, color);
            HGDIOBJ oldPen = SelectObject(dc, pen);
            for (int t = 0; t < 3; ++t) {
                MoveTo(dc, cx, cy - 1 + t);
                LineTo(dc, cx + 3, cy + 2 + t);
                LineTo(dc, cx + 9, cy - 4 + t);
            }
            // The pen must be out of the DC before it is deleted.
            SelectObject(dc, oldPen);
            DeleteObject(pen);
        }
        if (item.popup) {
            int ax = r.right - fm.ave - 2, ay = textY + fm.height / 2;
            // Four one-pixel columns with heights 7, 5, 3 and 1 form a triangle that points right,
            // the sign for a submenu.
            for (int d = 0; d < 4; ++d) {
                RECT col = {ax + d, ay - 3 + d, ax + d + 1, ay + 4 - d};
                chrome::FillColor(dc, col, color);
            }
        }
    }
    SelectObject(dc, old);
}

LRESULT PopupWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        PaintPopup(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // PaintPopup fills the whole client area itself, so erasing first would only make the popup
    // flicker.
    case WM_ERASEBKGND: return 1;
    // The popup must not become the active window when clicked; the owner stays active while its
    // menu is open.
    case WM_MOUSEACTIVATE: return 3; // MA_NOACTIVATE
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

void EnsurePopupClass() {
    WNDCLASS probe;
    // A class can be registered once, so a later popup finds the first registration and leaves
    // here.
    if (GetClassInfo(0, POPUP_MENU_CLASS, &probe)) return;
    WNDCLASS wc = {};
    wc.lpfnWndProc = PopupWindowProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = chrome::Brush(chrome::Role::Menu);
    wc.lpszClassName = POPUP_MENU_CLASS;
    RegisterClass(&wc);
}

// Grayed items count as selectable: the highlight can rest on them, while Choosable keeps them
// from being carried out.
bool Selectable(const Item& item) {
    return !(item.flags & MF_SEPARATOR);
}
bool Choosable(const Item& item) {
    return !(item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED));
}

// Opens menu as a popup at screen point (x, y) (or left of/above it where the screen ends).
void OpenLevel(Tracker& t, HMENU menu, int x, int y, int index, int selected) {
    // Sent before anything is measured, so that the owner can still check, gray or otherwise
    // update the items. The menu is looked up afterwards because the handler may even destroy it.
    SendMessage(t.owner, WM_INITMENUPOPUP, menu, MAKELPARAM(index, 0));
    Menu* m = Find(menu);
    if (!m) return;
    EnsurePopupClass();
    Metrics fm = FontMetrics();
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    int textW = 0, accelW = 0;
    for (const Item& item : m->items) {
        Label l = ParseLabel(item.text);
        textW = std::max(textW, chrome::TextWidth(dc, l.shown.text));
        accelW = std::max(accelW, chrome::TextWidth(dc, l.accel));
    }
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    Level level;
    level.menu = menu;
    int itemH = fm.height + 4, sepH = fm.height / 2 + 1;
    // With an average width of 8, a widest text of 50 and a widest accelerator of 40, this is 16 +
    // 50 + (24 + 40) + 16 = 146. The left margin has room for the check mark, the right one for
    // the arrow. Without accelerators the middle part drops out.
    int width = 2 * fm.ave + textW + (accelW ? 3 * fm.ave + accelW : 0) + 2 * fm.ave;
    level.accelLeft = 2 * fm.ave + textW + 3 * fm.ave + 1;
    int top = 1;
    for (const Item& item : m->items) {
        // With a font of 16 an item is 20 high and a separator 9, so item, separator, item start
        // at 1, 21 and 30.
        int h = (item.flags & MF_SEPARATOR) ? sepH : itemH;
        level.rects.push_back(RECT{1, top, width + 1, top + h});
        top += h;
    }
    int outerW = width + 2, outerH = top + 1;
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // The popup is pushed back until it fits: at x = 600 with a width of 148 on a screen of 640 it
    // moves to 492. One larger than the screen starts at 0, so that its beginning stays visible.
    if (sw > 0 && x + outerW > sw) x = std::max(0, sw - outerW);
    if (sh > 0 && y + outerH > sh) y = std::max(0, sh - outerH);
    level.selected = selected;
    // The push may move the vector's storage, so references to a Level held by callers are dead
    // after this call.
    t.levels.push_back(level);
    HWND popup = CreateWindow(POPUP_MENU_CLASS, "", WS_POPUP | WS_BORDER, x, y, outerW, outerH,
                              t.owner, 0, 0, nullptr);
    // Has to be stored before ShowWindow and UpdateWindow: painting finds its items through
    // LevelOf, which compares this handle.
    t.levels.back().window = popup;
    if (popup) {
        // The popup's client area gives the item rectangles their frame.
        RECT client;
        GetClientRect(popup, &client);
        int dx = (client.right - client.left) - (outerW);
        (void)dx;
        ShowWindow(popup, SW_SHOWNOACTIVATE);
        UpdateWindow(popup);
    }
}

// The popups may take the OS keyboard focus with them: it goes back to the window below.
void GiveBackKeyboard(Tracker& t) {
    // Called after the level is popped, so the last entry is already the popup underneath, or the
    // owner if none is left.
    HWND below = t.levels.empty() ? t.owner : t.levels.back().window;
    if (win::Wnd* w = win::GetWnd(below); w && w->top && IsWindowVisible(below))
        backend::RaiseOsWindow(w->top->os);
}

void CloseLevel(Tracker& t) {
    if (t.levels.empty()) return;
    HWND w = t.levels.back().window;
    // Taken off the stack before its window is destroyed, so that messages arriving during the
    // destruction no longer find the level.
    t.levels.pop_back();
    if (w) DestroyWindow(w);
    GiveBackKeyboard(t);
}

void CloseAll(Tracker& t) {
    while (!t.levels.empty())
        CloseLevel(t);
}

void RepaintBar(Tracker& t) {
    if (t.bar) DrawMenuBar(t.owner);
}

void RepaintLevel(Level& l) {
    // No erase is asked for, as the paint covers the whole popup.
    if (l.window) InvalidateRect(l.window, nullptr, FALSE);
}

std::vector<BarItem> BarLayout(Tracker& t) {
    RECT bar = win::GetMenuBarRect(t.owner);
    return LayoutBar(t.bar, bar.right - bar.left);
}

// Switches the bar to another title. The highlight moves even if nothing opens: a grayed title, or
// one without a popup, is left highlighted with levels empty. selectFirst is for the keyboard,
// where the user needs a starting point; the mouse opens without a selection.
void OpenBarPopup(Tracker& t, int index, bool selectFirst) {
    CloseAll(t);
    t.barIndex = index;
    RepaintBar(t);
    Menu* m = Find(t.bar);
    if (!m || index < 0 || static_cast<size_t>(index) >= m->items.size()) return;
    const Item& item = m->items[static_cast<size_t>(index)];
    if (!item.popup || (item.flags & (MF_GRAYED | MF_DISABLED))) return;
    std::vector<BarItem> layout = BarLayout(t);
    RECT bar = MenuBarScreenRect(t.owner);
    const RECT& r = layout[static_cast<size_t>(index)].rect;
    int first = -1;
    if (selectFirst) {
        Menu* pm = Find(item.popup);
        for (size_t i = 0; pm && i < pm->items.size(); ++i)
            if (Selectable(pm->items[i])) {
                first = static_cast<int>(i);
                break;
            }
    }
    // The popup's left edge lines up with the title's, and its top with the title's bottom.
    OpenLevel(t, item.popup, bar.left + r.left, bar.top + r.bottom, index, first);
}

void OpenSubmenu(Tracker& t) {
    Level& l = t.levels.back();
    Menu* m = Find(l.menu);
    if (!m || l.selected < 0) return;
    const Item& item = m->items[static_cast<size_t>(l.selected)];
    if (!item.popup || !Choosable(item)) return;
    RECT wr;
    GetWindowRect(l.window, &wr);
    const RECT& r = l.rects[static_cast<size_t>(l.selected)];
    // The submenu overlaps its parent by two pixels and starts level with the item. l and r point
    // into the level stack, so they must not be used once OpenLevel has pushed the new level.
    OpenLevel(t, item.popup, wr.right - 2, wr.top + r.top, l.selected, 0);
}

void Choose(Tracker& t, const Item& item) {
    // An item with a submenu opens it and tracking goes on; it sends no command.
    if (item.popup) {
        OpenSubmenu(t);
        return;
    }
    // A grayed item is ignored and the menu stays open.
    if (!Choosable(item)) return;
    t.chosen = true;
    t.command = item.id;
    t.done = true;
}

void MoveSelection(Level& l, int step) {
    Menu* m = Find(l.menu);
    if (!m || m->items.empty()) return;
    int n = static_cast<int>(m->items.size());
    int i = l.selected;
    for (int k = 0; k < n; ++k) {
        // With nothing selected, down starts at the first item and up at the last. Adding n before
        // the second modulo keeps the index from going negative: from 0 upwards among 5 items, (-1
        // + 5) % 5 is 4. At most n steps are tried, so a menu of nothing but separators ends the
        // loop unchanged.
        i = i < 0 ? (step > 0 ? 0 : n - 1) : ((i + step) % n + n) % n;
        if (Selectable(m->items[static_cast<size_t>(i)])) {
            l.selected = i;
            RepaintLevel(l);
            return;
        }
    }
}

// The items of a menu whose mnemonic is key (separators left out): how many there are, and the
// first of them after item `after` (-1: from the top), wrapping round.
struct MnemonicMatch {
    int count = 0;
    int next = -1;
};
MnemonicMatch FindMnemonic(const Menu* m, char key, int after) {
    MnemonicMatch match;
    int n = m ? static_cast<int>(m->items.size()) : 0;
    // k runs up to n, so the search comes round to the starting item last. With 5 items and after
    // = 3 the order is 4, 0, 1, 2, 3; a single match that is already selected is thus still found.
    for (int k = 1; k <= n; ++k) {
        int i = ((after < 0 ? -1 : after) + k) % n;
        const Item& item = m->items[static_cast<size_t>(i)];
        if (!Selectable(item) || MnemonicOf(item.text) != key) continue;
        // The first hit becomes next, while the search goes on because callers treat a unique
        // match differently from a shared one.
        if (match.count++ == 0) match.next = i;
    }
    return match;
}

int BarCount(Tracker& t) {
    Menu* m = Find(t.bar);
    return m ? static_cast<int>(m->items.size()) : 0;
}

void HandleKey(Tracker& t, WPARAM vk) {
    int n = BarCount(t);
    switch (vk) {
    case VK_ESCAPE:
        // Escape goes back one step at a time: a submenu closes to its parent, the popup closes to
        // the bar, and on the bar alone it ends tracking.
        if (t.levels.size() > 1 || (!t.levels.empty() && !t.bar))
            CloseLevel(t);
        else if (!t.levels.empty())
            CloseAll(t); // back to the bar, its item still highlighted
        else
            t.done = true;
        if (t.levels.empty() && !t.bar) t.done = true;
        RepaintBar(t);
        return;
    case VK_MENU:
    case VK_F10: t.done = true; return;
    case VK_LEFT:
    case VK_RIGHT:
        // In a submenu, Left returns to the parent; in the first popup it falls through to the
        // neighbouring title.
        if (vk == VK_LEFT && t.levels.size() > 1) {
            CloseLevel(t);
            return;
        }
        if (vk == VK_RIGHT && !t.levels.empty()) {
            Level& l = t.levels.back();
            Menu* m = Find(l.menu);
            // Right belongs to the submenu if the selected item has one. That holds for a grayed
            // item too: OpenSubmenu then does nothing, and the key does not move on to the next
            // title.
            if (m && l.selected >= 0 && m->items[static_cast<size_t>(l.selected)].popup) {
                OpenSubmenu(t);
                return;
            }
        }
        if (n > 0) {
            // Wraps at both ends: with three titles, Left from 0 gives (-1 + 3) % 3 = 2. If a
            // popup is open the next title's popup opens in its place, otherwise the highlight
            // alone moves.
            int next = ((t.barIndex + (vk == VK_RIGHT ? 1 : -1)) % n + n) % n;
            if (t.levels.empty()) {
                t.barIndex = next;
                RepaintBar(t);
            } else {
                OpenBarPopup(t, next, true);
            }
        }
        return;
    case VK_DOWN:
    case VK_UP:
        if (t.levels.empty()) {
            OpenBarPopup(t, t.barIndex, true);
            if (vk == VK_UP && !t.levels.empty()) {
                // Up on the bar starts at the bottom: clearing the selection makes MoveSelection
                // begin with the last item.
                t.levels.back().selected = -1;
                MoveSelection(t.levels.back(), -1);
            }
        } else {
            MoveSelection(t.levels.back(), vk == VK_DOWN ? 1 : -1);
        }
        return;
    case VK_RETURN:
        if (t.levels.empty()) {
            OpenBarPopup(t, t.barIndex, true);
        } else {
            Level& l = t.levels.back();
            Menu* m = Find(l.menu);
            if (m && l.selected >= 0) Choose(t, m->items[static_cast<size_t>(l.selected)]);
        }
        return;
    default: break;
    }
    // A letter or digit: the item with that mnemonic. Where several items of the menu share it,
    // the key only moves the highlight on to the next of them.
    char key = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') ? static_cast<char>(vk) : 0;
    if (!key) return;
    if (t.levels.empty()) {
        MnemonicMatch match = FindMnemonic(Find(t.bar), key, t.barIndex);
        if (match.count == 1) {
            OpenBarPopup(t, match.next, true);
        } else if (match.count > 1) {
            t.barIndex = match.next;
            RepaintBar(t);
        }
        return;
    }
    Level& l = t.levels.back();
    Menu* m = Find(l.menu);
    MnemonicMatch match = FindMnemonic(m, key, l.selected);
    if (match.count == 0) return;
    l.selected = match.next;
    RepaintLevel(l);
    // A unique mnemonic acts at once: it runs the command or opens the submenu. If the item is
    // grayed, Choose declines and only the highlight has moved.
    if (match.count == 1) Choose(t, m->items[static_cast<size_t>(match.next)]);
}

// Which part of the open menu a screen point is over: a popup level and item, or a bar item.
struct Hit {
    int level = -1, item = -1, barItem = -1;
};

Hit HitTest(Tracker& t, POINT screen) {
    Hit hit;
    // From the deepest popup up, because a submenu lies over its parent's edge and has to win
    // where they overlap.
    for (int li = static_cast<int>(t.levels.size()) - 1; li >= 0; --li) {
        Level& l = t.levels[static_cast<size_t>(li)];
        if (!l.window) continue;
        RECT wr;
        GetWindowRect(l.window, &wr);
        if (!PtInRect(&wr, screen)) continue;
        hit.level = li;
        POINT p = screen;
        ScreenToClient(l.window, &p);
        for (size_t i = 0; i < l.rects.size(); ++i)
            if (PtInRect(&l.rects[i], p)) hit.item = static_cast<int>(i);
        // A point on the popup but on no item keeps item at -1 and still counts as inside, so a
        // click there does not close the menu.
        return hit;
    }
    if (t.bar) {
        RECT bar = MenuBarScreenRect(t.owner);
        if (PtInRect(&bar, screen)) {
            std::vector<BarItem> layout = BarLayout(t);
            POINT p = {screen.x - bar.left, screen.y - bar.top};
            for (size_t i = 0; i < layout.size(); ++i)
                if (PtInRect(&layout[i].rect, p)) hit.barItem = static_cast<int>(i);
            if (hit.barItem < 0) hit.barItem = -2; // on the bar, between items
        }
    }
    return hit;
}

void HandleMouse(Tracker& t, UINT message, POINT screen) {
    Hit hit = HitTest(t, screen);
    if (hit.level >= 0) {
        // Pointing at a popup closes those opened from it, so that the level under the mouse is
        // the last one and receives the keys.
        while (static_cast<int>(t.levels.size()) > hit.level + 1)
            CloseLevel(t);
        Level& l = t.levels.back();
        if (hit.item >= 0 && hit.item != l.selected) {
            l.selected = hit.item;
            RepaintLevel(l);
        }
        // The choice is made on release, so a user can press on the bar, drag to an item and let
        // go.
        if (message == WM_LBUTTONUP && hit.item >= 0) {
            Menu* m = Find(l.menu);
            if (m) Choose(t, m->items[static_cast<size_t>(hit.item)]);
        }
        return;
    }
    if (hit.barItem >= 0) {
        if (message == WM_LBUTTONDOWN) {
            if (hit.barItem == t.barIndex && !t.levels.empty()) {
                t.done = true; // a second click on the open item closes the menu
                return;
            }
            // While a popup is open, moving along the bar switches popups without a click; with
            // none open, moving over the titles changes nothing.
            OpenBarPopup(t, hit.barItem, false);
        } else if (message == WM_MOUSEMOVE && hit.barItem != t.barIndex && !t.levels.empty()) {
            OpenBarPopup(t, hit.barItem, false);
        }
        return;
    }
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN)
        t.done = true; // a click anywhere else closes the menu
}

// The menu's own loop: keys and mouse messages go to the menu, everything else on as usual.
bool TrackerFilter(Tracker& t, MSG& msg) {
    // Answering true means the message is used up. Key releases and characters are swallowed as
    // well, so that what is typed into the menu does not reach the owner.
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: HandleKey(t, msg.wParam); return true;
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR: return true;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_LBUTTONDBLCLK: {
        // The casts to short keep the sign: with the mouse captured, a point left of or above the
        // client area is negative, and 0xFFFB has to read as -5, not 65531.
        POINT p = {static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
        ClientToScreen(msg.hwnd, &p);
        HandleMouse(t, msg.message, p);
        return true;
    }
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP: {
        POINT p = {static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
        // Non-client messages already carry screen coordinates, so they are only renamed to their
        // client counterparts. Double clicks and right-button releases become plain moves.
        UINT client = msg.message == WM_NCMOUSEMOVE     ? WM_MOUSEMOVE
                      : msg.message == WM_NCLBUTTONDOWN ? WM_LBUTTONDOWN
                      : msg.message == WM_NCLBUTTONUP   ? WM_LBUTTONUP
                      : msg.message == WM_NCRBUTTONDOWN ? WM_RBUTTONDOWN
                                                        : WM_MOUSEMOVE;
        HandleMouse(t, client, p);
        return true;
    }
    default: return false;
    }
}

// Runs a session to its end and returns once the popups are closed. The caller's Tracker lives on
// its stack, so g_tracker must be cleared before this returns.
void RunTracker(Tracker& t) {
    g_tracker = &t;
    SendMessage(t.owner, WM_INITMENU, t.bar, 0);
    RepaintBar(t);
    // With the capture the owner also gets clicks outside its own area, which are what closes the
    // menu.
    SetCapture(t.owner);
    // The owner may be destroyed by a message handled in the loop, so its existence is part of the
    // end condition and is tested again below.
    win::RunModalLoop([&] { return t.done || !IsWindow(t.owner); },
                      [&](MSG& msg) { return TrackerFilter(t, msg); });
    if (GetCapture() == t.owner) ReleaseCapture();
    CloseAll(t);
    t.barIndex = -1;
    g_tracker = nullptr;
    if (IsWindow(t.owner)) {
        RepaintBar(t);
        // Posted rather than sent, and after g_tracker is cleared, so the command handler runs
        // with the menu gone and can open another one or a dialog.
        if (t.chosen) PostMessage(t.owner, WM_COMMAND, t.command, 0);
    }
}

// True from the press of Alt until another key arrives; if it is still true when Alt is released,
// the bar is activated.
bool g_altAlone = false;

} // namespace

void TrackMenuBarKey(HWND hwnd, int key) {
    HMENU bar = GetMenu(hwnd);
    // One session at a time: a call made while a menu is open is ignored, as is one for a disabled
    // window.
    if (!bar || g_tracker || !IsWindowEnabled(hwnd)) return;
    Tracker t;
    t.owner = hwnd;
    t.bar = bar;
    t.barIndex = 0;
    // Without a key (F10 or Alt alone) the first title is highlighted and no popup opens.
    if (key) {
        MnemonicMatch match =
            FindMnemonic(Find(bar), charset::AsciiUpper(static_cast<char>(key)), -1);
        if (match.count == 0) {
            MessageBeep(0);
            // Leaves before g_tracker is set, which would otherwise point to a Tracker that no
            // longer exists.
            return;
        }
        // Set ahead of RunTracker because OpenBarPopup paints the popup at once, and the painting
        // finds its level through g_tracker.
        g_tracker = &t;
        // A letter that more than one title has only highlights the first of them.
        if (match.count == 1)
            OpenBarPopup(t, match.next, true);
        else
            t.barIndex = match.next;
    }
    RunTracker(t);
}

void TrackMenuBarClick(HWND hwnd, int x, int y) {
    HMENU bar = GetMenu(hwnd);
    // x and y are screen coordinates. A click on the bar beside the titles returns below without
    // starting a session.
    if (!bar || g_tracker || !IsWindowEnabled(hwnd)) return;
    Tracker t;
    t.owner = hwnd;
    t.bar = bar;
    RECT barRect = MenuBarScreenRect(hwnd);
    std::vector<BarItem> layout = LayoutBar(bar, barRect.right - barRect.left);
    POINT p = {x - barRect.left, y - barRect.top};
    int index = -1;
    for (size_t i = 0; i < layout.size(); ++i)
        if (PtInRect(&layout[i].rect, p)) index = static_cast<int>(i);
    if (index < 0) return;
    g_tracker = &t;
    OpenBarPopup(t, index, false);
    RunTracker(t);
}

// True means the key was used and *result is set; on false *result is untouched and the message
// goes on to its usual handling.
bool MenuDefWindowProc(HWND top, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (!GetMenu(top)) return false;
    switch (message) {
    case WM_SYSKEYDOWN:
        if (wParam == VK_MENU) {
            // Bit 30 of lParam says the key was already down, so an Alt held long enough to repeat
            // clears the flag and its release does not open the menu.
            g_altAlone = !(lParam & 0x40000000); // not a repeat
            *result = 0;
            return true;
        }
        [[fallthrough]]; // any other key: as without Alt
    case WM_KEYDOWN:
        // Alt+F followed by releasing Alt passes here with F, so the release does not activate the
        // bar as well.
        g_altAlone = false;
        if (wParam == VK_F10) {
            TrackMenuBarKey(top, 0);
            *result = 0;
            return true;
        }
        return false;
    case WM_SYSKEYUP:
    case WM_KEYUP:
        if (wParam == VK_MENU && g_altAlone) {
            // Cleared before tracking starts, since TrackMenuBarKey returns only when the menu is
            // closed.
            g_altAlone = false;
            TrackMenuBarKey(top, 0);
            *result = 0;
            return true;
        }
        return false;
    case WM_SYSCHAR:
        g_altAlone = false;
        // The cast keeps the argument in the range isalnum accepts. A letter without a matching
        // title still counts as used, after the beep; other characters, such as a space, are
        // passed on.
        if (std::isalnum(static_cast<unsigned char>(wParam))) {
            TrackMenuBarKey(top, static_cast<int>(wParam));
            *result = 0;
            return true;
        }
        return false;
    default: return false;
    }
}

// ---------------------------------------------------------------------------------------------
// The core's hooks
// ---------------------------------------------------------------------------------------------

namespace {

void AttachMenuHook(HWND top, HMENU given, const win::WndClass* cls) {
    // A menu given at creation wins over the class menu; a handle that is no live menu is treated
    // as if none was given.
    if (given && Find(given)) {
        Table().windowMenus[top] = given;
        win::SetMenuBarHeight(top, MenuBarHeight(top, 0));
    } else if (cls && !cls->menuName.empty()) {
        AttachClassMenu(top, cls->menuName.c_str());
    }
}

LRESULT MenuNonClientHook(HWND top, UINT message, WPARAM hit, LPARAM screenPoint) {
    // The core reports other non-client messages here too; a left press on the menu bar is the one
    // that starts tracking.
    if (message == WM_NCLBUTTONDOWN && hit == HTMENU)
        TrackMenuBarClick(top, static_cast<short>(LOWORD(screenPoint)),
                          static_cast<short>(HIWORD(screenPoint)));
    return 0;
}

bool MenuKeyHook(HWND top, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    return MenuDefWindowProc(top, message, wParam, lParam, &result);
}

void PaintMenuBarHook(HWND top, HDC dc, const RECT& bar) {
    PaintMenuBar(top, dc, bar);
}

} // namespace

void win::InstallMenuHooks(win::Hooks& hooks) {
    hooks.attachMenu = AttachMenuHook;
    hooks.paintMenuBar = PaintMenuBarHook;
    hooks.menuNonClient = MenuNonClientHook;
    hooks.menuKey = MenuKeyHook;
    // Appended to a list, unlike the single hooks above, so that other listeners for destroyed
    // windows are kept.
    hooks.windowDestroyed.push_back(ReleaseWindowMenu);
}

RECT MenuBarItemScreenRect(HWND hwnd, int index) {
    RECT none = {0, 0, 0, 0};
    HMENU bar = GetMenu(hwnd);
    RECT barRect = MenuBarScreenRect(hwnd);
    std::vector<BarItem> layout = LayoutBar(bar, barRect.right - barRect.left);
    // Without a menu the layout is empty, so each index gives the empty rectangle.
    if (index < 0 || static_cast<size_t>(index) >= layout.size()) return none;
    RECT r = layout[static_cast<size_t>(index)].rect;
    OffsetRect(&r, barRect.left, barRect.top);
    return r;
}

HWND MenuPopupWindow(int level) {
    // Level 0 is the popup under the bar, 1 its submenu, and so on; 0 is returned when that level
    // is not open.
    if (!g_tracker || level < 0 || static_cast<size_t>(level) >= g_tracker->levels.size()) return 0;
    return g_tracker->levels[static_cast<size_t>(level)].window;
}

int MenuPopupSelection(int level) {
    // -1 stands both for a level that is not open and for an open one with nothing selected.
    if (!MenuPopupWindow(level)) return -1;
    return g_tracker->levels[static_cast<size_t>(level)].selected;
}

RECT MenuPopupItemScreenRect(int level, int item) {
    RECT none = {0, 0, 0, 0};
    HWND popup = MenuPopupWindow(level);
    if (!popup) return none;
    const Level& l = g_tracker->levels[static_cast<size_t>(level)];
    if (item < 0 || static_cast<size_t>(item) >= l.rects.size()) return none;
    RECT r = l.rects[static_cast<size_t>(item)];
    POINT origin = {0, 0};
    // The item rectangles are client coordinates of the popup, so the screen position of its
    // client origin is added.
    ClientToScreen(popup, &origin);
    OffsetRect(&r, origin.x, origin.y);
    return r;
}

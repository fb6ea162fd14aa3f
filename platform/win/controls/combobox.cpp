// The "combobox" control, drop-down list kind (CBS_DROPDOWNLIST; the other kinds are shown the
// same way): a field showing the chosen entry with a button beside it, and a list that drops
// down below it as a popup window of its own (a real OS window, so it may reach past the
// dialog). The entries live in a hidden child list box of the combo box, to which the CB_
// messages pass on; the popup exists only while the list is open (an OS window kept hidden is
// trouble on some window systems) and is filled from it when it opens. Opened by a
// click, F4 or Alt+Down; the arrow keys change the choice also while it is closed; Enter or a
// click on an entry chooses, Esc and a click elsewhere close it. CBN_SELCHANGE goes to the
// parent when the choice changed.
#include "chrome.h"
#include "controls/common.h"
#include "controls/controls.h"
#include "internal.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace controls;

struct Combo {
    HWND hwnd = 0;
    HWND list = 0; // the hidden child list box holding the entries
    HWND drop = 0; // the popup list box while the list is open
    bool open = false;
    int selAtOpen = -1;  // the choice when the list opened, for Esc
    int dropHeight = 0;  // height of the open list, from the height the combo was created with
    int fieldHeight = 0; // the combo's own height once created
    HFONT font = 0;
    bool buttonDown = false;

    int cursel() const { return int(SendMessage(list, LB_GETCURSEL, 0, 0)); }
    int count() const { return int(SendMessage(list, LB_GETCOUNT, 0, 0)); }
    std::string textOf(int index) const {
        LRESULT len = SendMessage(list, LB_GETTEXTLEN, WPARAM(index), 0);
        if (len < 0) return {};
        std::string text(size_t(len) + 1, '\0');
        SendMessage(list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
        text.resize(size_t(len));
        return text;
    }
    void repaint() const { InvalidateRect(hwnd, nullptr, FALSE); }
    void selChanged() {
        repaint();
        Notify(hwnd, CBN_SELCHANGE);
    }

    // --- the drop-down ------------------------------------------------------------------------

    void openList() {
        if (open || !list) return;
        RECT r;
        GetClientRect(hwnd, &r);
        MeasureScope m(hwnd, font);
        int rowHeight = chrome::LineHeight(m.hdc());
        int n = count();
        // Whole rows only: as many as the height the combo box was created with allows.
        int rowsFit = std::max(1, (dropHeight - 2) / rowHeight);
        int height = std::min(rowsFit, std::max(1, n)) * rowHeight + 2;
        POINT below{0, r.bottom};
        ClientToScreen(hwnd, &below);
        int screenHeight = GetSystemMetrics(SM_CYSCREEN);
        if (below.y + height > screenHeight) { // no room below: open upwards
            POINT above{0, 0};
            ClientToScreen(hwnd, &above);
            if (above.y - height >= 0) below.y = above.y - height;
        }
        DWORD bar = n > rowsFit ? WS_VSCROLL : 0; // a bar only when the entries need one
        drop = CreateWindow("listbox", "", WS_POPUP | WS_BORDER | bar | LBS_NOTIFY, below.x,
                            below.y, r.right - r.left, height, hwnd, 0,
                            GetWindowWord(hwnd, GWW_HINSTANCE), nullptr);
        if (!drop) return;
        if (font) SendMessage(drop, WM_SETFONT, WPARAM(font), FALSE);
        SendMessage(drop, WM_SETREDRAW, FALSE, 0);
        for (int i = 0; i < n; ++i)
            SendMessage(drop, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(textOf(i).c_str()));
        selAtOpen = cursel();
        if (selAtOpen >= 0) {
            SendMessage(drop, LB_SETCURSEL, WPARAM(selAtOpen), 0);
            SendMessage(drop, LB_SETTOPINDEX, WPARAM(selAtOpen), 0);
        }
        SendMessage(drop, WM_SETREDRAW, TRUE, 0);
        SendMessage(drop, LBM_SETNOTIFYWINDOW, WPARAM(hwnd), 0);
        SendMessage(drop, LBM_SETHOVERSELECT, TRUE, 0);
        Notify(hwnd, CBN_DROPDOWN);
        if (!drop) return; // the parent closed it again
        open = true;
        ShowWindow(drop, SW_SHOWNA);
        repaint();
    }
    // Closes the list, taking its selection when keep.
    void closeList(bool keep) {
        if (!open) return;
        open = false;
        HWND d = drop;
        drop = 0;
        if (keep && d) {
            int chosen = int(SendMessage(d, LB_GETCURSEL, 0, 0));
            SendMessage(list, LB_SETCURSEL, WPARAM(chosen < 0 ? 0xFFFF : chosen), 0);
        }
        if (d && IsWindow(d)) DestroyWindow(d);
        // The popup may have taken the OS keyboard focus along: give it back to our window.
        if (win::Wnd* t = win::TopLevelOf(win::GetWnd(hwnd));
            t && t->top && IsWindowVisible(t->hwnd))
            backend::RaiseOsWindow(t->top->os);
        repaint();
    }
    void commit() {
        closeList(true);
        if (cursel() != selAtOpen) selChanged();
    }
    void cancel() { closeList(false); }
    // F4 and Alt with an arrow: opens the list, or closes an open one with its choice taken.
    void toggleList() {
        if (open)
            commit();
        else
            openList();
    }

    // --- messages -----------------------------------------------------------------------------

    LRESULT OnCreate(const CREATESTRUCT* cs) {
        // WS_VSCROLL in a template means the list's bar; the field itself has none.
        DWORD style = Style(hwnd);
        if (style & (WS_VSCROLL | WS_HSCROLL))
            SetWindowLong(hwnd, GWL_STYLE, LONG_PTR(style & ~DWORD(WS_VSCROLL | WS_HSCROLL)));
        MeasureScope m(hwnd, font);
        fieldHeight = chrome::LineHeight(m.hdc()) + 2 * chrome::kBevelWidth + 4;
        int created = cs ? cs->cy : fieldHeight;
        dropHeight = std::max(created - fieldHeight, 3 * chrome::LineHeight(m.hdc()));
        // A child that is never shown: it holds the entries and makes no OS window.
        DWORD listStyle = WS_CHILD | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS |
                          ((Style(hwnd) & CBS_SORT) ? LBS_SORT : 0);
        list = CreateWindow("listbox", "", listStyle, 0, 0, cs ? cs->cx : 100, dropHeight, hwnd, 0,
                            GetWindowWord(hwnd, GWW_HINSTANCE), nullptr);
        if (!list) return -1;
        SendMessage(list, LBM_SETNOTIFYWINDOW, WPARAM(hwnd), 0);
        SendMessage(list, LBM_SETHOVERSELECT, TRUE, 0);
        // The combo itself is as tall as its field; the list takes the rest of the height.
        if (cs && cs->cy != fieldHeight) MoveWindow(hwnd, cs->x, cs->y, cs->cx, fieldHeight, FALSE);
        return 0;
    }
    LRESULT OnDestroy() {
        closeList(false);
        return 0;
    }
    LRESULT OnCommand(LPARAM lp) {
        if (!drop || HWND(LOWORD(lp)) != drop) return 0;
        WORD code = HIWORD(lp);
        if (code == LBN_CHOSEN) commit();
        if (code == LBN_SELCHANGE) repaint();
        return 0;
    }
    LRESULT OnButtonDown() {
        if (!HasFocus(hwnd)) SetFocus(hwnd);
        if (open)
            commit();
        else
            openList();
        buttonDown = true;
        repaint();
        return 0;
    }
    LRESULT OnButtonUp() {
        buttonDown = false;
        repaint();
        return 0;
    }
    // Keys that move the choice go to the list; while closed each change is notified at once.
    void moveChoice(UINT msg, WPARAM wp) {
        if (open) {
            SendMessage(drop, msg, wp, 0);
            return;
        }
        int before = cursel();
        SendMessage(list, msg, wp, 0);
        if (cursel() != before) selChanged();
        repaint();
    }
    LRESULT OnKeyDown(WPARAM vk) {
        switch (vk) {
        case VK_F4: toggleList(); return 0;
        case VK_RETURN:
            if (open) commit();
            return 0;
        case VK_ESCAPE: cancel(); return 0;
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END: moveChoice(WM_KEYDOWN, vk); return 0;
        default: return 0;
        }
    }
    LRESULT OnSysKeyDown(WPARAM wp, LPARAM lp) {
        if (wp == VK_DOWN || wp == VK_UP) {
            toggleList();
            return 0;
        }
        return DefWindowProc(hwnd, WM_SYSKEYDOWN, wp, lp);
    }
    LRESULT OnKillFocus(WPARAM newFocus) {
        if (!drop || HWND(newFocus) != drop) cancel();
        repaint();
        return 0;
    }
    LRESULT OnGetText(WPARAM size, LPSTR buffer) const {
        if (!buffer || size == 0) return 0;
        int sel = cursel();
        std::string text = sel >= 0 ? textOf(sel) : std::string();
        size_t n = std::min(text.size(), size_t(size) - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
        return LRESULT(n);
    }
    LRESULT OnGetTextLength() const {
        int sel = cursel();
        return sel >= 0 ? LRESULT(textOf(sel).size()) : 0;
    }
    LRESULT OnSetFont(WPARAM f, LPARAM redrawNow) {
        font = HFONT(f);
        if (drop) SendMessage(drop, WM_SETFONT, f, FALSE);
        if (redrawNow) repaint();
        return 0;
    }
    LRESULT Forward(UINT msg, WPARAM wp, LPARAM lp) {
        cancel(); // a program changing the entries closes the list
        LRESULT r = SendMessage(list, msg, wp, lp);
        repaint();
        return r;
    }

    LRESULT OnPaint() {
        PaintScope paint(hwnd, font);
        HDC hdc = paint.hdc();
        RECT r = paint.client();
        bool enabled = IsWindowEnabled(hwnd), focused = HasFocus(hwnd);
        RECT field = r;
        chrome::DrawBevel(hdc, &field, chrome::Bevel::Sunken);
        chrome::Fill(hdc, field, FieldBackground(enabled));
        int buttonWidth = std::min(int(field.right - field.left), GetSystemMetrics(SM_CXVSCROLL));
        RECT button{field.right - buttonWidth, field.top, field.right, field.bottom};
        RECT inner = button;
        bool down = buttonDown || open;
        chrome::DrawBevel(hdc, &inner, down ? chrome::Bevel::Flat : chrome::Bevel::Raised);
        chrome::Fill(hdc, inner, chrome::Role::Face);
        if (down) OffsetRect(&inner, 1, 1);
        chrome::DrawArrow(hdc, inner, chrome::Arrow::Down, enabled);
        RECT text{field.left + 1, field.top + 1, button.left - 1, field.bottom - 1};
        bool highlight = focused && !open;
        if (highlight) chrome::Fill(hdc, text, chrome::Role::Selection);
        int sel = cursel();
        if (sel >= 0) {
            RECT label = text;
            label.left += 2;
            chrome::DrawLabel(hdc, label, textOf(sel),
                              {.vertical = chrome::VAlign::Middle,
                               .enabled = enabled,
                               .color = !enabled    ? chrome::Role::GrayText
                                        : highlight ? chrome::Role::SelectionText
                                                    : chrome::Role::WindowText});
        }
        if (focused) chrome::DrawFocus(hdc, text);
        return 0;
    }
};

StateTable<Combo> g_combos;

LRESULT ComboProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Combo* c = StateFor(g_combos, hwnd, msg);
    if (!c) return DefWindowProc(hwnd, msg, wp, lp);
    if (IsInput(msg) && !IsWindowEnabled(hwnd)) return 0;
    if (!c->list && msg != WM_CREATE && msg != WM_NCCREATE) return DefWindowProc(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_CREATE: return c->OnCreate(reinterpret_cast<const CREATESTRUCT*>(lp));
    case WM_DESTROY: return c->OnDestroy();
    case WM_PAINT: return c->OnPaint();
    case WM_ERASEBKGND: return 1;
    case WM_COMMAND: return c->OnCommand(lp);
    case WM_SETFONT: return c->OnSetFont(wp, lp);
    case WM_GETFONT: return c->font;
    case WM_GETTEXT: return c->OnGetText(wp, reinterpret_cast<LPSTR>(lp));
    case WM_GETTEXTLENGTH: return c->OnGetTextLength();
    case WM_ENABLE:
        c->cancel();
        c->repaint();
        return 0;
    case WM_SETFOCUS:
        c->repaint();
        Notify(hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        c->OnKillFocus(wp);
        Notify(hwnd, CBN_KILLFOCUS);
        return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (c->open ? DLGC_WANTALLKEYS : 0);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return c->OnButtonDown();
    case WM_LBUTTONUP: return c->OnButtonUp();
    case WM_KEYDOWN: return c->OnKeyDown(wp);
    case WM_SYSKEYDOWN: return c->OnSysKeyDown(wp, lp);
    case WM_CHAR: c->moveChoice(WM_CHAR, wp); return 0;
    case WM_MOUSEWHEEL: c->moveChoice(WM_KEYDOWN, short(wp) > 0 ? VK_UP : VK_DOWN); return 0;
    case CB_ADDSTRING: return c->Forward(LB_ADDSTRING, wp, lp);
    case CB_INSERTSTRING: return c->Forward(LB_INSERTSTRING, wp, lp);
    case CB_DELETESTRING: return c->Forward(LB_DELETESTRING, wp, lp);
    case CB_RESETCONTENT: return c->Forward(LB_RESETCONTENT, wp, lp);
    case CB_SETCURSEL: return c->Forward(LB_SETCURSEL, wp, lp);
    case CB_GETCURSEL: return c->cursel();
    case CB_GETCOUNT: return c->count();
    case CB_GETLBTEXT: return SendMessage(c->list, LB_GETTEXT, wp, lp);
    case CB_GETLBTEXTLEN: return SendMessage(c->list, LB_GETTEXTLEN, wp, lp);
    case CB_FINDSTRING: return SendMessage(c->list, LB_FINDSTRING, wp, lp);
    case CB_SELECTSTRING: return c->Forward(LB_SELECTSTRING, wp, lp);
    case CBM_GETDROPLIST: return c->drop;
    case CB_SHOWDROPDOWN: wp ? c->openList() : c->commit(); return TRUE;
    default: return DefWindowProc(hwnd, msg, wp, lp);
    }
}

} // namespace

void RegisterComboBoxClass() {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = ComboProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "combobox";
    RegisterClass(&wc);
}

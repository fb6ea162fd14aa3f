// The "listbox" control: a single-selection list of strings. Items live in an ItemStore
// (insertion anywhere in better than linear time); painting draws only the rows on view. The
// border (WS_BORDER) and the vertical scroll bar (WS_VSCROLL) are the window's non-client area,
// laid out by the core from the style as it is now, so a style changed at run time shows at once;
// the bar is the standard scroll bar of scrollbar.cpp, kept in step with the rows on view and
// answered through WM_VSCROLL. A list that has a bar shows it only while its items do not all fit:
// it takes WS_VSCROLL out of its style while they do (the text then has the bar's width too) and
// puts it back when they no longer fit. Unless LBS_NOINTEGRALHEIGHT
// says otherwise, the list shrinks itself to whole rows whenever it is sized. Notifications
// (LBS_NOTIFY) go to the parent as WM_COMMAND; WM_SETREDRAW FALSE stops repainting while a program
// fills the list.
#include "chrome.h"
#include "controls/common.h"
#include "controls/controls.h"
#include "controls/liststore.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace controls;

constexpr int kTextMargin = 2; // pixels left of an item's text
constexpr int kWheelLines = 3; // rows a wheel notch scrolls

struct ListBox {
    HWND hwnd = 0;
    ItemStore items;
    int sel = -1;       // the selected item, -1 for none
    int top = 0;        // the first row on view
    bool redraw = true; // WM_SETREDRAW
    HFONT font = 0;
    int rowHeight = 0;
    HWND notifyTo = 0;        // LBM_SETNOTIFYWINDOW; 0 = the parent
    bool hoverSelect = false; // LBM_SETHOVERSELECT (a drop-down list)
    bool selecting = false;   // the mouse button is down over the items
    bool wantsBar = false;    // created with WS_VSCROLL, or given it later by the program
    bool barShown = false;    // WS_VSCROLL as this list last left it

    struct Layout {
        RECT rows;    // where the items are drawn: the client area
        int pageRows; // whole rows that fit, at least 1
    };

    // --- layout -------------------------------------------------------------------------------

    void measure() {
        MeasureScope m(hwnd, font);
        rowHeight = std::max(1, chrome::LineHeight(m.hdc()));
    }
    Layout layout() const {
        Layout l{};
        GetClientRect(hwnd, &l.rows);
        int height = std::max(0, int(l.rows.bottom - l.rows.top));
        l.pageRows = std::max(1, height / rowHeight);
        return l;
    }
    // Without LBS_NOINTEGRALHEIGHT the list is as tall as a whole number of rows, as on the
    // platform: a height between two rows is cut down to the last whole one (never below one).
    void fitWholeRows() {
        if (Style(hwnd) & LBS_NOINTEGRALHEIGHT) return;
        RECT client, outer;
        GetClientRect(hwnd, &client);
        GetWindowRect(hwnd, &outer);
        int height = client.bottom - client.top;
        int cut = height % rowHeight;
        if (height <= rowHeight || cut == 0) return;
        SetWindowPos(hwnd, 0, 0, 0, outer.right - outer.left, outer.bottom - outer.top - cut,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    int maxTop(const Layout& l) const { return std::max(0, items.size() - l.pageRows); }
    // Shows the bar while the items do not all fit and hides it while they do. A change of
    // WS_VSCROLL that this list did not make is the program's: it says whether a bar is wanted.
    void syncBar() {
        if (!redraw) return;
        DWORD style = Style(hwnd);
        bool styled = (style & WS_VSCROLL) != 0;
        if (styled != barShown) wantsBar = styled;
        bool show = wantsBar && maxTop(layout()) > 0;
        barShown = show;
        if (show != styled) {
            // Sends WM_SIZE, whose syncBar finds the style as it is meant and leaves it.
            SetWindowLong(hwnd, GWL_STYLE,
                          LONG_PTR(show ? style | WS_VSCROLL : style & ~WS_VSCROLL));
            if (!IsWindow(hwnd)) return;
        }
        if (show) SyncStandardScrollBar(hwnd, SB_VERT, 0, maxTop(layout()), top);
    }
    void repaint() {
        if (!redraw) return;
        InvalidateRect(hwnd, nullptr, FALSE);
        syncBar();
    }

    // --- selection and scrolling --------------------------------------------------------------

    void setTop(int index) {
        Layout l = layout();
        int t = std::clamp(index, 0, maxTop(l));
        if (t != top) {
            top = t;
            repaint();
        }
    }
    void ensureVisible(int index) {
        if (index < 0) return;
        Layout l = layout();
        if (index < top)
            setTop(index);
        else if (index >= top + l.pageRows)
            setTop(index - l.pageRows + 1);
    }
    // Selects index (-1: none); answers whether the selection changed.
    bool select(int index) {
        if (index >= items.size()) index = items.size() - 1;
        if (index < -1) index = -1;
        if (index == sel) return false;
        sel = index;
        ensureVisible(sel);
        repaint();
        return true;
    }
    void notify(WORD code) const {
        if (Style(hwnd) & LBS_NOTIFY) Notify(hwnd, code, notifyTo);
    }
    // A selection made by the user: notified when it changed.
    void choose(int index) {
        if (select(index)) notify(LBN_SELCHANGE);
    }
    // A click on an item: notified whether or not the item was selected already, as programs
    // expect (clicking the highlighted entry chooses it once more).
    void click(int index) {
        select(index);
        notify(LBN_SELCHANGE);
    }
    int itemAt(const Layout& l, int y) const {
        if (y < l.rows.top) return top - 1;
        return top + (y - l.rows.top) / rowHeight;
    }
    void scrollAction(int code, int pos) {
        Layout l = layout();
        switch (code) {
        case SB_LINEUP: setTop(top - 1); break;
        case SB_LINEDOWN: setTop(top + 1); break;
        case SB_PAGEUP: setTop(top - l.pageRows); break;
        case SB_PAGEDOWN: setTop(top + l.pageRows); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: setTop(pos); break;
        case SB_TOP: setTop(0); break;
        case SB_BOTTOM: setTop(maxTop(l)); break;
        default: break;
        }
    }

    // --- items --------------------------------------------------------------------------------

    static int IndexParam(WPARAM wp) { return wp == 0xFFFF ? -1 : int(wp); }
    LRESULT insertAt(int index, LPCSTR text) {
        if (!text) text = "";
        if (!items.insert(index, text)) return LB_ERRSPACE;
        if (sel >= index) ++sel;
        repaint();
        return index;
    }
    LRESULT OnAddString(LPCSTR text) {
        int at = (Style(hwnd) & LBS_SORT) ? items.sortedPosition(text ? text : "") : items.size();
        return insertAt(at, text);
    }
    LRESULT OnInsertString(WPARAM wp, LPCSTR text) {
        int index = IndexParam(wp);
        if (index < 0) index = items.size();
        if (index > items.size()) return LB_ERR;
        return insertAt(index, text);
    }
    LRESULT OnDeleteString(WPARAM wp) {
        int index = IndexParam(wp);
        if (!items.erase(index)) return LB_ERR;
        if (sel == index)
            sel = -1;
        else if (sel > index)
            --sel;
        setTop(top);
        repaint();
        return items.size();
    }
    LRESULT OnResetContent() {
        items.clear();
        sel = -1;
        top = 0;
        repaint();
        return LB_OKAY;
    }
    LRESULT OnSetCurSel(WPARAM wp) {
        int index = IndexParam(wp);
        if (index >= items.size()) return LB_ERR;
        select(index);
        return index < 0 ? LB_ERR : index;
    }
    LRESULT OnGetText(WPARAM wp, LPSTR buffer) const {
        int index = IndexParam(wp);
        if (!buffer || index < 0 || index >= items.size()) return LB_ERR;
        std::string_view text = items.at(index);
        std::memcpy(buffer, text.data(), text.size());
        buffer[text.size()] = '\0';
        return LRESULT(text.size());
    }
    LRESULT OnGetTextLen(WPARAM wp) const {
        int index = IndexParam(wp);
        if (index < 0 || index >= items.size()) return LB_ERR;
        return LRESULT(items.at(index).size());
    }
    LRESULT OnFindString(WPARAM wp, LPCSTR text, ItemStore::Match match) const {
        int found = items.find(IndexParam(wp), text ? text : "", match);
        return found < 0 ? LB_ERR : found;
    }
    LRESULT OnSelectString(WPARAM wp, LPCSTR text) {
        LRESULT found = OnFindString(wp, text, ItemStore::Match::Prefix);
        if (found != LB_ERR) select(int(found));
        return found;
    }
    LRESULT OnSetTopIndex(WPARAM wp) {
        int index = IndexParam(wp);
        if (index < 0 || index >= std::max(1, items.size())) return LB_ERR;
        setTop(index);
        return LB_OKAY;
    }

    // --- painting -----------------------------------------------------------------------------

    LRESULT OnPaint() {
        PaintScope paint(hwnd, font);
        HDC hdc = paint.hdc();
        Layout l = layout();
        top = std::clamp(top, 0, maxTop(l));
        bool enabled = IsWindowEnabled(hwnd);
        bool focused = HasFocus(hwnd);
        int y = l.rows.top;
        for (int i = top; i < items.size() && y < l.rows.bottom; ++i, y += rowHeight) {
            RECT row{l.rows.left, y, l.rows.right, std::min(int(l.rows.bottom), y + rowHeight)};
            bool selected = i == sel;
            // A disabled list keeps its selection visible in grays that stay legible.
            chrome::Fill(hdc, row,
                         !selected ? chrome::Role::Window
                         : enabled ? chrome::Role::Selection
                                   : chrome::Role::Face);
            RECT text = row;
            text.left += kTextMargin;
            text.bottom = y + rowHeight;
            chrome::DrawLabel(hdc, text, items.at(i),
                              {.color = !enabled   ? chrome::Role::GrayText
                                        : selected ? chrome::Role::SelectionText
                                                   : chrome::Role::WindowText});
            if (focused && (i == sel || (sel < 0 && i == top))) chrome::DrawFocus(hdc, row);
        }
        RECT rest{l.rows.left, y, l.rows.right, l.rows.bottom};
        chrome::Fill(hdc, rest, chrome::Role::Window);
        if (focused && items.empty()) {
            RECT row{l.rows.left, l.rows.top, l.rows.right, l.rows.top + rowHeight};
            chrome::DrawFocus(hdc, row);
        }
        syncBar();
        return 0;
    }

    // --- input --------------------------------------------------------------------------------

    LRESULT OnButtonDown(LPARAM lp, bool dbl) {
        if (!hoverSelect && !HasFocus(hwnd)) SetFocus(hwnd);
        Layout l = layout();
        int index = itemAt(l, MouseY(lp));
        selecting = true;
        SetCapture(hwnd);
        if (index < 0 || index >= items.size()) return 0;
        click(index);
        if (dbl) notify(LBN_DBLCLK);
        return 0;
    }
    LRESULT OnMouseMove(LPARAM lp) {
        POINT p{MouseX(lp), MouseY(lp)};
        if (!selecting && !hoverSelect) return 0;
        Layout l = layout();
        if (!selecting && !PtInRect(&l.rows, p)) return 0;
        int index = itemAt(l, p.y);
        if (selecting) index = std::clamp(index, 0, items.size() - 1);
        if (index >= 0 && index < items.size()) {
            if (hoverSelect && !selecting)
                select(index); // hovering a drop-down list: no notification
            else
                choose(index);
        }
        return 0;
    }
    LRESULT OnButtonUp(LPARAM lp) {
        if (!selecting) return 0;
        selecting = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        if (hoverSelect) {
            Layout l = layout();
            POINT p{MouseX(lp), MouseY(lp)};
            if (PtInRect(&l.rows, p) && itemAt(l, p.y) < items.size()) notify(LBN_CHOSEN);
        }
        return 0;
    }
    LRESULT OnWheel(WPARAM wp) {
        setTop(top - WheelNotches(wp) * kWheelLines);
        return 0;
    }
    LRESULT OnKeyDown(WPARAM vk) {
        if (items.empty()) return 0;
        Layout l = layout();
        int cur = sel < 0 ? top : sel;
        int last = items.size() - 1;
        int next = cur;
        switch (vk) {
        case VK_UP: next = sel < 0 ? cur : cur - 1; break;
        case VK_DOWN: next = sel < 0 ? cur : cur + 1; break;
        case VK_PRIOR: next = cur - (l.pageRows > 1 ? l.pageRows - 1 : 1); break;
        case VK_NEXT: next = cur + (l.pageRows > 1 ? l.pageRows - 1 : 1); break;
        case VK_HOME: next = 0; break;
        case VK_END: next = last; break;
        default: return 0;
        }
        choose(std::clamp(next, 0, last));
        ensureVisible(sel);
        return 0;
    }
    LRESULT OnChar(WPARAM ch) {
        if (ch <= ' ' || ch == 0x7F) return 0;
        char prefix[2] = {char(ch), 0};
        int found = items.find(sel, prefix, ItemStore::Match::Prefix);
        if (found >= 0) choose(found);
        return 0;
    }
    LRESULT OnFocus(WORD code) {
        InvalidateRect(hwnd, nullptr, FALSE);
        notify(code);
        return 0;
    }
    LRESULT OnCancelMode() {
        if (selecting && GetCapture() == hwnd) ReleaseCapture();
        selecting = false;
        return 0;
    }
    LRESULT OnSetRedraw(WPARAM on) {
        redraw = on != 0;
        DefWindowProc(hwnd, WM_SETREDRAW, on, 0);
        if (redraw) repaint();
        return 0;
    }
    LRESULT OnSetFont(WPARAM f, LPARAM redrawNow) {
        font = HFONT(f);
        measure();
        fitWholeRows();
        if (redrawNow) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    LRESULT OnItemFromPoint(LPARAM lp) const {
        Layout l = layout();
        POINT p{MouseX(lp), MouseY(lp)};
        if (!PtInRect(&l.rows, p)) return -1;
        int index = itemAt(l, p.y);
        return index < items.size() ? index : -1;
    }
};

StateTable<ListBox> g_lists;

LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    ListBox* b = StateFor(g_lists, hwnd, msg);
    if (!b) return DefWindowProc(hwnd, msg, wp, lp);
    if (IsInput(msg) && !IsWindowEnabled(hwnd)) return 0;
    if (TrackStandardScrollBar(hwnd, msg, wp, lp)) return 0;
    LPCSTR text = reinterpret_cast<LPCSTR>(lp);
    switch (msg) {
    case WM_CREATE:
        b->measure();
        b->wantsBar = b->barShown = (Style(hwnd) & WS_VSCROLL) != 0;
        return 0;
    case WM_PAINT: return b->OnPaint();
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
        b->fitWholeRows();
        b->setTop(b->top);
        b->repaint();
        return 0;
    case WM_SETREDRAW: return b->OnSetRedraw(wp);
    case WM_SETFONT: return b->OnSetFont(wp, lp);
    case WM_GETFONT: return b->font;
    case WM_ENABLE:
        b->OnCancelMode();
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_SETFOCUS: return b->OnFocus(LBN_SETFOCUS);
    case WM_KILLFOCUS: b->OnCancelMode(); return b->OnFocus(LBN_KILLFOCUS);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: return b->OnButtonDown(lp, false);
    case WM_LBUTTONDBLCLK: return b->OnButtonDown(lp, true);
    case WM_MOUSEMOVE: return b->OnMouseMove(lp);
    case WM_LBUTTONUP: return b->OnButtonUp(lp);
    case WM_MOUSEWHEEL: return b->OnWheel(wp);
    case WM_VSCROLL: b->scrollAction(wp, LOWORD(lp)); return 0;
    case WM_KEYDOWN: return b->OnKeyDown(wp);
    case WM_CHAR: return b->OnChar(wp);
    case LB_ADDSTRING: return b->OnAddString(text);
    case LB_INSERTSTRING: return b->OnInsertString(wp, text);
    case LB_DELETESTRING: return b->OnDeleteString(wp);
    case LB_RESETCONTENT: return b->OnResetContent();
    case LB_GETCOUNT: return b->items.size();
    case LB_GETCURSEL: return b->sel < 0 ? LB_ERR : b->sel;
    case LB_SETCURSEL: return b->OnSetCurSel(wp);
    case LB_GETSEL: return ListBox::IndexParam(wp) == b->sel && b->sel >= 0;
    case LB_SETSEL: return LB_ERR; // multiple selection only
    case LB_GETTEXT: return b->OnGetText(wp, reinterpret_cast<LPSTR>(lp));
    case LB_GETTEXTLEN: return b->OnGetTextLen(wp);
    case LB_FINDSTRING: return b->OnFindString(wp, text, ItemStore::Match::Prefix);
    case LB_FINDSTRINGEXACT: return b->OnFindString(wp, text, ItemStore::Match::Whole);
    case LB_SELECTSTRING: return b->OnSelectString(wp, text);
    case LB_GETTOPINDEX: return b->top;
    case LB_SETTOPINDEX: return b->OnSetTopIndex(wp);
    case LB_DIR: return ListBoxDir(hwnd, wp, text);
    case LBM_SETNOTIFYWINDOW: b->notifyTo = HWND(wp); return 0;
    case LBM_SETHOVERSELECT: b->hoverSelect = wp != 0; return 0;
    case LBM_ITEMFROMPOINT: return b->OnItemFromPoint(lp);
    default: return DefWindowProc(hwnd, msg, wp, lp);
    }
}

} // namespace

void RegisterListBoxClass() {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = ListBoxProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "listbox";
    RegisterClass(&wc);
}

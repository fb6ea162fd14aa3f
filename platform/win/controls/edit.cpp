// The "edit" control, single line: the text and selection model of editmodel.h, painted with a
// caret while focused, scrolled sideways to keep the caret on view (ES_AUTOHSCROLL; without it,
// typing stops at the box's width). Selection by mouse and Shift; Home, End, arrows, Backspace
// and Del; cut, copy and paste through the OS clipboard (Ctrl+X/C/V, Shift+Del, Ctrl+Ins,
// Shift+Ins, and WM_CUT/WM_COPY/WM_PASTE/WM_CLEAR). EN_SETFOCUS, EN_KILLFOCUS and EN_CHANGE go
// to the parent.
#include "chrome.h"
#include "controls/common.h"
#include "controls/controls.h"
#include "controls/editmodel.h"
#include "internal.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using namespace controls;

// Applied through textArea to the left and right edges alone; the line of text is centred
// vertically by OnPaint.
constexpr int kMargin = 2; // pixels between the box's edge and its text

// The state of one edit window. Text, caret and selection live in model; edits are tried on a copy
// that replaces it once accepted, and changed() then carries the new text to the window and the
// parent. Mouse, scrolling and painting share one rule: a pixel p of the text appears at
// textArea().left - scrollX + p, so posFromX, showCaret and OnPaint have to change together.
struct Edit {
    HWND hwnd = 0;
    EditModel model;
    HFONT font = 0;
    int scrollX = 0;        // pixels of text scrolled out on the left
    bool selecting = false; // the mouse button is down

    // --- geometry -----------------------------------------------------------------------------

    RECT textArea() const {
        RECT r;
        GetClientRect(hwnd, &r);
        InflateRect(&r, -kMargin, 0);
        return r;
    }
    // Width of the first chars bytes, measured as one run from the start; a count past the end
    // measures the whole text.
    int widthOf(HDC hdc, size_t chars) const {
        return chrome::TextWidth(hdc, std::string_view(model.text()).substr(0, chars));
    }
    // Finds the gap between characters nearest to x by measuring ever longer prefixes. With prefix
    // widths 10 and 18, a target below 5 gives 0, 5 to 13 gives 1, and 14 or more goes on to the
    // next gap. Points left of the text give 0, points past its end give the length.
    size_t posFromX(int x) {
        MeasureScope m(hwnd, font);
        RECT area = textArea();
        int target = x - area.left + scrollX;
        const std::string& t = model.text();
        int prev = 0;
        for (size_t i = 1; i <= t.size(); ++i) {
            int w = widthOf(m.hdc(), i);
            if (target < (prev + w + 1) / 2) return i - 1;
            prev = w;
        }
        return t.size();
    }
    // Keeps the caret on view; answers whether the view moved.
    void showCaret() {
        MeasureScope m(hwnd, font);
        RECT area = textArea();
        int width = std::max(1, int(area.right - area.left));
        int x = widthOf(m.hdc(), model.caret());
        int old = scrollX;
        if (!(Style(hwnd) & ES_AUTOHSCROLL)) {
            scrollX = 0;
        } else if (x < scrollX) {
            // A caret off the left edge comes back a third of the width inside, so the next few
            // steps need no scrolling. With width 90 and the caret at 200, scrollX becomes 170 and
            // the caret shows at 30.
            scrollX = std::max(0, x - width / 3);
        } else if (x > scrollX + width - 1) {
            // The same on the right: with width 90 and the caret at 300, scrollX becomes 240 and
            // the caret shows at 60.
            scrollX = x - width + width / 3;
        }
        int total = widthOf(m.hdc(), model.text().size());
        // Takes back scrolling that would leave a gap after the text, as when its end was deleted.
        // With a total of 200, width 90 and scrollX 150, it becomes 111, which puts a caret at the
        // end in the last pixel column. At the end of the text this also overrides the third left
        // free above.
        if (scrollX > 0 && total - scrollX < width - 1) scrollX = std::max(0, total - width + 1);
        if (scrollX != old) repaint();
    }
    // The one pixel subtracted leaves room for the caret after the last character. Only replace()
    // asks this; text set by WM_SETTEXT or at creation is taken at any width.
    bool fits(const EditModel& trial) {
        if (Style(hwnd) & ES_AUTOHSCROLL) return true;
        MeasureScope m(hwnd, font);
        RECT area = textArea();
        return chrome::TextWidth(m.hdc(), trial.text()) <= area.right - area.left - 1;
    }
    void repaint() const { InvalidateRect(hwnd, nullptr, FALSE); }
    // ES_UPPERCASE as the style says now, for every text that comes in (typed, pasted or set).
    void followStyle() { model.setUppercase((Style(hwnd) & ES_UPPERCASE) != 0); }
    // Runs after model holds the new text, so a parent that reads the text in its EN_UPDATE or
    // EN_CHANGE handler gets the new one. DefWindowProc is called directly to store the window's
    // text: sending WM_SETTEXT to hwnd would come back through OnSetText and recurse without end.
    void changed() {
        std::string shown = model.text();
        DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(shown.c_str()));
        showCaret();
        repaint();
        Notify(hwnd, EN_UPDATE);
        Notify(hwnd, EN_CHANGE);
    }
    // An edit by the user or a program; refused (with a beep) when it would not fit.
    bool replace(std::string_view text) {
        followStyle();
        EditModel trial = model;
        // Both tests work on the copy, so a refused edit leaves text, selection and scrolling
        // untouched.
        if (!trial.replaceSelection(text) || !fits(trial)) {
            MessageBeep(0);
            return false;
        }
        if (trial.text() == model.text() && trial.caret() == model.caret()) return true;
        // Compared before the assignment, after which the two would be equal and EN_CHANGE would
        // never be sent.
        bool textChanged = trial.text() != model.text();
        model = trial;
        if (textChanged)
            changed();
        else
            showCaret();
        repaint();
        return true;
    }
    // Scrolls and repaints but sends no notification, since the text stays the same.
    void moveCaret(size_t pos, bool extend) {
        model.moveTo(pos, extend);
        showCaret();
        repaint();
    }

    // --- clipboard ----------------------------------------------------------------------------

    void copy() const {
        if (model.hasSelection()) win::SetClipboardText(model.selectedText());
    }
    void cut() {
        if (!model.hasSelection()) return;
        // The copy comes first because replace() removes the selected text.
        copy();
        replace({});
    }
    void paste() {
        std::string text = win::GetClipboardText();
        // An empty clipboard must stop here: replacing with empty text would delete the selection.
        if (!text.empty()) replace(text);
    }
    void clear() {
        if (model.hasSelection()) replace({});
    }

    // --- messages -----------------------------------------------------------------------------

    LRESULT OnCreate(const CREATESTRUCT* cs) {
        // Set before the text, so ES_UPPERCASE reaches the initial text too.
        followStyle();
        model.setText(cs && cs->lpszName ? cs->lpszName : "");
        std::string shown = model.text();
        // Stores the text without changed(), so creating the control sends the parent no
        // EN_CHANGE.
        DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(shown.c_str()));
        return 0;
    }
    LRESULT OnSetText(LPCSTR text) {
        followStyle();
        model.setText(text ? text : "");
        // New text is shown from its start, unless changed() has to scroll to the caret. The
        // parent is notified even when a program sets the same text again.
        scrollX = 0;
        changed();
        return TRUE;
    }
    LRESULT OnGetText(WPARAM size, LPSTR buffer) const {
        if (!buffer || size == 0) return 0;
        // size includes the terminator: "abcdef" with size 5 copies 4 bytes and returns 4. The
        // test for 0 above keeps size - 1 from wrapping around.
        size_t n = std::min(model.text().size(), size_t(size) - 1);
        std::memcpy(buffer, model.text().data(), n);
        buffer[n] = '\0';
        return LRESULT(n);
    }
    LRESULT OnSetSel(LPARAM lp) {
        // Both ends come packed in lParam and are cut to the text's length. In a text of 20
        // characters, (0, 0xFFFF) selects 0 to 20; a start of 0xFFFF drops the selection and
        // leaves the caret in place.
        WORD start = LOWORD(lp), end = HIWORD(lp);
        size_t len = model.text().size();
        if (start == 0xFFFF) {
            model.moveTo(model.caret(), false); // no selection
        } else {
            size_t s = std::min<size_t>(start, len);
            size_t e = end == 0xFFFF ? len : std::min<size_t>(end, len);
            model.select(s, e);
        }
        showCaret();
        repaint();
        return 0;
    }
    LRESULT OnReplaceSel(LPCSTR text) {
        replace(text ? text : "");
        return 0;
    }
    LRESULT OnChar(WPARAM ch) {
        unsigned char c = static_cast<unsigned char>(ch);
        // Control characters are keys handled at WM_KEYDOWN (Backspace, Ctrl+C...).
        if (c < 0x20 || c == 0x7F) return 0;
        // Goes in like pasted text, replacing the selection and subject to the same refusal.
        char one[2] = {char(c), 0};
        replace(one);
        return 0;
    }
    LRESULT OnKeyDown(WPARAM vk) {
        bool shift = KeyDown(VK_SHIFT), ctrl = KeyDown(VK_CONTROL);
        switch (vk) {
        case VK_LEFT:
            // Without Shift, an arrow first collapses a selection to its edge on that side: with 3
            // to 7 selected, Left goes to 3 and Right to 7. The test for 0 keeps the unsigned
            // position from wrapping below the start.
            if (!shift && model.hasSelection())
                moveCaret(model.selStart(), false);
            else
                moveCaret(model.caret() > 0 ? model.caret() - 1 : 0, shift);
            break;
        case VK_RIGHT:
            if (!shift && model.hasSelection())
                moveCaret(model.selEnd(), false);
            else
                moveCaret(model.caret() + 1, shift);
            break;
        case VK_HOME: moveCaret(0, shift); break;
        case VK_END: moveCaret(model.text().size(), shift); break;
        case VK_BACK: {
            EditModel trial = model;
            // The comma keeps changed() under the if, so a Backspace that deletes nothing sends no
            // notification. No width test is needed, as the text only gets shorter.
            if (trial.deleteBack()) model = trial, changed();
            break;
        }
        case VK_DELETE:
            if (shift) {
                cut();
            } else {
                EditModel trial = model;
                if (trial.deleteForward()) model = trial, changed();
            }
            break;
        case VK_INSERT:
            if (ctrl) copy();
            if (shift) paste();
            break;
        case 'C':
            if (ctrl) copy();
            break;
        case 'X':
            if (ctrl) cut();
            break;
        case 'V':
            if (ctrl) paste();
            break;
        case 'A':
            if (ctrl) OnSetSel(MAKELPARAM(0, 0xFFFF));
            break;
        default: break;
        }
        return 0;
    }
    LRESULT OnButtonDown(LPARAM lp) {
        if (!HasFocus(hwnd)) SetFocus(hwnd);
        moveCaret(posFromX(MouseX(lp)), KeyDown(VK_SHIFT));
        selecting = true;
        // Capture keeps the moves coming while the pointer is outside the window, so dragging past
        // an edge extends the selection and scrolls along.
        SetCapture(hwnd);
        return 0;
    }
    LRESULT OnDoubleClick(LPARAM lp) {
        // A double click selects the word under the pointer.
        const std::string& t = model.text();
        // Both ends grow outwards from the clicked gap up to a space or an end of the text, so
        // punctuation counts as part of the word: in "foo, bar" a double click inside foo selects
        // "foo,". Between two spaces the selection is empty.
        size_t p = posFromX(MouseX(lp)), s = p, e = p;
        auto word = [](char c) { return c != ' '; };
        while (s > 0 && word(t[s - 1]))
            --s;
        while (e < t.size() && word(t[e]))
            ++e;
        model.select(s, e);
        showCaret();
        repaint();
        return 0;
    }
    LRESULT OnMouseMove(LPARAM lp) {
        if (selecting) moveCaret(posFromX(MouseX(lp)), true);
        return 0;
    }
    LRESULT OnButtonUp() {
        // Capture may have passed to another window meanwhile; it is released only while it is
        // still ours.
        if (selecting && GetCapture() == hwnd) ReleaseCapture();
        selecting = false;
        return 0;
    }
    LRESULT OnFocus(WORD code) {
        // Losing the focus ends a drag, or later mouse moves would go on selecting with no button
        // held.
        if (code == EN_KILLFOCUS) OnButtonUp();
        repaint();
        Notify(hwnd, code);
        return 0;
    }
    LRESULT OnSetFont(WPARAM f, LPARAM redrawNow) {
        font = HFONT(f);
        if (redrawNow) repaint();
        return 0;
    }

    LRESULT OnPaint() {
        PaintScope paint(hwnd, font);
        HDC hdc = paint.hdc();
        RECT client = paint.client();
        bool enabled = IsWindowEnabled(hwnd);
        // Covers the whole client area, because WM_ERASEBKGND paints nothing and reports the work
        // as done.
        chrome::Fill(hdc, client, FieldBackground(enabled));
        RECT area = textArea();
        int lineHeight = chrome::LineHeight(hdc);
        // A line of 16 in a box of 24 starts 4 pixels down; a line taller than the box starts at
        // its top.
        int y = area.top + std::max(0, int(area.bottom - area.top - lineHeight) / 2);
        int x0 = area.left - scrollX;
        const std::string& t = model.text();
        bool focused = HasFocus(hwnd);
        bool showSel = model.hasSelection() && (focused || (Style(hwnd) & ES_NOHIDESEL));
        // With no selection to show, both ends sit at the end of the text: the first piece draws
        // everything and the other two are empty.
        size_t s = showSel ? model.selStart() : t.size(), e = showSel ? model.selEnd() : t.size();
        // Each piece is placed by the width of the text before it, so it lines up with posFromX
        // and the caret. The selection's background goes first, as the text is drawn transparently
        // over it.
        auto piece = [&](size_t from, size_t to, chrome::Role fg, bool selected) {
            if (from >= to) return;
            int xa = x0 + widthOf(hdc, from), xb = x0 + widthOf(hdc, to);
            if (selected)
                chrome::Fill(hdc, RECT{xa, y, xb, y + lineHeight}, chrome::Role::Selection);
            RECT at{xa, y, xb + 1, y + lineHeight};
            chrome::DrawLabel(hdc, at, std::string_view(t).substr(from, to - from), {.color = fg});
        };
        chrome::Role text = enabled ? chrome::Role::WindowText : chrome::Role::GrayText;
        piece(0, s, text, false);
        piece(s, e, chrome::Role::SelectionText, true);
        piece(e, t.size(), text, false);
        if (focused) {
            // The caret is a one-pixel column painted here with the text, so moving it takes a
            // repaint.
            int cx = x0 + widthOf(hdc, model.caret());
            if (cx >= client.left && cx < client.right)
                chrome::Fill(hdc, RECT{cx, y, cx + 1, y + lineHeight}, chrome::Role::WindowText);
        }
        // The margins stay clear of text scrolled past them.
        chrome::Fill(hdc, RECT{client.left, client.top, area.left, client.bottom},
                     FieldBackground(enabled));
        chrome::Fill(hdc, RECT{area.right, client.top, client.right, client.bottom},
                     FieldBackground(enabled));
        return 0;
    }
};

// Owns each Edit from the window's creation to WM_NCDESTROY.
StateTable<Edit> g_edits;

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Edit* e = StateFor(g_edits, hwnd, msg);
    if (!e) return DefWindowProc(hwnd, msg, wp, lp);
    // Stops only mouse and keyboard; a program can still set or read the text of a disabled box.
    if (IsInput(msg) && !IsWindowEnabled(hwnd)) return 0;
    LPCSTR text = reinterpret_cast<LPCSTR>(lp);
    switch (msg) {
    case WM_CREATE: return e->OnCreate(reinterpret_cast<const CREATESTRUCT*>(lp));
    case WM_PAINT: return e->OnPaint();
    case WM_ERASEBKGND: return 1;
    // A new width can leave the caret out of view or a gap after the text.
    case WM_SIZE:
        e->showCaret();
        e->repaint();
        return 0;
    case WM_SETTEXT: return e->OnSetText(text);
    case WM_GETTEXT: return e->OnGetText(wp, reinterpret_cast<LPSTR>(lp));
    case WM_GETTEXTLENGTH: return LRESULT(e->model.text().size());
    case WM_SETFONT: return e->OnSetFont(wp, lp);
    case WM_GETFONT: return e->font;
    case WM_ENABLE: e->repaint(); return 0;
    case WM_SETFOCUS: return e->OnFocus(EN_SETFOCUS);
    case WM_KILLFOCUS: return e->OnFocus(EN_KILLFOCUS);
    // Arrows and characters are claimed from the dialog, while Tab and Enter stay with it;
    // DLGC_HASSETSEL tells it that EM_SETSEL works here.
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_CHAR: return e->OnChar(wp);
    case WM_KEYDOWN: return e->OnKeyDown(wp);
    case WM_LBUTTONDOWN: return e->OnButtonDown(lp);
    case WM_LBUTTONDBLCLK: return e->OnDoubleClick(lp);
    case WM_MOUSEMOVE: return e->OnMouseMove(lp);
    case WM_LBUTTONUP: return e->OnButtonUp();
    case WM_CUT: e->cut(); return 0;
    case WM_COPY: e->copy(); return 0;
    case WM_PASTE: e->paste(); return 0;
    case WM_CLEAR: e->clear(); return 0;
    case EM_GETSEL: return MAKELONG(WORD(e->model.selStart()), WORD(e->model.selEnd()));
    case EM_SETSEL: return e->OnSetSel(lp);
    case EM_REPLACESEL: return e->OnReplaceSel(text);
    case EM_LIMITTEXT: e->model.setLimit(wp); return 0;
    default: return DefWindowProc(hwnd, msg, wp, lp);
    }
}

} // namespace

void RegisterEditClass() {
    WNDCLASS wc{};
    // Without CS_DBLCLKS the second press would arrive as a plain WM_LBUTTONDOWN, and
    // OnDoubleClick would never run.
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = EditProc;
    wc.hCursor = LoadCursor(0, IDC_IBEAM);
    wc.lpszClassName = "edit";
    RegisterClass(&wc);
}

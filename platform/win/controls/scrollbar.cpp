// The "scrollbar" control (SBS_HORZ or SBS_VERT) and the scroll bar calls. A press on an arrow
// or beside the thumb sends WM_HSCROLL / WM_VSCROLL to the parent at once and again while held
// (a timer); dragging the thumb sends SB_THUMBTRACK, its release SB_THUMBPOSITION, and every
// press ends with SB_ENDSCROLL. wParam is the code; lParam the position in its low word and the
// control's handle in its high word. The bar never moves its own thumb: the parent answers with
// SetScrollPos, as on the platform.
#include "chrome.h"
#include "controls/common.h"
#include "controls/controls.h"
#include "controls/scrollpart.h"

namespace {

using namespace controls;

struct ScrollBar {
    HWND hwnd = 0;
    ScrollBarPart bar;
    bool keyHeld = false;

    bool vertical() const { return (Style(hwnd) & SBS_VERT) != 0; }
    void send(int code, int pos) const {
        if (code < 0) return;
        HWND parent = GetParent(hwnd);
        if (parent)
            SendMessage(parent, vertical() ? WM_VSCROLL : WM_HSCROLL, WPARAM(code),
                        MAKELPARAM(WORD(pos), hwnd));
    }
    void layout() {
        bar.vertical = vertical();
        GetClientRect(hwnd, &bar.rect);
    }
    void repaint() const { InvalidateRect(hwnd, nullptr, FALSE); }

    LRESULT OnPaint() {
        layout();
        PaintScope paint(hwnd, 0);
        bar.paint(paint.hdc(), IsWindowEnabled(hwnd));
        if (HasFocus(hwnd)) {
            ScrollLayout l = bar.layout();
            if (l.thumb) {
                RECT thumb = bar.vertical
                                 ? RECT{0, l.thumbStart, bar.rect.right, l.thumbStart + l.thumb}
                                 : RECT{l.thumbStart, 0, l.thumbStart + l.thumb, bar.rect.bottom};
                InflateRect(&thumb, -3, -3);
                chrome::DrawFocus(paint.hdc(), thumb);
            }
        }
        return 0;
    }
    LRESULT OnButtonDown(LPARAM lp) {
        layout();
        ScrollBarPart::Action a = bar.press(POINT{MouseX(lp), MouseY(lp)});
        if (!bar.tracking()) return 0;
        SetCapture(hwnd);
        if (a.code >= 0) {
            send(a.code, 0);
            SetTimer(hwnd, ScrollBarPart::kTimerId, ScrollBarPart::kFirstDelayMs, nullptr);
        }
        repaint();
        return 0;
    }
    LRESULT OnMouseMove(LPARAM lp) {
        if (!bar.tracking()) return 0;
        ScrollBarPart::Action a = bar.move(POINT{MouseX(lp), MouseY(lp)});
        if (a.code >= 0) send(a.code, a.pos);
        repaint();
        return 0;
    }
    LRESULT OnButtonUp(LPARAM lp) {
        if (!bar.tracking()) return 0;
        KillTimer(hwnd, ScrollBarPart::kTimerId);
        ScrollBarPart::Action a = bar.release(POINT{MouseX(lp), MouseY(lp)});
        if (GetCapture() == hwnd) ReleaseCapture();
        if (a.code >= 0) send(a.code, a.pos);
        send(SB_ENDSCROLL, 0);
        repaint();
        return 0;
    }
    LRESULT OnTimer(WPARAM id) {
        if (id != ScrollBarPart::kTimerId) return 0;
        SetTimer(hwnd, ScrollBarPart::kTimerId, ScrollBarPart::kRepeatMs, nullptr);
        ScrollBarPart::Action a = bar.repeat();
        if (a.code >= 0) send(a.code, 0);
        repaint();
        return 0;
    }
    LRESULT OnKeyDown(WPARAM vk) {
        int code = ScrollBarPart::KeyCode(vk, vertical());
        if (code < 0) return 0;
        send(code, 0);
        keyHeld = true;
        return 0;
    }
    LRESULT OnKeyUp() {
        if (keyHeld) send(SB_ENDSCROLL, 0);
        keyHeld = false;
        return 0;
    }
    LRESULT OnCancelMode() {
        KillTimer(hwnd, ScrollBarPart::kTimerId);
        if (bar.tracking()) bar.release(POINT{-10000, -10000});
        return 0;
    }
    LRESULT OnScrollRequest(WPARAM op, ScrollRequest* r) {
        if (!r || r->bar != SB_CTL) return 0;
        switch (op) {
        case kScrollSetPos: {
            int old = bar.pos;
            int p = r->pos < bar.minPos ? bar.minPos : (r->pos > bar.maxPos ? bar.maxPos : r->pos);
            bar.pos = p;
            if (r->redraw && p != old) repaint();
            return old;
        }
        case kScrollGetPos: return bar.pos;
        case kScrollSetRange:
            bar.minPos = r->minPos;
            bar.maxPos = r->maxPos < r->minPos ? r->minPos : r->maxPos;
            if (bar.pos < bar.minPos) bar.pos = bar.minPos;
            if (bar.pos > bar.maxPos) bar.pos = bar.maxPos;
            if (r->redraw) repaint();
            return 1;
        case kScrollGetRange:
            r->minPos = bar.minPos;
            r->maxPos = bar.maxPos;
            return 1;
        }
        return 0;
    }
};

StateTable<ScrollBar> g_bars;

LRESULT ScrollBarProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    ScrollBar* s = StateFor(g_bars, hwnd, msg);
    if (!s) return DefWindowProc(hwnd, msg, wp, lp);
    if (IsInput(msg) && !IsWindowEnabled(hwnd)) return 0;
    switch (msg) {
    case WM_CREATE: s->bar.minPos = 0, s->bar.maxPos = 100; return 0;
    case WM_NCDESTROY: g_bars.destroy(hwnd); return DefWindowProc(hwnd, msg, wp, lp);
    case WM_PAINT: return s->OnPaint();
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return s->OnButtonDown(lp);
    case WM_MOUSEMOVE: return s->OnMouseMove(lp);
    case WM_LBUTTONUP: return s->OnButtonUp(lp);
    case WM_TIMER: return s->OnTimer(wp);
    case WM_KEYDOWN: return s->OnKeyDown(wp);
    case WM_KEYUP: return s->OnKeyUp();
    case WM_SETFOCUS:
    case WM_KILLFOCUS: s->repaint(); return 0;
    case WM_ENABLE:
        s->OnCancelMode();
        s->repaint();
        return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_SCROLLREQUEST: return s->OnScrollRequest(wp, reinterpret_cast<ScrollRequest*>(lp));
    default: return DefWindowProc(hwnd, msg, wp, lp);
    }
}

LRESULT Request(HWND hwnd, ScrollOp op, ScrollRequest* r) {
    if (!IsWindow(hwnd)) return 0;
    return SendMessage(hwnd, WM_SCROLLREQUEST, op, reinterpret_cast<LPARAM>(r));
}

} // namespace

void RegisterScrollBarClass() {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = ScrollBarProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "scrollbar";
    RegisterClass(&wc);
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    ScrollRequest r{bar, pos, 0, 0, redraw};
    return int(Request(hwnd, kScrollSetPos, &r));
}

int GetScrollPos(HWND hwnd, int bar) {
    ScrollRequest r{bar, 0, 0, 0, FALSE};
    return int(Request(hwnd, kScrollGetPos, &r));
}

void SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    ScrollRequest r{bar, 0, minPos, maxPos, redraw};
    Request(hwnd, kScrollSetRange, &r);
}

void GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
    ScrollRequest r{bar, 0, 0, 0, FALSE};
    if (!Request(hwnd, kScrollGetRange, &r)) r.minPos = r.maxPos = 0;
    if (minPos) *minPos = r.minPos;
    if (maxPos) *maxPos = r.maxPos;
}

// The "scrollbar" control (SBS_HORZ or SBS_VERT) and the scroll bar calls. A press on an arrow
// or beside the thumb sends WM_HSCROLL / WM_VSCROLL to the parent at once and again while held
// (a timer); dragging the thumb sends SB_THUMBTRACK, its release SB_THUMBPOSITION, and every
// press ends with SB_ENDSCROLL; the wheel over the bar sends a line code a notch, then
// SB_ENDSCROLL. wParam is the code; lParam the position in its low word and the control's handle
// in its high word. The bar never moves its own thumb: the parent answers with SetScrollPos, as
// on the platform.
//
// The standard bars of a window with WS_VSCROLL / WS_HSCROLL live here too: their state by
// window, their painting in the non-client area and their mouse handling (hooks of the core).
#include "chrome.h"
#include "controls/common.h"
#include "controls/controls.h"
#include "controls/scrollpart.h"
#include "internal.h"

#include <algorithm>
#include <unordered_map>

namespace {

using namespace controls;

// Joins scroll bar parts to windows along two paths. For the control, ScrollBarProc finds the
// window's state in g_bars and hands the message to a method, which asks the part for an action
// and sends its code to the parent. For the standard bars the state sits in g_standard: a press
// starts in StandardNonClient, which notes the held bar, and TrackStandardScrollBar carries it on
// until release. The public calls at the end act on g_standard directly for SB_VERT and SB_HORZ,
// and otherwise reach the control through a WM_SCROLLREQUEST message.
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
    // Takes the direction and size afresh from the window. Painting and presses call it first,
    // since the part computes its arrows and thumb from this rectangle.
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
                // The focus mark lies inside the thumb, so a bar without a thumb shows none.
                InflateRect(&thumb, -3, -3);
                chrome::DrawFocus(paint.hdc(), thumb);
            }
        }
        return 0;
    }
    LRESULT OnButtonDown(LPARAM lp) {
        layout();
        ScrollBarPart::Action a = bar.press(POINT{MouseX(lp), MouseY(lp)});
        // The part takes no press when the range is empty or the point hits nothing; then there is
        // nothing to capture or repeat.
        if (!bar.tracking()) return 0;
        SetCapture(hwnd);
        // A press on the thumb has no code: it neither scrolls at once nor starts the repeat
        // timer.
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
        // Ends the tracking before the capture goes and the codes are sent, so mouse messages that
        // arrive meanwhile fail the tracking() test and do nothing.
        ScrollBarPart::Action a = bar.release(POINT{MouseX(lp), MouseY(lp)});
        if (GetCapture() == hwnd) ReleaseCapture();
        if (a.code >= 0) send(a.code, a.pos);
        send(SB_ENDSCROLL, 0);
        repaint();
        return 0;
    }
    LRESULT OnTimer(WPARAM id) {
        if (id != ScrollBarPart::kTimerId) return 0;
        // Setting the same id again replaces the running timer: the first wait is 400 ms, the
        // later ones 60 ms.
        SetTimer(hwnd, ScrollBarPart::kTimerId, ScrollBarPart::kRepeatMs, nullptr);
        ScrollBarPart::Action a = bar.repeat();
        // There is no code while the pointer is off the pressed part. The timer runs on, so the
        // repeat resumes when the pointer comes back.
        if (a.code >= 0) send(a.code, 0);
        repaint();
        return 0;
    }
    LRESULT OnKeyDown(WPARAM vk) {
        int code = ScrollBarPart::KeyCode(vk, vertical());
        if (code < 0) return 0;
        send(code, 0);
        // Remembers that a code went out, so that OnKeyUp sends one SB_ENDSCROLL however often the
        // key repeated, and none for keys the bar does not use.
        keyHeld = true;
        return 0;
    }
    LRESULT OnKeyUp() {
        if (keyHeld) send(SB_ENDSCROLL, 0);
        keyHeld = false;
        return 0;
    }
    // The wheel over the bar: a line a notch, away from the user up (or left), as the arrows.
    LRESULT OnWheel(WPARAM wp) {
        int notches = WheelNotches(wp);
        if (notches == 0) return 0;
        for (int n = notches < 0 ? -notches : notches; n > 0; --n)
            send(notches > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
        send(SB_ENDSCROLL, 0);
        return 0;
    }
    LRESULT OnCancelMode() {
        KillTimer(hwnd, ScrollBarPart::kTimerId);
        // The far-off point only serves to end the press. The action is dropped, so a broken-off
        // drag leaves pos alone and the thumb is drawn from pos again.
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
            // A redraw shows the bar as it stands, whether or not the position moved: a range
            // changed without redraw shows only now.
            if (r->redraw) repaint();
            return old;
        }
        case kScrollGetPos: return bar.pos;
        case kScrollSetRange:
            bar.minPos = r->minPos;
            // A reversed range shrinks to its lower end: 5..2 becomes 5..5, which the part treats
            // as nothing to scroll. The position is then pulled into the new range without telling
            // the parent.
            bar.maxPos = r->maxPos < r->minPos ? r->minPos : r->maxPos;
            if (bar.pos < bar.minPos) bar.pos = bar.minPos;
            if (bar.pos > bar.maxPos) bar.pos = bar.maxPos;
            if (r->redraw) repaint();
            return 1;
        case kScrollGetRange:
            r->minPos = bar.minPos;
            r->maxPos = bar.maxPos;
            // The 1 tells GetScrollRange that the record was filled in; on 0 it answers an empty
            // range instead.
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
    case WM_PAINT: return s->OnPaint();
    // The part fills arrows and track itself, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return s->OnButtonDown(lp);
    case WM_MOUSEMOVE: return s->OnMouseMove(lp);
    case WM_LBUTTONUP: return s->OnButtonUp(lp);
    case WM_TIMER: return s->OnTimer(wp);
    case WM_KEYDOWN: return s->OnKeyDown(wp);
    case WM_KEYUP: return s->OnKeyUp();
    case WM_MOUSEWHEEL: return s->OnWheel(wp);
    case WM_SETFOCUS:
    case WM_KILLFOCUS: s->repaint(); return 0;
    case WM_ENABLE:
        // A press must not outlive a change of the enabled state: its timer would go on sending
        // codes.
        s->OnCancelMode();
        s->repaint();
        return 0;
    // Keeps a dialog from taking the arrow keys to move the focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_SCROLLREQUEST: return s->OnScrollRequest(wp, reinterpret_cast<ScrollRequest*>(lp));
    default: return DefWindowProc(hwnd, msg, wp, lp);
    }
}

// --- standard scroll bars -------------------------------------------------------------------

struct StandardBars {
    ScrollBarPart vert, horz;
    int held = -1; // the bar being pressed (SB_VERT / SB_HORZ), -1 for none
};
std::unordered_map<HWND, StandardBars> g_standard;

ScrollBarPart* StandardBar(HWND hwnd, int bar) {
    if (bar != SB_VERT && bar != SB_HORZ) return nullptr;
    if (!IsWindow(hwnd)) return nullptr;
    // Creates the entry on first use, with the part's default range 0..100. Elements of an
    // unordered_map stay in place when others are added, so the returned pointer holds until
    // ForgetWindow erases the entry.
    StandardBars& s = g_standard[hwnd];
    ScrollBarPart* part = bar == SB_VERT ? &s.vert : &s.horz;
    part->vertical = bar == SB_VERT;
    // Read anew on each call, so a resized window needs no extra step. Unlike the control's, this
    // rectangle is in window coordinates.
    part->rect = win::GetScrollBarRect(hwnd, bar);
    return part;
}

// Window coordinates of a client point (the bars lie in the window, outside the client area).
POINT ClientToWindowPoint(HWND hwnd, POINT p) {
    RECT w;
    GetWindowRect(hwnd, &w);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    // With the window's left edge at 100 and its client area starting at 104, client x 50 becomes
    // 50 + 104 - 100 = 54.
    return POINT{p.x + origin.x - w.left, p.y + origin.y - w.top};
}

void SendStandard(HWND hwnd, int bar, int code, int pos) {
    if (code < 0) return;
    SendMessage(hwnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, WPARAM(code), MAKELPARAM(pos, 0));
}

void PaintStandardBars(HWND hwnd, HDC windowDc) {
    bool enabled = IsWindowEnabled(hwnd);
    for (int bar : {SB_VERT, SB_HORZ}) {
        ScrollBarPart* part = StandardBar(hwnd, bar);
        if (part && !IsRectEmpty(&part->rect)) part->paint(windowDc, enabled);
    }
    // The corner between two bars.
    RECT v = win::GetScrollBarRect(hwnd, SB_VERT), h = win::GetScrollBarRect(hwnd, SB_HORZ);
    if (!IsRectEmpty(&v) && !IsRectEmpty(&h)) {
        // As wide as the vertical bar and as high as the horizontal one; neither part paints this
        // square.
        RECT corner{v.left, h.top, v.right, h.bottom};
        chrome::Fill(windowDc, corner, chrome::Role::Face);
    }
}

LRESULT StandardNonClient(HWND hwnd, UINT msg, WPARAM hit, LPARAM screenPoint) {
    // A quick second press arrives as a double click. It counts as a press, or else fast clicking
    // on an arrow would lose every other click.
    if (msg != WM_NCLBUTTONDOWN && msg != WM_NCLBUTTONDBLCLK) return 0;
    if (!IsWindowEnabled(hwnd)) return 0;
    int bar = hit == HTVSCROLL ? SB_VERT : SB_HORZ;
    ScrollBarPart* part = StandardBar(hwnd, bar);
    if (!part) return 0;
    RECT w;
    GetWindowRect(hwnd, &w);
    // The message carries screen coordinates, while the part's rectangle is relative to the
    // window.
    POINT p{MouseX(screenPoint) - w.left, MouseY(screenPoint) - w.top};
    ScrollBarPart::Action a = part->press(p);
    if (!part->tracking()) return 0;
    // From here on TrackStandardScrollBar takes the window's mouse and timer messages for this
    // bar.
    g_standard[hwnd].held = bar;
    SetCapture(hwnd);
    if (a.code >= 0) {
        // Started before the code is sent, so that if the handler ends the press, finish stops
        // this timer too.
        SetTimer(hwnd, ScrollBarPart::kTimerId, ScrollBarPart::kFirstDelayMs, nullptr);
        SendStandard(hwnd, bar, a.code, 0);
    }
    win::InvalidateNonClient(hwnd);
    return 0;
}

void ForgetWindow(HWND hwnd) {
    // Otherwise a new window given the same handle would inherit the old range and position.
    g_standard.erase(hwnd);
}

LRESULT Request(HWND hwnd, ScrollOp op, ScrollRequest* r) {
    if (!IsWindow(hwnd)) return 0;
    // SendMessage returns only after the window has handled the message, so the record may live on
    // the caller's stack and carry results back.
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

void win::InstallScrollBarHooks(win::Hooks& hooks) {
    hooks.paintScrollBars = PaintStandardBars;
    hooks.scrollNonClient = StandardNonClient;
    hooks.windowDestroyed.push_back(ForgetWindow);
}

bool TrackStandardScrollBar(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto it = g_standard.find(hwnd);
    // Looks the window up without creating an entry, since most messages concern windows with no
    // bar held.
    if (it == g_standard.end() || it->second.held < 0) return false;
    int bar = it->second.held;
    ScrollBarPart* part = StandardBar(hwnd, bar);
    auto point = [&] { return ClientToWindowPoint(hwnd, POINT{MouseX(lp), MouseY(lp)}); };
    auto finish = [&](POINT p) {
        KillTimer(hwnd, ScrollBarPart::kTimerId);
        ScrollBarPart::Action a = part->release(p);
        // Cleared before the capture is released and the codes are sent: a message that comes in
        // during these calls finds no held bar and is not tracked a second time.
        g_standard[hwnd].held = -1;
        if (GetCapture() == hwnd) ReleaseCapture();
        SendStandard(hwnd, bar, a.code, a.pos);
        SendStandard(hwnd, bar, SB_ENDSCROLL, 0);
        // The handlers of the two codes may have destroyed the window.
        if (IsWindow(hwnd)) win::InvalidateNonClient(hwnd);
    };
    switch (msg) {
    case WM_MOUSEMOVE: {
        ScrollBarPart::Action a = part->move(point());
        SendStandard(hwnd, bar, a.code, a.pos);
        win::InvalidateNonClient(hwnd);
        return true;
    }
    case WM_LBUTTONUP: finish(point()); return true;
    case WM_TIMER: {
        // The window's own timers pass through untouched during a press.
        if (wp != ScrollBarPart::kTimerId) return false;
        SetTimer(hwnd, ScrollBarPart::kTimerId, ScrollBarPart::kRepeatMs, nullptr);
        ScrollBarPart::Action a = part->repeat();
        SendStandard(hwnd, bar, a.code, 0);
        win::InvalidateNonClient(hwnd);
        return true;
    }
    case WM_KILLFOCUS:
    case WM_ENABLE: finish(POINT{-10000, -10000}); return false;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    // Further button presses are swallowed while a bar is held.
    case WM_RBUTTONDOWN: return true;
    default: return false;
    }
}

void SyncStandardScrollBar(HWND hwnd, int bar, int minPos, int maxPos, int pos) {
    ScrollBarPart* part = StandardBar(hwnd, bar);
    if (!part) return;
    if (maxPos < minPos) maxPos = minPos;
    pos = pos < minPos ? minPos : (pos > maxPos ? maxPos : pos);
    // Nothing changed, so nothing is repainted; the owner can call this after each update at
    // little cost. No scroll message is sent in either case.
    if (part->minPos == minPos && part->maxPos == maxPos && part->pos == pos) return;
    part->minPos = minPos;
    part->maxPos = maxPos;
    part->pos = pos;
    win::InvalidateNonClient(hwnd);
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    // Only SB_VERT and SB_HORZ on an existing window give a part. Other bar codes go to the window
    // as a request, and a handle that is no window gives 0.
    if (ScrollBarPart* part = StandardBar(hwnd, bar)) {
        int old = part->pos;
        part->pos = pos < part->minPos ? part->minPos : (pos > part->maxPos ? part->maxPos : pos);
        if (redraw) win::InvalidateNonClient(hwnd);
        return old;
    }
    ScrollRequest r{bar, pos, 0, 0, redraw};
    return int(Request(hwnd, kScrollSetPos, &r));
}

int GetScrollPos(HWND hwnd, int bar) {
    if (ScrollBarPart* part = StandardBar(hwnd, bar)) return part->pos;
    ScrollRequest r{bar, 0, 0, 0, FALSE};
    return int(Request(hwnd, kScrollGetPos, &r));
}

void SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    if (ScrollBarPart* part = StandardBar(hwnd, bar)) {
        part->minPos = minPos;
        part->maxPos = maxPos < minPos ? minPos : maxPos;
        // Keeps the position inside the new range: position 30 with a new range 0..20 becomes 20.
        part->pos = part->pos < part->minPos
                        ? part->minPos
                        : (part->pos > part->maxPos ? part->maxPos : part->pos);
        if (redraw) win::InvalidateNonClient(hwnd);
        return;
    }
    ScrollRequest r{bar, 0, minPos, maxPos, redraw};
    Request(hwnd, kScrollSetRange, &r);
}

void GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
    if (ScrollBarPart* part = StandardBar(hwnd, bar)) {
        if (minPos) *minPos = part->minPos;
        if (maxPos) *maxPos = part->maxPos;
        return;
    }
    ScrollRequest r{bar, 0, 0, 0, FALSE};
    // A request that nobody answered leaves 0..0, so the caller's variables are set in any case.
    if (!Request(hwnd, kScrollGetRange, &r)) r.minPos = r.maxPos = 0;
    if (minPos) *minPos = r.minPos;
    if (maxPos) *maxPos = r.maxPos;
}

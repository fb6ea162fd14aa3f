// Painting: update regions (one rectangle per window), which window paints next (WM_PAINT only
// when no other message is pending), BeginPaint/EndPaint with WM_ERASEBKGND, the visible region
// of a window inside its top-level's surface (clipped to its ancestors, without its children and
// the siblings above it), the non-client parts the layer draws (borders, menu bar and scroll bar
// areas through the hooks), and showing the surfaces on the screen.
#include "chrome.h"
#include "core.h"

#include <algorithm>

namespace win {
namespace {

// The answer -1 means h is not in the list; 0 is a valid place, the topmost one.
int IndexIn(const std::vector<HWND>& list, HWND h) {
    auto it = std::find(list.begin(), list.end(), h);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// area is in surface coordinates, while update is kept in client coordinates, hence the shift.
// With the client area at (10, 30), an area of (0, 0, 50, 50) adds (0, 0, 40, 20) to update. An
// invisible window ends the descent, so its children stay unmarked too.
void InvalidateTree(Wnd* w, const RECT& area) {
    if (!(w->style & WS_VISIBLE)) return;
    RECT wr = Intersect(WindowRectInSurface(w), area);
    if (EmptyRect(wr)) return;
    RECT cs = ClientRectInSurface(w);
    RECT cr = Intersect(cs, area);
    if (!EmptyRect(cr)) {
        w->update = Union(w->update, Offset(cr, -cs.left, -cs.top));
        w->erase = true;
    }
    // The borders and bars need paint only when the area reaches past the client part of the
    // window; an area wholly inside the client leaves ncDirty as it was.
    if (EmptyRect(cr) || wr.left < cr.left || wr.top < cr.top || wr.right > cr.right ||
        wr.bottom > cr.bottom) {
        w->ncDirty = true;
    }
    std::vector<HWND> children = w->children;
    for (HWND h : children) {
        if (Wnd* ch = GetWnd(h)) InvalidateTree(ch, area);
    }
}

void MarkWhole(Wnd* w) {
    if (!(w->style & WS_VISIBLE)) return;
    w->update = {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    w->erase = true;
    w->ncDirty = true;
    for (HWND h : w->children) {
        if (Wnd* ch = GetWnd(h)) MarkWhole(ch);
    }
}

// A window is found before its children, so a parent paints first and they draw after it. A window
// that is hidden or has redraw off keeps its whole subtree from being found. A filter that does
// not match still lets the search go on below.
HWND FindIn(Wnd* w, HWND filter) {
    if (!(w->style & WS_VISIBLE) || !w->redraw) return 0;
    if (!EmptyRect(w->update) && (!filter || filter == w->hwnd)) return w->hwnd;
    for (HWND h : w->children) {
        Wnd* ch = GetWnd(h);
        if (!ch) continue;
        if (HWND found = FindIn(ch, filter)) return found;
    }
    return 0;
}

void FrameOwnBorder(HDC hdc, Wnd* w) {
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    RECT r{0, 0, width, height};
    // This test comes first because WS_CAPTION contains the WS_BORDER bit as well as WS_DLGFRAME;
    // the other order would give captioned windows the thin border.
    if (w->style & (WS_DLGFRAME | WS_THICKFRAME)) {
        chrome::Frame(hdc, &r, chrome::Role::DarkShadow);
        chrome::Frame(hdc, &r, chrome::Role::Face);
        chrome::Frame(hdc, &r, chrome::Role::Face);
    } else if (w->style & WS_BORDER) {
        chrome::Frame(hdc, &r, chrome::Role::DarkShadow);
    }
}

void PaintTreeNonClient(Wnd* w) {
    if (!(w->style & WS_VISIBLE) || !w->redraw) return;
    PaintNonClientIfDirty(w);
    std::vector<HWND> children = w->children;
    for (HWND h : children) {
        if (Wnd* ch = GetWnd(h)) PaintTreeNonClient(ch);
    }
}

// Takes a handle, not a pointer, because the WM_PAINT handler may destroy the window; it is looked
// up again before its children are read. The message is sent directly, so it does not wait for the
// queue to empty.
void UpdateTree(HWND hwnd) {
    Wnd* w = GetWnd(hwnd);
    if (!w || !IsReallyVisible(w) || !w->redraw) return;
    PaintNonClientIfDirty(w);
    if (!EmptyRect(w->update)) SendMessage(hwnd, WM_PAINT, 0, 0);
    if (!(w = GetWnd(hwnd))) return;
    std::vector<HWND> children = w->children;
    for (HWND h : children)
        UpdateTree(h);
}

} // namespace

static bool IsTransparentChild(Wnd* w) {
    return w && IsChildStyle(w->style) && GetHooks().transparentChild &&
           GetHooks().transparentChild(w->hwnd);
}

// The part of a child that hides its siblings, in surface coordinates: all of it, unless it is
// one that shows only a part of itself.
static RECT ShownPartInSurface(Wnd* w) {
    RECT whole = WindowRectInSurface(w);
    RECT part;
    if (!IsChildStyle(w->style) || !GetHooks().shownPart || !GetHooks().shownPart(w->hwnd, &part))
        return whole;
    // The hook gives the part relative to the window's own corner: (0, 0, 100, 20) in a window at
    // (40, 60) becomes (40, 60, 140, 80), then is cut to the window.
    return Intersect(Offset(part, whole.left, whole.top), whole);
}

// Climbs from w to its top-level window. At each level the region is clipped to the parent's
// client area and loses what the siblings at that level hide, so a window lying over an ancestor
// also hides w. An invisible window gets an empty region.
Region VisibleRegion(Wnd* w, bool client) {
    Region region;
    Wnd* top = TopLevelOf(w);
    if (!top || !IsReallyVisible(w)) return region;
    region.rects.push_back(client ? ClientRectInSurface(w) : WindowRectInSurface(w));
    region.Intersect({0, 0, top->top->width, top->top->height});
    for (Wnd* a = w; a && IsChildStyle(a->style);) {
        Wnd* p = GetWnd(a->parent);
        if (!p) break;
        region.Intersect(ClientRectInSurface(p));
        int index = IndexIn(p->children, a->hwnd);
        // What of a shows and what of its siblings hides it (see the shownPart hook).
        RECT own = ShownPartInSurface(a);
        // Takes r away except where a itself shows, so that a keeps its own part even when r
        // overlaps it.
        auto subtractOutsideOwn = [&](const RECT& r) {
            Region rest;
            rest.rects.push_back(r);
            rest.Subtract(own);
            for (const RECT& piece : rest.rects)
                region.Subtract(piece);
        };
        // The children list runs from top to bottom: a lower index lies above a.
        for (int i = 0; i < int(p->children.size()); ++i) {
            Wnd* sib = GetWnd(p->children[i]);
            if (i == index || !sib || !(sib->style & WS_VISIBLE) || IsTransparentChild(sib))
                continue;
            if (IsTransparentChild(a)) { // a group box lies under all its siblings
                region.Subtract(WindowRectInSurface(sib));
            } else if (i < index) { // above a
                // The shown part of a sibling above always hides a; the rest of its window gives
                // way to what a shows.
                region.Subtract(ShownPartInSurface(sib));
                subtractOutsideOwn(WindowRectInSurface(sib));
            } else { // under a
                subtractOutsideOwn(ShownPartInSurface(sib));
            }
        }
        a = p;
    }
    // The children of w are cut out by their whole windows, whatever part of themselves they show.
    for (HWND h : w->children) {
        Wnd* ch = GetWnd(h);
        if (ch && (ch->style & WS_VISIBLE)) region.Subtract(WindowRectInSurface(ch));
    }
    return region;
}

void InvalidateSurfaceArea(Wnd* top, const RECT& area) {
    if (top) InvalidateTree(top, area);
}

void InvalidateWholeWindow(Wnd* w) {
    if (w) MarkWhole(w);
}

HWND FindWindowToPaint(HWND filter) {
    Core& c = C();
    std::vector<HWND> tops = c.tops;
    for (HWND h : tops) {
        Wnd* t = GetWnd(h);
        if (!t || !t->top || t->top->iconic) continue;
        if (HWND found = FindIn(t, filter)) return found;
    }
    return 0;
}

// While the window is hidden or has redraw off the flag stays set, so the paint is only put off.
// It is cleared before drawing, so that a hook which marks the window again is not forgotten.
void PaintNonClientIfDirty(Wnd* w) {
    if (!w->ncDirty || !IsReallyVisible(w) || !w->redraw) return;
    w->ncDirty = false;
    HWND hwnd = w->hwnd;
    HDC hdc = GetWindowDC(hwnd);
    if (!hdc) return;
    FrameOwnBorder(hdc, w);
    Hooks& hooks = GetHooks();
    RECT bar = GetMenuBarRect(hwnd);
    if (!EmptyRect(bar)) {
        if (hooks.paintMenuBar) {
            hooks.paintMenuBar(hwnd, hdc, bar);
        } else {
            chrome::Fill(hdc, bar, chrome::Role::Menu);
        }
    }
    RECT vs = GetScrollBarRect(hwnd, SB_VERT), hs = GetScrollBarRect(hwnd, SB_HORZ);
    if (!EmptyRect(vs) || !EmptyRect(hs)) {
        if (hooks.paintScrollBars) {
            hooks.paintScrollBars(hwnd, hdc);
        } else {
            // A system colour index plus one can stand for a brush; the one keeps index 0 from
            // looking like a null handle.
            FillRect(hdc, &vs, static_cast<HBRUSH>(COLOR_SCROLLBAR + 1));
            FillRect(hdc, &hs, static_cast<HBRUSH>(COLOR_SCROLLBAR + 1));
        }
        // The square where the bars meet belongs to neither: it takes its columns from the
        // vertical bar and its rows from the horizontal one.
        if (!EmptyRect(vs) && !EmptyRect(hs)) {
            RECT corner{vs.left, hs.top, vs.right, hs.bottom};
            FillRect(hdc, &corner, static_cast<HBRUSH>(COLOR_BTNFACE + 1));
        }
    }
    ReleaseDC(hwnd, hdc);
}

void PaintAllNonClient() {
    Core& c = C();
    std::vector<HWND> tops = c.tops;
    for (HWND h : tops) {
        if (Wnd* t = GetWnd(h)) PaintTreeNonClient(t);
    }
}

void PresentAll() {
    Core& c = C();
    for (HWND h : c.tops) {
        Wnd* w = GetWnd(h);
        if (!w || !w->top) continue;
        TopLevel& t = *w->top;
        // A surface not yet shown stays dirty, and so is presented once it is.
        if (t.dirty && t.shown && (w->style & WS_VISIBLE)) {
            backend::Present(t.os, t.pixels.data(), t.width, t.height, t.width);
            t.dirty = false;
        }
    }
}

// The DCs stay in the table but lose their surface and clip. The test on top also catches those of
// child windows that draw into this window's surface.
void FreePaintState(HWND hwnd) {
    Core& c = C();
    for (auto& [h, dc] : c.dcs) {
        if (dc->hwnd == hwnd || (dc->top && dc->top->hwnd == hwnd)) {
            dc->top = nullptr;
            dc->clip.rects.clear();
        }
    }
}

// Sets the flag alone: FindIn looks only at update, so this brings no WM_PAINT by itself.
void InvalidateNonClient(HWND hwnd) {
    if (Wnd* w = GetWnd(hwnd)) w->ncDirty = true;
}

bool ReadSurface(HWND hwnd, int* width, int* height, std::vector<uint32_t>* pixels) {
    Wnd* w = GetWnd(hwnd);
    if (!w || !w->top) return false;
    *width = w->top->width;
    *height = w->top->height;
    *pixels = w->top->pixels;
    return true;
}

} // namespace win

using namespace win;

// Without a window, all top-level windows and their visible descendants are marked whole, and rect
// and erase are ignored. With one, only that window is marked, not its children.
void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    Core* c = CoreIfStarted();
    if (!c) return;
    if (!hwnd) {
        for (HWND h : c->tops) {
            if (Wnd* t = GetWnd(h)) MarkWhole(t);
        }
        return;
    }
    Wnd* w = GetWnd(hwnd);
    if (!w || hwnd == c->desktop) return;
    RECT full{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    RECT r = rect ? Intersect(*rect, full) : full;
    if (EmptyRect(r)) return;
    // One rectangle must cover both: (0, 0, 10, 10) and (90, 90, 100, 100) give (0, 0, 100, 100).
    w->update = Union(w->update, r);
    // An erase asked for earlier stays asked for when this call passes FALSE.
    if (erase) w->erase = true;
}

void ValidateRect(HWND hwnd, const RECT* rect) {
    Wnd* w = GetWnd(hwnd);
    if (!w) return;
    if (!rect) {
        w->update = {0, 0, 0, 0};
        w->erase = false;
        return;
    }
    RECT& u = w->update;
    const RECT& r = *rect;
    // What remains must be one rectangle, so r is cut off only where it spans the full width or
    // height and reaches an edge. From (0, 0, 100, 50), validating (0, 0, 100, 20) leaves (0, 20,
    // 100, 50); a corner or a middle strip leaves update unchanged, and too much is repainted
    // rather than too little.
    if (r.left <= u.left && r.right >= u.right) {
        if (r.top <= u.top && r.bottom >= u.bottom)
            u = {0, 0, 0, 0};
        else if (r.top <= u.top && r.bottom > u.top)
            u.top = r.bottom;
        else if (r.bottom >= u.bottom && r.top < u.bottom)
            u.bottom = r.top;
    } else if (r.top <= u.top && r.bottom >= u.bottom) {
        if (r.left <= u.left && r.right > u.left)
            u.left = r.right;
        else if (r.right >= u.right && r.left < u.right)
            u.right = r.left;
    }
    if (EmptyRect(u)) u = {0, 0, 0, 0};
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    Wnd* w = GetWnd(hwnd);
    if (!w || !ps) return 0;
    PaintNonClientIfDirty(w);
    RECT full{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    RECT paint = Intersect(w->update, full);
    bool erase = w->erase;
    // Cleared before the erase message and the caller's drawing, so that anything invalidated
    // meanwhile counts for the next WM_PAINT.
    w->update = {0, 0, 0, 0};
    w->erase = false;
    HDC hdc = CreateDcFor(w, DcArea::Client, DcUse::Paint);
    Core& c = C();
    auto it = c.dcs.find(hdc);
    if (it == c.dcs.end()) return 0;
    Dc* dc = it->second.get();
    // The clip is in surface coordinates and paint in client ones, so the DC's origin is added.
    dc->clip.Intersect(Offset(paint, dc->origin.x, dc->origin.y));
    ps->hdc = hdc;
    ps->rcPaint = paint;
    ps->fErase = FALSE;
    if (erase && !EmptyRect(paint)) {
        // TRUE tells the caller that the handler did not erase and the background is still to be
        // drawn.
        ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, hdc, 0) ? FALSE : TRUE;
    }
    return hdc;
}

void EndPaint(HWND /*hwnd*/, const PAINTSTRUCT* ps) {
    if (ps && ps->hdc) FreeDc(ps->hdc);
}

void UpdateWindow(HWND hwnd) {
    if (!GetWnd(hwnd)) return;
    UpdateTree(hwnd);
    // Shows the result at once, along with any other surface that is dirty.
    PresentAll();
}

// Window classes and windows: registration, creation and destruction, the window record's
// fields (styles, procedure, text, ids), geometry (frames, client areas, positions, Z order),
// showing, hiding, moving, sizing, maximizing and minimizing.
//
// Geometry: a top-level window's rectangle is its outer frame on the screen. Windows with a
// caption (every overlapped window, and popups with WS_CAPTION) get the window manager's frame;
// the layer counts SM_CXFRAME/SM_CYCAPTION for it, so the OS window shows exactly the menu bar
// and the client area. Popups without a caption (menus, drop-down lists) and child windows draw
// their own border inside their rectangle. WS_VSCROLL/WS_HSCROLL take the standard scroll bar
// areas off the client area (the scroll bar code paints and tracks them).
#include "core.h"
#include "dialog.h"
#include "platform/text.h"
#include "resources.h"

#include <algorithm>
#include <cstring>

namespace win {
namespace {

// Keeps window classes and windows as records in the shared Core state and carries out the calls
// made on them. CreateWindow makes a record, gives it a handle and lists it either among the
// top-level windows or among its parent's children; DestroyWindow takes all that back. A change of
// geometry runs through PlaceWindow, which lays out the client area, adjusts the OS window and its
// pixel surface, marks what must be repainted and then sends WM_SIZE and WM_MOVE. A message can
// run code that destroys the very window at hand, so a Wnd pointer may be stale after one: keep
// the HWND and look it up again with GetWnd.
bool SameName(const std::string& a, const char* b) {
    return charset::EqualNoCase(a, b);
}

// The pointer may carry an atom in place of text, so IS_INTRESOURCE is tested before anything
// reads it as a string. Names match without regard to case. The record stays owned by c.classes;
// the pointer holds until UnregisterClass erases the class.
WndClass* FindClass(LPCSTR name) {
    Core& c = C();
    if (!name) return nullptr;
    if (IS_INTRESOURCE(name)) {
        ATOM atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
        for (auto& cls : c.classes) {
            if (cls->atom == atom) return cls.get();
        }
        return nullptr;
    }
    for (auto& cls : c.classes) {
        if (SameName(cls->name, name)) return cls.get();
    }
    return nullptr;
}

// A class atom no registered class has, searched from where the last one was found: an atom
// goes round its range before it comes back, and never to two classes at once. 0 when all are
// taken.
ATOM FreeAtom() {
    Core& c = C();
    const ATOM first = 0xC000, last = 0xFFFF;
    // One try for each of the 16384 values from 0xC000 to 0xFFFF, so the search ends even when all
    // are taken.
    for (int tries = 0; tries <= last - first; ++tries) {
        ATOM atom = c.nextAtom;
        // Steps on whether or not this atom turns out to be free, so the next search starts behind
        // it. The wrap is explicit because 0xFFFF + 1 as an ATOM would be 0, the answer that means
        // failure.
        c.nextAtom = atom == last ? first : static_cast<ATOM>(atom + 1);
        bool taken = std::any_of(c.classes.begin(), c.classes.end(),
                                 [atom](const auto& cls) { return cls->atom == atom; });
        if (!taken) return atom;
    }
    return 0;
}

// The icon the window manager shows for a window with a caption: its class icon; for a window
// whose class has none, its owner's; for an ownerless one, the standard application icon.
void ShowIcon(Wnd* w) {
    // Climbs from the window through its owners and stops at the first class icon that is not 0.
    HICON icon = 0;
    for (Wnd* o = w; o && !icon; o = GetWnd(o->parent))
        icon = o->cls ? o->cls->icon : 0;
    const IconTemplate* art = icon ? FindIconTemplate(icon) : StandardIconTemplate(IDI_APPLICATION);
    // Without usable art the OS window keeps whatever icon it has.
    if (!art || art->width <= 0 || art->height <= 0) return;
    // The sizes task bars, switchers and title bars ask for, each sharp.
    std::vector<backend::IconImage> images;
    for (int size : {16, 32, 48, 64})
        images.push_back({size, IconPixels(*art, size)});
    backend::SetOsWindowIcons(w->top->os, images);
}

// A top-level window whose owner is disabled waits for it: the window manager is told it is
// modal, and told again when the owner is enabled.
void ShowModalState(Wnd* w) {
    // Called when an owned window is created and again from EnableWindow for each window of an
    // owner whose state changed. Without an owner or an OS window there is nothing to tell.
    Wnd* owner = GetWnd(w->parent);
    if (w->top && w->top->os && owner)
        backend::SetOsWindowModal(w->top->os, owner->style & WS_DISABLED);
}

// WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared: a popup with
// WS_BORDER alone is not decorated.
bool IsDecorated(const Wnd* w) {
    if (IsChildStyle(w->style)) return false;
    if (!(w->style & WS_POPUP)) return true; // an overlapped window always has a caption
    return (w->style & WS_CAPTION) == WS_CAPTION;
}

// The width of one side of a decorated window's frame. WS_THICKFRAME is tested first because a
// captioned window also carries the WS_DLGFRAME bit; an overlapped window with neither bit counts
// one pixel.
int FrameWidth(const Wnd* w) {
    if (w->style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
    if (w->style & WS_DLGFRAME) return GetSystemMetrics(SM_CXDLGFRAME);
    return 1;
}

// The border the layer draws itself (children and captionless popups).
int OwnBorder(const Wnd* w) {
    // Tested before WS_BORDER, so a child with the full WS_CAPTION, which holds both bits, gets 3
    // and not 1.
    if (w->style & (WS_DLGFRAME | WS_THICKFRAME)) return 3;
    if (w->style & WS_BORDER) return 1;
    return 0;
}

// Fills in only what the caller left to the layer. Positions cascade: a count of 0 gives (40, 40),
// 1 gives (64, 64), 7 gives (208, 208), and 8 starts over at (40, 40). The count moves on only
// when a position is asked for. The default size is three quarters of the screen each way.
void DefaultPlacement(int* x, int* y, int* cx, int* cy, bool defaultPos, bool defaultSize) {
    Core& c = C();
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    if (defaultPos) {
        int step = (c.defaultPlacement++ % 8) * 24;
        *x = 40 + step;
        *y = 40 + step;
    }
    if (defaultSize) {
        *cx = sw * 3 / 4;
        *cy = sh * 3 / 4;
    }
}

// Takes the handle off the one list that holds it. The style chooses the list, so WS_CHILD must
// stay as it was at creation; SetWindowLong keeps that bit for this reason among others.
void Unlink(Wnd* w) {
    Core& c = C();
    if (IsChildStyle(w->style)) {
        if (Wnd* p = GetWnd(w->parent)) {
            auto& v = p->children;
            v.erase(std::remove(v.begin(), v.end(), w->hwnd), v.end());
        }
    } else {
        c.tops.erase(std::remove(c.tops.begin(), c.tops.end(), w->hwnd), c.tops.end());
    }
}

// Whether inner is outer or a child of it at any depth. The climb ends at the first window that is
// not a child, so a dialog is not within its owner.
bool IsWithin(HWND inner, HWND outer) {
    for (Wnd* w = GetWnd(inner); w; w = IsChildStyle(w->style) ? GetWnd(w->parent) : nullptr) {
        if (w->hwnd == outer) return true;
    }
    return false;
}

// Sets a window's rectangle and does what follows: repaint, OS window, WM_SIZE/WM_MOVE.
void PlaceWindow(Wnd* w, RECT r, bool repaint, WPARAM sizeType) {
    RECT old = w->rect;
    // A negative size becomes an empty rectangle, with the left and top edges kept.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    bool moved = r.left != old.left || r.top != old.top;
    bool sized = (r.right - r.left) != (old.right - old.left) ||
                 (r.bottom - r.top) != (old.bottom - old.top);
    // Nothing is repainted or sent when the rectangle stays the same.
    if (!moved && !sized) return;
    Wnd* top = TopLevelOf(w);
    // Taken before w->rect changes, since it is worked out from that rectangle; afterwards the
    // place the window left could no longer be repainted.
    RECT oldInSurface = WindowRectInSurface(w);
    w->rect = r;
    // Has to come before the OS window is moved: it sets the surfaceOffset used below.
    ComputeClientRect(w);
    if (w->top) {
        TopLevel& t = *w->top;
        // The OS window holds only what lies inside the frame: a decorated window 400 wide with a
        // frame of 4 gets 400 - 2 * 4 = 392. At least one pixel is kept each way, even for an
        // empty rectangle.
        int width = std::max(1, (r.right - r.left) - (IsDecorated(w) ? 2 * FrameWidth(w) : 0));
        int height = std::max(
            1, (r.bottom - r.top) -
                   (IsDecorated(w) ? 2 * FrameWidth(w) + GetSystemMetrics(SM_CYCAPTION) : 0));
        // The OS window's origin lies inside the frame, hence the offset added to the outer
        // corner.
        if (moved)
            backend::MoveOsWindow(t.os, r.left + t.surfaceOffset.x, r.top + t.surfaceOffset.y);
        if (sized) {
            backend::ResizeOsWindow(t.os, width, height);
            ResizeTopLevelSurface(w, width, height);
        }
    } else if (top && IsReallyVisible(w) && repaint) {
        // A child that moved uncovers what lay under it, so both its old place and its new one are
        // repainted. Without the repaint flag only the new place is.
        InvalidateSurfaceArea(top, oldInSurface);
        InvalidateWholeWindow(w);
    } else if (top && IsReallyVisible(w)) {
        InvalidateWholeWindow(w);
    }
    // Last, with rectangle, client area and surface already agreeing, because the handlers may ask
    // for any of them or move the window again. w is not used after it.
    SendSizeAndMove(w, sizeType);
}

// The window's extra bytes (its class's cbWndExtra) at `index`, read or written as a T; false,
// and nothing done, where they do not lie wholly inside them.
template <typename T>
bool ReadExtra(const Wnd* w, int index, T* value) {
    // The negative index is ruled out before the cast, which would turn it into a huge number.
    // With 4 extra bytes a WORD at 2 fits (2 + 2 = 4), while one at 3 does not (3 + 2 = 5).
    if (index < 0 || static_cast<size_t>(index) + sizeof(T) > w->extra.size()) return false;
    // Copied bytewise because the index need not be aligned for a T.
    std::memcpy(value, w->extra.data() + index, sizeof(T));
    return true;
}

template <typename T>
bool WriteExtra(Wnd* w, int index, T value) {
    // The same bounds as in ReadExtra, so whatever can be written can be read back.
    if (index < 0 || static_cast<size_t>(index) + sizeof(T) > w->extra.size()) return false;
    std::memcpy(w->extra.data() + index, &value, sizeof(T));
    return true;
}

} // namespace

// Turns a handle into its record. A nullptr after a message means that the window was destroyed
// meanwhile, which is why callers ask again instead of keeping the pointer.
Wnd* GetWnd(HWND hwnd) {
    return Lookup<Wnd>(hwnd, Kind::Window);
}

// The window whose surface w is drawn on: w itself when it is top-level, otherwise the first
// ancestor that is not a child. It does not go on to an owner. nullptr when the chain of parents
// is broken or the window found has no TopLevel part.
Wnd* TopLevelOf(Wnd* w) {
    while (w && IsChildStyle(w->style))
        w = GetWnd(w->parent);
    return w && w->top ? w : nullptr;
}

HWND GetTopLevelWindow(HWND hwnd) {
    Wnd* w = TopLevelOf(GetWnd(hwnd));
    return w ? w->hwnd : 0;
}

// Works out w->client, relative to the window's own top left corner, by taking off the frame or
// border, then the menu bar, then the scroll bars. A 200 x 100 child with a border of 1 and a
// vertical bar 16 wide gets {1, 1, 183, 99}. It must run again after each change to the rectangle,
// the frame or scroll bar styles, or the menu bar's height.
void ComputeClientRect(Wnd* w) {
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    RECT inner{0, 0, width, height};
    if (w->top) {
        TopLevel& t = *w->top;
        if (IsDecorated(w)) {
            int f = FrameWidth(w), cap = GetSystemMetrics(SM_CYCAPTION);
            // The surface begins below the caption and inside the frame; WindowRectInSurface and
            // the placing of the OS window both rest on this offset.
            t.surfaceOffset = {f, f + cap};
            inner = {f, f + cap, width - f, height - f};
        } else {
            int b = OwnBorder(w);
            t.surfaceOffset = {0, 0};
            inner = {b, b, width - b, height - b};
        }
        // The menu bar is part of the surface, unlike the frame, so it moves the client area but
        // not surfaceOffset.
        inner.top += t.menuBarHeight;
    } else if (w->hwnd != C().desktop) {
        int b = OwnBorder(w);
        inner = {b, b, width - b, height - b};
    }
    // A bar that does not fit is left out whole. GetScrollBarRect finds this out from the client
    // rectangle, so the two tests belong together.
    if ((w->style & WS_VSCROLL) && inner.right - inner.left >= GetSystemMetrics(SM_CXVSCROLL)) {
        inner.right -= GetSystemMetrics(SM_CXVSCROLL);
    }
    if ((w->style & WS_HSCROLL) && inner.bottom - inner.top >= GetSystemMetrics(SM_CYHSCROLL)) {
        inner.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    }
    // Frame and menu bar can be more than a tiny window holds; the client area is then empty, not
    // of negative size.
    if (inner.right < inner.left) inner.right = inner.left;
    if (inner.bottom < inner.top) inner.bottom = inner.top;
    w->client = inner;
}

// The bar's place in window coordinates, just outside the client area's right or bottom edge. With
// both bars present, the square where they would meet belongs to neither.
RECT GetScrollBarRect(HWND hwnd, int bar) {
    Wnd* w = GetWnd(hwnd);
    RECT none{0, 0, 0, 0};
    if (!w) return none;
    const RECT& c = w->client;
    int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    // Where ComputeClientRect found no room for the bar, the client area still reaches the border,
    // so adding the bar's width goes past the window's edge and the answer is an empty rectangle.
    if (bar == SB_VERT && (w->style & WS_VSCROLL) && c.right + cx <= w->rect.right - w->rect.left) {
        return {c.right, c.top, c.right + cx, c.bottom};
    }
    if (bar == SB_HORZ && (w->style & WS_HSCROLL) &&
        c.bottom + cy <= w->rect.bottom - w->rect.top) {
        return {c.left, c.bottom, c.right, c.bottom + cy};
    }
    return none;
}

// The strip right above the client area, in window coordinates; empty for children and for windows
// without a menu bar.
RECT GetMenuBarRect(HWND hwnd) {
    Wnd* w = GetWnd(hwnd);
    if (!w || !w->top || w->top->menuBarHeight <= 0) return {0, 0, 0, 0};
    int left = w->client.left, right = w->client.right;
    // The client area ends left of a vertical scroll bar, but the menu bar runs across above it.
    if (w->style & WS_VSCROLL) right += GetSystemMetrics(SM_CXVSCROLL);
    int bottom = w->client.top;
    return {left, bottom - w->top->menuBarHeight, right, bottom};
}

void SetMenuBarHeight(HWND hwnd, int px) {
    Wnd* w = GetWnd(hwnd);
    if (!w || !w->top) return;
    px = std::max(0, px);
    // An equal height moves nothing, but the bar's contents may be different, so the parts outside
    // the client area are still repainted.
    if (w->top->menuBarHeight == px) {
        InvalidateNonClient(hwnd);
        return;
    }
    w->top->menuBarHeight = px;
    ComputeClientRect(w);
    InvalidateWholeWindow(w);
    // Before the first WM_SIZE nothing is sent from here; CreateWindow sends that one after
    // WM_CREATE, with the client area as it stands by then.
    if (w->sizeSent) SendSizeAndMove(w, w->top->zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED);
}

// The whole window in the coordinates of its top-level window's surface. That surface starts
// inside the frame, so a top-level window's own corner is negative: a frame of 4 and a caption of
// 20 give (-4, -24). A child lies relative to its parent's client area, which ClientRectInSurface
// finds by calling back here for the parent, up to the top.
RECT WindowRectInSurface(Wnd* w) {
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    if (w->top)
        return {-w->top->surfaceOffset.x, -w->top->surfaceOffset.y, width - w->top->surfaceOffset.x,
                height - w->top->surfaceOffset.y};
    Wnd* p = GetWnd(w->parent);
    if (!p || !IsChildStyle(w->style)) return {0, 0, width, height};
    RECT pc = ClientRectInSurface(p);
    return Offset(w->rect, pc.left, pc.top);
}

// w->client counts from the window's corner, so it is moved by where that corner lies. In a parent
// whose client area starts at (0, 18) on the surface, a borderless child at (10, 20) has its
// client area at (10, 38).
RECT ClientRectInSurface(Wnd* w) {
    RECT wr = WindowRectInSurface(w);
    return Offset(w->client, wr.left, wr.top);
}

// A top-level rectangle is already in screen coordinates; a child adds its place to its parent's
// client origin, one level at a time. A missing parent counts as (0, 0).
POINT ClientOriginOnScreen(Wnd* w) {
    if (!IsChildStyle(w->style))
        return {w->rect.left + w->client.left, w->rect.top + w->client.top};
    Wnd* p = GetWnd(w->parent);
    POINT o = p ? ClientOriginOnScreen(p) : POINT{0, 0};
    return {o.x + w->rect.left + w->client.left, o.y + w->rect.top + w->client.top};
}

// Whether the window has anything on the screen to repaint: WS_VISIBLE on it and on each ancestor,
// and a top-level window that is not minimized. IsWindowVisible leaves out the last condition.
bool IsReallyVisible(Wnd* w) {
    for (; w; w = IsChildStyle(w->style) ? GetWnd(w->parent) : nullptr) {
        if (!(w->style & WS_VISIBLE)) return false;
        if (!IsChildStyle(w->style)) return w->top && !w->top->iconic;
    }
    return false;
}

// Sends WM_SIZE and WM_MOVE when the client area differs from what the window was last told. A
// child's position is given relative to its parent's client area, a top-level window's in screen
// coordinates.
void SendSizeAndMove(Wnd* w, WPARAM sizeType) {
    HWND h = w->hwnd;
    int cw = w->client.right - w->client.left, ch = w->client.bottom - w->client.top;
    POINT origin = IsChildStyle(w->style)
                       ? POINT{w->rect.left + w->client.left, w->rect.top + w->client.top}
                       : ClientOriginOnScreen(w);
    bool first = !w->sizeSent;
    // Set before sending, as the sizes below are, so that a handler which moves or sizes the
    // window does not count as the first time again and the inner call compares with the newest
    // values.
    w->sizeSent = true;
    // An unchanged size is still reported for any sizeType other than SIZE_RESTORED, because the
    // state itself is the news.
    if (first || cw != w->sentWidth || ch != w->sentHeight || sizeType != SIZE_RESTORED) {
        w->sentWidth = cw;
        w->sentHeight = ch;
        SendMessage(h, WM_SIZE, sizeType, MAKELPARAM(cw, ch));
    }
    // The WM_SIZE handler may have destroyed the window.
    w = GetWnd(h);
    if (!w) return;
    if (first || origin.x != w->sentOrigin.x || origin.y != w->sentOrigin.y) {
        w->sentOrigin = origin;
        SendMessage(h, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    }
}

// Gives the window a pixel buffer of the new size and keeps the part of the picture that both
// sizes share. The rest starts in the window colour until it is painted.
void ResizeTopLevelSurface(Wnd* w, int width, int height) {
    TopLevel& t = *w->top;
    if (t.width == width && t.height == height && !t.pixels.empty()) return;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height,
                                 ToRgb(GetSysColor(COLOR_WINDOW)));
    // Copied row by row, since rows differ in length between the buffers: from 100 x 50 to 120 x
    // 40, the first 40 rows of 100 pixels each are kept. A new window has no old rows to copy.
    for (int y = 0; y < std::min(height, t.height); ++y) {
        std::copy_n(t.pixels.begin() + static_cast<size_t>(y) * t.width, std::min(width, t.width),
                    pixels.begin() + static_cast<size_t>(y) * width);
    }
    int oldW = t.width, oldH = t.height;
    t.pixels.swap(pixels);
    t.width = width;
    t.height = height;
    t.dirty = true;
    UINT cs = w->cls ? w->cls->style : 0;
    // The kept picture is not enough when the class asks for a full repaint on that axis, when a
    // captionless window draws its border along edges that have moved, or when a menu bar is laid
    // out across the width.
    bool whole = ((cs & CS_HREDRAW) && width != oldW) || ((cs & CS_VREDRAW) && height != oldH) ||
                 !IsDecorated(w) || t.menuBarHeight > 0;
    if (whole || oldW == 0) {
        InvalidateWholeWindow(w);
    } else {
        // Only what has come into view, and the frame parts that moved.
        if (width > oldW) InvalidateSurfaceArea(w, {oldW - 2, 0, width, height});
        // Starts two pixels above the old bottom edge, so what was painted along that edge is
        // painted again as well.
        if (height > oldH) InvalidateSurfaceArea(w, {0, oldH - 2, width, height});
        InvalidateNonClient(w->hwnd);
    }
}

// Finds the window to activate when `leaving` is hidden or destroyed. Its owner comes first, if
// visible and enabled, so closing a dialog leads back to the window that opened it; otherwise the
// newest usable top-level window is taken.
void ActivateOtherWindow(HWND leaving) {
    Core& c = C();
    Wnd* w = GetWnd(leaving);
    HWND next = 0;
    if (w && w->parent && !IsChildStyle(w->style)) {
        Wnd* owner = GetWnd(w->parent);
        if (owner && !owner->destroying && (owner->style & WS_VISIBLE) &&
            !(owner->style & WS_DISABLED)) {
            next = owner->hwnd;
        }
    }
    for (auto it = c.tops.rbegin(); !next && it != c.tops.rend(); ++it) {
        Wnd* t = GetWnd(*it);
        // Popups without a caption, such as menus and drop-down lists, are passed over.
        if (t && t->hwnd != leaving && !t->destroying && (t->style & WS_VISIBLE) &&
            !(t->style & WS_DISABLED) && !(t->style & WS_POPUP && !(t->style & WS_CAPTION))) {
            next = t->hwnd;
        }
    }
    // If another window is active already, nothing changes.
    if (c.active == leaving) {
        if (next) {
            SetActiveWindow(next);
        } else {
            // With no window left to take over, the active window is cleared, and the focus too if
            // it lies inside the leaving window.
            c.active = 0;
            if (c.focus && IsWithin(c.focus, leaving)) c.focus = 0;
        }
    }
}

} // namespace win

using namespace win;

// ------------------------------------------------------------------ classes

ATOM RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
    EnsureStarted(); // a class needs no display
    // An atom cannot serve as a new name, and a name already registered is refused, also when it
    // differs only in case.
    if (IS_INTRESOURCE(wc->lpszClassName) || FindClass(wc->lpszClassName)) return 0;
    Core& c = C();
    auto cls = std::make_unique<WndClass>();
    cls->name = wc->lpszClassName;
    cls->style = wc->style;
    cls->proc = wc->lpfnWndProc;
    cls->clsExtra = wc->cbClsExtra;
    // CreateWindow casts this to size_t to size the extra bytes, where a negative count would
    // become enormous.
    cls->wndExtra = std::max(0, wc->cbWndExtra);
    cls->instance = wc->hInstance;
    cls->icon = wc->hIcon;
    cls->cursor = wc->hCursor;
    cls->background = wc->hbrBackground;
    // A menu given by number is kept as text, 5 as "#5", so that one string field holds both
    // kinds.
    if (LPCSTR menu = wc->lpszMenuName; menu && IS_INTRESOURCE(menu)) {
        cls->menuName = "#" + std::to_string(reinterpret_cast<uintptr_t>(menu));
    } else if (menu) {
        cls->menuName = menu;
    }
    // Asked for last, so a refused registration uses up no atom.
    ATOM atom = FreeAtom();
    if (!atom) return 0; // every atom is a registered class's
    cls->atom = atom;
    c.classes.push_back(std::move(cls));
    return atom;
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE /*instance*/) {
    // Does not start the layer: before the start there is no class to remove.
    if (!IsStarted()) return FALSE;
    WndClass* cls = FindClass(className);
    if (!cls) return FALSE;
    Core& c = C();
    // Each window points at its class record, so the class has to outlive its last window.
    for (auto& [h, w] : c.windows) {
        if (w->cls == cls) return FALSE;
    }
    c.classes.erase(std::remove_if(c.classes.begin(), c.classes.end(),
                                   [cls](const auto& p) { return p.get() == cls; }),
                    c.classes.end());
    return TRUE;
}

// Fills *wc from the class record and leaves it untouched when the class is not found. Both name
// pointers lead into the record's own strings and hold only while the class stays registered; a
// menu registered by number comes back as text such as "#5".
BOOL GetClassInfo(HINSTANCE /*instance*/, LPCSTR className, WNDCLASS* wc) {
    if (!wc) return FALSE;
    EnsureStarted(); // nor does asking about one
    WndClass* cls = FindClass(className);
    if (!cls) return FALSE;
    wc->style = cls->style;
    wc->lpfnWndProc = cls->proc;
    wc->cbClsExtra = cls->clsExtra;
    wc->cbWndExtra = cls->wndExtra;
    wc->hInstance = cls->instance;
    wc->hIcon = cls->icon;
    wc->hCursor = cls->cursor;
    wc->hbrBackground = cls->background;
    wc->lpszMenuName = cls->menuName.empty() ? nullptr : cls->menuName.c_str();
    wc->lpszClassName = cls->name.c_str();
    return TRUE;
}

// ------------------------------------------------------------------ creation and destruction

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                  LPVOID createParams) {
    if (!EnsureStarted()) return 0;
    Core& c = C();
    WndClass* cls = FindClass(className);
    if (!cls) return 0;
    // Naming the desktop as parent means having none, so a child style with it fails below.
    if (parent == c.desktop) parent = 0;
    Wnd* parentWnd = nullptr;
    if (parent) {
        parentWnd = GetWnd(parent);
        // A parent being destroyed is already working through its children and takes no new ones.
        if (!parentWnd || parentWnd->destroying) return 0;
    }
    bool child = IsChildStyle(style);
    if (child && !parentWnd) return 0;
    if (!child && parentWnd) {
        parentWnd = TopLevelOf(parentWnd); // an owner is always a top-level window
        parent = parentWnd ? parentWnd->hwnd : 0;
    }

    auto rec = std::make_unique<Wnd>();
    Wnd* w = rec.get();
    w->cls = cls;
    w->proc = cls->proc;
    // WS_VISIBLE is held back until ShowWindow at the end, so the window counts as hidden while
    // its creation messages run, and ShowWindow sees a real change.
    w->style = style & ~WS_VISIBLE;
    w->parent = parent;
    w->instance = instance;
    w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
    if (child) {
        // For a child this argument is its id, not a menu, and only the low 16 bits are kept.
        w->id = static_cast<WORD>(menuOrId);
        // CW_USEDEFAULT in x decides for y too, and in width for height. A child has no default
        // placement and gets zeros.
        if (x == CW_USEDEFAULT) x = y = 0;
        if (width == CW_USEDEFAULT) width = height = 0;
    } else {
        bool defPos = x == CW_USEDEFAULT, defSize = width == CW_USEDEFAULT;
        DefaultPlacement(&x, &y, &width, &height, defPos, defSize);
        w->top = std::make_unique<TopLevel>();
    }
    w->rect = {x, y, x + std::max(0, width), y + std::max(0, height)};
    // The record is still owned by rec here, so returning without a handle frees it. From the next
    // lines on c.windows owns it, and only DestroyWindow may take it away.
    w->hwnd = AllocHandle(Kind::Window, w);
    if (!w->hwnd) return 0;
    HWND hwnd = w->hwnd;
    c.windows[hwnd] = std::move(rec);
    // Sets the surfaceOffset that the OS window's position is computed from.
    ComputeClientRect(w);

    if (w->top) {
        TopLevel& t = *w->top;
        backend::WindowOptions o;
        o.decorated = IsDecorated(w);
        o.popup = (style & WS_POPUP) && !o.decorated;
        o.resizable = (style & WS_THICKFRAME) != 0;
        int f = o.decorated ? FrameWidth(w) : 0;
        int cap = o.decorated ? GetSystemMetrics(SM_CYCAPTION) : 0;
        o.x = w->rect.left + t.surfaceOffset.x;
        o.y = w->rect.top + t.surfaceOffset.y;
        o.width = std::max(1, width - 2 * f);
        o.height = std::max(1, height - 2 * f - cap);
        o.title = windowName ? windowName : "";
        // Only a decorated window is tied to its owner for the window manager; menus and drop-down
        // lists stay without one.
        if (parentWnd && parentWnd->top && o.decorated) o.owner = parentWnd->top->os;
        // Dialogs and message boxes (a dialog frame, or kept above an owner) are the window
        // manager's dialogs; a window of its own, even one made from a dialog template without
        // a dialog frame, is a main window and keeps the normal kind.
        o.dialog = o.decorated && (o.owner != 0 || (style & DS_MODALFRAME) != 0);
        t.os = backend::CreateOsWindow(o);
        if (o.decorated) ShowIcon(w);
        if (o.owner) ShowModalState(w);
        ResizeTopLevelSurface(w, o.width, o.height);
        // Listed before the OS window is checked, so that DestroyWindow can undo a failed creation
        // by its normal path.
        c.tops.push_back(hwnd);
        if (!t.os) { // no display: a top-level window without an OS window is not created
            DestroyWindow(hwnd);
            return 0;
        }
    } else {
        parentWnd->children.push_back(hwnd); // new children go to the bottom of the Z order
    }

    // Position and size have their defaults filled in, while the style is the one asked for, with
    // WS_VISIBLE still in it. The structure lives on this stack frame, so handlers may use the
    // pointer only during WM_NCCREATE and WM_CREATE.
    CREATESTRUCT cs{};
    cs.lpCreateParams = createParams;
    cs.hInstance = instance;
    cs.hMenu = menuOrId;
    cs.hwndParent = parent;
    cs.cy = height;
    cs.cx = width;
    cs.y = y;
    cs.x = x;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    // A zero answer refuses the window. DestroyWindow runs here even so, because the handle and
    // the lists already hold it.
    if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(hwnd);
        return 0;
    }
    if (!(w = GetWnd(hwnd))) return 0;
    // Only top-level windows pass through the hook, after WM_NCCREATE and before WM_CREATE. The
    // class goes along with the menu argument.
    if (w->top && GetHooks().attachMenu) GetHooks().attachMenu(hwnd, child ? 0 : menuOrId, cls);
    if (!(w = GetWnd(hwnd))) return 0;
    // Here -1 refuses, and 0 lets the creation go on, unlike the answer to WM_NCCREATE.
    if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return 0;
    }
    if (!(w = GetWnd(hwnd)) || w->destroying) return 0;
    // Reports size and position even for a window that stays hidden, so its procedure can lay out
    // its contents before the first show.
    SendSizeAndMove(w, SIZE_RESTORED);
    if (!(w = GetWnd(hwnd))) return 0;
    // With both bits set, WS_MAXIMIZE wins over WS_MINIMIZE.
    if (style & WS_VISIBLE) {
        ShowWindow(hwnd, (style & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
                         : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                                 : SW_SHOW);
    }
    // Showing sends messages too, and a handler may have destroyed the window by now.
    return GetWnd(hwnd) ? hwnd : 0;
}

BOOL DestroyWindow(HWND hwnd) {
    Core* core = CoreIfStarted();
    if (!core) return FALSE;
    Core& c = *core;
    Wnd* w = GetWnd(hwnd);
    if (!w || hwnd == c.desktop) return FALSE;
    // A handler that calls DestroyWindow again while the window is going down gets TRUE, and the
    // work under way goes on undisturbed.
    if (w->destroying) return TRUE;
    w->destroying = true;

    // Owned windows go first (dialogs and popups of this window).
    if (!IsChildStyle(w->style)) {
        // The handles are copied first because each DestroyWindow below removes entries from
        // c.tops. They go in reverse order, the newest first.
        std::vector<HWND> owned;
        for (HWND t : c.tops) {
            Wnd* o = GetWnd(t);
            if (o && o->parent == hwnd) owned.push_back(t);
        }
        for (auto it = owned.rbegin(); it != owned.rend(); ++it)
            DestroyWindow(*it);
        if (!(w = GetWnd(hwnd))) return TRUE;
    }

    // Off the screen.
    if (w->style & WS_VISIBLE) {
        Wnd* top = TopLevelOf(w);
        // The place is noted while the window is still linked to its parent, so that what it
        // covered can be repainted.
        RECT area = WindowRectInSurface(w);
        w->style &= ~WS_VISIBLE;
        if (w->top) {
            backend::ShowOsWindow(w->top->os, false);
        } else if (top) {
            InvalidateSurfaceArea(top, area);
        }
    }
    if (c.capture && IsWithin(c.capture, hwnd)) ReleaseCaptureOf(c.capture);
    // The focus moves on while the record still exists. A child hands it to its parent, unless
    // that is being destroyed as well; otherwise no window has it.
    if (c.focus && IsWithin(c.focus, hwnd)) {
        Wnd* p = IsChildStyle(w->style) ? GetWnd(w->parent) : nullptr;
        if (p && !p->destroying) {
            SetFocus(p->hwnd);
        } else {
            SetFocus(0);
        }
    }
    if (!(w = GetWnd(hwnd))) return TRUE;
    if (c.active == hwnd) ActivateOtherWindow(hwnd);

    // As on the platform: the window hears WM_DESTROY while its children still exist, then the
    // children are destroyed (each with its WM_DESTROY), then the window's WM_NCDESTROY.
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    if (!(w = GetWnd(hwnd))) return TRUE;
    // The list is read afresh each round, since handlers may remove children of their own accord.
    while (!w->children.empty()) {
        HWND ch = w->children.front();
        DestroyWindow(ch);
        if (!(w = GetWnd(hwnd))) return TRUE;
        // A child that was already being destroyed returns at once and stays in the list. Taking
        // it off here keeps the loop from running forever.
        if (!w->children.empty() && w->children.front() == ch)
            w->children.erase(w->children.begin());
    }
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    if (!(w = GetWnd(hwnd))) return TRUE;
    // The handle still resolves while these run; it is freed only further down.
    for (auto fn : GetHooks().windowDestroyed)
        fn(hwnd);
    // Handlers of the messages above may have given the window the focus or made it active again,
    // so the shared state is cleared once more before the handle goes.
    if (c.focus == hwnd) c.focus = 0;
    if (c.active == hwnd) c.active = 0;
    if (c.mouseOver == hwnd) c.mouseOver = 0;
    if (c.lastClick.hwnd == hwnd) c.lastClick.hwnd = 0;
    DropTimersOf(hwnd);
    FreePaintState(hwnd);
    // Needs the record's style and parent, so it comes before the handle is freed and before the
    // erase, which deletes the record and its TopLevel.
    Unlink(w);
    if (w->top && w->top->os) backend::DestroyOsWindow(w->top->os);
    FreeHandle(hwnd);
    c.windows.erase(hwnd);
    return TRUE;
}

// ------------------------------------------------------------------ the record's fields

LONG_PTR GetWindowLong(HWND hwnd, int index) {
    // The named indexes reach fields of the record; any other index is a byte offset into the
    // extra bytes. An unknown window or an offset out of bounds gives 0, which a stored 0 gives as
    // well.
    Wnd* w = GetWnd(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_USERDATA: return w->userData;
    case GWW_ID:
    case GWW_HWNDPARENT:
    case GWW_HINSTANCE: return GetWindowWord(hwnd, index);
    default: {
        LONG v;
        return ReadExtra(w, index, &v) ? v : 0;
    }
    }
}

LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value) {
    Wnd* w = GetWnd(hwnd);
    if (!w) return 0;
    LONG_PTR old = GetWindowLong(hwnd, index);
    switch (index) {
    case GWL_WNDPROC:
        // A null procedure is ignored, since messages need one to go to; the old one is still
        // returned.
        if (value) w->proc = reinterpret_cast<WindowProcPtr>(value);
        break;
    case GWL_STYLE: {
        // These two bits decide which list holds the window and whether it has a TopLevel part,
        // both settled at creation, so they cannot be changed here.
        DWORD keep = w->style & (WS_CHILD | WS_POPUP);
        DWORD style = (static_cast<DWORD>(value) & ~(WS_CHILD | WS_POPUP)) | keep;
        // The XOR leaves the bits that differ; only those that move the client area call for a new
        // layout.
        bool frameChange = (style ^ w->style) &
                           (WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_DLGFRAME | WS_THICKFRAME);
        w->style = style;
        if (frameChange) {
            ComputeClientRect(w);
            if (IsReallyVisible(w)) InvalidateWholeWindow(w);
            // Sends WM_SIZE only if the client area really changed size, and nothing before the
            // window's first WM_SIZE.
            if (w->sizeSent) SendSizeAndMove(w, SIZE_RESTORED);
        }
        break;
    }
    case GWL_USERDATA: w->userData = value; break;
    case GWW_ID:
    case GWW_HWNDPARENT:
    case GWW_HINSTANCE: SetWindowWord(hwnd, index, static_cast<WORD>(value)); break;
    default:
        // An offset outside the extra bytes writes nothing and answers 0.
        if (!WriteExtra(w, index, static_cast<LONG>(value))) return 0;
    }
    return old;
}

WORD GetWindowWord(HWND hwnd, int index) {
    Wnd* w = GetWnd(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWW_ID: return w->id;
    case GWW_HWNDPARENT: return w->parent;
    case GWW_HINSTANCE: return w->instance;
    default: {
        WORD v;
        return ReadExtra(w, index, &v) ? v : 0;
    }
    }
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
    Wnd* w = GetWnd(hwnd);
    if (!w) return 0;
    // Read before the switch overwrites it, as it is the return value.
    WORD old = GetWindowWord(hwnd, index);
    switch (index) {
    case GWW_ID: w->id = value; break;
    case GWW_HINSTANCE: w->instance = value; break;
    case GWW_HWNDPARENT:
        // A child's parent stays as it is, because the parent's list of children would not follow.
        // An owner is held only in this field, so it can simply be replaced.
        if (!IsChildStyle(w->style)) w->parent = value;
        break;
    default:
        if (!WriteExtra(w, index, value)) return 0;
    }
    return old;
}

// Answers 0 for a top-level window, even if an id was stored in it through GWW_ID.
int GetDlgCtrlID(HWND hwnd) {
    Wnd* w = GetWnd(hwnd);
    return w && IsChildStyle(w->style) ? w->id : 0;
}

// For a top-level window this is its owner, or 0 without one, since both links share a field.
HWND GetParent(HWND hwnd) {
    Wnd* w = GetWnd(hwnd);
    return w ? w->parent : 0;
}

// Looks at direct children only, from the top of the Z order down, and the first match wins when
// ids repeat. Ids are compared as 16 bits, so -1 finds a child whose id is 0xFFFF.
HWND GetDlgItem(HWND dialog, int id) {
    Wnd* w = GetWnd(dialog);
    if (!w) return 0;
    for (HWND ch : w->children) {
        Wnd* cw = GetWnd(ch);
        if (cw && cw->id == static_cast<WORD>(id)) return ch;
    }
    return 0;
}

BOOL IsWindow(HWND hwnd) {
    return GetWnd(hwnd) != nullptr;
}

// True at any depth below parent. IsWithin counts a window as within itself, hence the separate
// test for equal handles.
BOOL IsChild(HWND parent, HWND hwnd) {
    Wnd* w = GetWnd(hwnd);
    if (!w || !GetWnd(parent) || parent == hwnd) return FALSE;
    return IsWithin(hwnd, parent) ? TRUE : FALSE;
}

// Goes by WS_VISIBLE on the window and its ancestors, so a minimized window still counts as
// visible.
BOOL IsWindowVisible(HWND hwnd) {
    Wnd* w = GetWnd(hwnd);
    if (!w) return FALSE;
    for (; w; w = IsChildStyle(w->style) ? GetWnd(w->parent) : nullptr) {
        if (!(w->style & WS_VISIBLE)) return FALSE;
    }
    return TRUE;
}

// Only the window's own bit counts; a child of a disabled window still answers that it is enabled.
BOOL IsWindowEnabled(HWND hwnd) {
    Wnd* w = GetWnd(hwnd);
    return w && !(w->style & WS_DISABLED);
}

// Returns whether the window was disabled before the call. A call that changes nothing sends no
// WM_ENABLE and repaints nothing.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Wnd* w = GetWnd(hwnd);
    if (!w) return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable && wasDisabled) {
        w->style &= ~WS_DISABLED;
    } else if (!enable && !wasDisabled) {
        w->style |= WS_DISABLED;
        Core& c = C();
        // A disabled window may keep neither the mouse nor the keyboard, and this holds for the
        // children inside it too.
        if (c.capture && IsWithin(c.capture, hwnd)) ReleaseCaptureOf(c.capture);
        if (c.focus && IsWithin(c.focus, hwnd)) SetFocus(0);
    } else {
        return wasDisabled;
    }
    if (w->top) {
        for (HWND h : C().tops)
            if (Wnd* owned = GetWnd(h); owned && owned->parent == hwnd) ShowModalState(owned);
    }
    if (!(w = GetWnd(hwnd))) return wasDisabled;
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    if ((w = GetWnd(hwnd)) && IsReallyVisible(w)) InvalidateWholeWindow(w);
    return wasDisabled;
}

// Goes through WM_SETTEXT, so a control's own procedure can react to the new text. Null becomes an
// empty string.
void SetWindowText(HWND hwnd, LPCSTR text) {
    if (GetWnd(hwnd)) SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // Emptied first, so the caller has a valid string even when the window does not exist.
    buffer[0] = 0;
    if (!GetWnd(hwnd)) return 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT,
                                        static_cast<WPARAM>(std::min(size, 0xFFFF)),
                                        reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
    if (!GetWnd(hwnd)) return 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// ------------------------------------------------------------------ showing, moving, sizing

BOOL ShowWindow(HWND hwnd, int cmd) {
    Wnd* w = GetWnd(hwnd);
    Core* core = CoreIfStarted();
    if (!w || !core || hwnd == core->desktop) return FALSE;
    Core& c = *core;
    BOOL wasVisible = (w->style & WS_VISIBLE) != 0;
    if (cmd == SW_HIDE) {
        // Hiding a hidden window sends nothing.
        if (!wasVisible) return FALSE;
        SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
        if (!(w = GetWnd(hwnd))) return TRUE;
        Wnd* top = TopLevelOf(w);
        // Noted before the bit is cleared, so that the parent can repaint the place a child
        // leaves.
        RECT area = WindowRectInSurface(w);
        w->style &= ~WS_VISIBLE;
        if (c.focus && IsWithin(c.focus, hwnd)) {
            Wnd* p = IsChildStyle(w->style) ? GetWnd(w->parent) : nullptr;
            SetFocus(p ? p->hwnd : 0);
        }
        if (!(w = GetWnd(hwnd))) return TRUE;
        if (w->top) {
            backend::ShowOsWindow(w->top->os, false);
            w->top->shown = false;
            if (c.active == hwnd) ActivateOtherWindow(hwnd);
        } else if (top) {
            InvalidateSurfaceArea(top, area);
        }
        return TRUE;
    }
    if (!wasVisible) {
        // Sent before the bit is set: the handler still finds the window hidden.
        SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
        if (!(w = GetWnd(hwnd))) return FALSE;
        w->style |= WS_VISIBLE;
    }
    // A window shown from within its own WM_CREATE has not heard its size yet and must have it
    // before it paints.
    if (!w->sizeSent) SendSizeAndMove(w, SIZE_RESTORED);
    if (!(w = GetWnd(hwnd))) return wasVisible;
    if (!w->top) {
        if (!wasVisible && IsReallyVisible(w)) InvalidateWholeWindow(w);
        return wasVisible;
    }
    TopLevel& t = *w->top;
    // These commands show or minimize the window without raising or activating it.
    bool activate = cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWNA && cmd != SW_SHOWMINNOACTIVE &&
                    cmd != SW_MINIMIZE;
    // Kept apart from WS_VISIBLE, which SetWindowLong can change without touching the OS window.
    if (!t.shown) {
        backend::ShowOsWindow(t.os, true);
        t.shown = true;
        InvalidateWholeWindow(w);
    }
    switch (cmd) {
    case SW_SHOWMAXIMIZED: {
        if (t.iconic) {
            t.iconic = false;
            backend::RestoreOsWindow(t.os);
        }
        if (!t.zoomed) {
            // Saved only on the way from normal to maximized, so maximizing twice does not lose
            // the rectangle to restore to.
            t.normalRect = w->rect;
            t.zoomed = true;
            // The layer sizes the window to the screen itself (there may be no window manager),
            // then asks the window manager for its own maximized state.
            int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
            // The frame hangs over the screen's edges. With a screen 1024 wide and a frame of 4,
            // the rectangle runs from -4 to 1028, and taking off both sides leaves an OS window of
            // exactly 1024.
            int f = FrameWidth(w);
            PlaceWindow(w, {-f, -f, sw + f, sh + f}, true, SIZE_MAXIMIZED);
            backend::MaximizeOsWindow(t.os);
        }
        break;
    }
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        if (!t.iconic) {
            t.iconic = true;
            backend::MinimizeOsWindow(t.os);
            // Carries the last client size reported. It bypasses SendSizeAndMove, so the
            // remembered size and position stay those of the open window.
            SendMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(w->sentWidth, w->sentHeight));
        }
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        if (t.iconic) {
            t.iconic = false;
            backend::RestoreOsWindow(t.os);
            InvalidateWholeWindow(w);
            // Restoring a minimized window brings back the state it had before, maximized or
            // normal; a maximized one takes a second restore to reach its normal rectangle.
            if (!t.zoomed)
                SendSizeAndMove(w, SIZE_RESTORED);
            else
                SendMessage(hwnd, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(w->sentWidth, w->sentHeight));
        } else if (t.zoomed) {
            t.zoomed = false;
            backend::RestoreOsWindow(t.os);
            PlaceWindow(w, t.normalRect, true, SIZE_RESTORED);
        }
        break;
    default: break;
    }
    // The switch may have sent WM_SIZE or WM_MOVE, so the record is looked up again before it is
    // used.
    if (!(w = GetWnd(hwnd))) return wasVisible;
    if (activate && !(w->style & WS_DISABLED)) {
        backend::RaiseOsWindow(w->top->os);
        SetActiveWindow(hwnd);
    }
    return wasVisible;
}

void MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    Wnd* w = GetWnd(hwnd);
    if (!w || hwnd == C().desktop) return;
    // Giving a maximized window an explicit place ends that state; its saved normal rectangle is
    // not used here.
    if (w->top && w->top->zoomed) {
        w->top->zoomed = false;
        backend::RestoreOsWindow(w->top->os);
    }
    PlaceWindow(w, {x, y, x + width, y + height}, repaint, SIZE_RESTORED);
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Wnd* w = GetWnd(hwnd);
    if (!w || hwnd == C().desktop) return FALSE;
    if (!(flags & SWP_NOZORDER)) {
        // A child's order is kept in its parent's list, a top-level window's in c.tops. The two
        // run in opposite directions: a child at the front is on top, a top-level window at the
        // back is.
        auto& list = IsChildStyle(w->style) ? GetWnd(w->parent)->children : C().tops;
        auto it = std::find(list.begin(), list.end(), hwnd);
        if (it != list.end()) {
            list.erase(it);
            Wnd* after = insertAfter == HWND_TOP ? nullptr : GetWnd(insertAfter);
            auto pos = after ? std::find(list.begin(), list.end(), insertAfter) : list.end();
            if (IsChildStyle(w->style)) {
                // children: first is on top
                list.insert(pos == list.end() ? list.begin() : pos + 1, hwnd);
            } else {
                list.push_back(hwnd);
                if (w->top && (w->style & WS_VISIBLE)) backend::RaiseOsWindow(w->top->os);
            }
            // Whatever overlaps it may now lie above or below it: repaint the whole place.
            if (IsReallyVisible(w) && IsChildStyle(w->style)) {
                InvalidateSurfaceArea(TopLevelOf(w), WindowRectInSurface(w));
            }
        }
    }
    // Starts from the present rectangle, so what SWP_NOMOVE or SWP_NOSIZE excludes keeps its
    // value. The move comes first, because the size is then counted from the new corner.
    RECT r = w->rect;
    if (!(flags & SWP_NOMOVE)) r = Offset(r, x - r.left, y - r.top);
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + cx;
        r.bottom = r.top + cy;
    }
    // Placed before it is shown, so a hidden window appears in its new place at once.
    PlaceWindow(w, r, !(flags & SWP_NOREDRAW), SIZE_RESTORED);
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    return TRUE;
}

// The client area in its own coordinates, so left and top are 0 and right and bottom are its size.
// An unknown window gives all zeros.
void GetClientRect(HWND hwnd, RECT* rect) {
    if (!rect) return;
    *rect = {0, 0, 0, 0};
    Wnd* w = GetWnd(hwnd);
    if (!w) return;
    rect->right = w->client.right - w->client.left;
    rect->bottom = w->client.bottom - w->client.top;
}

// Grows a client rectangle into the rectangle of a top-level window of that style round it (the
// frame, the caption and, with menu, a menu bar of one line), worked out by the rules a window
// is laid out by, without making one.
void AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) {
    if (!rect || !EnsureStarted()) return;
    // A record without a handle, laid out by ComputeClientRect and dropped on return. Its TopLevel
    // part makes the layout treat it as a top-level window.
    Wnd probe;
    // Scroll bars are left out, so they add nothing to the rectangle.
    probe.style = style & ~DWORD(WS_VISIBLE | WS_VSCROLL | WS_HSCROLL);
    probe.top = std::make_unique<TopLevel>();
    probe.top->menuBarHeight = menu ? GetSystemMetrics(SM_CYMENU) : 0;
    // Large enough that nothing is clamped, so the gaps between it and the client area are the
    // pure thicknesses. With a frame of 4 and a caption of 20 and no menu, the client area is {4,
    // 24, 996, 996}: left and top move out by 4 and 24, right and bottom by 1000 - 996 = 4.
    probe.rect = {0, 0, 1000, 1000};
    ComputeClientRect(&probe);
    rect->left -= probe.client.left;
    rect->top -= probe.client.top;
    rect->right += 1000 - probe.client.right;
    rect->bottom += 1000 - probe.client.bottom;
}

void GetWindowRect(HWND hwnd, RECT* rect) {
    if (!rect) return;
    *rect = {0, 0, 0, 0};
    Wnd* w = GetWnd(hwnd);
    if (!w) return;
    if (!IsChildStyle(w->style)) {
        *rect = w->rect;
        return;
    }
    // A child's rectangle is stored relative to its parent's client area and is moved onto the
    // screen here.
    Wnd* p = GetWnd(w->parent);
    POINT o = p ? ClientOriginOnScreen(p) : POINT{0, 0};
    *rect = Offset(w->rect, o.x, o.y);
}

// A maximized window that is then minimized answers FALSE, although zoomed stays set so that
// SW_RESTORE knows which state to return to.
BOOL IsZoomed(HWND hwnd) {
    Wnd* w = GetWnd(hwnd);
    return w && w->top && w->top->zoomed && !w->top->iconic;
}

BOOL IsIconic(HWND hwnd) {
    Wnd* w = GetWnd(hwnd);
    return w && w->top && w->top->iconic;
}

// Adds the client area's screen origin; ScreenToClient takes the same origin off, so the two undo
// each other. With an unknown window the point stays as it is.
void ClientToScreen(HWND hwnd, POINT* point) {
    Wnd* w = GetWnd(hwnd);
    if (!w || !point) return;
    POINT o = ClientOriginOnScreen(w);
    point->x += o.x;
    point->y += o.y;
}

void ScreenToClient(HWND hwnd, POINT* point) {
    Wnd* w = GetWnd(hwnd);
    if (!w || !point) return;
    POINT o = ClientOriginOnScreen(w);
    point->x -= o.x;
    point->y -= o.y;
}

HWND GetDesktopWindow(void) {
    return EnsureStarted() ? C().desktop : 0;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    Wnd* w = GetWnd(hwnd);
    if (!w) return 0;
    Core& c = C();
    if (relation == GW_CHILD) {
        // Top-level windows count as the desktop's children, and the last in c.tops is the
        // topmost.
        if (hwnd == c.desktop) return c.tops.empty() ? 0 : c.tops.back();
        return w->children.empty() ? 0 : w->children.front();
    }
    // The parent field holds the owner only for windows that are not children.
    if (relation == GW_OWNER) return IsChildStyle(w->style) ? 0 : w->parent;
    // A copy that runs from the top of the Z order down for both kinds, which is why c.tops is
    // reversed. With c.tops holding 1, 2, 3 the list is 3, 2, 1: next after 3 is 2, and before 3
    // there is none, so 0.
    std::vector<HWND> list;
    if (IsChildStyle(w->style)) {
        Wnd* p = GetWnd(w->parent);
        if (!p) return 0;
        list = p->children;
    } else {
        list.assign(c.tops.rbegin(), c.tops.rend()); // top-levels: newest on top
    }
    auto it = std::find(list.begin(), list.end(), hwnd);
    if (it == list.end()) return 0;
    switch (relation) {
    case GW_HWNDFIRST: return list.front();
    case GW_HWNDLAST: return list.back();
    case GW_HWNDNEXT: return it + 1 == list.end() ? 0 : *(it + 1);
    case GW_HWNDPREV: return it == list.begin() ? 0 : *(it - 1);
    default: return 0;
    }
}

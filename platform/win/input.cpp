// Input: OS events become queued messages (mouse to the window under the pointer or the capture,
// the wheel to the window under the pointer; keys wait without a window and go to the focus
// window as they are taken), double clicks by the class style and the platform's time and
// distance, the key state for the time of the message, focus, activation (a click activates as it
// is taken), capture and cursors. OS window changes (moves, sizes, close button, focus changes of
// the window manager) are handled here as well.
#include "core.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdlib>

namespace win {
namespace {

// The bound is inclusive: a second press exactly 500 ms after the first still makes a double
// click.
constexpr uint32_t kDoubleClickMs = 500;
// A cursor handle is this base plus the number of a backend::Cursor shape, and SetCursor subtracts
// the base to get the shape back.
constexpr HCURSOR kCursorBase = 0x60;

Wnd* TopFromOs(backend::OsWindow os) {
    Core& c = C();
    if (!os) return nullptr;
    for (HWND h : c.tops) {
        Wnd* w = GetWnd(h);
        if (w && w->top && w->top->os == os) return w;
    }
    return nullptr;
}

// WS_CAPTION is made of two style bits, so the whole mask is compared: a popup with only a border
// still counts as captionless. Such popups are not activated by a click, by an OS focus gain or by
// SetFocus.
bool IsCaptionlessPopup(const Wnd* w) {
    return (w->style & WS_POPUP) && (w->style & WS_CAPTION) != WS_CAPTION;
}

struct Hit {
    Wnd* wnd = nullptr;
    int code = HTNOWHERE;
};

// The window of top's tree under a screen point: visible children on top first; a disabled
// child hands the point to its parent.
Hit HitTest(Wnd* top, POINT screen) {
    Hit hit;
    Wnd* w = top;
    // This is the one way to a null wnd; once the point is inside top, each return names a window.
    if (!Contains(w->rect, screen)) return hit;
    for (;;) {
        POINT origin = ClientOriginOnScreen(w);
        RECT client =
            Offset({0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top},
                   origin.x, origin.y);
        if (!Contains(client, screen)) {
            hit.wnd = w;
            // The point relative to the window's own corner, which is how the bar rectangles are
            // compared. With the client origin at 110 on screen, client.left 10 and the pointer at
            // 105, local.x is 105 - (110 - 10) = 5.
            POINT local{screen.x - (origin.x - w->client.left),
                        screen.y - (origin.y - w->client.top)};
            RECT vs = GetScrollBarRect(w->hwnd, SB_VERT), hs = GetScrollBarRect(w->hwnd, SB_HORZ);
            RECT menu = GetMenuBarRect(w->hwnd);
            hit.code = Contains(vs, local)     ? HTVSCROLL
                       : Contains(hs, local)   ? HTHSCROLL
                       : Contains(menu, local) ? HTMENU
                                               : HTBORDER;
            return hit;
        }
        Wnd* next = nullptr;
        // The first match wins, so the list must run from front to back, unlike c.tops, which is
        // searched from its end. Child rectangles are relative to the parent's client origin,
        // hence the offset.
        for (HWND h : w->children) {
            Wnd* ch = GetWnd(h);
            if (!ch || !(ch->style & WS_VISIBLE)) continue;
            // A child the hook calls transparent is passed over, so a sibling behind it or the
            // parent gets the point.
            if (GetHooks().transparentChild && GetHooks().transparentChild(h)) continue;
            if (Contains(Offset(ch->rect, origin.x, origin.y), screen)) {
                next = ch;
                break;
            }
        }
        // A disabled child ends the search at its parent; siblings behind it are not tried.
        if (!next || (next->style & WS_DISABLED)) {
            hit.wnd = w;
            hit.code = HTCLIENT;
            return hit;
        }
        w = next;
    }
}

// The casts keep the low 16 bits, so negative coordinates survive for a reader that takes each
// half as a signed short: (-5, 10) packs to 0x000AFFFB.
LPARAM PackPoint(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)),
                      static_cast<WORD>(static_cast<short>(y)));
}

void QueueInput(Queued q) {
    Core& c = C();
    q.input = true;
    // The mutex is not recursive, so a caller must not hold queueLock; HandleText closes its
    // locked block before it calls this. Only the last entry is compared below, so a move never
    // jumps over a click or key queued after an earlier move.
    std::lock_guard<std::mutex> lock(c.queueLock);
    if (q.msg.message == WM_MOUSEMOVE && !c.queue.empty()) {
        Queued& back = c.queue.back();
        if (back.input && back.msg.message == WM_MOUSEMOVE && back.msg.hwnd == q.msg.hwnd) {
            back = q; // mouse moves are coalesced, as on the platform
            return;
        }
    }
    c.queue.push_back(std::move(q));
}

WORD MouseFlags(const Core& c, const backend::Event& e) {
    WORD f = c.buttons;
    if (e.shift) f |= MK_SHIFT;
    if (e.ctrl) f |= MK_CONTROL;
    return f;
}

WORD ButtonFlag(int button) {
    return button == 1 ? MK_LBUTTON : button == 3 ? MK_RBUTTON : button == 2 ? MK_MBUTTON : 0;
}

void HandleMouse(const backend::Event& e) {
    Core& c = C();
    Wnd* top = TopFromOs(e.window);
    using T = backend::Event::Type;
    // The held buttons are updated before any early return, so a release over an unknown or
    // disabled window is still recorded. It also means a press message carries its own button's
    // flag and a release message does not.
    if (e.type == T::MouseDown) c.buttons |= ButtonFlag(e.button);
    if (e.type == T::MouseUp) c.buttons &= static_cast<WORD>(~ButtonFlag(e.button));
    if (!top) return;
    // Event positions are relative to the drawing surface, which starts at surfaceOffset inside
    // the window rectangle. With rect.left 100, offset 4 and e.x 10 the screen x is 114.
    POINT screen{top->rect.left + top->top->surfaceOffset.x + e.x,
                 top->rect.top + top->top->surfaceOffset.y + e.y};
    if (e.type == T::Wheel) {
        screen = c.mouseScreen; // the wheel event has no position of its own
    }
    c.mouseScreen = screen;
    Queued q;
    q.msg.time = e.time_ms;
    q.msg.pt = screen;
    q.buttons = MouseFlags(c, e);
    q.shift = e.shift;
    q.ctrl = e.ctrl;
    q.alt = e.alt;

    if (e.type == T::Wheel) {
        // The wheel ignores the capture, and the test for a disabled window is left to
        // InputTarget, when the message is taken. A null hit gives 0, and InputTarget then falls
        // back to the focus window.
        Wnd* pointed = HitTest(top, screen).wnd;
        q.route = Route::Wheel; // the window under the pointer
        q.pointed = pointed ? pointed->hwnd : 0;
        q.msg.message = WM_MOUSEWHEEL;
        q.msg.wParam = static_cast<WPARAM>(static_cast<short>(e.wheel_y * 120));
        q.msg.lParam = PackPoint(screen.x, screen.y);
        QueueInput(q);
        return;
    }

    Wnd* target = nullptr;
    int code = HTCLIENT;
    // With a capture the code stays HTCLIENT, so the capturing window gets client messages even
    // when the pointer is over a frame or outside it. Its client coordinates can then be negative.
    if (Wnd* cap = GetWnd(c.capture)) {
        target = cap;
    } else {
        if (top->style & WS_DISABLED) {
            if (e.type == T::MouseDown) MessageBeep(0);
            return; // a window under a modal dialog gets no input
        }
        Hit hit = HitTest(top, screen);
        if (!hit.wnd) return;
        target = hit.wnd;
        code = hit.code;
        q.notWhileDisabled = true;
        q.activates = e.type == T::MouseDown && !IsCaptionlessPopup(top);
    }
    q.msg.hwnd = target->hwnd;
    c.mouseOver = target->hwnd;
    // The middle button has no messages: it neither clicks nor counts towards a double click.
    if ((e.type == T::MouseDown || e.type == T::MouseUp) && e.button == 2) return;
    // Outside the client area wParam is the hit code and the position stays in screen coordinates;
    // the client messages further down carry button flags and client coordinates instead.
    if (code != HTCLIENT) {
        q.msg.wParam = static_cast<WPARAM>(code);
        q.msg.lParam = PackPoint(screen.x, screen.y);
        switch (e.type) {
        case T::MouseMove: q.msg.message = WM_NCMOUSEMOVE; break;
        case T::MouseDown:
            q.msg.message = e.button == 1 ? WM_NCLBUTTONDOWN : WM_NCRBUTTONDOWN;
            break;
        case T::MouseUp: q.msg.message = e.button == 1 ? WM_NCLBUTTONUP : WM_NCRBUTTONUP; break;
        default: return;
        }
        QueueInput(q);
        return;
    }
    POINT origin = ClientOriginOnScreen(target);
    q.msg.wParam = q.buttons;
    q.msg.lParam = PackPoint(screen.x - origin.x, screen.y - origin.y);
    switch (e.type) {
    case T::MouseMove: q.msg.message = WM_MOUSEMOVE; break;
    case T::MouseDown: {
        // All conditions must hold: the class asks for double clicks, and window and button match
        // the last press within the time and distance. The metrics give the full width and height
        // of an area centred on the first press, so half is allowed to each side.
        bool dbl = target->cls && (target->cls->style & CS_DBLCLKS) &&
                   c.lastClick.hwnd == target->hwnd && c.lastClick.button == e.button &&
                   e.time_ms - c.lastClick.time <= kDoubleClickMs &&
                   std::abs(screen.x - c.lastClick.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                   std::abs(screen.y - c.lastClick.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        if (dbl) {
            c.lastClick.hwnd = 0; // a third click starts a new pair
            q.msg.message = e.button == 1 ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK;
        } else {
            // A press that completes no pair becomes the first of the next one. Presses at 0, 600
            // and 900 ms in one spot give down, down, double: 600 is too late for the first, but
            // 900 is only 300 after the second.
            c.lastClick = {target->hwnd, e.button, e.time_ms, screen};
            q.msg.message = e.button == 1 ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
        }
        break;
    }
    case T::MouseUp: q.msg.message = e.button == 1 ? WM_LBUTTONUP : WM_RBUTTONUP; break;
    default: return;
    }
    QueueInput(q);
}

void HandleKey(const backend::Event& e) {
    Core& c = C();
    using T = backend::Event::Type;
    bool down = e.type == T::KeyDown;
    // Ctrl with Alt is left out because AltGr arrives as that combination on Windows, and the
    // characters typed with it must stay ordinary keys.
    bool sys = (e.alt && !e.ctrl) || e.vk == VK_F10 || e.vk == VK_MENU;
    Queued q;
    q.route = Route::Keyboard; // the window is the one with the focus when the key is taken
    q.msg.message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    q.msg.wParam = static_cast<WPARAM>(e.vk);
    // Repeat count 1 in the low word, the scan code in bits 16 to 23, then the state bits. Scan
    // code 0x1E gives 0x001E0001 on the first press, 0x401E0001 on a repeat and 0xC01E0001 on
    // release, all without Alt.
    DWORD lp = 1u | (static_cast<DWORD>(e.scancode & 0xFF) << 16);
    if (e.alt) lp |= 1u << 29;
    if (down && e.repeat) lp |= 1u << 30;
    if (!down) lp |= (1u << 30) | (1u << 31);
    q.msg.lParam = static_cast<LPARAM>(lp);
    q.msg.time = e.time_ms;
    q.msg.pt = c.mouseScreen;
    q.vk = e.vk;
    q.keyDown = down;
    q.shift = e.shift;
    q.ctrl = e.ctrl;
    q.alt = e.alt;
    QueueInput(q);
}

// Searches back from the newest message for the key press that made this text and stores the text
// with it. A key release, or a press that already has its text, ends the search; so does an empty
// queue, as when the press was already taken. The text is then queued as separate WM_CHAR
// messages.
void HandleText(const backend::Event& e) {
    Core& c = C();
    {
        std::lock_guard<std::mutex> lock(c.queueLock);
        for (auto it = c.queue.rbegin(); it != c.queue.rend(); ++it) {
            if (!it->input) continue;
            UINT m = it->msg.message;
            if (m == WM_KEYUP || m == WM_SYSKEYUP) break;
            if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) {
                if (it->text.empty()) {
                    it->text = e.text; // the characters this key made
                    return;
                }
                break;
            }
        }
    }
    // Characters without a key of their own (an input method): they come as WM_CHAR, to the
    // focus window at the time they are taken, as keys do.
    for (char ch : charset::Utf8ToLatin1(e.text)) {
        // The cast matters where char is signed: byte 0xE9 would compare as -23 and be dropped as
        // a control character.
        if (static_cast<unsigned char>(ch) < 32) continue;
        Queued q;
        q.route = Route::Keyboard;
        q.msg.message = WM_CHAR;
        q.msg.wParam = static_cast<unsigned char>(ch);
        q.msg.lParam = 1;
        q.msg.time = e.time_ms;
        q.msg.pt = c.mouseScreen;
        QueueInput(q);
    }
}

// Brings the window's recorded state in line with what the window manager did, then tells the
// window. Each case changes the state first and sends last, because a window procedure may destroy
// the window, after which w and t must not be used.
void HandleWindowEvent(const backend::Event& e) {
    Core& c = C();
    using T = backend::Event::Type;
    Wnd* w = TopFromOs(e.window);
    if (!w) return;
    HWND h = w->hwnd;
    TopLevel& t = *w->top;
    switch (e.type) {
    case T::Close:
        if (w->style & WS_DISABLED) return;
        {
            Queued q;
            q.msg.hwnd = h;
            q.msg.message = WM_SYSCOMMAND;
            q.msg.wParam = SC_CLOSE;
            q.notWhileDisabled = true;
            q.msg.lParam = 0;
            q.msg.time = e.time_ms;
            q.msg.pt = c.mouseScreen;
            QueueInput(q);
        }
        return;
    case T::Moved: {
        RECT r = w->rect;
        // The event gives the surface's position, so the offset is taken off to get the window's
        // corner, the reverse of the sum in HandleMouse. A report of the position already held
        // sends nothing.
        int nx = e.x - t.surfaceOffset.x, ny = e.y - t.surfaceOffset.y;
        if (nx == r.left && ny == r.top) return;
        w->rect = Offset(r, nx - r.left, ny - r.top);
        SendSizeAndMove(w, t.zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED);
        return;
    }
    case T::Resized: {
        if (e.x == t.width && e.y == t.height) return;
        // The window rectangle can be larger than the surface, and that difference must be
        // measured before the rectangle changes. A window 308 wide on a surface of 300 has 8
        // extra; a resize to 400 makes it 408.
        int extraW = (w->rect.right - w->rect.left) - t.width;
        int extraH = (w->rect.bottom - w->rect.top) - t.height;
        w->rect.right = w->rect.left + e.x + extraW;
        w->rect.bottom = w->rect.top + e.y + extraH;
        ComputeClientRect(w);
        ResizeTopLevelSurface(w, e.x, e.y);
        if (!t.iconic) SendSizeAndMove(w, t.zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED);
        return;
    }
    case T::Exposed: t.dirty = true; return;
    case T::FocusGained: {
        c.deactivatePending = false;
        if (IsCaptionlessPopup(w)) return;
        if (w->style & WS_DISABLED) {
            // Bring the window that disabled it (its modal dialog) forward instead.
            for (auto it = c.tops.rbegin(); it != c.tops.rend(); ++it) {
                Wnd* o = GetWnd(*it);
                if (o && o->parent == h && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) {
                    // SetActiveWindow returns before its own raise when the dialog is already
                    // active, so the raise has to be done here.
                    backend::RaiseOsWindow(o->top->os);
                    SetActiveWindow(o->hwnd);
                    return;
                }
            }
            return;
        }
        if (c.active != h) SetActiveWindow(h);
        return;
    }
    case T::FocusLost:
        // The loss is only noted. A focus gain by another of the program's windows, or a change
        // made by SetActiveWindow, clears the flag again, so a switch between two own windows does
        // not count as leaving the program.
        if (c.active == h) c.deactivatePending = true;
        return;
    case T::Minimized:
        if (!t.iconic) {
            t.iconic = true;
            SendMessage(h, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(w->sentWidth, w->sentHeight));
        }
        return;
    case T::Maximized:
        if (t.iconic) t.iconic = false;
        // The test keeps a repeated event from overwriting normalRect with the rectangle of a
        // window that is already maximized.
        if (!t.zoomed) {
            t.normalRect = w->rect;
            t.zoomed = true;
            SendMessage(h, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(w->sentWidth, w->sentHeight));
        }
        return;
    case T::Restored:
        // Restoring undoes one step. The zoomed flag survives minimizing, so a window maximized
        // and then minimized first reports SIZE_MAXIMIZED, and only a second restore reports
        // SIZE_RESTORED.
        if (t.iconic) {
            t.iconic = false;
            InvalidateWholeWindow(w);
            SendMessage(h, WM_SIZE, t.zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED,
                        MAKELPARAM(w->sentWidth, w->sentHeight));
        } else if (t.zoomed) {
            t.zoomed = false;
            SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->sentWidth, w->sentHeight));
        }
        return;
    default: return;
    }
}

// Bit 7 means held, bit 0 is the toggle. From 0, press, release, press, release gives 0x81, 0x01,
// 0x80, 0x00. A repeated press finds bit 7 set and leaves the toggle alone.
void SetKey(Core& c, int vk, bool down) {
    if (vk <= 0 || vk > 255) return;
    uint8_t& k = c.keys[vk];
    if (down) {
        if (!(k & 0x80)) k ^= 1; // toggled on each press
        k |= 0x80;
    } else {
        k &= static_cast<uint8_t>(~0x80);
    }
}

// Whether w lies in a disabled top-level window (one under a modal dialog), which takes no input.
bool InDisabledWindow(Wnd* w) {
    Wnd* top = TopLevelOf(w);
    return top && (top->style & WS_DISABLED);
}

} // namespace

// Mouse, key and text events are only queued, but most window events send their messages at once,
// so window procedures can run before this returns.
void HandleEvent(const backend::Event& e) {
    using T = backend::Event::Type;
    switch (e.type) {
    case T::MouseMove:
    case T::MouseDown:
    case T::MouseUp:
    case T::Wheel: HandleMouse(e); return;
    case T::KeyDown:
    case T::KeyUp: HandleKey(e); return;
    case T::Text: HandleText(e); return;
    case T::Wake:
    case T::Quit: return; // the session's end arrives as the windows' close requests
    default: HandleWindowEvent(e); return;
    }
}

// Picks the receiver when the message is taken, not when it was queued, so keys typed ahead follow
// a focus change made in between. 0 means that no window may have it: the window is gone or lies
// under a modal dialog.
HWND InputTarget(const Queued& q) {
    Core& c = C();
    switch (q.route) {
    case Route::Fixed: {
        Wnd* w = GetWnd(q.msg.hwnd);
        if (!w) return 0;
        // A dialog brought up by the input before this click disables the window under it.
        if (q.notWhileDisabled && InDisabledWindow(w)) return 0;
        return w->hwnd;
    }
    case Route::Keyboard: {
        Wnd* w = GetWnd(c.focus);
        if (!w) w = GetWnd(c.active);
        if (!w || InDisabledWindow(w)) return 0;
        return w->hwnd;
    }
    case Route::Wheel: {
        // The window under the pointer, as desktop users expect; the focus window only when
        // that one is gone.
        Wnd* w = GetWnd(q.pointed);
        if (!w) w = GetWnd(c.focus);
        if (!w || !IsWindowEnabled(GetTopLevelWindow(w->hwnd))) return 0;
        return w->hwnd;
    }
    }
    return 0;
}

// Moves the key table on to the moment of this message, then does the activation a click asks for.
// False means the clicked window did not survive that activation.
bool TakeInput(const Queued& q) {
    Core& c = C();
    UINT m = q.msg.message;
    // WM_CHAR lies inside this numeric range but must be kept out: HandleText queues it without
    // key or modifier states, and applying those would disturb the table.
    if (m >= WM_KEYDOWN && m <= WM_SYSKEYUP && m != WM_CHAR && m != WM_SYSCHAR) {
        SetKey(c, VK_SHIFT, q.shift);
        SetKey(c, VK_CONTROL, q.ctrl);
        SetKey(c, VK_MENU, q.alt);
        // The key itself comes after the modifiers so that it has the last word: a Shift release
        // whose event still reports Shift as held ends as up.
        SetKey(c, q.vk, q.keyDown);
        if (q.keyDown) c.lastKey = q;
    } else if ((m >= WM_MOUSEMOVE && m <= WM_RBUTTONDBLCLK) ||
               (m >= WM_NCMOUSEMOVE && m <= WM_NCRBUTTONUP)) {
        SetKey(c, VK_LBUTTON, q.buttons & MK_LBUTTON);
        SetKey(c, VK_RBUTTON, q.buttons & MK_RBUTTON);
        SetKey(c, VK_MBUTTON, q.buttons & MK_MBUTTON);
        SetKey(c, VK_SHIFT, q.shift);
        SetKey(c, VK_CONTROL, q.ctrl);
    }
    if (q.activates && q.msg.hwnd) {
        // A click on another top-level brings it forward as the click is taken, so that the
        // input queued after the click follows the focus there.
        Wnd* top = TopLevelOf(GetWnd(q.msg.hwnd));
        if (top && c.active != top->hwnd) {
            SetActiveWindow(top->hwnd);
            // SetActiveWindow sends messages, and their handlers may have destroyed the window
            // that was clicked.
            if (!GetWnd(q.msg.hwnd)) return false;
        }
    }
    return true;
}

void ReleaseCaptureOf(HWND hwnd) {
    Core& c = C();
    // A capture held by another window is left alone.
    if (c.capture == hwnd) {
        c.capture = 0;
        backend::CaptureMouse(false);
    }
}

Wnd* WindowFromScreenPoint(POINT screen) {
    Core& c = C();
    // The front window is at the end of c.tops. The first visible one that contains the point
    // decides, and nothing behind it is tried.
    for (auto it = c.tops.rbegin(); it != c.tops.rend(); ++it) {
        Wnd* t = GetWnd(*it);
        if (!t || !IsReallyVisible(t)) continue;
        if (Contains(t->rect, screen)) return HitTest(t, screen).wnd;
    }
    return nullptr;
}

} // namespace win

using namespace win;

// Returns the window that had the focus on entry, or 0 when the request is refused. Each message
// sent on the way can move the focus or destroy windows, so the state is read again after each
// step.
HWND SetFocus(HWND hwnd) {
    if (!EnsureStarted()) return 0;
    Core& c = C();
    HWND old = c.focus;
    if (!hwnd) {
        if (old) {
            c.focus = 0;
            SendMessage(old, WM_KILLFOCUS, 0, 0);
        }
        return old;
    }
    Wnd* w = GetWnd(hwnd);
    if (!w || w->destroying || hwnd == c.desktop) return 0;
    if (hwnd == old) return old;
    // Climbs from the window through its parents up to and including the top-level window. It
    // stops there, so a disabled owner of a popup does not matter.
    for (Wnd* p = w; p; p = IsChildStyle(p->style) ? GetWnd(p->parent) : nullptr) {
        if (p->style & WS_DISABLED) return 0; // a disabled window takes no input
    }
    Wnd* top = TopLevelOf(w);
    if (top && c.active != top->hwnd && !IsCaptionlessPopup(top)) {
        SetActiveWindow(top->hwnd);
        if (!GetWnd(hwnd)) return 0;
    }
    // Activation may already have cleared the focus or, through a handler, set it to this very
    // window; in that case its messages have been sent and nothing is left to do.
    HWND prev = c.focus;
    if (prev == hwnd) return old;
    // Set before the messages so that GetFocus gives the new window inside the WM_KILLFOCUS
    // handler. If that handler moves the focus elsewhere, WM_SETFOCUS is not sent to this one.
    c.focus = hwnd;
    if (prev) SendMessage(prev, WM_KILLFOCUS, hwnd, 0);
    if (c.focus == hwnd && GetWnd(hwnd)) SendMessage(hwnd, WM_SETFOCUS, prev, 0);
    return old;
}

HWND GetFocus(void) {
    Core* c = CoreIfStarted();
    // A stored handle whose window no longer exists reads as no focus.
    return c && GetWnd(c->focus) ? c->focus : 0;
}

HWND GetActiveWindow(void) {
    Core* c = CoreIfStarted();
    return c && GetWnd(c->active) ? c->active : 0;
}

// Accepts a child's handle too and activates its top-level window. The order is: old window told,
// focus taken from it, new window raised, new window told.
HWND SetActiveWindow(HWND hwnd) {
    if (!EnsureStarted()) return 0;
    Core& c = C();
    Wnd* w = TopLevelOf(GetWnd(hwnd));
    if (!w || w->destroying) return 0;
    hwnd = w->hwnd;
    HWND old = c.active;
    if (old == hwnd) return old;
    c.deactivatePending = false;
    c.active = hwnd;
    if (GetWnd(old)) SendMessage(old, WM_ACTIVATE, WA_INACTIVE, static_cast<LPARAM>(hwnd));
    // InputTarget prefers the focus to the active window, so a focus left in the old top-level
    // would keep drawing the keys there.
    if (c.focus && GetTopLevelWindow(c.focus) != hwnd) {
        HWND f = c.focus;
        c.focus = 0;
        SendMessage(f, WM_KILLFOCUS, 0, 0);
    }
    // The handlers above may have activated another window or destroyed this one; w must not be
    // touched before this check.
    if (c.active != hwnd || !GetWnd(hwnd)) return old;
    if (w->top && (w->style & WS_VISIBLE) && w->top->shown && !w->top->iconic) {
        backend::RaiseOsWindow(w->top->os); // and the keyboard with it
    }
    SendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, static_cast<LPARAM>(old));
    return old;
}

HWND SetCapture(HWND hwnd) {
    if (!EnsureStarted()) return 0;
    Core& c = C();
    HWND old = c.capture;
    // An invalid handle, 0 included, leaves the present capture in place; only ReleaseCapture ends
    // it.
    if (!GetWnd(hwnd)) return old;
    c.capture = hwnd;
    backend::CaptureMouse(true);
    return old;
}

void ReleaseCapture(void) {
    Core* c = CoreIfStarted();
    if (c && c->capture) ReleaseCaptureOf(c->capture);
}

HWND GetCapture(void) {
    Core* c = CoreIfStarted();
    return c && GetWnd(c->capture) ? c->capture : 0;
}

short GetKeyState(int virtKey) {
    Core* c = CoreIfStarted();
    if (!c || virtKey <= 0 || virtKey > 255) return 0;
    uint8_t k = c->keys[virtKey];
    // A held key sets the sign bit, so callers can test for a negative value: 0x81 becomes 0x8001,
    // which is -32767, and a released but toggled key gives 1.
    return static_cast<short>(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

HCURSOR LoadCursor(HINSTANCE /*instance*/, LPCSTR name) {
    // The name may be an integer in place of a pointer, so it is tested before use. String names
    // and ids without a case here get the base cursor.
    if (!IS_INTRESOURCE(name)) return kCursorBase;
    switch (reinterpret_cast<uintptr_t>(name)) {
    case 32513: return kCursorBase + static_cast<int>(backend::Cursor::IBeam);
    case 32514: return kCursorBase + static_cast<int>(backend::Cursor::Wait);
    default: return kCursorBase;
    }
}

HCURSOR SetCursor(HCURSOR cursor) {
    static HCURSOR current = kCursorBase;
    HCURSOR old = current;
    if (!EnsureStarted()) return old;
    // Handles 0x60 to 0x65 map to shapes 0 to 5. Others, 0 included, change nothing and still
    // return the current cursor; a shape numbered 6 or more would need this bound raised.
    if (cursor >= kCursorBase && cursor < kCursorBase + 6) {
        if (cursor != current)
            backend::SetCursorShape(static_cast<backend::Cursor>(cursor - kCursorBase));
        current = cursor;
    }
    return old;
}

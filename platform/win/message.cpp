// Messages: the one queue of posted and input messages (posts from any thread wake the loop;
// keyboard input gets its window as it is taken), GetMessage/PeekMessage with the platform's
// priorities (posted messages, then input, then WM_QUIT, then WM_PAINT when nothing else is
// pending, then due timers), SendMessage, TranslateMessage, DispatchMessage, timers, modal loops,
// the drop of input that must not act, and the default window procedure.
#include "core.h"
#include "descriptors.h"
#include "platform/text.h"
#include "session.h"

#include <algorithm>
#include <cstring>

namespace win {
namespace {

// A filter of 0, 0 lets everything through, WM_QUIT included. A filter such as WM_KEYDOWN to
// WM_KEYUP holds back a pending quit until a later call asks without it.
bool InRange(UINT m, UINT first, UINT last) {
    return (first == 0 && last == 0) || (m >= first && m <= last);
}

bool IsCommand(UINT message) {
    return message == WM_COMMAND || message == WM_SYSCOMMAND;
}

// Answers true when there is no top-level window to ask, so a command is dropped only for a window
// known to be disabled.
bool TopLevelEnabled(HWND hwnd) {
    Wnd* top = TopLevelOf(GetWnd(hwnd));
    return !top || !(top->style & WS_DISABLED);
}

// False as well when the core is not running, so the callers refuse in both cases with one test.
bool IsOwnerThread() {
    Core* c = CoreIfStarted();
    return c && c->owner == std::this_thread::get_id();
}

// Builds on the key message, so the character keeps its window, lParam, time and position. The
// front of the queue puts it ahead of everything that waits there.
void PostFront(const MSG& base, UINT message, WPARAM wParam) {
    Queued q;
    q.msg = base;
    q.msg.message = message;
    q.msg.wParam = wParam;
    Core& c = C();
    std::lock_guard<std::mutex> lock(c.queueLock);
    c.queue.push_front(q);
}

} // namespace

void Enqueue(Queued q) {
    Core& c = C();
    std::lock_guard<std::mutex> lock(c.queueLock);
    c.queue.push_back(std::move(q));
}

void DropTimersOf(HWND hwnd) {
    Core& c = C();
    c.timers.erase(std::remove_if(c.timers.begin(), c.timers.end(),
                                  [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
                   c.timers.end());
}

// Answers whether the devices delivered anything. It runs window procedures, so callers must not
// hold the queue lock.
bool PumpOsEvents() {
    bool any = false;
    backend::Event e;
    while (backend::PollEvent(&e)) {
        any = true;
        HandleEvent(e);
        // Handling an event may have shut the core down; nothing below may touch it then.
        if (!CoreIfStarted()) return any;
    }
    CallReadyDescriptors();
    if (SessionEndRequested()) CloseForSessionEnd();
    Core& c = C();
    if (c.deactivatePending) {
        c.deactivatePending = false;
        if (c.active) {
            HWND was = c.active;
            // Cleared before the message goes out, so a handler that asks already finds no active
            // window. The focus is read only afterwards, because the handler may have moved it.
            c.active = 0;
            SendMessage(was, WM_ACTIVATE, WA_INACTIVE, 0);
            if (c.focus) SetFocus(0);
        }
    }
    return any;
}

// Each trip round the loop looks at the sources in their order of priority and returns the first
// match. Without wait it answers false when nothing matches; with wait it returns only with a
// message. With remove false, a posted message, an input message, a quit or a timer stays to be
// found again.
bool Retrieve(MSG* msg, HWND hwnd, UINT first, UINT last, RetrieveOptions how) {
    const bool remove = how.remove, wait = how.wait;
    Core& c = C();
    for (;;) {
        PumpOsEvents();
        bool found = false;
        Queued q;
        std::vector<Queued> dropped; // input that nobody takes: the key state still follows it
        {
            // The lock is not recursive, and PostMessage and Enqueue take it too, so nothing
            // called in this block may post. That is why dropped input is set aside here and
            // handled after the block.
            std::lock_guard<std::mutex> lock(c.queueLock);
            // Posted messages first, then input, as the platform takes them: a command that a
            // menu posted runs before the keys typed after it, so that those keys go to the
            // dialog it opens instead of opening a second one.
            for (int pass = 0; pass < 2 && !found; ++pass) {
                bool posted = pass == 0;
                for (auto it = c.queue.begin(); it != c.queue.end();) {
                    if (it->input == posted) {
                        ++it;
                        continue;
                    }
                    // Posted messages have their window; input is routed now, as it is taken.
                    HWND target = it->input ? InputTarget(*it) : it->msg.hwnd;
                    // A message posted to no window (hwnd 0) is never gone; one whose window was
                    // destroyed while it waited is.
                    bool gone = it->route == Route::Fixed && it->msg.hwnd && !GetWnd(it->msg.hwnd);
                    // No command reaches a window that a modal window has disabled: it was
                    // chosen before the modal window came up, and must not act under it.
                    bool shut = !it->input && target && !gone && IsCommand(it->msg.message) &&
                                !TopLevelEnabled(target);
                    if (gone || shut || (it->input && !target)) {
                        // Messages for destroyed or disabled windows are erased even by a peek
                        // that removes nothing, since they can never be delivered. Only input
                        // without a target may still find one later.
                        if (!gone && !shut && !remove) { // nobody for now; a peek leaves it be
                            ++it;
                            continue;
                        }
                        if (it->input) dropped.push_back(std::move(*it));
                        it = c.queue.erase(it);
                        continue;
                    }
                    // The window filter is exact: messages for children of hwnd do not match. What
                    // does not match stays in its place for a later call.
                    if ((!hwnd || target == hwnd) && InRange(it->msg.message, first, last)) {
                        // A copy, because a peek leaves the entry queued. The target is fixed in
                        // the copy only, so an input entry that stays behind is routed afresh the
                        // next time.
                        q = *it;
                        q.msg.hwnd = target;
                        q.route = Route::Fixed;
                        if (remove) c.queue.erase(it);
                        found = true;
                        break;
                    }
                    ++it;
                }
            }
        }
        for (Queued& d : dropped) {
            d.msg.hwnd = 0;
            d.activates = false;
            TakeInput(d); // a key let go while nobody had the focus is up all the same
        }
        if (found) {
            // The entry has already left the queue, so the search simply starts again from the
            // top.
            if (remove && q.input && !TakeInput(q)) continue; // its window went away
            *msg = q.msg;
            return true;
        }
        // Quit is a flag and not a queue entry, so messages posted after PostQuitMessage still
        // come first. The window filter does not hold it back, only the message range does.
        if (c.quitPending && InRange(WM_QUIT, first, last)) {
            *msg = MSG{};
            msg->message = WM_QUIT;
            msg->wParam = static_cast<WPARAM>(c.quitCode);
            msg->time = backend::Ticks();
            if (remove) c.quitPending = false;
            return true;
        }
        PaintAllNonClient();
        if (InRange(WM_PAINT, first, last)) {
            // WM_PAINT is made up here from the state of the windows and is never in the queue, so
            // remove makes no difference to it.
            if (HWND p = FindWindowToPaint(hwnd)) {
                *msg = MSG{};
                msg->hwnd = p;
                msg->message = WM_PAINT;
                msg->time = backend::Ticks();
                msg->pt = c.mouseScreen;
                return true;
            }
        }
        uint32_t now = backend::Ticks();
        // Stays -1 when no timer passes the filters; otherwise it becomes the time left until the
        // nearest one is due.
        int timeout = -1;
        if (InRange(WM_TIMER, first, last)) {
            for (Timer& t : c.timers) {
                if (hwnd && t.hwnd != hwnd) continue;
                // The signed difference survives the wrap of the 32-bit tick counter: with now
                // 0xFFFFFFF0 and due 5 it is -21, so the timer is not due and 21 ms are left.
                if (static_cast<int32_t>(now - t.due_ms) >= 0) {
                    *msg = MSG{};
                    msg->hwnd = t.hwnd;
                    msg->message = WM_TIMER;
                    msg->wParam = static_cast<WPARAM>(t.id);
                    msg->time = now;
                    msg->pt = c.mouseScreen;
                    // The next time counts from now, not from the missed one, so a busy program
                    // gets no burst of late ticks: with interval 100, due at 1000 and taken at
                    // 1350, the next is due at 1450.
                    if (remove) t.due_ms = now + t.interval_ms;
                    return true;
                }
                int left = static_cast<int>(t.due_ms - now);
                if (timeout < 0 || left < timeout) timeout = left;
            }
        }
        PresentAll();
        if (!wait) return false;
        // Sleeps until the nearest timer at the latest; a post from another thread ends the wait
        // through Wake. Whatever ended it, the loop then looks at every source again.
        backend::WaitEvent(timeout);
    }
}

// The condition is tested before each message, so whatever ends the loop must happen while a
// message is being fetched or handled. A filter that answers true has consumed the message.
// Answers false when WM_QUIT ended the loop instead of the condition.
bool RunModalLoop(const std::function<bool()>& until, const std::function<bool(MSG&)>& filter) {
    MSG m;
    while (!until()) {
        if (!GetMessage(&m, 0, 0, 0)) {
            // GetMessage took the quit away; it is set again with the same code, so that each
            // enclosing loop ends too.
            PostQuitMessage(static_cast<int>(m.wParam));
            return false;
        }
        if (filter && filter(m)) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return true;
}

// Posted messages stay queued in their order; only input is taken out. As in Retrieve, it is
// handled after the lock is released.
void DropInput() {
    Core& c = C();
    PumpOsEvents(); // what the devices have delivered so far is in the queue
    std::vector<Queued> dropped;
    {
        std::lock_guard<std::mutex> lock(c.queueLock);
        for (auto it = c.queue.begin(); it != c.queue.end();) {
            if (it->input) {
                dropped.push_back(std::move(*it));
                it = c.queue.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Queued& d : dropped) {
        d.msg.hwnd = 0;
        d.activates = false;
        TakeInput(d); // a key let go meanwhile is up all the same
    }
}

// Runs what is pending without waiting and answers how many messages it dispatched. The cap makes
// it return even when handlers keep posting new messages.
int PumpPending() {
    if (!EnsureStarted()) return 0;
    int count = 0;
    MSG m;
    while (count < 100000 && PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            // Put back for the program's own loop; without the break this loop would take it again
            // at once.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
        ++count;
    }
    PresentAll();
    return count;
}

} // namespace win

using namespace win;

// Calls the window procedure directly, past the queue. From any thread but the owner it does
// nothing and answers 0.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsOwnerThread()) return 0;
    Wnd* w = GetWnd(hwnd);
    if (!w || !w->proc) return 0;
    Core& c = C();
    ++c.sendDepth;
    LRESULT r = w->proc(hwnd, message, wParam, lParam);
    // The procedure may have shut the core down, so it is asked for anew. The window may be gone
    // too, which is why w is not used after the call.
    if (Core* after = CoreIfStarted()) --after->sendDepth;
    return r;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Core* c = CoreIfStarted();
    if (!c) return FALSE;
    bool owner = c->owner == std::this_thread::get_id();
    // Only the owner thread may look at the windows, so a post from another thread answers TRUE
    // even for a window that no longer exists.
    if (owner && hwnd && !GetWnd(hwnd)) return FALSE;
    Queued q;
    q.msg.hwnd = hwnd;
    q.msg.message = message;
    q.msg.wParam = wParam;
    q.msg.lParam = lParam;
    q.msg.time = backend::Ticks();
    if (owner) q.msg.pt = c->mouseScreen; // other threads leave the core's state alone
    {
        std::lock_guard<std::mutex> lock(c->queueLock);
        c->queue.push_back(q);
    }
    // The owner needs no wake: it is running this code, so it is not asleep in Retrieve.
    if (!owner) backend::Wake();
    return TRUE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
    // The error answer -1 is not zero, so a loop that only tests for FALSE does not end on it.
    if (!msg || !EnsureStarted() || !IsOwnerThread()) return -1;
    if (hwnd && !GetWnd(hwnd)) return -1;
    Retrieve(msg, hwnd, first, last, {.remove = true, .wait = true});
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags) {
    if (!msg || !EnsureStarted() || !IsOwnerThread()) return FALSE;
    if (hwnd && !GetWnd(hwnd)) return FALSE;
    return Retrieve(msg, hwnd, first, last, {.remove = (flags & PM_REMOVE) != 0, .wait = false})
               ? TRUE
               : FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || !IsStarted()) return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
    Core& c = C();
    const Queued& last = c.lastKey;
    // When this is the key taken last, the modifiers and text recorded with it are used, not the
    // present key state, which may have moved on.
    bool known = last.msg.hwnd == msg->hwnd && last.msg.message == msg->message &&
                 last.msg.wParam == msg->wParam && last.msg.lParam == msg->lParam &&
                 last.msg.time == msg->time;
    bool shift = known ? last.shift : (GetKeyState(VK_SHIFT) < 0);
    bool ctrl = known ? last.ctrl : (GetKeyState(VK_CONTROL) < 0);
    bool alt = known ? last.alt : (GetKeyState(VK_MENU) < 0);
    int vk = msg->wParam;
    if (msg->message == WM_SYSKEYDOWN) {
        if (!alt) return FALSE; // F10: no character
        int ch = 0;
        // Letters come out in lower case whatever Shift says: Alt+F gives 'f'. Digits and space
        // pass as they are; other keys give no character.
        if (vk >= 'A' && vk <= 'Z')
            ch = vk - 'A' + 'a';
        else if ((vk >= '0' && vk <= '9') || vk == VK_SPACE)
            ch = vk;
        if (!ch) return FALSE;
        PostFront(*msg, WM_SYSCHAR, static_cast<WPARAM>(ch));
        return TRUE;
    }
    std::string chars;
    // Ctrl with a letter gives its control character: Ctrl+C is 67 - 65 + 1 = 3. With Alt held as
    // well the key's text is used, as AltGr characters need.
    if (ctrl && !alt) {
        if (vk >= 'A' && vk <= 'Z')
            chars.push_back(static_cast<char>(vk - 'A' + 1));
        else if (vk == VK_RETURN)
            chars.push_back('\n');
        else if (vk == VK_BACK)
            chars.push_back(0x7F);
    } else if (known && !last.text.empty()) {
        chars = charset::Utf8ToLatin1(last.text);
    } else {
        // Without recorded text, as for a key message the program made itself, only these four
        // keys give a character.
        switch (vk) {
        case VK_BACK: chars = "\b"; break;
        case VK_TAB: chars = "\t"; break;
        case VK_RETURN: chars = "\r"; break;
        case VK_ESCAPE: chars = "\x1b"; break;
        default: break;
        }
    }
    (void)shift;
    if (chars.empty()) return FALSE;
    // Pushed in reverse, because each goes to the very front: for "ab", b goes first and then a,
    // so a is read first.
    for (auto it = chars.rbegin(); it != chars.rend(); ++it) {
        PostFront(*msg, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(*it)));
    }
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg || !msg->hwnd || !IsStarted()) return 0;
    Wnd* w = GetWnd(msg->hwnd);
    if (!w) return 0;
    if (msg->message == WM_MOUSEMOVE) {
        SendMessage(msg->hwnd, WM_SETCURSOR, msg->hwnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        // The cursor message ran window code, which may have destroyed the window.
        if (!GetWnd(msg->hwnd)) return 0;
    }
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode) {
    if (!EnsureStarted()) return;
    Core& c = C();
    // Only sets the flag that Retrieve reads; a second call before it is taken replaces the exit
    // code.
    c.quitPending = true;
    c.quitCode = exitCode;
}

void DropPendingInput(void) {
    if (IsStarted() && IsOwnerThread()) DropInput();
}

BOOL InSendMessage(void) {
    // SendMessage refuses other threads, so no message here was ever sent by one.
    return FALSE;
}

UINT SetTimer(HWND hwnd, UINT id, UINT elapse_ms, FARPROC /*unused*/) {
    if (!EnsureStarted()) return 0;
    Core& c = C();
    if (hwnd && !GetWnd(hwnd)) return 0;
    if (!hwnd) {
        // A timer of the thread: the layer picks an id no other thread timer has.
        id = 0;
        for (int tries = 0; tries < 0x10000 && !id; ++tries) {
            UINT candidate = c.nextThreadTimer;
            // Ids past 0xFFFF start over at 0x7000. Only thread timers count as taken, since a
            // window's timers are told apart by their window.
            c.nextThreadTimer = candidate >= 0xFFFF ? 0x7000 : candidate + 1;
            bool taken = std::any_of(c.timers.begin(), c.timers.end(), [candidate](const Timer& t) {
                return !t.hwnd && t.id == candidate;
            });
            if (!taken) id = candidate;
        }
        if (!id) return 0;
    }
    // At least 1 ms: an interval of 0 would be due again on the same tick, and the loop would
    // never sleep.
    uint32_t interval = std::max<uint32_t>(elapse_ms, 1);
    uint32_t due = backend::Ticks() + interval;
    for (Timer& t : c.timers) {
        // Setting a timer that exists restarts it with the new interval instead of adding a second
        // one.
        if (t.hwnd == hwnd && t.id == id) {
            t.interval_ms = interval;
            t.due_ms = due;
            return id ? id : 1;
        }
    }
    c.timers.push_back({hwnd, id, interval, due});
    // 0 means failure, so a window timer with id 0 answers 1. Its WM_TIMER and KillTimer still use
    // 0.
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT id) {
    Core* c = CoreIfStarted();
    if (!c) return FALSE;
    auto it = std::find_if(c->timers.begin(), c->timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == c->timers.end()) return FALSE;
    c->timers.erase(it);
    // A WM_TIMER already taken is not taken back, as on the platform.
    return TRUE;
}

LRESULT CallWindowProc(WindowProcPtr proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!proc) return 0;
    return proc(hwnd, message, wParam, lParam);
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Wnd* w = GetWnd(hwnd);
    if (!w) return 0;
    Hooks& hooks = GetHooks();
    switch (message) {
    case WM_NCCREATE: {
        const CREATESTRUCT* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // The name may be a resource number in place of a pointer, which must not be read as text.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
            w->text = cs->lpszName;
            if (w->top) backend::SetOsWindowTitle(w->top->os, w->text.c_str());
        }
        return TRUE;
    }
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lParam);
        w->text = text ? text : "";
        if (w->top) backend::SetOsWindowTitle(w->top->os, w->text.c_str());
        return TRUE;
    }
    case WM_GETTEXT: {
        char* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer || wParam == 0) return 0;
        // wParam counts the closing zero: "Hello" into a buffer of 4 copies min(5, 3) = 3
        // characters, "Hel", and answers 3.
        size_t n = std::min<size_t>(w->text.size(), wParam - 1u);
        std::memcpy(buffer, w->text.data(), n);
        buffer[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The empty pair marks the window as painted; without it WM_PAINT would keep coming.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = w->cls ? w->cls->background : 0;
        if (!brush) return 0;
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(static_cast<HDC>(wParam), &r, brush);
        return 1;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command belong to the system, so 0xF063 still counts as
        // SC_CLOSE (0xF060).
        switch (wParam & 0xFFF0) {
        // Goes through WM_CLOSE, so a window that handles it can ask or refuse before anything is
        // destroyed.
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        default: break;
        }
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd)) SetFocus(hwnd);
        return 0;
    case WM_MOUSEACTIVATE: return 1;
    case WM_SETCURSOR:
        if (IsChildStyle(w->style) && w->parent &&
            SendMessage(w->parent, WM_SETCURSOR, wParam, lParam)) {
            return TRUE;
        }
        if (LOWORD(lParam) == HTCLIENT) {
            SetCursor(w->cls && w->cls->cursor ? w->cls->cursor : LoadCursor(0, IDC_ARROW));
            return TRUE;
        }
        SetCursor(LoadCursor(0, IDC_ARROW));
        return FALSE;
    case WM_MOUSEWHEEL:
        // Climbs from parent to parent until a window handles the wheel itself or a top-level
        // window is reached.
        if (IsChildStyle(w->style) && w->parent)
            return SendMessage(w->parent, message, wParam, lParam);
        return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR: {
        HWND top = GetTopLevelWindow(hwnd);
        // The menu bar and the closing of the window belong to the top-level window, so a child
        // passes these keys up first.
        if (top && top != hwnd) return SendMessage(top, message, wParam, lParam);
        // Bit 29 of lParam says that Alt was down: Alt+F4 closes the window, while F4 without it
        // goes on to the menu.
        if (message == WM_SYSKEYDOWN && wParam == VK_F4 && (lParam & (1L << 29))) {
            SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        }
        if (hooks.menuKey) hooks.menuKey(hwnd, message, wParam, lParam);
        return 0;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCMOUSEMOVE:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
        // The hooks may be unset; the message then ends here with 0.
        if (wParam == HTMENU && hooks.menuNonClient) {
            return hooks.menuNonClient(hwnd, message, wParam, lParam);
        }
        if ((wParam == HTVSCROLL || wParam == HTHSCROLL) && hooks.scrollNonClient) {
            return hooks.scrollNonClient(hwnd, message, wParam, lParam);
        }
        return 0;
    case WM_SETREDRAW: w->redraw = wParam != 0; return 0;
    default: return 0;
    }
}

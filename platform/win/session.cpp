// The end of the session (session.h): the signal thread and the close of the main window.
#include "session.h"

#include "core.h"

#include <atomic>
#include <csignal>
#include <pthread.h>
#include <thread>

namespace win {
namespace {

// Set by the signal thread, taken by the message loop. Process-wide on purpose: the signals
// belong to the process, not to one start of the layer.
std::atomic<bool> g_requested{false};
HWND g_target = 0;      // the window whose close was sent last
uint32_t g_sent_ms = 0; // when
constexpr uint32_t kResend_ms = 500;

sigset_t SessionSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

bool Enabled(Wnd* w) {
    return w && !(w->style & WS_DISABLED);
}

void SendClose(HWND hwnd) {
    Wnd* w = GetWnd(hwnd);
    if (w && w->top) backend::PushWindowEvent(w->top->os, backend::Event::Type::Close);
}

} // namespace

void WatchSessionEnd() {
    sigset_t set = SessionSignals();
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return;
    std::thread([set] {
        for (;;) {
            int signal = 0;
            if (sigwait(&set, &signal) != 0) continue;
            g_requested = true;
            backend::Wake();
        }
    }).detach();
}

void RequestSessionEnd() {
    g_requested = true;
    backend::Wake();
}

void ForgetSessionEnd() {
    g_requested = false;
    g_target = 0;
}

bool SessionEndRequested() {
    return g_requested.load(std::memory_order_relaxed);
}

// The main window is the oldest top-level window without an owner. The close goes to it while
// it is enabled, else to the newest enabled top-level window (a dialog or message box on top).
// A close can be dropped (the window was disabled when it arrived): it is sent again when the
// target changes or after kResend_ms. The request ends when the main window is gone.
void CloseForSessionEnd() {
    Core& c = C();
    HWND main = 0;
    for (HWND h : c.tops) {
        Wnd* w = GetWnd(h);
        if (w && !w->parent) {
            main = h;
            break;
        }
    }
    if (!main) {
        if (g_target) { // it has closed
            g_requested = false;
            g_target = 0;
        }
        return; // else no window yet: the request waits for one
    }
    HWND target = Enabled(GetWnd(main)) ? main : 0;
    for (auto it = c.tops.rbegin(); !target && it != c.tops.rend(); ++it)
        if (Enabled(GetWnd(*it))) target = *it;
    if (!target) return;
    uint32_t now = backend::Ticks();
    if (target == g_target && now - g_sent_ms < kResend_ms) return;
    g_target = target;
    g_sent_ms = now;
    SendClose(target);
}

} // namespace win

BOOL SessionEnding(void) {
    return win::SessionEndRequested() ? TRUE : FALSE;
}

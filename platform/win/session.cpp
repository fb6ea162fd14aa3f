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
HWND g_closing = 0; // the window on top whose close was sent; the next waits until it is gone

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

bool SessionEndRequested() {
    return g_requested.load(std::memory_order_relaxed);
}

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
    if (!main) return; // no window yet: the request waits for one
    if (Enabled(GetWnd(main))) {
        g_requested = false;
        g_closing = 0;
        SendClose(main);
        return;
    }
    if (g_closing && GetWnd(g_closing)) return; // its close is on its way
    for (auto it = c.tops.rbegin(); it != c.tops.rend(); ++it) {
        if (Enabled(GetWnd(*it))) {
            g_closing = *it;
            SendClose(*it);
            return;
        }
    }
}

} // namespace win

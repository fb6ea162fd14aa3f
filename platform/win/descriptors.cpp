// Host descriptors the message loop waits on beside the display (WatchDescriptor in windows.h):
// the wait of the backend includes them, and the loop calls each one's procedure when the wait
// or a look without waiting finds it ready.
#include "descriptors.h"
#include "backend/backend.h"
#include "windows.h"

#include <poll.h>
#include <vector>

namespace win {
namespace {

struct Watched {
    int fd;
    short events;
    DESCRIPTORPROC ready;
    void* context;
};

std::vector<Watched>& List() {
    static std::vector<Watched> list;
    return list;
}

void Tell() {
    std::vector<backend::WaitDescriptor> wait;
    for (const Watched& w : List())
        wait.push_back({w.fd, w.events});
    backend::SetWaitDescriptors(wait);
}

} // namespace

void CallReadyDescriptors() {
    std::vector<Watched>& list = List();
    if (list.empty()) return;
    std::vector<pollfd> fds;
    for (const Watched& w : list)
        fds.push_back({w.fd, w.events, 0});
    poll(fds.data(), fds.size(), 0);
    // What the last wait found counts as well: some descriptors answer a change only once.
    std::vector<short> waited = backend::TakeWaitDescriptorEvents();
    std::vector<Watched> ready;
    std::vector<short> how;
    for (size_t i = 0; i < fds.size(); ++i) {
        short revents = fds[i].revents;
        if (i < waited.size()) revents |= waited[i];
        if (revents & (list[i].events | POLLERR | POLLHUP)) {
            ready.push_back(list[i]);
            how.push_back(revents);
        }
    }
    // A procedure may watch or unwatch descriptors: it is called from a copy.
    for (size_t i = 0; i < ready.size(); ++i)
        ready[i].ready(ready[i].fd, how[i], ready[i].context);
}

} // namespace win

BOOL WatchDescriptor(int fd, short events, DESCRIPTORPROC ready, void* context) {
    if (fd < 0 || !ready) return FALSE;
    for (win::Watched& w : win::List())
        if (w.fd == fd) {
            w = {fd, events, ready, context};
            win::Tell();
            return TRUE;
        }
    win::List().push_back({fd, events, ready, context});
    win::Tell();
    return TRUE;
}

void UnwatchDescriptor(int fd) {
    auto& list = win::List();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->fd == fd) {
            list.erase(it);
            break;
        }
    win::Tell();
}

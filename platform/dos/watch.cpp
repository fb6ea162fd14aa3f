// The watching of the folders the layer keeps and of the mount table (see dos_watch.h).
//
// Which events are the layer's own: a change of a folder's entries (a name made, removed or
// renamed) is its own while the folder's modification time is still the one the layer took
// after its own last change there (the folder cache's ownChange) and the names agree with the
// event (a name made is known, a name removed is gone); a write or a change of attributes is its
// own when the layer noted that entry since the last drain. Everything else is news.
//
// The mount table changes for the whole machine (a stick plugged in, another program's bind
// mount): a change is news only where a mount point that came or went is a kept folder, lies
// below one or above one.
#include "dos_watch.h"

#include "dos_folders.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <set>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <unordered_map>

namespace doswatch {
namespace {

constexpr uint32_t kMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                           IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

constexpr size_t kMaxOwnTouched = 4096;

int HostAdd(int fd, const char* path, uint32_t mask) {
    return inotify_add_watch(fd, path, mask);
}

ssize_t HostRead(int fd, void* buffer, size_t size) {
    return read(fd, buffer, size);
}

struct Watched {
    dosfolders::Folder* folder;
    std::string dir; // its host path when it was last found
};

struct State {
    bool tried = false; // the instance was asked for
    bool off = false;   // notification turned off or unavailable
    int fd = -1;        // the inotify instance
    int mounts = -1;    // /proc/self/mountinfo, ready with POLLPRI when the table changes
    int untrusted = 0;  // kept folders that no watch covers
    bool lost = false;  // the queue overflowed: events are missing
    WatchOps ops{HostAdd, HostRead};
    std::unordered_map<int, Watched> byWd;
    std::set<std::string> ownTouched;  // entries the layer wrote to since the last drain
    std::set<std::string> mountPoints; // of the mount table as last read
};

State& S() {
    static State s;
    return s;
}

// File systems whose changes may come from elsewhere than this machine's kernel.
bool RemoteType(long type) {
    switch (static_cast<unsigned long>(type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x65735546UL: // FUSE
    case 0x00C36400UL: // Ceph
    case 0x5346414FUL: // AFS
    case 0x6B414653UL: // kAFS
    case 0x01021997UL: // 9P
    case 0x73757245UL: // Coda
    case 0x564CUL:     // NCP
    case 0x47504653UL: // GPFS
    case 0x013111A8UL: // IBRIX
    case 0x0BD00BD0UL: // Lustre
        return true;
    default: return false;
    }
}

// The mount points of the table (the fifth field of each line, its blanks and backslashes
// written as octal escapes).
std::set<std::string> ReadMountPoints(int fd) {
    std::set<std::string> points;
    std::string text;
    char chunk[8192];
    for (off_t at = 0;;) {
        ssize_t got = pread(fd, chunk, sizeof chunk, at);
        if (got <= 0) break;
        text.append(chunk, size_t(got));
        at += got;
    }
    size_t line = 0;
    while (line < text.size()) {
        size_t end = text.find('\n', line);
        if (end == std::string::npos) end = text.size();
        size_t field = line;
        for (int i = 0; i < 4 && field < end; ++i) {
            field = text.find(' ', field);
            if (field == std::string::npos || field >= end) break;
            ++field;
        }
        if (field < end) {
            size_t stop = text.find(' ', field);
            if (stop == std::string::npos || stop > end) stop = end;
            std::string point;
            for (size_t i = field; i < stop; ++i) {
                if (text[i] == '\\' && i + 3 < stop && text[i + 1] >= '0' && text[i + 1] <= '3') {
                    point += char((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 +
                                  (text[i + 3] - '0'));
                    i += 3;
                } else {
                    point += text[i];
                }
            }
            points.insert(point);
        }
        line = end + 1;
    }
    return points;
}

// Whether a mount at point touches kept folder dir: it is the folder, lies inside it, or covers it.
bool Touches(const std::string& point, const std::string& dir) {
    auto within = [](const std::string& inner, const std::string& outer) {
        if (outer == "/") return true;
        return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
               inner[outer.size()] == '/';
    };
    if (point == dir || within(point, dir) || within(dir, point)) return true;
    // The table gives real paths; a drive may be given through a link.
    char real[PATH_MAX];
    if (!realpath(dir.c_str(), real)) return true; // gone: look again
    std::string r(real);
    return r != dir && (point == r || within(point, r) || within(r, point));
}

bool Start() {
    State& s = S();
    if (s.tried) return !s.off;
    s.tried = true;
    const char* off = std::getenv(DOS_NOWATCH_ENV);
    if (off && *off && std::strcmp(off, "0") != 0) {
        s.off = true;
        return false;
    }
    s.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (s.fd < 0) {
        s.off = true;
        return false;
    }
    s.mounts = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (s.mounts >= 0) s.mountPoints = ReadMountPoints(s.mounts);
    return true;
}

void MarkUntrusted(dosfolders::Folder* f) {
    if (!f->untrusted) {
        f->untrusted = true;
        ++S().untrusted;
    }
}

void Forget(dosfolders::Folder* f) {
    if (f->wd >= 0) {
        S().byWd.erase(f->wd);
        f->wd = -1;
    }
}

// Whether the folder's entries are as the layer itself left them, for an event on name.
bool OwnEntryChange(dosfolders::Folder* f, const Watched& w, uint32_t mask, const char* name) {
    if (!f->ownChange) return false;
    struct statx sx;
    int at = f->fd >= 0 ? f->fd : AT_FDCWD;
    const char* path = f->fd >= 0 ? "" : w.dir.c_str();
    if (statx(at, path, f->fd >= 0 ? AT_EMPTY_PATH : 0, STATX_MTIME, &sx) != 0) return false;
    if (sx.stx_mtime.tv_sec != f->mtime.tv_sec || sx.stx_mtime.tv_nsec != f->mtime.tv_nsec)
        return false;
    // A name the layer made may be gone again by now (a temporary name, a folder made and
    // removed): one it never knew is someone else's.
    if (mask & (IN_CREATE | IN_MOVED_TO)) return f->names.KnowsHost(name);
    return f->names.FindHost(name) < 0;
}

} // namespace

WatchOps HostWatchOps() {
    return {HostAdd, HostRead};
}

void SetWatchOps(const WatchOps& ops) {
    S().ops = ops;
}

void Watch(dosfolders::Folder* f, const dosfolders::Folder* parent, int at, const char* path,
           const std::string& dir) {
    State& s = S();
    if (f->wd >= 0) {
        auto it = s.byWd.find(f->wd);
        if (it != s.byWd.end() && it->second.dir != dir) it->second.dir = dir;
        return;
    }
    if (f->untrusted) return;
    if (!Start()) {
        MarkUntrusted(f);
        return;
    }
    // A folder reached through a link (or inside one that was) has no watch that sees the link's
    // target move away from under it.
    struct stat st;
    if ((parent && parent->untrusted) ||
        (fstatat(at, path, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))) {
        MarkUntrusted(f);
        return;
    }
    // The watch and the file system's type go through the folder itself where it has a
    // descriptor: exactly the folder that was found, whatever happens to its path meanwhile.
    std::string self = f->fd >= 0 ? "/proc/self/fd/" + std::to_string(f->fd) : dir;
    struct statfs fs;
    int typed = f->fd >= 0 ? fstatfs(f->fd, &fs) : statfs(dir.c_str(), &fs);
    if (typed != 0 || RemoteType(fs.f_type)) {
        MarkUntrusted(f);
        return;
    }
    int wd = s.ops.add(s.fd, self.c_str(), kMask);
    if (wd < 0) { // ENOSPC: no watches left; or the folder went away meanwhile
        MarkUntrusted(f);
        return;
    }
    auto [it, fresh] = s.byWd.try_emplace(wd, Watched{f, dir});
    if (!fresh) {
        // The same inode under another cache entry (a stale one): the watch passes to f.
        if (it->second.folder != f) it->second.folder->wd = -1;
        it->second = Watched{f, dir};
    }
    f->wd = wd;
}

void Unwatch(dosfolders::Folder* f) {
    State& s = S();
    if (f->untrusted) {
        f->untrusted = false;
        --s.untrusted;
    }
    if (f->wd >= 0) {
        int wd = f->wd;
        Forget(f);
        if (s.fd >= 0) inotify_rm_watch(s.fd, wd);
    }
}

void OwnTouched(const std::string& host) {
    State& s = S();
    if (s.fd < 0) return;
    // A program that never drains (a tool without a message loop) keeps no more than this: the
    // notes given up make their events news, one rebuild more than needed.
    if (s.ownTouched.size() >= kMaxOwnTouched) s.ownTouched.clear();
    s.ownTouched.insert(host);
}

void Restart() {
    State& s = S();
    s.lost = false;
    s.ownTouched.clear();
}

} // namespace doswatch

using namespace doswatch;

int DosWatchDescriptors(DosWatchDescriptor* out, int max) {
    if (!out || !Start()) return 0;
    State& s = S();
    int n = 0;
    if (n < max) out[n++] = {s.fd, POLLIN};
    if (n < max && s.mounts >= 0) out[n++] = {s.mounts, POLLPRI};
    return n;
}

int DosWatchDrain(int mountsReady) {
    State& s = S();
    if (s.fd < 0) return 0;
    bool news = false;
    if (s.mounts >= 0) {
        // The table's poll answers a change once, to the first poll after it.
        bool changed = mountsReady != 0;
        pollfd p{s.mounts, POLLPRI, 0};
        if (poll(&p, 1, 0) > 0 && (p.revents & (POLLPRI | POLLERR))) changed = true;
        if (changed) {
            std::set<std::string> now = ReadMountPoints(s.mounts);
            std::set<std::string> moved;
            for (const std::string& point : now)
                if (!s.mountPoints.count(point)) moved.insert(point);
            for (const std::string& point : s.mountPoints)
                if (!now.count(point)) moved.insert(point);
            s.mountPoints = std::move(now);
            for (auto& [wd, w] : s.byWd)
                for (const std::string& point : moved)
                    if (Touches(point, w.dir)) {
                        w.folder->dirty = true;
                        news = true;
                        break;
                    }
        }
    }
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        ssize_t got = s.ops.read(s.fd, buffer, sizeof buffer);
        if (got <= 0) break;
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
            auto* e = reinterpret_cast<inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + e->len);
            if (e->mask & IN_Q_OVERFLOW) {
                // Events were lost: every watched folder is read again, and from now on the
                // program looks again itself as well.
                s.lost = true;
                news = true;
                for (auto& [wd, w] : s.byWd)
                    w.folder->dirty = true;
                continue;
            }
            auto it = s.byWd.find(e->wd);
            if (it == s.byWd.end()) continue; // given back already
            dosfolders::Folder* f = it->second.folder;
            const char* name = e->len ? e->name : "";
            if (e->mask & IN_IGNORED) { // the folder is gone, or its file system unmounted
                Forget(f);
                f->dirty = true;
                news = true;
                continue;
            }
            if (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
                f->dirty = true;
                news = true;
                continue;
            }
            if (!*name) continue; // the folder's own attributes show in its parent
            if (e->mask & (IN_CLOSE_WRITE | IN_ATTRIB)) {
                if (s.ownTouched.count(dosfolders::Join(it->second.dir, name))) continue;
                news = true; // a size, time or attribute: the names stay as they are
                continue;
            }
            if (OwnEntryChange(f, it->second, e->mask, name)) continue;
            f->dirty = true;
            news = true;
        }
    }
    s.ownTouched.clear();
    return news ? 1 : 0;
}

int DosWatchTrusted(void) {
    State& s = S();
    if (!Start()) return 0;
    return s.untrusted == 0 && !s.lost ? 1 : 0;
}

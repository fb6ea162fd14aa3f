// The per-folder name caches of the DOS services (see dos_folders.h): when a host folder is read
// again, and how the layer's own changes keep its names up to date without a new reading.
//
// A folder is read in full when its modification time moved since its names were last brought
// up to date. A time within two seconds of the last full reading is racy: a change made in the
// same clock tick after the reading would have left the time as it was. So a listing of a racy
// folder reads it again, and so does a lookup that misses in one (see LookupShort).
//
// Each folder on the way of a resolution is looked up from the descriptor of the folder before
// it, which was itself just found by its name there: that finds what the whole host path finds,
// without walking it again. The descriptor keeps the folder's inode alive, so its number cannot
// pass to another folder while the descriptor is open; one opened again later is taken only
// when it is still the same folder.
#include "dos_folders.h"

#include "dos_watch.h"

#include "platform/text.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <utility>
#include <vector>

namespace dosfolders {

namespace {

bool SameTime(const statx_timestamp& a, const statx_timestamp& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool Older(const struct timespec& t, const struct timespec& now, long ms) {
    int64_t dt = (int64_t(now.tv_sec) - t.tv_sec) * 1000 + (now.tv_nsec - t.tv_nsec) / 1000000;
    return dt > ms;
}

bool Racy(const Folder& f) {
    return f.mtime.tv_sec + 2 >= f.scanned.tv_sec;
}

int ScanFolder(const std::string& dir, Folder* f, const statx_timestamp& mtime) {
    int fd = f->fd >= 0 ? openat(f->fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                        : open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    DIR* d = fdopendir(fd);
    if (!d) {
        int err = errno;
        close(fd);
        return err;
    }
    std::vector<std::pair<std::string, uint8_t>> listing;
    while (dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        listing.emplace_back(e->d_name, e->d_type);
    }
    closedir(d);
    f->names.Update(std::move(listing));
    f->mtime = mtime;
    clock_gettime(CLOCK_REALTIME, &f->scanned);
    f->ownChange = false;
    f->dirty = false;
    return 0;
}

// After a change the layer made in folder f: its names are up to date, and so is the time.
void Adopt(Folder* f, const std::string& dir) {
    struct statx sx;
    if (statx(f->fd >= 0 ? f->fd : AT_FDCWD, f->fd >= 0 ? "" : dir.c_str(),
              f->fd >= 0 ? AT_EMPTY_PATH : 0, STATX_MTIME, &sx) != 0) {
        f->dirty = true;
        return;
    }
    f->mtime = sx.stx_mtime;
    f->ownChange = true;
}

} // namespace

Folder::~Folder() {
    doswatch::Unwatch(this);
    if (fd >= 0) close(fd);
}

HostAt At(const Folder* f, const std::string& dir, const std::string& name) {
    if (f && f->fd >= 0) return {f->fd, name};
    return {AT_FDCWD, Join(dir, name)};
}

std::string Join(const std::string& dir, const std::string& name) {
    if (dir == "/") return "/" + name;
    return dir + "/" + name;
}

int FolderCache::Get(const std::string& dir, Folder** out, Use use) {
    return GetIn(nullptr, "", dir, out, use);
}

int FolderCache::GetIn(Folder* parent, const std::string& name, const std::string& dir,
                       Folder** out, Use use) {
    int at = AT_FDCWD;
    const char* path = dir.c_str();
    if (parent && parent->fd >= 0) {
        at = parent->fd;
        path = name.c_str();
    }
    struct statx sx;
    if (statx(at, path, 0, STATX_TYPE | STATX_INO | STATX_MTIME | STATX_BTIME, &sx) != 0)
        return errno;
    if (!S_ISDIR(sx.stx_mode)) return ENOTDIR;
    dev_t dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    std::unique_ptr<Folder>& f = folders_[{dev, sx.stx_ino}];
    statx_timestamp btime = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : statx_timestamp{};
    if (f && !SameTime(f->btime, btime)) {
        forget_(f.get());
        if (f->fd >= 0) --openFds_;
        f.reset(); // the inode number was given to a new folder
    }
    if (!f) {
        f = std::make_unique<Folder>();
        f->btime = btime;
        f->dev = dev;
        f->ino = sx.stx_ino;
    }
    if (f->fd < 0) OpenFd(f.get(), at, path);
    doswatch::Watch(f.get(), parent, at, path, dir); // before the reading: no change falls between
    if (f->dirty || !SameTime(f->mtime, sx.stx_mtime) || (use == Use::Listing && Racy(*f))) {
        if (int err = ScanFolder(dir, f.get(), sx.stx_mtime)) return err;
    }
    *out = f.get();
    return 0;
}

void FolderCache::OpenFd(Folder* f, int at, const char* path) {
    if (openFds_ >= kMaxFds) {
        // Given back all at once; the folders in use open theirs again as they are looked up.
        for (auto& [key, other] : folders_)
            if (other && other->fd >= 0) {
                close(other->fd);
                other->fd = -1;
            }
        openFds_ = 0;
    }
    int fd = openat(at, path, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_dev != f->dev || st.st_ino != f->ino) {
        close(fd); // changed between the two calls: looked up by path this time
        return;
    }
    f->fd = fd;
    ++openFds_;
}

void FolderCache::Drop(dev_t dev, ino_t ino) {
    auto gone = folders_.find({dev, ino});
    if (gone == folders_.end()) return;
    forget_(gone->second.get());
    if (gone->second->fd >= 0) --openFds_;
    folders_.erase(gone);
}

// A miss in a racy folder reads it again: at once when its last change was not the layer's own
// or when a host file of that name (in either case) has appeared; otherwise at most every
// 20 ms, so that filling a folder through the layer does not read it again for every new name.
int LookupShort(Folder* f, const std::string& dir, const std::string& name) {
    int index = f->names.FindShort(name);
    if (index >= 0 || !Racy(*f)) return index;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    bool again = !f->ownChange || Older(f->scanned, now, 20);
    if (!again) {
        struct stat st;
        std::string lower = charset::AsciiLower(name);
        HostAt l = At(f, dir, lower), n = At(f, dir, name);
        again = (fstatat(l.fd, l.path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                 f->names.FindHost(lower) < 0) ||
                (fstatat(n.fd, n.path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                 f->names.FindHost(name) < 0);
    }
    if (!again) return -1;
    struct statx sx;
    HostAt self = At(f, dir, ".");
    if (statx(self.fd, self.path.c_str(), 0, STATX_MTIME, &sx) != 0 ||
        ScanFolder(dir, f, sx.stx_mtime) != 0)
        return -1;
    return f->names.FindShort(name);
}

void OwnAdded(Folder* f, const std::string& dir, const std::string& hostName,
              const std::string& shortName, uint8_t type) {
    if (!f) return;
    if (!f->names.AddOwn(hostName, shortName, type))
        f->dirty = true;
    else
        Adopt(f, dir);
}

void OwnRemoved(Folder* f, const std::string& dir, const std::string& hostName, bool adopt) {
    if (!f) return;
    f->names.MarkGone(hostName);
    if (adopt) Adopt(f, dir);
}

} // namespace dosfolders

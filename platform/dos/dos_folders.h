// The per-folder name caches of the DOS services: the 8.3 names of every host folder the layer
// has looked into, kept by device and inode and read again only when the folder may have
// changed (see folders.cpp for when that is). A folder in use also keeps a descriptor of its
// own, so that the entries in it are looked up without walking the whole host path again.
#pragma once

#include <cstdint>
#include <ctime>
#include <linux/stat.h>
#include <map>
#include <memory>
#include <string>
#include <sys/types.h>

#include "dos_names.h"

namespace dosfolders {

// The names of one host folder and what tells whether they are still up to date.
struct Folder {
    Folder() = default;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder();

    dosnames::FolderNames names;
    dev_t dev = 0;
    ino_t ino = 0;
    int fd = -1; // O_PATH descriptor of the folder, or -1 (not opened, or given back)
    struct statx_timestamp mtime {}; // of the folder when its names were last brought up to date
    struct statx_timestamp btime {}; // birth time: tells a new folder that reuses an inode
    struct timespec scanned {};      // when the folder was last read in full
    bool ownChange = false;          // mtime comes from a change the layer made itself
    bool dirty = true;               // must be read again before use
    int wd = -1;                     // its watch (dos_watch.h), or -1
    bool untrusted = false;          // no watch covers it: the program looks again itself
};

// What the names are wanted for: a listing must see every entry, a lookup only the one it asks.
enum class Use { Lookup, Listing };

// The folders whose names the layer keeps.
class FolderCache {
public:
    // Called with a folder just before its names are dropped: whatever points into it (an open
    // search) must end with it.
    using ForgetFn = void (*)(const Folder*);
    explicit FolderCache(ForgetFn forget) : forget_(forget) {}

    // The names of host folder dir, read again when it may have changed: when its modification
    // time moved, and for a listing also while that time is racy (too close to the last
    // reading to tell). 0 or an errno value (ENOTDIR for what is not a folder).
    int Get(const std::string& dir, Folder** out, Use use = Use::Lookup);
    // The same for the entry name of folder parent, whose host path is dir: looked up from the
    // parent's descriptor, which stands for the parent's host path as long as the parent was
    // just found through it (the walk of a resolution, folder by folder).
    int GetIn(Folder* parent, const std::string& name, const std::string& dir, Folder** out,
              Use use = Use::Lookup);
    // Drops the names of a folder the layer removed.
    void Drop(dev_t dev, ino_t ino);
    // Drops every folder (a restart of the layer).
    void Clear() {
        folders_.clear();
        openFds_ = 0;
    }
    int Size() const { return int(folders_.size()); }

private:
    // Opens the descriptor of f through (at, path), where it was just found; at most kMaxFds
    // folders keep one, the others look up by path.
    void OpenFd(Folder* f, int at, const char* path);
    static constexpr int kMaxFds = 64;

    ForgetFn forget_;
    int openFds_ = 0;
    std::map<std::pair<dev_t, ino_t>, std::unique_ptr<Folder>> folders_;
};

// The entry of a short name (upper case) in folder f, whose host folder is dir, or -1. A miss in
// a racy folder reads it again where a change may have been missed.
int LookupShort(Folder* f, const std::string& dir, const std::string& name);

// Records a change the layer made itself in folder f (at host folder dir; nothing when f is
// nullptr, a drive root's parent): an entry added under its host name with the short name it
// was asked for, or an entry removed. The folder's names stay up to date without a new reading.
void OwnAdded(Folder* f, const std::string& dir, const std::string& hostName,
              const std::string& shortName, uint8_t type);
// adopt false leaves the new time to an OwnAdded in the same folder that follows at once.
void OwnRemoved(Folder* f, const std::string& dir, const std::string& hostName, bool adopt = true);

// Where an entry name of folder f (host folder dir) is looked up: f's descriptor and the name,
// or the whole host path when f keeps no descriptor (or is nullptr).
struct HostAt {
    int fd;
    std::string path;
};
HostAt At(const Folder* f, const std::string& dir, const std::string& name);

// dir + "/" + name, for dir "/" as well.
std::string Join(const std::string& dir, const std::string& name);

} // namespace dosfolders

// The DOS layer follows the host: every folder whose names it keeps is watched (one inotify
// instance for the process, the watch added before the folder is read, so that no change falls
// between the reading and the watch), and so is the mount table. A change another program made
// marks that folder changed (its names are read again before their next use) and is news for
// the program; the layer's own changes are not news.
//
// The program's event loop waits on the descriptors DosWatchDescriptors gives beside its other
// sources and calls DosWatchDrain when one of them is ready: nothing runs on a timer, an idle
// program is never woken.
//
// Where notification cannot be trusted the program falls back to looking again itself (when its
// window is activated): a folder on a network or FUSE file system (decided by the file system's
// type), a folder reached through a symbolic link (a rename above the link's target gives no
// event on anything watched), a folder left unwatched because the watch limit is reached, and a
// queue that overflowed. The layer's own checks of each folder's modification time stay in place
// in all cases.
//
// CLASSIC_NOWATCH=1 in the environment turns notification off (a second run of the tests).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

// A descriptor to wait on and the poll events that make it ready.
struct DosWatchDescriptor {
    int fd;
    short events;
};

// The descriptors to wait on (at most max): the inotify instance and the mount table. 0 when
// notification is off or could not be started. Starts the layer and the watching.
int DosWatchDescriptors(DosWatchDescriptor* out, int max);

// Takes what the host has told since the last call, without waiting: 1 when a folder the layer
// keeps was changed by another program, a watched folder went away, the mount table changed or
// the queue overflowed; 0 when nothing happened or only the layer's own changes. mountsReady
// says that the loop's wait found the mount table's descriptor ready (its poll answers a change
// only once, to whoever asks first).
int DosWatchDrain(int mountsReady);

// 1 while notification covers every folder the layer keeps and no event was lost; 0 when the
// program must look again itself (see above).
int DosWatchTrusted(void);

#define DOS_NOWATCH_ENV "CLASSIC_NOWATCH"

namespace dosfolders {
struct Folder;
}

namespace doswatch {

// The host calls of the watching, so that a test can stand in a full watch limit or an
// overflowing queue.
struct WatchOps {
    int (*add)(int fd, const char* path, uint32_t mask); // inotify_add_watch
    ssize_t (*read)(int fd, void* buffer, size_t size);  // read
};
WatchOps HostWatchOps();
void SetWatchOps(const WatchOps& ops);

// Hooks of the folder cache: f (host folder dir) is about to be read; at and path are where it
// was just found (a parent's descriptor and its name, or AT_FDCWD and its host path). parent is
// the folder it was found in, or nullptr.
void Watch(dosfolders::Folder* f, const dosfolders::Folder* parent, int at, const char* path,
           const std::string& dir);
// f's names are being dropped.
void Unwatch(dosfolders::Folder* f);
// The layer wrote to, or changed the attributes of, the entry at host path: the events that
// follow for it are its own.
void OwnTouched(const std::string& host);
// A restart of the layer: the watches are given back with the folders.
void Restart();

} // namespace doswatch

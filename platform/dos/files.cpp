// The DOS file services: the drive table, one current directory per drive, DOS paths resolved
// to host paths through the folders' 8.3 names, the directory search, attributes, the file
// handles and the extended error code. Host details live in host.cpp, 8.3 names in names.cpp,
// the folders' name caches in folders.cpp.
//
// Sections:
//   State                    drives, searches, handles, the folder cache, the last error
//   Start                    the drive table and the start-up directory
//   Paths                    resolving DOS paths to host paths
//   Drives                   drive numbers, the host directory following the current one
//   Handles                  the handle table, opening and creating host files
//   Search                   the search slots, finding entries and the volume label
//   Paths (internal interface)  parsing and composing DOS paths, the layer's counters
//   Services: drives and current directories
//   Services: directories and entries
//   Services: copying files
//   Services: walking trees
//   Services: directory search
//   Services: file handles
//   Services: errors and paths
#include "dos.h"
#include "platform/text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

#include "dos_files.h"
#include "dos_folders.h"
#include "dos_host.h"
#include "dos_ini.h"
#include "dos_names.h"
#include "dos_watch.h"
#include "windir.h"

using dosfolders::At;
using dosfolders::Folder;
using dosfolders::HostAt;
using dosfolders::Join;
using dosfolders::LookupShort;
using dosfolders::OwnAdded;
using dosfolders::OwnRemoved;
using dosfolders::Use;

namespace {

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

constexpr size_t kMaxPath = DOS_PATH_SIZE - 1; // 127 characters
constexpr int kSearchSlots = 128;
constexpr int kFirstHandle = 5; // 0 to 4 are the standard handles of the console layer
constexpr int kHandles = 250;
constexpr uint32_t kMaxFileSize = 0xFFFFFFFEu; // 0xFFFFFFFF reads as "too big"

struct Drive {
    bool mapped = false;
    std::string root;             // host folder, no trailing slash ("/" for the host root)
    std::string label;            // volume label, upper case, at most 11 characters; may be empty
    std::vector<std::string> cwd; // current directory: components below the root
    std::string cwdHost;          // its host path
};

struct Search {
    uint32_t generation = 0; // 0: slot free
    uint64_t lastUse = 0;
    int dirFd = -1;
    std::string dirHost;
    Folder* folder = nullptr;
    std::vector<int> entries; // the folder's present entries when the search began
    size_t next = 0;
    int dotsLeft = 0; // "." and ".." still to give
    uint16_t mask = 0;
    char fcb[11] = {};
    bool all = false; // the pattern matches every name
};

struct Handle {
    int fd = -1;
    bool canWrite = false;
    bool wrote = false;    // the file has changed: DOS sets its archive bit
    std::string host;      // host path, for that bit
    uint64_t position = 0; // the file position, kept here rather than asked of the host
    bool large = false;    // a copy's handle: files of any size, no 4 GiB limit
    bool temp = false;     // a copy's new file, not (yet) put in place
    std::string tempHost;  // its host path where it has a temporary name; empty when unnamed
    mode_t mode = 0;       // of the file when it was opened (a copy's source)
};

// An open folder (DosOpenFolder): its descriptor and, once listed, its entries.
struct FolderHandle {
    uint16_t generation = 0; // 0: slot free
    int fd = -1;             // O_PATH descriptor
    std::string host;
    bool listed = false;
    std::vector<std::pair<std::string, std::string>> entries; // host name, 8.3 name
    size_t next = 0;
};
constexpr int kFolderSlots = 128; // two for each level of the deepest walk a DOS path allows

// Searches over a folder whose names are dropped end with it.
void ForgetSearchesOf(const Folder* f);

// The whole state of the services, started afresh by Start().
struct Layer {
    bool started = false;          // the drive table has been read
    Drive drives[26];              // A: to Z:
    int current = 2;               // the current drive, 0 = A:
    uint16_t lastError = 0;        // the code of the last failing service (service 59h)
    uint32_t nextGeneration = 1;   // tells a recycled search slot from its earlier use
    uint64_t useClock = 0;         // counts search uses, to recycle the slot unused longest
    Search searches[kSearchSlots]; // open directory searches
    Handle handles[kHandles];      // open files, handle kFirstHandle + index
    FolderHandle folderHandles[kFolderSlots]; // open folders (DosOpenFolder)
    uint16_t nextFolderGeneration = 1;
    mode_t umask = 022; // the process's, read once at the start
    dev_t rootDev = 0;  // the host's root folder
    ino_t rootIno = 0;
    dosfolders::FolderCache folders{ForgetSearchesOf}; // the 8.3 names of folders looked into
};

Layer layer;

void Start();
void EnsureStarted() {
    if (!layer.started) Start();
}

int Done(int code) {
    if (code != 0) layer.lastError = uint16_t(code);
    return code;
}

// The answer of a service given a null pointer for what it reads or writes: 13, before anything
// is done.
int NullPointer() {
    EnsureStarted();
    return Done(DOS_ERR_INVALID_DATA);
}

void CloseSearch(Search& s) {
    if (s.dirFd >= 0) close(s.dirFd);
    s = Search{};
}

void ForgetSearchesOf(const Folder* f) {
    for (Search& s : layer.searches)
        if (s.generation != 0 && s.folder == f) CloseSearch(s);
}

std::string BaseName(const std::string& host) {
    return host.substr(host.rfind('/') + 1);
}

// Whether host path lies at or below host folder dir (both without trailing slash): dir itself,
// or below it by whole components.
bool IsAtOrBelow(const std::string& path, const std::string& dir) {
    if (dir == "/") return path[0] == '/';
    return path.compare(0, dir.size(), dir) == 0 &&
           (path.size() == dir.size() || path[dir.size()] == '/');
}

// ---------------------------------------------------------------------------------------------
// Start
// ---------------------------------------------------------------------------------------------

// Maps a host path to the DOS components below a drive root, through the folders' short
// names; false when a component does not exist or has no short name.
bool HostToComponents(const Drive& d, const std::string& host, std::vector<std::string>* out) {
    out->clear();
    std::string rest = d.root == "/" ? host.substr(1) : host.substr(d.root.size());
    std::string dir = d.root;
    size_t pos = 0;
    while (pos < rest.size()) {
        if (rest[pos] == '/') {
            ++pos;
            continue;
        }
        size_t end = rest.find('/', pos);
        if (end == std::string::npos) end = rest.size();
        std::string name = rest.substr(pos, end - pos);
        pos = end;
        if (name == ".") continue;
        Folder* f;
        if (name == ".." || layer.folders.Get(dir, &f, Use::Listing) != 0) return false;
        int index = f->names.FindHost(name);
        if (index < 0 || f->names.Entry(index).alias.empty()) return false;
        out->push_back(f->names.Entry(index).alias);
        dir = Join(dir, name);
    }
    return true;
}

// The drive whose root is the longest one holding host (a path without trailing slash), or -1.
int DriveOfHost(const std::string& host) {
    int best = -1;
    size_t bestLen = 0;
    for (int i = 0; i < 26; ++i) {
        const Drive& d = layer.drives[i];
        if (!d.mapped) continue;
        if (IsAtOrBelow(host, d.root) && (best < 0 || d.root.size() > bestLen)) {
            best = i;
            bestLen = d.root.size();
        }
    }
    return best;
}

std::string NormalizeHost(std::string p) {
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

void ReadDriveTable() {
    for (Drive& d : layer.drives)
        d = Drive{};
    std::vector<IniSection> ini = IniReadFile(WindowsDirectoryFile("DRIVES.INI"));
    bool any = false;
    for (int i = 0; i < 26; ++i) {
        std::string letter(1, char('A' + i));
        const std::string* folder = IniFind(ini, "Drives", letter);
        if (!folder || folder->empty()) continue;
        std::string root = *folder;
        if (root.size() > 1 && root[0] == '~' && root[1] == '/') {
            const char* home = std::getenv("HOME");
            root = std::string(home ? home : "") + root.substr(1);
        }
        if (root.empty() || root[0] != '/')
            continue; // only absolute folders: a relative one would move with the directory
        Drive& d = layer.drives[i];
        d.mapped = true;
        // Links and ".." are resolved, so that the working directory and host paths, which
        // the host gives canonical, map onto the drive; a folder missing now stays as written.
        if (char* real = realpath(root.c_str(), nullptr)) {
            root = real;
            std::free(real);
        }
        d.root = NormalizeHost(root);
        if (const std::string* label = IniFind(ini, "Labels", letter)) {
            std::string l;
            for (unsigned char c : charset::AsciiUpper(*label))
                if (l.size() < 11) l += (c == ' ' || dosnames::IsShortNameChar(c)) ? char(c) : '_';
            d.label = l;
        }
        any = true;
    }
    if (!any) {
        layer.drives[2].mapped = true;
        layer.drives[2].root = "/";
    }
    for (Drive& d : layer.drives)
        d.cwdHost = d.root;
}

void Start() {
    for (Search& s : layer.searches)
        CloseSearch(s);
    for (Handle& h : layer.handles) {
        if (h.fd >= 0) close(h.fd);
        if (!h.tempHost.empty()) unlink(h.tempHost.c_str());
        h = Handle{};
    }
    for (FolderHandle& f : layer.folderHandles) {
        if (f.fd >= 0) close(f.fd);
        f = FolderHandle{};
    }
    layer.umask = ::umask(0);
    ::umask(layer.umask);
    struct stat root;
    if (stat("/", &root) == 0) {
        layer.rootDev = root.st_dev;
        layer.rootIno = root.st_ino;
    }
    layer.folders.Clear();
    doswatch::Restart();
    layer.lastError = 0;
    layer.started = true;
    // A write past the process's file-size limit is a failed write (a short count, as a full
    // disk gives), never the end of the program.
    signal(SIGXFSZ, SIG_IGN);
    ReadDriveTable();

    layer.current = -1;
    char buf[4096];
    if (getcwd(buf, sizeof buf)) {
        std::string cwd = NormalizeHost(buf);
        int drive = DriveOfHost(cwd);
        std::vector<std::string> comps;
        if (drive >= 0) {
            layer.current = drive;
            if (HostToComponents(layer.drives[drive], cwd, &comps) &&
                dosfiles::ComposeDosPath(drive, comps).size() <= kMaxPath) {
                layer.drives[drive].cwd = comps;
                layer.drives[drive].cwdHost = cwd;
            }
        }
    }
    if (layer.current < 0) {
        for (int i = 0; i < 26 && layer.current < 0; ++i)
            if (layer.drives[i].mapped) layer.current = i;
    }
    // The host working directory follows the DOS one, so started programs inherit it.
    if (chdir(layer.drives[layer.current].cwdHost.c_str()) != 0) {
        // the drive's folder is missing: it answers "not ready" when used
    }
}

// ---------------------------------------------------------------------------------------------
// Paths
// ---------------------------------------------------------------------------------------------

// A resolved DOS path.
struct Resolved {
    int drive = 0;
    std::vector<std::string> comps; // upper case
    std::string parentHost;         // host folder that holds the last component
    Folder* parent = nullptr;       // its names (nullptr for a root)
    std::string host;               // host path (of the new name when it does not exist)
    std::string name;               // last component as given (upper case); empty at a root
    bool exists = false;
    bool isRoot = false;
};

enum class Last { MustExist, MayBeNew };

// Walks the directories of a parsed path; the last component is looked up but may be missing
// (then exists is false and host is the name a create gives it). 0 or a DOS code: 3 for a
// directory on the way that is missing, 2 for a last component that is not a valid name,
// 21 for a drive whose folder is gone. near, a path the same service resolved just before,
// lends its folders when the new path lies in the same folder.
int ResolveParsed(int drive, std::vector<std::string> comps, Resolved* r,
                  const Resolved* near = nullptr) {
    r->drive = drive;
    r->comps = std::move(comps);
    const Drive& d = layer.drives[drive];
    std::string dir = d.root;
    if (r->comps.empty()) {
        struct stat st;
        if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return DOS_ERR_NOT_READY;
        r->isRoot = true;
        r->exists = true;
        r->host = dir;
        r->parentHost = dir;
        return 0;
    }
    Folder* above = nullptr; // the folder that holds dir, and the name of dir in it
    std::string dirName;
    Folder* known = nullptr; // the folder of the last component, found already
    size_t start = 0;
    if (near && near->drive == drive && near->parent && !near->isRoot &&
        near->comps.size() == r->comps.size() &&
        std::equal(r->comps.begin(), r->comps.end() - 1, near->comps.begin())) {
        known = near->parent;
        dir = near->parentHost;
        start = r->comps.size() - 1;
    }
    for (size_t i = start; i < r->comps.size(); ++i) {
        Folder* f = known;
        int err = known   ? 0
                  : above ? layer.folders.GetIn(above, dirName, dir, &f)
                          : layer.folders.Get(dir, &f);
        if (err != 0)
            return (i == 0 && err == ENOENT)           ? DOS_ERR_NOT_READY
                   : (err == ENOENT || err == ENOTDIR) ? DOS_ERR_PATH_NOT_FOUND
                                                       : doshost::DosCodeFromErrno(err);
        const std::string& comp = r->comps[i];
        std::string shortName;
        bool last = i + 1 == r->comps.size();
        if (!dosnames::ToShortName(comp, &shortName) || shortName != comp)
            return last ? DOS_ERR_FILE_NOT_FOUND : DOS_ERR_PATH_NOT_FOUND;
        int index = LookupShort(f, dir, comp);
        if (last) {
            r->parent = f;
            r->parentHost = dir;
            r->name = comp;
            if (index >= 0) {
                r->exists = true;
                r->host = Join(dir, f->names.Entry(index).host);
            } else {
                r->host = Join(dir, charset::AsciiLower(comp));
            }
            return 0;
        }
        if (index < 0) return DOS_ERR_PATH_NOT_FOUND;
        above = f;
        dirName = f->names.Entry(index).host;
        dir = Join(dir, dirName);
    }
    return 0;
}

int Resolve(const char* text, Last last, Resolved* r, const Resolved* near = nullptr) {
    int drive;
    std::vector<std::string> comps;
    if (int code = dosfiles::ParseDosPath(text, &drive, &comps)) return code;
    if (int code = ResolveParsed(drive, std::move(comps), r, near)) return code;
    if (last == Last::MustExist && !r->exists) return DOS_ERR_FILE_NOT_FOUND;
    return 0;
}

// The code of a failed resolution of a path that names a directory, or the folder a new entry
// goes into: a missing last component is a missing path there.
int AsPathError(int code) {
    return code == DOS_ERR_FILE_NOT_FOUND ? DOS_ERR_PATH_NOT_FOUND : code;
}

bool IsDotName(const std::string& host) {
    size_t slash = host.rfind('/');
    return host.size() > slash + 1 && host[slash + 1] == '.';
}

// Where the host entry of a resolved path is reached: from its folder's descriptor where it
// keeps one, else by the whole host path.
HostAt EntryAt(const Resolved& r) {
    if (r.isRoot || !r.parent) return {AT_FDCWD, r.host};
    return At(r.parent, r.parentHost, BaseName(r.host));
}

// The entry of a resolved path as DOS shows it (hidden for dot-names added). Without
// withXattr the hidden, system and archive bits stored for it are not read (for a caller that
// asks only about the type, the size and the read-only bit).
int StatResolved(const Resolved& r, doshost::HostEntry* e, bool withXattr = true) {
    HostAt at = EntryAt(r);
    if (int err = doshost::StatHostEntryAt(at.fd, at.path.c_str(), r.host, withXattr, e))
        return doshost::DosCodeFromErrno(err);
    if (!r.isRoot && IsDotName(r.host)) e->attrib |= DOS_ATTR_HIDDEN;
    return 0;
}

// Gives a new entry the short name it was asked for: a name kept for an entry that is gone is
// freed; 5 when the lower-case host name is taken by an entry with another short name.
int PrepareNewName(Resolved& r) {
    if (r.parent) r.parent->names.Release(r.name);
    struct stat st;
    HostAt at = EntryAt(r);
    if (fstatat(at.fd, at.path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return DOS_ERR_ACCESS_DENIED;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Drives
// ---------------------------------------------------------------------------------------------

bool ValidDrive(int index) {
    return index >= 0 && index < 26 && layer.drives[index].mapped;
}

// drive 0 = current, 1 = A, as the services take it; -1 when not mapped.
int DriveIndex(int drive) {
    int index = drive == 0 ? layer.current : drive - 1;
    return ValidDrive(index) ? index : -1;
}

void FollowHostDirectory() {
    Drive& d = layer.drives[layer.current];
    if (chdir(d.cwdHost.c_str()) == 0) return;
    // The current directory is gone (removed outside the layer): the nearest directory above
    // it that still exists takes its place.
    while (!d.cwd.empty()) {
        d.cwd.pop_back();
        Resolved r;
        if (ResolveParsed(layer.current, d.cwd, &r) == 0 && r.exists &&
            chdir(r.host.c_str()) == 0) {
            d.cwdHost = r.host;
            return;
        }
    }
    d.cwdHost = d.root;
    if (chdir(d.root.c_str()) != 0) {
        // a drive whose folder is gone: selected all the same, as DOS selects an empty drive
    }
}

// Where drive d's current directory follows a rename of the directory from: the index of from's
// component in d's current directory (through whichever drive letter from was named), or -1
// when that directory does not lie at or below from, or from is d's root or above it.
int FollowsRename(const Drive& d, const Resolved& from) {
    if (!d.mapped || !IsAtOrBelow(d.cwdHost, from.host) || IsAtOrBelow(d.root, from.host))
        return -1;
    std::string below = d.root == "/" ? from.host : from.host.substr(d.root.size());
    int index = int(std::count(below.begin(), below.end(), '/')) - 1;
    return index >= 0 && size_t(index) < d.cwd.size() ? index : -1;
}

// Whether every current directory that follows a rename of from to newName still fits 127
// characters.
bool CurrentDirsFitAfterRename(const Resolved& from, const std::string& newName) {
    for (int i = 0; i < 26; ++i) {
        const Drive& d = layer.drives[i];
        int index = FollowsRename(d, from);
        if (index < 0) continue;
        std::vector<std::string> moved = d.cwd;
        moved[size_t(index)] = newName;
        if (dosfiles::ComposeDosPath(i, moved).size() > kMaxPath) return false;
    }
    return true;
}

bool SameInode(const std::string& a, dev_t dev, ino_t ino) {
    struct stat st;
    return stat(a.c_str(), &st) == 0 && st.st_dev == dev && st.st_ino == ino;
}

// ---------------------------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------------------------

Handle* HandleOf(uint16_t handle) {
    int i = int(handle) - kFirstHandle;
    if (i < 0 || i >= kHandles || layer.handles[i].fd < 0) return nullptr;
    return &layer.handles[i];
}

// Opens an existing host file that must be a regular one: never waits (a FIFO swapped in after
// the look-up opens without blocking and is refused), never takes a terminal. The descriptor,
// or -1 with errno set (EACCES for what is not a regular file).
int OpenRegular(const HostAt& at, int flags) {
    int fd = openat(at.fd, at.path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENXIO ? (errno = EACCES, -1) : -1; // a FIFO without a reader
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        fcntl(fd, F_SETFL, flags) != 0) { // the status flags asked for: O_NONBLOCK off
        close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

int NewHandle(int fd, bool canWrite, const std::string& host, uint16_t* handle) {
    for (int i = 0; i < kHandles; ++i) {
        if (layer.handles[i].fd < 0) {
            layer.handles[i] = Handle{};
            layer.handles[i].fd = fd;
            layer.handles[i].canWrite = canWrite;
            layer.handles[i].host = host;
            *handle = uint16_t(i + kFirstHandle);
            return 0;
        }
    }
    close(fd);
    return DOS_ERR_TOO_MANY_OPEN;
}

int CreateFile(const char* path, uint16_t attrib, bool mustBeNew, uint16_t* handle) {
    if (attrib & ~(DOS_ATTR_READONLY | DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_ARCHIVE))
        return DOS_ERR_ACCESS_DENIED;
    Resolved r;
    if (int code = Resolve(path, Last::MayBeNew, &r)) return AsPathError(code);
    if (r.isRoot) return DOS_ERR_ACCESS_DENIED;
    int fd;
    bool created = false;
    if (r.exists) {
        if (mustBeNew) return DOS_ERR_FILE_EXISTS;
        doshost::HostEntry e;
        if (int code = StatResolved(r, &e, false)) return code;
        if (e.isDir || e.special || (e.attrib & DOS_ATTR_READONLY)) return DOS_ERR_ACCESS_DENIED;
        fd = OpenRegular(EntryAt(r), O_RDWR | O_TRUNC);
        // As DOS does, the file made again takes the attributes asked for; where nothing is
        // stored it reads as a plain changed file already.
        if (fd >= 0 && doshost::ReadDosAttrib(r.host.c_str()) >= 0)
            doshost::WriteDosAttrib(r.host.c_str(), (attrib & 0x06) | DOS_ATTR_ARCHIVE);
    } else {
        if (int code = PrepareNewName(r)) return code;
        HostAt at = EntryAt(r);
        fd = openat(at.fd, at.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        created = fd >= 0;
    }
    if (fd < 0)
        return (errno == EEXIST && mustBeNew) ? DOS_ERR_FILE_EXISTS
                                              : doshost::DosCodeFromErrno(errno);
    if (created) OwnAdded(r.parent, r.parentHost, BaseName(r.host), r.name, DT_REG);
    unsigned hsa = attrib & (DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM);
    if (hsa) {
        if (int err = doshost::WriteDosAttrib(r.host.c_str(), hsa | DOS_ATTR_ARCHIVE)) {
            close(fd);
            if (created && unlink(r.host.c_str()) == 0)
                OwnRemoved(r.parent, r.parentHost, BaseName(r.host));
            return doshost::DosCodeFromErrno(err);
        }
    }
    if (attrib & DOS_ATTR_READONLY) {
        struct stat st;
        if (fstat(fd, &st) == 0 && fchmod(fd, st.st_mode & ~mode_t(0222)) != 0) {
            int err = errno;
            close(fd);
            if (created && unlink(r.host.c_str()) == 0)
                OwnRemoved(r.parent, r.parentHost, BaseName(r.host));
            return doshost::DosCodeFromErrno(err);
        }
    }
    return NewHandle(fd, true, r.host, handle);
}

// ---------------------------------------------------------------------------------------------
// Search
// ---------------------------------------------------------------------------------------------

void FillFind(DosFindData* find, const doshost::HostEntry& e, const std::string& name) {
    find->Attrib = e.attrib;
    find->Time = e.time;
    find->Date = e.date;
    find->Size = e.isDir ? 0 : e.size;
    std::snprintf(find->Name, sizeof find->Name, "%s", name.c_str());
    find->IsLink = e.isLink ? 1 : 0;
}

bool MaskAdmits(uint8_t attrib, uint16_t mask) {
    return (attrib & (DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_DIRECTORY) & ~mask) == 0;
}

// Gives the next entry of search s, or 18 (and frees the slot) when there is none.
int Advance(Search& s, DosFindData* find) {
    while (s.dotsLeft > 0) {
        const char* name = s.dotsLeft == 2 ? "." : "..";
        --s.dotsLeft;
        doshost::HostEntry e;
        std::string path = s.dirHost + (name[1] ? "/.." : "");
        if (doshost::StatHostEntry(path, false, &e) != 0 || !e.isDir) continue;
        e.attrib &= DOS_ATTR_DIRECTORY | DOS_ATTR_READONLY;
        FillFind(find, e, name);
        find->IsLink = 0;
        return 0;
    }
    while (s.next < s.entries.size()) {
        const dosnames::FolderEntry& fe = s.folder->names.Entry(s.entries[s.next++]);
        if (fe.alias.empty()) continue;
        if (!s.all) {
            char name[11];
            dosnames::ShortNameToFcb(fe.alias, name);
            if (!dosnames::FcbMatch(s.fcb, name)) continue;
        }
        std::string path = Join(s.dirHost, fe.host);
        std::string alias = fe.alias; // the entry may move when the folder is read again
        doshost::HostEntry e;
        if (doshost::StatHostEntryAt(s.dirFd, fe.host.c_str(), path, true, &e) != 0)
            continue; // gone since the search began
        if (alias[0] == '.' || fe.host[0] == '.') e.attrib |= DOS_ATTR_HIDDEN;
        if (!MaskAdmits(e.attrib, s.mask)) continue;
        FillFind(find, e, alias);
        return 0;
    }
    CloseSearch(s);
    find->Search = 0;
    return DOS_ERR_NO_MORE_FILES;
}

Search* NewSearch() {
    Search* victim = &layer.searches[0];
    for (Search& s : layer.searches) {
        if (s.generation == 0) {
            victim = &s;
            break;
        }
        if (s.lastUse < victim->lastUse) victim = &s;
    }
    CloseSearch(*victim); // searches left open are recycled, the one unused longest first
    victim->generation = layer.nextGeneration++ & 0xFFFFFF;
    if (victim->generation == 0) victim->generation = layer.nextGeneration++ & 0xFFFFFF;
    victim->lastUse = ++layer.useClock;
    return victim;
}

uint32_t SearchId(const Search& s) {
    return (s.generation << 8) | uint32_t(&s - layer.searches + 1);
}

Search* SearchOf(uint32_t id) {
    uint32_t slot = id & 0xFF;
    if (slot == 0 || slot > kSearchSlots) return nullptr;
    Search& s = layer.searches[slot - 1];
    if (s.generation == 0 || s.generation != (id >> 8)) return nullptr;
    return &s;
}

int FindLabel(const Resolved& dir, const std::string& pattern, DosFindData* find) {
    const Drive& d = layer.drives[dir.drive];
    if (!dir.isRoot || d.label.empty()) return DOS_ERR_NO_MORE_FILES;
    std::string name =
        d.label.size() > 8 ? d.label.substr(0, 8) + "." + d.label.substr(8) : d.label;
    char pat[11], fcb[11];
    if (!dosnames::ParsePattern(pattern, pat)) return DOS_ERR_NO_MORE_FILES;
    std::memset(fcb, ' ', 11);
    std::memcpy(fcb, d.label.data(), d.label.size());
    if (!dosnames::FcbMatch(pat, fcb)) return DOS_ERR_NO_MORE_FILES;
    doshost::HostEntry e;
    if (int err = doshost::StatHostEntry(d.root, false, &e)) return doshost::DosCodeFromErrno(err);
    e.attrib = DOS_ATTR_VOLUME;
    e.isDir = false;
    e.isLink = false;
    e.size = 0;
    FillFind(find, e, name);
    return 0;
}

int FindFirst(const char* pattern, uint16_t mask, DosFindData* find) {
    find->Search = 0;
    int drive;
    std::vector<std::string> comps;
    if (int code = dosfiles::ParseDosPath(pattern, &drive, &comps)) return code;
    if (comps.empty()) return DOS_ERR_PATH_NOT_FOUND; // a root has no entry of its own
    std::string last = comps.back();
    comps.pop_back();
    Resolved dir;
    if (int code = ResolveParsed(drive, comps, &dir)) return AsPathError(code);
    doshost::HostEntry de;
    if (!dir.isRoot && (StatResolved(dir, &de, false) != 0 || !de.isDir))
        return DOS_ERR_PATH_NOT_FOUND;

    if (mask == DOS_ATTR_VOLUME) // a mask of the volume bit alone asks for the label only
        return FindLabel(dir, last, find);

    Folder* f;
    bool wild = dosnames::HasWildcards(last);
    Use use = wild ? Use::Listing : Use::Lookup;
    if (int err = dir.isRoot
                      ? layer.folders.Get(dir.host, &f, use)
                      : layer.folders.GetIn(dir.parent, BaseName(dir.host), dir.host, &f, use))
        return err == ENOENT || err == ENOTDIR ? DOS_ERR_PATH_NOT_FOUND
                                               : doshost::DosCodeFromErrno(err);
    if (!wild) {
        // One name: looked up directly, and the search ends with it.
        std::string shortName;
        if (!dosnames::ToShortName(last, &shortName)) return DOS_ERR_FILE_NOT_FOUND;
        int index = LookupShort(f, dir.host, shortName);
        if (index < 0) return DOS_ERR_FILE_NOT_FOUND;
        Resolved r;
        r.parent = f;
        r.parentHost = dir.host;
        r.host = Join(dir.host, f->names.Entry(index).host);
        doshost::HostEntry e;
        if (int code = StatResolved(r, &e))
            return code == DOS_ERR_PATH_NOT_FOUND ? DOS_ERR_FILE_NOT_FOUND : code;
        if (!MaskAdmits(e.attrib, mask)) return DOS_ERR_FILE_NOT_FOUND;
        FillFind(find, e, shortName);
        return 0;
    }
    char fcb[11];
    if (!dosnames::ParsePattern(last, fcb)) return DOS_ERR_NO_MORE_FILES;
    int fd = open(dir.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return doshost::DosCodeFromErrno(errno);
    // Names that can be read but not looked up (no search permission) would list as nothing.
    if (faccessat(fd, ".", X_OK, AT_EACCESS) != 0) {
        int err = errno;
        close(fd);
        return doshost::DosCodeFromErrno(err);
    }
    Search* s = NewSearch();
    s->dirFd = fd;
    s->dirHost = dir.host;
    s->folder = f;
    s->entries = f->names.Present();
    s->mask = mask;
    std::memcpy(s->fcb, fcb, 11);
    s->all = std::all_of(fcb, fcb + 11, [](char c) { return c == '?'; });
    // A subdirectory also lists "." and ".." to a pattern that takes any name without
    // extension ("*.*", "*", "*."; not "*.TXT").
    bool anyName = std::memcmp(fcb, "????????", 8) == 0 &&
                   std::all_of(fcb + 8, fcb + 11, [](char c) { return c == '?' || c == ' '; });
    s->dotsLeft = (!dir.isRoot && (mask & DOS_ATTR_DIRECTORY) && anyName) ? 2 : 0;
    find->Search = SearchId(*s);
    return Advance(*s, find);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Paths (internal interface)
// ---------------------------------------------------------------------------------------------

namespace dosfiles {

int ParseDosPath(const char* text, int* drive, std::vector<std::string>* components) {
    EnsureStarted();
    if (!text) return DOS_ERR_PATH_NOT_FOUND;
    size_t len = std::strlen(text);
    if (len > kMaxPath) return DOS_ERR_PATH_NOT_FOUND;
    const char* p = text;
    int index = layer.current;
    if (len >= 2 && p[1] == ':') {
        char c = charset::AsciiUpper(p[0]);
        if (c < 'A' || c > 'Z') return DOS_ERR_INVALID_DRIVE;
        index = c - 'A';
        p += 2;
    }
    if (!ValidDrive(index)) return DOS_ERR_INVALID_DRIVE;
    std::vector<std::string> comps;
    if (*p != '\\' && *p != '/') comps = layer.drives[index].cwd;
    while (*p) {
        if (*p == '\\' || *p == '/') {
            ++p;
            continue;
        }
        const char* end = p;
        while (*end && *end != '\\' && *end != '/')
            ++end;
        std::string comp(p, size_t(end - p));
        p = end;
        if (comp == ".") continue;
        if (comp == "..") {
            if (comps.empty()) return DOS_ERR_PATH_NOT_FOUND; // climbing above the root
            comps.pop_back();
            continue;
        }
        if (comp.find_first_not_of('.') == std::string::npos)
            return DOS_ERR_PATH_NOT_FOUND; // "..." and longer are no names
        while (comp.back() == '.')
            comp.pop_back(); // "NAME." is NAME, as DOS reads it
        comps.push_back(charset::AsciiUpper(comp));
    }
    if (ComposeDosPath(index, comps).size() > kMaxPath) return DOS_ERR_PATH_NOT_FOUND;
    *drive = index;
    *components = std::move(comps);
    return 0;
}

std::string ComposeDosPath(int drive, const std::vector<std::string>& components) {
    std::string s(1, char('A' + drive));
    s += ":\\";
    for (size_t i = 0; i < components.size(); ++i) {
        if (i) s += '\\';
        s += components[i];
    }
    return s;
}

int OpenSearches() {
    int n = 0;
    for (const Search& s : layer.searches)
        n += s.generation != 0;
    return n;
}

} // namespace dosfiles

// ---------------------------------------------------------------------------------------------
// Services: drives and current directories
// ---------------------------------------------------------------------------------------------

int DosStartup() {
    Start();
    return 0;
}

int DosSetDrive(int drive) {
    EnsureStarted();
    if (!ValidDrive(drive - 1)) return Done(DOS_ERR_INVALID_DRIVE);
    layer.current = drive - 1;
    FollowHostDirectory();
    return 0;
}

int DosGetDrive() {
    EnsureStarted();
    return layer.current + 1;
}

int DosGetCurDir(int drive, char* out, size_t size) {
    EnsureStarted();
    int index = DriveIndex(drive);
    if (index < 0) return Done(DOS_ERR_INVALID_DRIVE);
    std::string s = dosfiles::ComposeDosPath(index, layer.drives[index].cwd);
    if (!out || s.size() >= size) return Done(DOS_ERR_INVALID_DATA);
    std::memcpy(out, s.c_str(), s.size() + 1);
    return 0;
}

int DosChDir(const char* path) {
    Resolved r;
    if (int code = Resolve(path, Last::MustExist, &r)) return Done(AsPathError(code));
    doshost::HostEntry e;
    if (StatResolved(r, &e, false) != 0 || !e.isDir) return Done(DOS_ERR_PATH_NOT_FOUND);
    // The folder must be one the user may enter (search permission) before it becomes the
    // drive's directory; the host's working directory is the test. For another drive it goes
    // back to the current drive's directory at once.
    int fd = open(r.host.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Done(errno == ENOENT ? DOS_ERR_PATH_NOT_FOUND : doshost::DosCodeFromErrno(errno));
    bool entered = fchdir(fd) == 0;
    int err = errno;
    close(fd);
    if (entered) {
        Drive& d = layer.drives[r.drive];
        d.cwd = r.comps;
        d.cwdHost = r.host;
    }
    if (!entered || r.drive != layer.current) FollowHostDirectory();
    return entered ? 0 : Done(doshost::DosCodeFromErrno(err));
}

int DosDriveType(int drive) {
    EnsureStarted();
    if (drive < 1 || !ValidDrive(drive - 1)) return 0;
    struct stat st;
    if (stat(layer.drives[drive - 1].root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 1;
    return 3;
}

// ---------------------------------------------------------------------------------------------
// Services: directories and entries
// ---------------------------------------------------------------------------------------------

int DosMkDir(const char* path) {
    Resolved r;
    if (int code = Resolve(path, Last::MayBeNew, &r)) return Done(AsPathError(code));
    if (r.exists) return Done(DOS_ERR_ACCESS_DENIED);
    if (int code = PrepareNewName(r)) return Done(code);
    if (mkdir(r.host.c_str(), 0777) != 0)
        return Done(errno == ENOSPC || errno == EDQUOT ? DOS_ERR_CANNOT_MAKE
                                                       : doshost::DosCodeFromErrno(errno));
    OwnAdded(r.parent, r.parentHost, BaseName(r.host), r.name, DT_DIR);
    return 0;
}

int DosRmDir(const char* path) {
    Resolved r;
    if (int code = Resolve(path, Last::MustExist, &r)) return Done(AsPathError(code));
    if (r.isRoot) return Done(DOS_ERR_ACCESS_DENIED);
    struct stat own;
    if (lstat(r.host.c_str(), &own) != 0) return Done(DOS_ERR_PATH_NOT_FOUND);
    doshost::HostEntry e;
    if (int code = StatResolved(r, &e, false)) return Done(code);
    if (!e.isDir) return Done(DOS_ERR_PATH_NOT_FOUND);
    if (S_ISLNK(own.st_mode)) {
        // A link shown as a directory: only the link goes, never what it points to; not while
        // a drive's current directory is reached through it.
        for (const Drive& d : layer.drives)
            if (d.mapped && IsAtOrBelow(d.cwdHost, r.host)) return Done(DOS_ERR_CURRENT_DIR);
        if (unlink(r.host.c_str()) != 0) return Done(doshost::DosCodeFromErrno(errno));
        OwnRemoved(r.parent, r.parentHost, BaseName(r.host));
        return 0;
    }
    // Linux lets a directory in use be removed; DOS refuses the current directory of a drive.
    for (const Drive& d : layer.drives)
        if (d.mapped && SameInode(d.cwdHost, e.dev, e.ino)) return Done(DOS_ERR_CURRENT_DIR);
    if (e.attrib & DOS_ATTR_READONLY) return Done(DOS_ERR_ACCESS_DENIED);
    if (rmdir(r.host.c_str()) != 0) return Done(doshost::DosCodeFromErrno(errno));
    OwnRemoved(r.parent, r.parentHost, BaseName(r.host));
    layer.folders.Drop(e.dev, e.ino);
    return 0;
}

int DosDelete(const char* path) {
    Resolved r;
    if (int code = Resolve(path, Last::MustExist, &r)) return Done(code);
    if (r.isRoot) return Done(DOS_ERR_ACCESS_DENIED);
    doshost::HostEntry e;
    if (int code = StatResolved(r, &e, false)) return Done(code);
    // DOS refuses to delete a read-only file; root would not be stopped by the permission.
    if (e.isDir || (e.attrib & DOS_ATTR_READONLY)) return Done(DOS_ERR_ACCESS_DENIED);
    HostAt at = EntryAt(r);
    if (unlinkat(at.fd, at.path.c_str(), 0) != 0) // a link: the link itself
        return Done(doshost::DosCodeFromErrno(errno));
    OwnRemoved(r.parent, r.parentHost, BaseName(r.host));
    return 0;
}

int DosRename(const char* oldPath, const char* newPath) {
    int newDrive;
    std::vector<std::string> newComps;
    Resolved from;
    if (int code = Resolve(oldPath, Last::MustExist, &from)) return Done(code);
    if (int code = dosfiles::ParseDosPath(newPath, &newDrive, &newComps)) return Done(code);
    // DOS keeps a rename on one drive letter, even where two letters share a file system.
    if (newDrive != from.drive) return Done(DOS_ERR_NOT_SAME_DEVICE);
    if (from.isRoot || newComps.empty()) return Done(DOS_ERR_ACCESS_DENIED);
    Resolved to;
    if (int code = ResolveParsed(newDrive, newComps, &to)) return Done(AsPathError(code));
    if (to.exists) return Done(DOS_ERR_ACCESS_DENIED);
    doshost::HostEntry e;
    if (int code = StatResolved(from, &e, false)) return Done(code);
    struct stat own;
    bool isLink = lstat(from.host.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
    // A directory is renamed in its own parent only, as DOS does.
    if (e.isDir && from.parentHost != to.parentHost) return Done(DOS_ERR_ACCESS_DENIED);
    if (e.isDir && !isLink && !CurrentDirsFitAfterRename(from, to.name))
        return Done(DOS_ERR_ACCESS_DENIED);
    if (int code = PrepareNewName(to)) return Done(code);
    if (int err = doshost::RenameNoReplace(from.host.c_str(), to.host.c_str(), e.isDir && !isLink))
        return Done(doshost::DosCodeFromErrno(err)); // EEXIST: 5, never replaced
    OwnRemoved(from.parent, from.parentHost, BaseName(from.host), from.parent != to.parent);
    OwnAdded(to.parent, to.parentHost, BaseName(to.host), to.name,
             isLink    ? DT_LNK
             : e.isDir ? DT_DIR
                       : DT_REG);
    if (e.isDir && !isLink) {
        // Current directories at or below the renamed one follow it.
        for (Drive& d : layer.drives) {
            int index = FollowsRename(d, from);
            if (index < 0) continue;
            d.cwd[size_t(index)] = to.name;
            d.cwdHost = to.host + d.cwdHost.substr(from.host.size());
        }
    }
    return 0;
}

int DosGetAttr(const char* path, uint16_t* attrib) {
    if (!attrib) return NullPointer();
    Resolved r;
    if (int code = Resolve(path, Last::MustExist, &r)) return Done(code);
    if (r.isRoot) return Done(DOS_ERR_PATH_NOT_FOUND); // a root has no entry of its own
    doshost::HostEntry e;
    if (int code = StatResolved(r, &e)) return Done(code);
    *attrib = e.attrib;
    return 0;
}

int DosSetAttr(const char* path, uint16_t attrib) {
    Resolved r;
    if (int code = Resolve(path, Last::MustExist, &r)) return Done(code);
    if (r.isRoot) return Done(DOS_ERR_PATH_NOT_FOUND);
    doshost::HostEntry e;
    if (int code = StatResolved(r, &e, false)) return Done(code);
    if ((attrib & ~0x3F) || (attrib & DOS_ATTR_VOLUME) ||
        ((attrib & DOS_ATTR_DIRECTORY) && !e.isDir))
        return Done(DOS_ERR_ACCESS_DENIED);
    const unsigned kStored = DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_ARCHIVE;
    const char* host = r.host.c_str();
    int stored = doshost::ReadDosAttrib(host);
    unsigned dotHidden = IsDotName(r.host) ? DOS_ATTR_HIDDEN : 0;
    unsigned before = stored >= 0 ? unsigned(stored) : (e.isDir ? 0u : DOS_ATTR_ARCHIVE);
    unsigned after = attrib & kStored;
    bool writeXattr = (before | dotHidden) != (after | dotHidden);
    bool wasReadOnly = e.attrib & DOS_ATTR_READONLY;
    bool readOnly = attrib & DOS_ATTR_READONLY;
    mode_t mode = e.mode & 07777;
    mode_t writable = mode | S_IWUSR;
    mode_t readonlyMode = mode & ~mode_t(0222);

    // The extended attribute needs write permission (for all but root): it is written while the
    // file is writable, and the read-only bit taken away only after it; any failure puts the
    // permission back, so nothing is left half done.
    if (writeXattr) {
        if (wasReadOnly && chmod(host, writable) != 0)
            return Done(doshost::DosCodeFromErrno(errno));
        if (int err = doshost::WriteDosAttrib(host, after)) {
            if (wasReadOnly) chmod(host, mode);
            return Done(doshost::DosCodeFromErrno(err));
        }
    }
    doswatch::OwnTouched(r.host);
    mode_t target = readOnly ? readonlyMode : (wasReadOnly ? writable : mode);
    if ((writeXattr && wasReadOnly) || target != mode) {
        if (chmod(host, target) != 0) {
            int err = errno;
            if (writeXattr) doshost::WriteDosAttrib(host, before);
            chmod(host, mode);
            return Done(doshost::DosCodeFromErrno(err));
        }
    }
    return 0;
}

int DosGetFreeSpace(int drive, DosFreeSpace* out) {
    if (!out) return NullPointer();
    EnsureStarted();
    int index = DriveIndex(drive);
    if (index < 0) return Done(DOS_ERR_INVALID_DRIVE);
    struct statvfs vfs;
    if (statvfs(layer.drives[index].root.c_str(), &vfs) != 0)
        return Done(errno == ENOENT ? DOS_ERR_NOT_READY : doshost::DosCodeFromErrno(errno));
    uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    *out =
        doshost::FreeSpaceFromBytes(uint64_t(vfs.f_bavail) * unit, uint64_t(vfs.f_blocks) * unit);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Services: copying files
// ---------------------------------------------------------------------------------------------

int DosGetFolderFreeBytes(const char* path, uint32_t* bytes) {
    if (!bytes) return NullPointer();
    EnsureStarted();
    int drive;
    std::vector<std::string> comps;
    if (int code = dosfiles::ParseDosPath(path, &drive, &comps)) return Done(code);
    // The deepest directory on the way that exists: the one a new entry there would land in.
    for (;;) {
        Resolved r;
        if (ResolveParsed(drive, comps, &r) == 0 && r.exists) {
            struct stat st;
            if (stat(r.host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                uint64_t free = 0;
                if (int err = doshost::HostFreeBytes(r.host.c_str(), &free))
                    return Done(doshost::DosCodeFromErrno(err));
                *bytes = uint32_t(std::min<uint64_t>(free, 0xFFFFFFFEu));
                return 0;
            }
        }
        if (comps.empty()) return Done(DOS_ERR_NOT_READY);
        comps.pop_back();
    }
}

int DosSameFile(const char* a, const char* b) {
    Resolved ra, rb;
    if (Resolve(a, Last::MustExist, &ra) != 0 || Resolve(b, Last::MustExist, &rb) != 0) return 0;
    struct stat sa, sb;
    HostAt at = EntryAt(ra), bt = EntryAt(rb);
    if (fstatat(at.fd, at.path.c_str(), &sa, 0) != 0 ||
        fstatat(bt.fd, bt.path.c_str(), &sb, 0) != 0)
        return 0;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int DosReplaceFile(const char* from, const char* to) {
    Resolved src, dst;
    if (int code = Resolve(from, Last::MustExist, &src)) return Done(code);
    if (int code = Resolve(to, Last::MayBeNew, &dst, &src)) return Done(AsPathError(code));
    if (dst.drive != src.drive) return Done(DOS_ERR_NOT_SAME_DEVICE);
    if (src.isRoot || dst.isRoot) return Done(DOS_ERR_ACCESS_DENIED);
    doshost::HostEntry e;
    if (int code = StatResolved(src, &e, false)) return Done(code);
    if (e.isDir) return Done(DOS_ERR_ACCESS_DENIED);
    if (dst.exists) {
        doshost::HostEntry old;
        if (int code = StatResolved(dst, &old, false)) return Done(code);
        if (old.isDir || (old.attrib & DOS_ATTR_READONLY)) return Done(DOS_ERR_ACCESS_DENIED);
    } else if (int code = PrepareNewName(dst)) {
        return Done(code);
    }
    HostAt old = EntryAt(src), onto = EntryAt(dst);
    if (renameat(old.fd, old.path.c_str(), onto.fd, onto.path.c_str()) != 0)
        return Done(doshost::DosCodeFromErrno(errno));
    OwnRemoved(src.parent, src.parentHost, BaseName(src.host),
               dst.exists || src.parent != dst.parent);
    if (!dst.exists) OwnAdded(dst.parent, dst.parentHost, BaseName(dst.host), dst.name, DT_REG);
    return 0;
}

int DosCopyHostMode(uint16_t from, uint16_t to) {
    EnsureStarted();
    Handle* src = HandleOf(from);
    Handle* dst = HandleOf(to);
    if (!src || !dst) return Done(DOS_ERR_INVALID_HANDLE);
    struct stat ss, ds;
    if (fstat(src->fd, &ss) != 0 || fstat(dst->fd, &ds) != 0)
        return Done(doshost::DosCodeFromErrno(errno));
    mode_t keep = ds.st_mode & 0222;
    mode_t take = ss.st_mode & 0555;
    if (fchmod(dst->fd, keep | take) != 0) return Done(doshost::DosCodeFromErrno(errno));
    doswatch::OwnTouched(dst->host);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Services: walking trees
// ---------------------------------------------------------------------------------------------

namespace {

// The host folder of the deepest directory on the way of a DOS path that exists, links
// resolved; "" when there is none.
std::string DeepestHostFolder(const char* path) {
    int drive;
    std::vector<std::string> comps;
    if (dosfiles::ParseDosPath(path, &drive, &comps) != 0) return "";
    for (;;) {
        Resolved r;
        struct stat st;
        if (ResolveParsed(drive, comps, &r) == 0 && r.exists && stat(r.host.c_str(), &st) == 0 &&
            S_ISDIR(st.st_mode)) {
            char real[PATH_MAX];
            return realpath(r.host.c_str(), real) ? std::string(real) : std::string();
        }
        if (comps.empty()) return "";
        comps.pop_back();
    }
}

} // namespace

int DosIsWithin(const char* inner, const char* outer) {
    EnsureStarted();
    std::string in = DeepestHostFolder(inner);
    Resolved r;
    struct stat o;
    if (in.empty() || Resolve(outer, Last::MustExist, &r) != 0 || stat(r.host.c_str(), &o) != 0)
        return 0;
    // Up from inner, folder by folder, to the host's root.
    for (;;) {
        struct stat st;
        if (stat(in.c_str(), &st) == 0 && st.st_dev == o.st_dev && st.st_ino == o.st_ino) return 1;
        if (in == "/") return 0;
        size_t slash = in.rfind('/');
        in = slash == 0 ? "/" : in.substr(0, slash);
    }
}

int DosIsHostRoot(const char* path) {
    Resolved r;
    struct stat st, root;
    if (Resolve(path, Last::MustExist, &r) != 0 || stat(r.host.c_str(), &st) != 0 ||
        stat("/", &root) != 0)
        return 0;
    return st.st_dev == root.st_dev && st.st_ino == root.st_ino;
}

int DosIsMountPoint(const char* path) {
    Resolved r;
    struct stat own, parent;
    if (Resolve(path, Last::MustExist, &r) != 0 || r.isRoot) return 0;
    if (lstat(r.host.c_str(), &own) != 0 || !S_ISDIR(own.st_mode)) return 0;
    if (stat(r.parentHost.c_str(), &parent) != 0) return 0;
    return own.st_dev != parent.st_dev;
}

// ---------------------------------------------------------------------------------------------
// Services: directory search
// ---------------------------------------------------------------------------------------------

int DosFindFirst(const char* pattern, uint16_t attrMask, DosFindData* find) {
    if (!find) return NullPointer();
    return Done(FindFirst(pattern, attrMask, find));
}

int DosFindNext(DosFindData* find) {
    if (!find) return NullPointer();
    EnsureStarted();
    Search* s = SearchOf(find->Search);
    if (!s) {
        find->Search = 0;
        return Done(DOS_ERR_NO_MORE_FILES);
    }
    s->lastUse = ++layer.useClock;
    return Done(Advance(*s, find));
}

void DosFindClose(DosFindData* find) {
    EnsureStarted();
    if (!find) return;
    if (Search* s = SearchOf(find->Search)) CloseSearch(*s);
    find->Search = 0;
}

// ---------------------------------------------------------------------------------------------
// Services: file handles
// ---------------------------------------------------------------------------------------------

int DosOpen(const char* path, uint16_t mode, uint16_t* handle) {
    if (!handle) return NullPointer();
    int access = mode & 7;
    if (access > DOS_OPEN_READWRITE) return Done(DOS_ERR_INVALID_ACCESS);
    Resolved r;
    if (int code = Resolve(path, Last::MustExist, &r)) return Done(code);
    if (r.isRoot) return Done(DOS_ERR_ACCESS_DENIED);
    doshost::HostEntry e;
    if (int code = StatResolved(r, &e, false)) return Done(code);
    // Only regular files open: a FIFO would block, a device would never end.
    if (e.isDir || e.special) return Done(DOS_ERR_ACCESS_DENIED);
    // A file DOS sizes cannot hold is never opened, so no copy of it can be partial.
    if (e.tooBig) return Done(DOS_ERR_ACCESS_DENIED);
    if (access != DOS_OPEN_READ && (e.attrib & DOS_ATTR_READONLY))
        return Done(DOS_ERR_ACCESS_DENIED);
    int flags = access == DOS_OPEN_READ ? O_RDONLY : access == DOS_OPEN_WRITE ? O_WRONLY : O_RDWR;
    int fd = OpenRegular(EntryAt(r), flags);
    if (fd < 0) return Done(doshost::DosCodeFromErrno(errno));
    return Done(NewHandle(fd, access != DOS_OPEN_READ, r.host, handle));
}

int DosCreate(const char* path, uint16_t attrib, uint16_t* handle) {
    if (!handle) return NullPointer();
    return Done(CreateFile(path, attrib, false, handle));
}

int DosCreateNew(const char* path, uint16_t attrib, uint16_t* handle) {
    if (!handle) return NullPointer();
    return Done(CreateFile(path, attrib, true, handle));
}

int DosRead(uint16_t handle, void* buffer, uint32_t count, uint32_t* done) {
    if (!done || (!buffer && count > 0)) return NullPointer();
    EnsureStarted();
    *done = 0;
    Handle* h = HandleOf(handle);
    if (!h) return Done(DOS_ERR_INVALID_HANDLE);
    char* p = static_cast<char*>(buffer);
    while (*done < count) {
        ssize_t n = read(h->fd, p + *done, count - *done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Done(doshost::DosCodeFromErrno(errno));
        *done += uint32_t(n);
        h->position += uint64_t(n);
        break; // a regular file reads short only at its end
    }
    return 0;
}

int DosWrite(uint16_t handle, const void* buffer, uint32_t count, uint32_t* done) {
    if (!done || (!buffer && count > 0)) return NullPointer();
    EnsureStarted();
    *done = 0;
    Handle* h = HandleOf(handle);
    if (!h) return Done(DOS_ERR_INVALID_HANDLE);
    if (!h->canWrite) return Done(DOS_ERR_ACCESS_DENIED);
    uint64_t at = h->position;
    if (count == 0) {
        // DOS sets the file's length to the current position on a write of no bytes.
        if (ftruncate(h->fd, off_t(at)) != 0) return Done(doshost::DosCodeFromErrno(errno));
        h->wrote = true;
        return 0;
    }
    uint64_t room = h->large ? count : at >= kMaxFileSize ? 0 : kMaxFileSize - at;
    uint32_t want = uint32_t(std::min<uint64_t>(count, room));
    const char* p = static_cast<const char*>(buffer);
    while (*done < want) {
        ssize_t n = write(h->fd, p + *done, want - *done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (errno == ENOSPC || errno == EFBIG || errno == EDQUOT)
                break; // as DOS reports a full disk: success with a short count
            return Done(doshost::DosCodeFromErrno(errno));
        }
        if (n == 0) break;
        *done += uint32_t(n);
        h->position += uint64_t(n);
        h->wrote = true;
    }
    return 0;
}

int DosSeek(uint16_t handle, int32_t offset, uint8_t origin, uint32_t* position) {
    if (!position) return NullPointer();
    EnsureStarted();
    Handle* h = HandleOf(handle);
    if (!h) return Done(DOS_ERR_INVALID_HANDLE);
    int whence = origin == DOS_SEEK_SET   ? SEEK_SET
                 : origin == DOS_SEEK_CUR ? SEEK_CUR
                 : origin == DOS_SEEK_END ? SEEK_END
                                          : -1;
    if (whence < 0) return Done(DOS_ERR_FUNCTION);
    // The new position is worked out first, so that a seek that fails moves nothing.
    off_t base = 0;
    if (whence == SEEK_CUR) {
        base = off_t(h->position);
    } else if (whence == SEEK_END) {
        struct stat st;
        base = fstat(h->fd, &st) == 0 ? st.st_size : -1;
    }
    if (base < 0) return Done(doshost::DosCodeFromErrno(errno));
    int64_t target = int64_t(base) + offset;
    if (target < 0 || uint64_t(target) > kMaxFileSize) return Done(DOS_ERR_FUNCTION);
    off_t at = lseek(h->fd, off_t(target), SEEK_SET);
    if (at < 0) return Done(errno == EINVAL ? DOS_ERR_FUNCTION : doshost::DosCodeFromErrno(errno));
    h->position = uint64_t(at);
    *position = uint32_t(at);
    return 0;
}

int DosClose(uint16_t handle) {
    EnsureStarted();
    Handle* h = HandleOf(handle);
    if (!h) return Done(DOS_ERR_INVALID_HANDLE);
    if (h->temp && !h->tempHost.empty()) unlink(h->tempHost.c_str()); // never put in place
    if (h->wrote && !h->temp && !h->large) {
        // A changed file is marked for backup again, where its attribute says otherwise.
        int stored = doshost::ReadDosAttrib(h->host.c_str());
        if (stored >= 0 && !(stored & DOS_ATTR_ARCHIVE))
            doshost::WriteDosAttrib(h->host.c_str(), unsigned(stored) | DOS_ATTR_ARCHIVE);
    }
    if (h->canWrite) doswatch::OwnTouched(h->host);
    int rc = close(h->fd);
    int err = errno;
    *h = Handle{};
    if (rc != 0 && err != EINTR)
        return Done(doshost::DosCodeFromErrno(err)); // a delayed write error
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Services: errors and paths
// ---------------------------------------------------------------------------------------------

uint16_t DosExtendedError() {
    EnsureStarted();
    return layer.lastError;
}

namespace {

// A text that no service could take as a path: a colon past the drive letter, or a component
// that is all blanks or empty (two separators in a row; one at the start or the end is fine).
bool MalformedPath(const char* text) {
    if (!text) return false;
    std::string_view rest = text;
    if (rest.size() >= 2 && rest[1] == ':') rest.remove_prefix(2);
    if (rest.find(':') != std::string_view::npos) return true;
    for (size_t from = 0;;) {
        size_t end = rest.find_first_of("\\/", from);
        bool last = end == std::string_view::npos;
        std::string_view comp = rest.substr(from, last ? std::string_view::npos : end - from);
        if (comp.empty() ? from != 0 && !last
                         : comp.find_first_not_of(' ') == std::string_view::npos)
            return true;
        if (last) return false;
        from = end + 1;
    }
}

} // namespace

int DosFullPath(const char* text, char* out, size_t size) {
    if (MalformedPath(text)) {
        EnsureStarted();
        return Done(DOS_ERR_PATH_NOT_FOUND);
    }
    int drive;
    std::vector<std::string> comps;
    if (int code = dosfiles::ParseDosPath(text, &drive, &comps)) return Done(code);
    std::string s = dosfiles::ComposeDosPath(drive, comps);
    if (!out || s.size() >= size) return Done(DOS_ERR_INVALID_DATA);
    std::memcpy(out, s.c_str(), s.size() + 1);
    return 0;
}

int DosHostPath(const char* path, char* out, size_t size) {
    Resolved r;
    if (int code = Resolve(path, Last::MayBeNew, &r)) return Done(AsPathError(code));
    if (!out || r.host.size() >= size) return Done(DOS_ERR_INVALID_DATA);
    std::memcpy(out, r.host.c_str(), r.host.size() + 1);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Services: folder handles
// ---------------------------------------------------------------------------------------------

namespace {

FolderHandle* FolderOf(uint16_t folder) {
    int slot = folder & 0x7F;
    if (slot == 0 || slot > kFolderSlots) return nullptr;
    FolderHandle& f = layer.folderHandles[slot - 1];
    if (f.generation == 0 || f.generation != (folder >> 7)) return nullptr;
    return &f;
}

// A folder slot for fd (whose host path is host); closes fd when none is free.
int NewFolder(int fd, std::string host, uint16_t* folder) {
    for (int i = 0; i < kFolderSlots; ++i) {
        FolderHandle& f = layer.folderHandles[i];
        if (f.generation != 0) continue;
        f = FolderHandle{};
        f.generation = uint16_t(layer.nextFolderGeneration++ & 0x1FF);
        if (f.generation == 0) f.generation = uint16_t(layer.nextFolderGeneration++ & 0x1FF);
        f.fd = fd;
        f.host = std::move(host);
        *folder = uint16_t((f.generation << 7) | (i + 1));
        return 0;
    }
    close(fd);
    return DOS_ERR_TOO_MANY_OPEN;
}

uint64_t MountIdOf(int at, const char* name, const struct statx& sx) {
    if (sx.stx_mask & STATX_MNT_ID) return sx.stx_mnt_id;
    // Older kernels: the mount id comes with a file handle.
    alignas(struct file_handle) unsigned char space[sizeof(struct file_handle) + MAX_HANDLE_SZ];
    auto* fh = reinterpret_cast<struct file_handle*>(space);
    fh->handle_bytes = MAX_HANDLE_SZ;
    int mount = 0;
    if (name_to_handle_at(at, name, fh, &mount, AT_SYMLINK_NOFOLLOW | AT_EMPTY_PATH) == 0)
        return uint64_t(unsigned(mount));
    return (uint64_t(sx.stx_dev_major) << 32) | sx.stx_dev_minor; // at least the device
}

uint8_t KindOf(mode_t mode) {
    return S_ISREG(mode)   ? DOS_KIND_FILE
           : S_ISDIR(mode) ? DOS_KIND_FOLDER
           : S_ISLNK(mode) ? DOS_KIND_LINK
                           : DOS_KIND_OTHER;
}

void FillFromStatx(const struct statx& sx, DosEntry* e) {
    e->Kind = KindOf(sx.stx_mode);
    e->Size = e->Kind == DOS_KIND_FILE || e->Kind == DOS_KIND_LINK ? sx.stx_size : 0;
    e->MTime = int64_t(sx.stx_mtime.tv_sec) * 1000000000 + sx.stx_mtime.tv_nsec;
    e->Device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    e->Inode = sx.stx_ino;
    e->Mode = uint16_t(sx.stx_mode & 07777);
    e->IsHostRoot =
        e->Kind == DOS_KIND_FOLDER && e->Device == layer.rootDev && e->Inode == layer.rootIno;
    doshost::DosDateTime(time_t(sx.stx_mtime.tv_sec), &e->Date, &e->Time);
}

constexpr unsigned kStatxWanted = STATX_BASIC_STATS | STATX_MNT_ID;

// The entry host of an open folder; withXattr reads the hidden and system bits stored for it.
// 0 or an errno value.
int StatEntryAt(const FolderHandle& f, const std::string& host, bool follow, bool withXattr,
                DosEntry* e) {
    struct statx sx;
    if (statx(f.fd, host.c_str(), AT_SYMLINK_NOFOLLOW, kStatxWanted, &sx) != 0) return errno;
    std::snprintf(e->Host, sizeof e->Host, "%s", host.c_str());
    FillFromStatx(sx, e);
    e->MountId = MountIdOf(f.fd, host.c_str(), sx);
    e->LinkTo = DOS_KIND_LINK;
    mode_t shown = sx.stx_mode; // what the search shows: of what a link points to
    if (e->Kind == DOS_KIND_LINK) {
        struct statx target;
        if (statx(f.fd, host.c_str(), 0, kStatxWanted, &target) == 0) {
            e->LinkTo = KindOf(target.stx_mode);
            shown = target.stx_mode;
            if (follow) {
                FillFromStatx(target, e);
                e->MountId = MountIdOf(f.fd, host.c_str(), target);
            }
        }
    }
    uint8_t kind = KindOf(shown);
    e->Attrib = kind == DOS_KIND_FOLDER  ? DOS_ATTR_DIRECTORY
                : kind == DOS_KIND_OTHER ? DOS_ATTR_SYSTEM
                                         : 0;
    if (!(shown & S_IWUSR)) e->Attrib |= DOS_ATTR_READONLY;
    if (host[0] == '.') e->Attrib |= DOS_ATTR_HIDDEN;
    if (withXattr) {
        int stored = doshost::ReadDosAttrib(Join(f.host, host).c_str());
        if (stored >= 0) e->Attrib |= uint8_t(stored) & (DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM);
    }
    return 0;
}

// The names of an open folder as the layer keeps them.
int NamesOf(const FolderHandle& f, Use use, Folder** names) {
    int err = layer.folders.Get(f.host, names, use);
    return err == 0                          ? 0
           : err == ENOENT || err == ENOTDIR ? DOS_ERR_PATH_NOT_FOUND
                                             : doshost::DosCodeFromErrno(err);
}

// An open descriptor of a folder, checked to be one.
int OpenFolderFd(int at, const char* name, bool noFollow, int* fd) {
    *fd = openat(at, name, O_PATH | O_DIRECTORY | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0));
    if (*fd >= 0) return 0;
    int err = errno;
    struct stat st;
    if (noFollow && fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        return DOS_ERR_ACCESS_DENIED;
    return err == ENOENT    ? DOS_ERR_FILE_NOT_FOUND
           : err == ENOTDIR ? DOS_ERR_PATH_NOT_FOUND
                            : doshost::DosCodeFromErrno(err);
}

// Links the unnamed file fd into folder at under name; never replaces. 0 or errno.
int LinkUnnamed(int fd, int at, const char* name) {
    // Straight from the descriptor where the process may (a privilege the kernel asks for),
    // else through its name in /proc; which one works is found once.
    static int direct = -1; // -1 not known yet, 1 works, 0 refused
    if (direct != 0) {
        if (linkat(fd, "", at, name, AT_EMPTY_PATH) == 0) {
            direct = 1;
            return 0;
        }
        if (errno != ENOENT && errno != EPERM) return errno;
        if (direct == 1) return errno; // a name that went missing meanwhile
        direct = 0;
    }
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    if (linkat(AT_FDCWD, proc, at, name, AT_SYMLINK_FOLLOW) == 0) return 0;
    return errno;
}

// A free temporary name in folder at, made by make(at, name): 0 or errno.
template <typename Make>
int WithTemporaryName(int at, std::string* name, Make make) {
    static unsigned counter = 0;
    for (int i = 0; i < 100; ++i) {
        char temp[16];
        std::snprintf(temp, sizeof temp, "~tvx%04x.tmp",
                      (counter++ + unsigned(getpid()) * 7919u) & 0xFFFF);
        if (make(at, temp) == 0) {
            *name = temp;
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

// Whether an existing entry of folder at may be replaced by a file or link: 0, or 5 for a
// folder or a read-only file (a link is replaced itself).
int MayReplace(int at, const char* name) {
    struct stat st;
    if (fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return 0;
    if (S_ISDIR(st.st_mode)) return DOS_ERR_ACCESS_DENIED;
    if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) return DOS_ERR_ACCESS_DENIED;
    return 0;
}

} // namespace

int DosOpenFolder(const char* path, uint16_t* folder) {
    if (!folder) return NullPointer();
    Resolved r;
    if (int code = Resolve(path, Last::MustExist, &r)) return Done(AsPathError(code));
    int fd;
    if (int code = OpenFolderFd(AT_FDCWD, r.host.c_str(), false, &fd))
        return Done(code == DOS_ERR_FILE_NOT_FOUND ? DOS_ERR_PATH_NOT_FOUND : code);
    return Done(NewFolder(fd, r.host, folder));
}

int DosOpenFolderAt(uint16_t folder, const char* host, uint16_t* child) {
    if (!child || !host) return NullPointer();
    EnsureStarted();
    FolderHandle* f = FolderOf(folder);
    if (!f) return Done(DOS_ERR_INVALID_HANDLE);
    int fd;
    if (int code = OpenFolderFd(f->fd, host, true, &fd)) return Done(code);
    return Done(NewFolder(fd, Join(f->host, host), child));
}

int DosMakeFolderAt(uint16_t folder, const char* host, uint16_t* child) {
    if (!child || !host) return NullPointer();
    EnsureStarted();
    FolderHandle* f = FolderOf(folder);
    if (!f) return Done(DOS_ERR_INVALID_HANDLE);
    if (mkdirat(f->fd, host, 0777) != 0 && errno != EEXIST)
        return Done(errno == ENOSPC || errno == EDQUOT ? DOS_ERR_CANNOT_MAKE
                                                       : doshost::DosCodeFromErrno(errno));
    int fd;
    if (int code = OpenFolderFd(f->fd, host, true, &fd))
        return Done(code == DOS_ERR_PATH_NOT_FOUND ? DOS_ERR_ACCESS_DENIED : code);
    return Done(NewFolder(fd, Join(f->host, host), child));
}

int DosCloseFolder(uint16_t folder) {
    EnsureStarted();
    FolderHandle* f = FolderOf(folder);
    if (!f) return Done(DOS_ERR_INVALID_HANDLE);
    close(f->fd);
    *f = FolderHandle{};
    return 0;
}

int DosFolderInfo(uint16_t folder, DosEntry* self) {
    if (!self) return NullPointer();
    EnsureStarted();
    FolderHandle* f = FolderOf(folder);
    if (!f) return Done(DOS_ERR_INVALID_HANDLE);
    struct statx sx;
    if (statx(f->fd, "", AT_EMPTY_PATH, kStatxWanted, &sx) != 0)
        return Done(doshost::DosCodeFromErrno(errno));
    *self = DosEntry{};
    FillFromStatx(sx, self);
    self->MountId = MountIdOf(f->fd, "", sx);
    self->Attrib = DOS_ATTR_DIRECTORY;
    return 0;
}

int DosReadFolder(uint16_t folder, uint16_t mask, DosEntry* entry) {
    if (!entry) return NullPointer();
    EnsureStarted();
    FolderHandle* f = FolderOf(folder);
    if (!f) return Done(DOS_ERR_INVALID_HANDLE);
    if (!f->listed) {
        Folder* names;
        if (int code = NamesOf(*f, Use::Listing, &names)) return Done(code);
        f->entries.clear();
        for (int index : names->names.Present()) {
            const dosnames::FolderEntry& fe = names->names.Entry(index);
            if (!fe.alias.empty()) f->entries.emplace_back(fe.host, fe.alias);
        }
        f->listed = true;
        f->next = 0;
    }
    // The extended attribute is read only where the mask leaves hidden or system entries out.
    bool withXattr =
        (mask & (DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM)) != (DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM);
    while (f->next < f->entries.size()) {
        const auto& [host, alias] = f->entries[f->next++];
        *entry = DosEntry{};
        if (StatEntryAt(*f, host, false, withXattr, entry) != 0) continue; // gone meanwhile
        if (alias[0] == '.') entry->Attrib |= DOS_ATTR_HIDDEN;
        if (!MaskAdmits(entry->Attrib, mask)) continue;
        std::snprintf(entry->Name, sizeof entry->Name, "%s", alias.c_str());
        return 0;
    }
    return Done(DOS_ERR_NO_MORE_FILES);
}

void DosRewindFolder(uint16_t folder) {
    EnsureStarted();
    if (FolderHandle* f = FolderOf(folder)) f->listed = false;
}

int DosLookupAt(uint16_t folder, const char* name, int byHost, int follow, DosEntry* entry) {
    if (!entry || !name) return NullPointer();
    EnsureStarted();
    FolderHandle* f = FolderOf(folder);
    if (!f) return Done(DOS_ERR_INVALID_HANDLE);
    Folder* names;
    if (int code = NamesOf(*f, Use::Lookup, &names)) return Done(code);
    int index = byHost ? names->names.FindHost(name) : LookupShort(names, f->host, name);
    if (byHost && index < 0) {
        // Made since the names were read, in the same clock tick: read them again.
        struct stat st;
        if (fstatat(f->fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return Done(DOS_ERR_FILE_NOT_FOUND);
        if (NamesOf(*f, Use::Listing, &names) == 0) index = names->names.FindHost(name);
    }
    if (index < 0) return Done(DOS_ERR_FILE_NOT_FOUND);
    std::string host = names->names.Entry(index).host;
    std::string alias = names->names.Entry(index).alias;
    *entry = DosEntry{};
    if (int err = StatEntryAt(*f, host, follow != 0, true, entry))
        return Done(err == ENOENT ? DOS_ERR_FILE_NOT_FOUND : doshost::DosCodeFromErrno(err));
    if (alias[0] == '.') entry->Attrib |= DOS_ATTR_HIDDEN;
    std::snprintf(entry->Name, sizeof entry->Name, "%s", alias.c_str());
    return 0;
}

int DosFolderFreeBytes(uint16_t folder, uint64_t* bytes) {
    if (!bytes) return NullPointer();
    EnsureStarted();
    FolderHandle* f = FolderOf(folder);
    if (!f) return Done(DOS_ERR_INVALID_HANDLE);
    if (int err = doshost::HostFreeBytes(f->host.c_str(), bytes))
        return Done(doshost::DosCodeFromErrno(err));
    return 0;
}

int DosOpenFileAt(uint16_t folder, const char* host, uint64_t device, uint64_t inode,
                  uint16_t* handle) {
    if (!handle || !host) return NullPointer();
    EnsureStarted();
    FolderHandle* f = FolderOf(folder);
    if (!f) return Done(DOS_ERR_INVALID_HANDLE);
    // Never waits: a FIFO put in its place opens without blocking and is refused.
    int fd = openat(f->fd, host, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Done(errno == ENXIO ? DOS_ERR_ACCESS_DENIED : doshost::DosCodeFromErrno(errno));
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return Done(DOS_ERR_ACCESS_DENIED);
    }
    if ((device || inode) && (uint64_t(st.st_dev) != device || uint64_t(st.st_ino) != inode)) {
        close(fd);
        return Done(DOS_ERR_READ_FAULT);
    }
    if (int code = NewHandle(fd, false, Join(f->host, host), handle)) return Done(code);
    Handle* h = HandleOf(*handle);
    h->large = true;
    h->mode = st.st_mode;
    return 0;
}

int DosCopyRange(uint16_t from, uint16_t to, uint32_t count, uint32_t* done) {
    if (!done) return NullPointer();
    EnsureStarted();
    *done = 0;
    Handle* in = HandleOf(from);
    Handle* out = HandleOf(to);
    if (!in || !out) return Done(DOS_ERR_INVALID_HANDLE);
    if (!out->canWrite || !in->large || !out->large) return Done(DOS_ERR_ACCESS_DENIED);
    while (*done < count) {
        ssize_t n = copy_file_range(in->fd, nullptr, out->fd, nullptr, count - *done, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (errno == ENOSPC || errno == EFBIG || errno == EDQUOT) break; // a full disk
            if (*done == 0 && (errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP ||
                               errno == ENOSYS || errno == EBADF))
                return Done(DOS_ERR_FUNCTION); // not between these two: read and write
            return Done(doshost::DosCodeFromErrno(errno));
        }
        if (n == 0) break; // the end of from
        *done += uint32_t(n);
        in->position += uint64_t(n);
        out->position += uint64_t(n);
        out->wrote = true;
    }
    return 0;
}

int DosHandleInfo(uint16_t handle, DosEntry* info) {
    if (!info) return NullPointer();
    EnsureStarted();
    Handle* h = HandleOf(handle);
    if (!h) return Done(DOS_ERR_INVALID_HANDLE);
    struct statx sx;
    if (statx(h->fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &sx) != 0)
        return Done(doshost::DosCodeFromErrno(errno));
    *info = DosEntry{};
    FillFromStatx(sx, info);
    return 0;
}

int DosCreateTempAt(uint16_t folder, uint16_t like, uint16_t* handle) {
    if (!handle) return NullPointer();
    EnsureStarted();
    FolderHandle* f = FolderOf(folder);
    Handle* source = HandleOf(like);
    if (!f || !source) return Done(DOS_ERR_INVALID_HANDLE);
    // The host read and execute bits of the source, writable as a new file is.
    mode_t asked = (source->mode & 0555) | 0222;
    mode_t wanted = (source->mode & 0555) | (0222 & ~layer.umask);
    std::string tempHost;
    int fd = openat(f->fd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, asked);
    if (fd < 0) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT)
            return Done(doshost::DosCodeFromErrno(errno));
        // No unnamed files here: a short temporary name, removed again unless it is put in place.
        std::string name;
        int err = WithTemporaryName(f->fd, &name, [&](int at, const char* temp) {
            fd = openat(at, temp, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, asked);
            return fd >= 0 ? 0 : -1;
        });
        if (err) return Done(doshost::DosCodeFromErrno(err));
        tempHost = Join(f->host, name);
    }
    if ((asked & ~layer.umask) != wanted && fchmod(fd, wanted) != 0) {
        int err = errno;
        close(fd);
        if (!tempHost.empty()) unlink(tempHost.c_str());
        return Done(doshost::DosCodeFromErrno(err));
    }
    if (int code = NewHandle(fd, true, f->host, handle)) {
        if (!tempHost.empty()) unlink(tempHost.c_str());
        return Done(code);
    }
    Handle* h = HandleOf(*handle);
    h->large = true;
    h->temp = true;
    h->tempHost = tempHost;
    return 0;
}

int DosReplaceFileAt(uint16_t handle, uint16_t folder, const char* host) {
    if (!host) return NullPointer();
    EnsureStarted();
    Handle* h = HandleOf(handle);
    FolderHandle* f = FolderOf(folder);
    if (!h || !f) return Done(DOS_ERR_INVALID_HANDLE);
    if (!h->temp) return Done(DOS_ERR_ACCESS_DENIED);
    int err = 0;
    if (h->tempHost.empty()) {
        err = LinkUnnamed(h->fd, f->fd, host);
        if (err == EEXIST) {
            if (int code = MayReplace(f->fd, host)) return Done(code);
            // Named first under a temporary name, then renamed over the old file in one step.
            std::string name;
            err = WithTemporaryName(f->fd, &name, [&](int at, const char* temp) {
                int e = LinkUnnamed(h->fd, at, temp);
                errno = e;
                return e == 0 ? 0 : -1;
            });
            if (err == 0 && renameat(f->fd, name.c_str(), f->fd, host) != 0) {
                err = errno;
                unlinkat(f->fd, name.c_str(), 0);
            }
        }
    } else {
        if (int code = MayReplace(f->fd, host)) return Done(code);
        std::string temp = BaseName(h->tempHost);
        if (renameat(f->fd, temp.c_str(), f->fd, host) != 0) err = errno;
    }
    if (err) return Done(doshost::DosCodeFromErrno(err));
    h->temp = false;
    h->tempHost.clear();
    return 0;
}

int DosDiscardTemp(uint16_t handle) {
    EnsureStarted();
    Handle* h = HandleOf(handle);
    if (!h) return Done(DOS_ERR_INVALID_HANDLE);
    if (!h->tempHost.empty()) unlink(h->tempHost.c_str());
    close(h->fd);
    *h = Handle{};
    return 0;
}

int DosCopyLinkAt(uint16_t from, const char* host, uint16_t to, const char* toHost) {
    if (!host || !toHost) return NullPointer();
    EnsureStarted();
    FolderHandle* src = FolderOf(from);
    FolderHandle* dst = FolderOf(to);
    if (!src || !dst) return Done(DOS_ERR_INVALID_HANDLE);
    char target[PATH_MAX + 1];
    ssize_t n = readlinkat(src->fd, host, target, PATH_MAX);
    if (n < 0) return Done(errno == EINVAL ? DOS_ERR_READ_FAULT : doshost::DosCodeFromErrno(errno));
    target[n] = 0;
    if (symlinkat(target, dst->fd, toHost) == 0) return 0;
    if (errno != EEXIST) return Done(doshost::DosCodeFromErrno(errno));
    if (int code = MayReplace(dst->fd, toHost)) return Done(code);
    std::string name;
    int err = WithTemporaryName(
        dst->fd, &name, [&](int at, const char* temp) { return symlinkat(target, at, temp); });
    if (err == 0 && renameat(dst->fd, name.c_str(), dst->fd, toHost) != 0) {
        err = errno;
        unlinkat(dst->fd, name.c_str(), 0);
    }
    return err ? Done(doshost::DosCodeFromErrno(err)) : 0;
}

int DosDeleteAt(uint16_t folder, const char* host, uint64_t device, uint64_t inode) {
    if (!host) return NullPointer();
    EnsureStarted();
    FolderHandle* f = FolderOf(folder);
    if (!f) return Done(DOS_ERR_INVALID_HANDLE);
    if (device || inode) {
        struct stat st;
        if (fstatat(f->fd, host, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return Done(errno == ENOENT ? DOS_ERR_FILE_NOT_FOUND
                                        : doshost::DosCodeFromErrno(errno));
        if (uint64_t(st.st_dev) != device || uint64_t(st.st_ino) != inode)
            return Done(DOS_ERR_READ_FAULT);
        if (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)))
            return Done(DOS_ERR_ACCESS_DENIED);
    }
    if (unlinkat(f->fd, host, 0) != 0)
        return Done(errno == EISDIR || errno == EPERM ? DOS_ERR_ACCESS_DENIED
                                                      : doshost::DosCodeFromErrno(errno));
    return 0;
}

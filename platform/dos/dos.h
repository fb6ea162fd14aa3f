// DOS file services over host folders: drive letters mapped to host directories, one current
// directory per drive, 8.3 names, the directory search, attributes, file handles and the
// extended error code, as the programs of this repository expect them from interrupt 21h.
//
// Every service answers 0 for success or a DOS extended error code (DOS_ERR_...), and a failing
// service leaves its code for DosExtendedError (service 59h). Paths are DOS texts: an optional
// drive letter and colon, components separated by "\" (or "/"), without regard to case; every
// path the layer accepts or composes fits 127 characters, longer ones are refused with code 3.
//
// Null pointers are never followed: a null path reads as a path that does not exist (3); a null
// pointer for what a service writes back (a handle, a count, a position, a record, a text
// buffer), or for a buffer of more than 0 bytes to read or write, gives 13 before anything is
// done. The yes/no services (DosSameFile, DosIsWithin...) answer 0, DosFindClose does nothing.
//
// The layer is single-threaded: its state (drives, current directories, searches, handles,
// the last error) is one record without locks. Call it from one thread only.
//
// The drive table is DRIVES.INI in the Windows directory (see windir.h):
//     [Drives]            [Labels]
//     C=/                 D=WORK
//     D=/home/user/work
// Folders are absolute host paths ("~/" for the home folder); links and ".." in them are resolved
// when the table is read. Without a table, C: is "/". The layer
// starts itself on first use from the table and the process's working directory; DosStartup starts
// it again (tests, a changed table).
//
// Which file implements what:
//   files.cpp     the services: drives, current directories, path resolution, search, handles
//   folders.cpp   the per-folder name caches: when a folder is read again
//   names.cpp     8.3 names, aliases of host names and the aliases of one folder
//   host.cpp      host I/O: attributes, extended attributes, times, free space, errno mapping
//   ini.cpp       the small INI reader of the drive table; windir.cpp the Windows directory
#pragma once

#include <cstddef>
#include <cstdint>

// Attribute bits of directory entries.
constexpr uint8_t DOS_ATTR_READONLY = 0x01;
constexpr uint8_t DOS_ATTR_HIDDEN = 0x02;
constexpr uint8_t DOS_ATTR_SYSTEM = 0x04;
constexpr uint8_t DOS_ATTR_VOLUME = 0x08;
constexpr uint8_t DOS_ATTR_DIRECTORY = 0x10;
constexpr uint8_t DOS_ATTR_ARCHIVE = 0x20;

// The extended error codes the layer gives.
constexpr int DOS_OK = 0;
constexpr int DOS_ERR_FUNCTION = 1;         // a function or argument the service does not take
constexpr int DOS_ERR_FILE_NOT_FOUND = 2;   // the last component does not exist
constexpr int DOS_ERR_PATH_NOT_FOUND = 3;   // a directory on the way is missing; too long
constexpr int DOS_ERR_TOO_MANY_OPEN = 4;    // no handle left
constexpr int DOS_ERR_ACCESS_DENIED = 5;    // read-only, exists already, not empty...
constexpr int DOS_ERR_INVALID_HANDLE = 6;   // a handle that is not open
constexpr int DOS_ERR_INVALID_ACCESS = 12;  // an open mode the service does not know
constexpr int DOS_ERR_INVALID_DATA = 13;    // a buffer too small for the answer
constexpr int DOS_ERR_INVALID_DRIVE = 15;   // a drive letter that is not mapped
constexpr int DOS_ERR_CURRENT_DIR = 16;     // removing the current directory of a drive
constexpr int DOS_ERR_NOT_SAME_DEVICE = 17; // a rename across drive letters
constexpr int DOS_ERR_NO_MORE_FILES = 18;   // the search has no (more) entries
constexpr int DOS_ERR_WRITE_PROTECT = 19;   // a read-only file system
constexpr int DOS_ERR_NOT_READY = 21;       // an I/O error, no medium, a drive folder gone
constexpr int DOS_ERR_READ_FAULT = 30;      // a file that is not, or no longer, the one planned
constexpr int DOS_ERR_GENERAL_FAILURE = 31; // anything else
constexpr int DOS_ERR_SHARING = 32;         // busy
constexpr int DOS_ERR_FILE_EXISTS = 80;     // DosCreateNew onto an existing name
constexpr int DOS_ERR_CANNOT_MAKE = 82;     // DosMkDir on a full disk

// Largest DOS path including its terminator; every path the layer gives back fits.
constexpr int DOS_PATH_SIZE = 128;

// ---------------------------------------------------------------------------------------------
// Start, drives and current directories (services 0Eh, 19h, 47h, 3Bh)
// ---------------------------------------------------------------------------------------------

// Reads the drive table again and takes the current drive and directory from the process's
// working directory (the longest drive root that holds it; a drive's root where it does not
// map or would not fit). Closes all handles and searches. Answers 0.
int DosStartup();

// Makes drive (1 = A) the current drive; its own current directory becomes the one in use and
// the host working directory follows it. 15 for a drive that is not mapped.
int DosSetDrive(int drive);

// The current drive, 1 = A.
int DosGetDrive();

// Full current directory of drive (0 = the current drive, 1 = A): upper-case drive letter,
// "D:\" at a root, never a trailing backslash below it (D:\DOS\BIN). size is the buffer's
// size (DOS_PATH_SIZE is always enough); 13 when it is too small, 15 for a drive not mapped.
int DosGetCurDir(int drive, char* out, size_t size);

// Changes the current directory of the drive the path names (or of the current drive), never
// the current drive itself. 3 when the directory does not exist, 5 when the user may not enter
// it (no search permission); then nothing changes.
int DosChDir(const char* path);

// Drive type: 0 for a letter that is not mapped, 1 when its host folder is missing, 3 (fixed)
// for a mapped drive.
int DosDriveType(int drive);

// ---------------------------------------------------------------------------------------------
// Directories and entries (services 39h, 3Ah, 41h, 43h, 56h, 36h)
// ---------------------------------------------------------------------------------------------

int DosMkDir(const char* path);  // 5 when an entry of that name exists, 3 without the parent,
                                 // 82 on a full disk
int DosRmDir(const char* path);  // 16 for the current directory of any drive, 5 when not empty
int DosDelete(const char* path); // a file; 5 for a read-only file or a directory
// Renames a file or directory, or moves a file to another directory of its drive (a directory
// stays in its parent, as DOS keeps it: 5). 17 across drive letters, 5 onto an existing name
// (never replaced), 3 without the new parent. Current directories inside a renamed directory
// follow it; 5 when one of them would then pass 127 characters.
int DosRename(const char* oldPath, const char* newPath);

// Attributes of an entry (a link: of what it points to). 3 for a drive root, which has no
// entry of its own.
int DosGetAttr(const char* path, uint16_t* attrib);
// Sets read-only (the owner's write permission), hidden, system and archive (user.DOSATTRIB);
// the directory bit may be passed back for a directory. Where hidden, system or archive change
// and cannot be stored, it fails and nothing is changed; a change of read-only alone needs no
// extended attribute.
int DosSetAttr(const char* path, uint16_t attrib);

// Free space as DOS gives it (service 36h); the product of the first three never reaches
// 0xFFFFFFFF, the value that stands for an invalid drive.
struct DosFreeSpace {
    uint16_t BytesPerSector;
    uint16_t SectorsPerCluster;
    uint16_t FreeClusters;
    uint16_t TotalClusters;
};
int DosGetFreeSpace(int drive, DosFreeSpace* out); // drive 0 = current, 1 = A

// ---------------------------------------------------------------------------------------------
// Directory search (services 4Eh, 4Fh)
// ---------------------------------------------------------------------------------------------

// The record a search fills (the DTA): Search is the layer's own search number, the rest is
// the entry found.
struct DosFindData {
    uint32_t Search; // 0 when no search is open for this record
    uint8_t Attrib;  // DOS_ATTR_ bits
    uint16_t Time;   // seconds / 2 in bits 0-4, minutes 5-10, hours 11-15 (local time)
    uint16_t Date;   // day in bits 0-4, month 5-8, years since 1980 9-15
    uint32_t Size;   // bytes; 0xFFFFFFFF for a host file of 4 GiB or more
    char Name[13];   // 8.3 name, upper case, at most 12 characters
    uint8_t IsLink;  // 1 when the entry is a symbolic link (shown as what it points to)
};

// Starts a search for pattern (a path whose last component may hold * and ?) with an attribute
// mask: plain entries always; hidden, system and directory entries only when the mask holds
// their bits; a mask of exactly 08h gives only the volume label (of a root; no other mask
// gives it). "." and ".." come first in a
// subdirectory. 0 and the first entry, 18 when nothing matches, 2 for a name without wildcards
// that does not exist, 3 when the directory does not exist, 5 when it may not be searched.
// An entry that is neither a regular file nor a directory (a FIFO, socket or device) shows with
// the system attribute and a size of 0.
int DosFindFirst(const char* pattern, uint16_t attrMask, DosFindData* find);
// The next entry of the search, or 18 when there is none (the search is then closed).
int DosFindNext(DosFindData* find);
// Ends a search early. Searches left open are recycled, oldest first.
void DosFindClose(DosFindData* find);

// ---------------------------------------------------------------------------------------------
// File handles (services 3Ch, 3Dh, 3Eh, 3Fh, 40h, 42h, 5Bh)
// ---------------------------------------------------------------------------------------------

constexpr uint16_t DOS_OPEN_READ = 0;
constexpr uint16_t DOS_OPEN_WRITE = 1;
constexpr uint16_t DOS_OPEN_READWRITE = 2;
constexpr uint8_t DOS_SEEK_SET = 0;
constexpr uint8_t DOS_SEEK_CUR = 1;
constexpr uint8_t DOS_SEEK_END = 2;

// Opens an existing file; the low bits of mode are DOS_OPEN_..., sharing bits are ignored.
// 5 for a directory, a read-only file opened for writing, a host file of 4 GiB or more, or an
// entry that is not a regular file (a FIFO, socket or device: never opened, never waited on).
int DosOpen(const char* path, uint16_t mode, uint16_t* handle);
// Creates a file, or cuts an existing one to zero; attrib as for DosSetAttr (0 for a plain
// file). The handle is open for reading and writing.
int DosCreate(const char* path, uint16_t attrib, uint16_t* handle);
// Creates a file that must be new: 80 when the name exists.
int DosCreateNew(const char* path, uint16_t attrib, uint16_t* handle);
// Reads up to count bytes; *done is how many arrived (0 at the end of the file).
int DosRead(uint16_t handle, void* buffer, uint32_t count, uint32_t* done);
// Writes count bytes; *done is how many were stored, fewer only when the disk is full or the
// file would pass 4 GiB - 1 (as DOS reports a full disk: success with a short count).
int DosWrite(uint16_t handle, const void* buffer, uint32_t count, uint32_t* done);
// 1 for a position before the start of the file or past 4 GiB - 2; a failed seek moves nothing.
int DosSeek(uint16_t handle, int32_t offset, uint8_t origin, uint32_t* position);
int DosClose(uint16_t handle);

// ---------------------------------------------------------------------------------------------
// Errors and paths (services 59h, 60h)
// ---------------------------------------------------------------------------------------------

// The code of the most recent failing service (0 before any failure).
uint16_t DosExtendedError();

// The full DOS path of text: relative to the current directory of the named or current drive,
// "." and ".." resolved, "/" taken as "\", upper case; an empty text gives the current
// directory. 3 when it climbs above the root or would not fit 127 characters, 15 for a drive
// that is not mapped. Nothing is looked up on disk.
int DosFullPath(const char* text, char* out, size_t size);

// The host path of a DOS path: every component that exists is replaced by its host name; a last
// component that does not exist becomes the lower-case name a create would give it. 3 when a
// directory on the way is missing, 13 when out is too small.
int DosHostPath(const char* path, char* out, size_t size);

// ---------------------------------------------------------------------------------------------
// Copying files: where a copy lands and how it is put in place
// ---------------------------------------------------------------------------------------------

// Free bytes of the host file system that holds path: the deepest directory on its way that
// exists (path itself when it is a directory). One drive letter can span several host file
// systems, so this, not the drive's root, tells whether a copy into path fits. At most
// 0xFFFFFFFE. 15 for a drive that is not mapped, 21 when not even the root is there.
int DosGetFolderFreeBytes(const char* path, uint32_t* bytes);

// 1 when both paths name existing entries that are the same host file (device and inode, links
// followed): another letter case, an alias or another drive letter over the same folder. Else 0.
int DosSameFile(const char* a, const char* b);

// Puts the file from in the place of to in one step: an existing file to is replaced, never a
// directory or a read-only file (5); both on one drive letter (17), the parent of to must exist
// (3). A replaced file keeps its host name.
int DosReplaceFile(const char* from, const char* to);

// Gives the file open as to the host read and execute permission bits of the file open as from
// (a copied script stays executable); the write bits of to, and so its read-only attribute,
// stay as they are.
int DosCopyHostMode(uint16_t from, uint16_t to);

// ---------------------------------------------------------------------------------------------
// Walking trees: where a walk must stop
// ---------------------------------------------------------------------------------------------

// 1 when inner lies at or below the directory outer on the host (links resolved, whatever
// drive letters name them); for an inner that does not exist yet, its deepest existing folder
// counts. So a copy of outer into inner would walk into its own copy. Else 0.
int DosIsWithin(const char* inner, const char* outer);

// 1 when path names the host's root folder "/" (through any drive letter or link).
int DosIsHostRoot(const char* path);

// 1 when path is a directory (not a link) on another host file system than its parent.
int DosIsMountPoint(const char* path);

// ---------------------------------------------------------------------------------------------
// Folder handles: the entries of one open folder, listed and acted on by their host names
// ---------------------------------------------------------------------------------------------
// A tree walk opens each folder once and works relative to it: the entries of a listing are
// named by their host names, so a copy keeps them (an alias in one folder is never taken for an
// entry of another), and no service walks the path from the drive's root again. Folder handles
// are numbers of their own (not file handles); every service checks them. A folder changed
// outside the layer meanwhile is seen as it is now: each service acts on the host entry it
// names at the moment it runs.

// What an entry is, itself (a link is a link, whatever it points to).
constexpr uint8_t DOS_KIND_FILE = 0;
constexpr uint8_t DOS_KIND_FOLDER = 1;
constexpr uint8_t DOS_KIND_LINK = 2;
constexpr uint8_t DOS_KIND_OTHER = 3; // a FIFO, socket or device: never opened

// One entry of an open folder.
struct DosEntry {
    char Name[13];      // its 8.3 name, as the search shows it
    char Host[256];     // its host name
    uint8_t Kind;       // DOS_KIND_... of the entry itself
    uint8_t LinkTo;     // for a link: the kind of what it points to (DOS_KIND_LINK when broken)
    uint8_t Attrib;     // as the search shows it (of what a link points to); hidden and system
                        // from the extended attribute only where the listing's mask asked
    uint8_t IsHostRoot; // the host's root folder "/"
    uint16_t Time;      // DOS time and date words of its modification time
    uint16_t Date;
    uint64_t Size;   // bytes, whole (no 32-bit clamp)
    int64_t MTime;   // modification time in nanoseconds
    uint64_t Device; // device, inode and mount of the entry itself
    uint64_t Inode;
    uint64_t MountId; // tells mounts apart, bind mounts of one file system too
    uint16_t Mode;    // host permission bits
};

// Opens the folder a DOS path names (a link to a folder is followed; a root is a folder).
// 3 when it is no folder, else as DosChDir.
int DosOpenFolder(const char* path, uint16_t* folder);
// Opens the subfolder of an open folder by its host name, never through a link (5 for a link,
// 3 for what is not a folder, 2 when there is no such entry).
int DosOpenFolderAt(uint16_t folder, const char* host, uint16_t* child);
// Makes a subfolder of that host name and opens it; an existing folder of that name (not a
// link) is opened as it is. 5 for another entry of that name, 82 on a full disk.
int DosMakeFolderAt(uint16_t folder, const char* host, uint16_t* child);
int DosCloseFolder(uint16_t folder);
// The folder itself: device, inode, mount and time (Name and Host are empty).
int DosFolderInfo(uint16_t folder, DosEntry* self);
// The next entry of the folder in the order of the directory search, for an attribute mask as
// the search takes it ("." and ".." never): 0 and the entry, 18 at the end. The first call
// reads the folder; DosRewindFolder starts the listing again.
int DosReadFolder(uint16_t folder, uint16_t mask, DosEntry* entry);
void DosRewindFolder(uint16_t folder);
// The entry of one name in an open folder: by its 8.3 name (upper case) when byHost is 0,
// else by its exact host name. follow: a link is shown as what it points to (Kind, Size,
// Device, Inode, MTime and Mode are then those of its target, LinkTo stays DOS_KIND_LINK).
// 2 when there is no such entry.
int DosLookupAt(uint16_t folder, const char* name, int byHost, int follow, DosEntry* entry);
// Free bytes of the file system that holds the folder, in 64 bits.
int DosFolderFreeBytes(uint16_t folder, uint64_t* bytes);

// Opens the file of that host name in the folder for reading (a link is followed) and checks
// that it is the file of that device and inode: 30 when it is another, 5 when it is no regular
// file. The handle reads files of any size.
int DosOpenFileAt(uint16_t folder, const char* host, uint64_t device, uint64_t inode,
                  uint16_t* handle);
// Copies up to count bytes from the position of handle from to the position of handle to (a
// copy's handles), inside the host: the bytes do not pass through the program. *done is how
// many arrived: 0 at the end of from; fewer than asked when the disk is full (as DosWrite says
// it). 1 where the host cannot copy between these two files: the caller reads and writes.
int DosCopyRange(uint16_t from, uint16_t to, uint32_t count, uint32_t* done);
// Device, inode, size, time and kind of the file open as handle (Name and Host are empty).
int DosHandleInfo(uint16_t handle, DosEntry* info);
// Creates a new file in the folder for a copy of the file open as like: the host read and
// execute bits of like, writable. Where the file system allows it the file has no name until
// DosReplaceFileAt gives it one, so nothing of it is left when the program dies; else it has a
// short temporary name, which the copy's end or failure removes (only a kill leaves it behind).
// The handle writes files of any size.
int DosCreateTempAt(uint16_t folder, uint16_t like, uint16_t* handle);
// Puts the file written through handle (from DosCreateTempAt) in the folder under that host
// name in one step: an existing file or link of that name is replaced (the link itself, never
// what it points to), never a folder or a read-only file (5). The handle stays open.
int DosReplaceFileAt(uint16_t handle, uint16_t folder, const char* host);
// Discards a file from DosCreateTempAt that was not put in place, and closes its handle.
int DosDiscardTemp(uint16_t handle);
// Makes a link of that host name in folder to with the same target text as the link host in
// folder from; an existing file or link of that name is replaced, never a folder (5).
int DosCopyLinkAt(uint16_t from, const char* host, uint16_t to, const char* toHost);
// Deletes the file or link of that host name (a link itself, never what it points to); 5 for a
// folder. With device and inode not 0, only when it is still that entry (30 when it is
// another), and 5 for a read-only file; without them the read-only rule is the caller's (from
// the attributes of its listing), so that a delete costs one call.
int DosDeleteAt(uint16_t folder, const char* host, uint64_t device, uint64_t inode);

// Host I/O of the DOS layer: what a host entry looks like as a DOS entry (attributes, date and
// time words, 32-bit size), the user.DOSATTRIB extended attribute behind one small seam, free
// space in DOS units, and the one table that turns errno values into DOS codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <sys/types.h>

#include "dos.h"

namespace doshost {

// The DOS code of an errno value (ENOENT gives 2; where a directory on the way is missing the
// caller gives 3 itself). EEXIST gives 5; a create that must make a new file gives 80 itself.
// A full disk or quota (ENOSPC, EDQUOT) gives 5; making a directory gives 82 itself.
int DosCodeFromErrno(int err);

// The extended attribute calls, so that a test can stand in a file system without them.
struct XattrOps {
    ssize_t (*get)(const char* path, const char* name, void* value, size_t size);
    int (*set)(const char* path, const char* name, const void* value, size_t size, int flags);
};
XattrOps HostXattrOps();               // getxattr and setxattr of the host
void SetXattrOps(const XattrOps& ops); // the calls the layer uses from now on

extern const char* const kDosAttribName; // "user.DOSATTRIB"

// The attribute word of a user.DOSATTRIB value: the text form "0x%x" (with or without a
// terminator), or Samba's binary form (an optional hex text and its terminator, the version,
// then the attribute word). -1 when the value is neither.
int ParseDosAttrib(const unsigned char* data, size_t size);
// The text form the layer writes: "0x%x", no terminator.
std::string FormatDosAttrib(unsigned attrib);

// The hidden, system and archive bits stored for path (following links), or -1 when it has no
// such attribute (or the file system keeps none).
int ReadDosAttrib(const char* path);
// Stores attrib (hidden, system, archive bits) for path; 0 or an errno value.
int WriteDosAttrib(const char* path, unsigned attrib);

// A host entry as the DOS search shows it.
struct HostEntry {
    uint8_t attrib = 0;   // DOS attribute bits (hidden for a dot-name is the caller's)
    uint16_t time = 0;    // DOS time word, local time
    uint16_t date = 0;    // DOS date word
    uint32_t size = 0;    // 0xFFFFFFFF for 4 GiB or more
    bool isDir = false;   // directory (after following a link)
    bool isLink = false;  // the entry itself is a symbolic link
    bool tooBig = false;  // 4 GiB or more: never opened for reading
    bool special = false; // a FIFO, socket or device: system attribute, 0 bytes, never opened
    mode_t mode = 0;      // of what it points to (of the link itself when that is broken)
    dev_t dev = 0;
    ino_t ino = 0;
};

// Looks a host path up: what a link points to, a broken link as a file. withXattr reads
// user.DOSATTRIB for the hidden, system and archive bits (else: archive for a file). 0 or an
// errno value.
int StatHostEntry(const std::string& path, bool withXattr, HostEntry* out);
// The same for an entry of an open directory (dirFd, or AT_FDCWD) named name; path is its full
// host path (for the extended attribute).
int StatHostEntryAt(int dirFd, const char* name, const std::string& path, bool withXattr,
                    HostEntry* out);

// Renames from to to unless to exists (then EEXIST, and to is left as it was): the kernel's
// no-replace rename, or where the file system lacks it, RenameNoReplaceFallback. 0 or errno.
int RenameNoReplace(const char* from, const char* to, bool isDir);
// Without the kernel's help: a file gets its new name as a hard link (which never replaces)
// and loses the old one; a directory, or a file where hard links fail, first reserves the new
// name with an empty placeholder made exclusively, which the rename then replaces.
int RenameNoReplaceFallback(const char* from, const char* to, bool isDir);

// A host time as DOS date and time words in local time, clamped to 1980-01-01 00:00:00 ..
// 2107-12-31 23:59:58.
void DosDateTime(time_t t, uint16_t* date, uint16_t* time);

// Free and total bytes in DOS units: 512 bytes a sector, the fewest sectors a cluster (a power
// of two up to 128) that count the space in 16-bit clusters, the rest clamped, so that the
// product of the three never passes 0xFFFF0000.
DosFreeSpace FreeSpaceFromBytes(uint64_t freeBytes, uint64_t totalBytes);

// Free bytes for ordinary users of the host file system that holds the folder dir: 0 or an
// errno value. Tests put another answer in place with SetHostFreeBytes (nullptr: the host's).
int HostFreeBytes(const char* dir, uint64_t* bytes);
using FreeBytesFn = int (*)(const char* dir, uint64_t* bytes);
void SetHostFreeBytes(FreeBytesFn fn);

} // namespace doshost

// Host I/O of the DOS layer: attributes, the user.DOSATTRIB seam, times, free space, errno.
#include "dos_host.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace doshost {

const char* const kDosAttribName = "user.DOSATTRIB";

int DosCodeFromErrno(int err) {
    switch (err) {
    case 0: return DOS_OK;
    case ENOENT: return DOS_ERR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return DOS_ERR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENOTEMPTY:
    case EEXIST: return DOS_ERR_ACCESS_DENIED;
    case EMFILE:
    case ENFILE: return DOS_ERR_TOO_MANY_OPEN;
    case EXDEV: return DOS_ERR_NOT_SAME_DEVICE;
    case EROFS: return DOS_ERR_WRITE_PROTECT;
    case EIO:
    case ENOMEDIUM: return DOS_ERR_NOT_READY;
    case EBUSY: return DOS_ERR_SHARING;
    case ENOSPC:
    case EDQUOT: return DOS_ERR_ACCESS_DENIED; // a full disk; DosMkDir answers 82 itself
    default: return DOS_ERR_GENERAL_FAILURE;
    }
}

static ssize_t HostGet(const char* path, const char* name, void* value, size_t size) {
    return getxattr(path, name, value, size);
}
static int HostSet(const char* path, const char* name, const void* value, size_t size, int flags) {
    return setxattr(path, name, value, size, flags);
}

static XattrOps g_ops = {HostGet, HostSet};

XattrOps HostXattrOps() {
    return {HostGet, HostSet};
}
void SetXattrOps(const XattrOps& ops) {
    g_ops = ops;
}

static uint32_t ReadLe(const unsigned char* p, size_t n) {
    uint32_t v = 0;
    for (size_t i = 0; i < n; ++i)
        v |= uint32_t(p[i]) << (8 * i);
    return v;
}

int ParseDosAttrib(const unsigned char* data, size_t size) {
    // The text form, which Samba's binary form also starts with (when its text is not empty).
    size_t textEnd = 0;
    while (textEnd < size && data[textEnd] != 0)
        ++textEnd;
    if (textEnd >= 3 && data[0] == '0' && (data[1] == 'x' || data[1] == 'X')) {
        uint32_t v = 0;
        size_t i = 2;
        for (; i < textEnd && i < 10; ++i) {
            unsigned char c = data[i];
            int d = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
            if (d < 0) break;
            v = v * 16 + uint32_t(d);
        }
        if (i > 2 && (i == textEnd || data[i] == '\n')) return int(v & 0xFFFF);
    }
    // Samba's binary form: the text and its terminator, a 16-bit version, the version again as
    // the 32-bit level of the union, then the version's record: the attribute word comes first
    // in versions 1 and 0xFFFF, after a word of valid-field flags in versions 2 to 5.
    if (textEnd >= size) return -1;
    size_t p = textEnd + 1;
    if (p + 2 > size) return -1;
    uint32_t version = ReadLe(data + p, 2);
    p += 2;
    for (size_t skip : {size_t(0), size_t(2)}) { // the level unaligned, or aligned to 4
        size_t q = p + skip;
        if (q + 4 > size || ReadLe(data + q, 4) != version) continue;
        q += 4;
        if (version == 2 || version == 3 || version == 4 || version == 5)
            q += 4;
        else if (version != 1 && version != 0xFFFF)
            return -1;
        if (q + 4 > size) return -1;
        return int(ReadLe(data + q, 4) & 0xFFFF);
    }
    return -1;
}

std::string FormatDosAttrib(unsigned attrib) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", attrib);
    return text;
}

int ReadDosAttrib(const char* path) {
    unsigned char value[256];
    ssize_t n = g_ops.get(path, kDosAttribName, value, sizeof value);
    if (n < 0) return -1;
    int v = ParseDosAttrib(value, size_t(n));
    if (v < 0) return -1;
    return v & (DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_ARCHIVE);
}

int WriteDosAttrib(const char* path, unsigned attrib) {
    std::string text =
        FormatDosAttrib(attrib & (DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_ARCHIVE));
    if (g_ops.set(path, kDosAttribName, text.data(), text.size(), 0) != 0)
        return errno ? errno : EIO;
    return 0;
}

static void FillEntry(const struct stat& st, bool link, HostEntry* out) {
    out->isLink = link;
    out->isDir = S_ISDIR(st.st_mode);
    // A FIFO, socket or device (not a broken link, which stays a file): a system entry of no
    // bytes, never opened.
    out->special = !out->isDir && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode);
    out->mode = st.st_mode;
    out->dev = st.st_dev;
    out->ino = st.st_ino;
    out->attrib = out->isDir ? DOS_ATTR_DIRECTORY : out->special ? DOS_ATTR_SYSTEM : 0;
    if (!(st.st_mode & S_IWUSR)) out->attrib |= DOS_ATTR_READONLY;
    bool sized = !out->isDir && !out->special;
    out->tooBig = sized && uint64_t(st.st_size) > 0xFFFFFFFFull - 1;
    out->size = !sized ? 0 : out->tooBig ? 0xFFFFFFFFu : uint32_t(st.st_size);
    DosDateTime(st.st_mtime, &out->date, &out->time);
}

static void AddXattrBits(const std::string& path, HostEntry* out) {
    int stored = ReadDosAttrib(path.c_str());
    if (stored >= 0)
        out->attrib |= uint8_t(stored);
    else if (!out->isDir)
        out->attrib |= DOS_ATTR_ARCHIVE; // a file nobody marked reads as changed since backup
}

int StatHostEntry(const std::string& path, bool withXattr, HostEntry* out) {
    return StatHostEntryAt(AT_FDCWD, path.c_str(), path, withXattr, out);
}

int StatHostEntryAt(int dirFd, const char* name, const std::string& path, bool withXattr,
                    HostEntry* out) {
    struct stat st;
    if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    bool link = false;
    if (S_ISLNK(st.st_mode)) {
        link = true;
        struct stat target;
        if (fstatat(dirFd, name, &target, 0) == 0)
            st = target; // shown as what it points to; a broken link stays a file
    }
    FillEntry(st, link, out);
    if (!withXattr) return 0;
    if (link && S_ISLNK(st.st_mode))
        out->attrib |= DOS_ATTR_ARCHIVE; // a broken link: a file with nothing stored
    else
        AddXattrBits(path, out);
    return 0;
}

int RenameNoReplace(const char* from, const char* to, bool isDir) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    int err = errno;
    if (err != EINVAL && err != ENOSYS && err != ENOTSUP) return err;
    return RenameNoReplaceFallback(from, to, isDir);
}

int RenameNoReplaceFallback(const char* from, const char* to, bool isDir) {
    if (!isDir) {
        if (link(from, to) == 0) {
            unlink(from);
            return 0;
        }
        int err = errno;
        if (err != EPERM && err != EMLINK && err != ENOTSUP && err != ENOSYS)
            return err; // EEXIST among them: never replaced
    }
    // The placeholder is made only when the name is free, and only it can be replaced: a
    // directory renamed onto an empty directory, a file onto a file.
    if (isDir) {
        if (mkdir(to, 0700) != 0) return errno;
    } else {
        int fd = open(to, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0) return errno;
        close(fd);
    }
    if (rename(from, to) != 0) {
        int err = errno;
        if (isDir)
            rmdir(to);
        else
            unlink(to);
        return err;
    }
    return 0;
}

void DosDateTime(time_t t, uint16_t* date, uint16_t* time) {
    struct tm tm {};
    if (!localtime_r(&t, &tm)) tm.tm_year = t < 0 ? 0 : 300;
    int year = tm.tm_year + 1900;
    if (year < 1980) {
        *date = (1 << 5) | 1; // 1980-01-01
        *time = 0;
        return;
    }
    if (year > 2107) {
        *date = uint16_t((127 << 9) | (12 << 5) | 31);
        *time = uint16_t((23 << 11) | (59 << 5) | 29);
        return;
    }
    *date = uint16_t(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    int sec = tm.tm_sec > 59 ? 59 : tm.tm_sec; // a leap second
    *time = uint16_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (sec / 2));
}

DosFreeSpace FreeSpaceFromBytes(uint64_t freeBytes, uint64_t totalBytes) {
    DosFreeSpace out{};
    out.BytesPerSector = 512;
    uint64_t largest = totalBytes > freeBytes ? totalBytes : freeBytes;
    unsigned spc = 1;
    while (spc < 128 && largest / (512ull * spc) > 0xFFFF)
        spc *= 2;
    out.SectorsPerCluster = uint16_t(spc);
    uint64_t cluster = 512ull * spc;
    uint64_t freeClusters = freeBytes / cluster;
    uint64_t totalClusters = totalBytes / cluster;
    out.FreeClusters = uint16_t(freeClusters > 0xFFFF ? 0xFFFF : freeClusters);
    out.TotalClusters = uint16_t(totalClusters > 0xFFFF ? 0xFFFF : totalClusters);
    return out;
}

namespace {
FreeBytesFn g_freeBytes = nullptr;
} // namespace

int HostFreeBytes(const char* dir, uint64_t* bytes) {
    if (g_freeBytes) return g_freeBytes(dir, bytes);
    struct statvfs vfs;
    if (statvfs(dir, &vfs) != 0) return errno;
    uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    *bytes = uint64_t(vfs.f_bavail) * unit;
    return 0;
}

void SetHostFreeBytes(FreeBytesFn fn) {
    g_freeBytes = fn;
}

} // namespace doshost

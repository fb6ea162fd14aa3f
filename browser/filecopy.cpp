// The lowest file routines: the free space of a drive, the directory entry of one path (with a
// made-up entry for a drive root), and the copy of one file.
//
// A copy never damages what it replaces: the new file is written under a temporary name in the
// destination's folder and put in place by one rename only after every byte has arrived and the
// file is closed. Whatever fails before that removes the temporary file, so an old destination
// file stays exactly as it was and the source is never touched. A read that ends before the
// size found at the lookup (the source shrank) and a write that stores fewer bytes than it was
// handed are failures, so a Move never deletes a source whose copy is incomplete.
#include "fileops/progress.h"
#include "platform/text.h"
#include "tavlix.h"

#include <cstdio>
#include <cstring>

#define TRANSFER_MAX 0xC000   // at most 48 KB move in one read and one write
#define TRANSFER_FLAGS 0x0102 // GMEM_MOVEABLE | GMEM_DISCARDABLE
#define LOOKUP_ATTRIBS 0x37   // everything but volume labels
#define CODE_NO_ROOM 0        // the browser's own code: too little free space
#define CODE_READ_FAULT 30    // a read that came back short
#define CODE_NOT_A_DISK 15    // no free space to be had for the destination
#define CODE_NO_MEMORY 8      // no transfer block
#define CODE_CANCELLED 53     // a copy the user cancelled: ReportDosError shows nothing for it
#define TEMP_TRIES 100        // temporary names tried before giving up

const char SameNameText[] = "Source and Destination names cannot be the same";

namespace {

void FillEntry(const DosFindData& found, ENTRYINFO* info) {
    info->Size = found.Size;
    info->Date = found.Date;
    info->Time = found.Time;
    info->Attrib = found.Attrib;
    lstrcpy(info->Name, found.Name);
}

// The part of path after its last backslash (all of it when there is none).
const char* NameOf(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\') name = p + 1;
    return name;
}

// Whether path names a directory that exists (a drive root included).
int IsDirectory(const char* path) {
    int n = lstrlen(path);
    if (n == 3 && path[1] == ':' && path[2] == '\\')
        return DosDriveType(charset::AsciiUpper(path[0]) - 64) == 3;
    uint16_t attrib = 0;
    return DosGetAttr(path, &attrib) == 0 && (attrib & DOS_ATTR_DIRECTORY);
}

// Creates a new file of a temporary name in the folder of target; 0 or a DOS code. temp
// receives its path.
int CreateTemporary(const char* target, char* temp, uint16_t* handle) {
    lstrcpy(temp, target);
    char* cut = const_cast<char*>(NameOf(temp));
    *cut = 0;
    if (cut - temp > PATH_SIZE - 13) return DOS_ERR_PATH_NOT_FOUND;
    static unsigned counter = 0;
    int code = DOS_ERR_FILE_EXISTS;
    for (int i = 0; i < TEMP_TRIES && code == DOS_ERR_FILE_EXISTS; ++i) {
        std::snprintf(cut, 13, "~TVX%04X.TMP", (counter++ + unsigned(GetTickCount())) & 0xFFFF);
        code = DosCreateNew(temp, 0, handle);
    }
    return code;
}

// What a create of target would answer, without creating it, from its lookup (code and
// attributes): 0 when a new file may stand there, else the DOS code (5 for a directory or a
// read-only file, 3 without its folder).
int CheckTarget(const char* target, int lookup, uint16_t attrib) {
    int n = lstrlen(target);
    if (n == 0 || target[n - 1] == '\\') return DOS_ERR_PATH_NOT_FOUND;
    if (lookup == 0)
        return (attrib & (DOS_ATTR_DIRECTORY | DOS_ATTR_READONLY)) ? DOS_ERR_ACCESS_DENIED : 0;
    return lookup == DOS_ERR_FILE_NOT_FOUND ? 0 : lookup;
}

} // namespace

int AppendPath(char* buffer, const char* text, size_t length) {
    int n = lstrlen(buffer);
    for (size_t i = 0; i < length && text[i]; ++i) {
        if (n >= PATH_SIZE - 1) {
            buffer[n] = 0;
            return 0;
        }
        buffer[n++] = text[i];
    }
    buffer[n] = 0;
    return 1;
}

void CutAtLastBackslash(char* path) {
    char* cut = std::strrchr(path, '\\');
    if (cut) cut[cut - path == 2 ? 1 : 0] = 0;
}

BOOL BusyTick(HWND owner) {
    if (!ProgressActive()) ProgressBegin(owner, "", nullptr);
    return ProgressBytes(0);
}

void BusyEnd() {
    ProgressEnd();
}

DWORD DiskFreeBytes(int drive) {
    DosFreeSpace space;
    if (DosGetFreeSpace(drive, &space) != 0) return 0xFFFFFFFF;
    return DWORD(space.BytesPerSector) * space.SectorsPerCluster * space.FreeClusters;
}

int GetEntryInfo(char* path, ENTRYINFO* info) {
    DosFindData found = {};
    if (lstrlen(path) == 3) {
        char pattern[PATH_SIZE];
        lstrcpy(pattern, path);
        AppendPath(pattern, "*.*");
        int code = DosFindFirst(pattern, DOS_ATTR_VOLUME, &found);
        if (code == DOS_ERR_NO_MORE_FILES) {
            lstrcpy(info->Name, "Drive A");
            info->Name[6] = path[0];
            info->Size = DiskFreeBytes(charset::AsciiUpper(path[0]) - 64);
            info->Date = 1;
            info->Time = 0;
            info->Attrib = DOS_ATTR_VOLUME;
            return 0;
        }
        if (code != 0) return code;
        FillEntry(found, info);
        info->Attrib = DOS_ATTR_VOLUME;
        DosFindClose(&found);
        return 0;
    }
    int code = DosFindFirst(path, LOOKUP_ATTRIBS, &found);
    if (code != 0) return code;
    FillEntry(found, info);
    DosFindClose(&found);
    return 0;
}

namespace {

// The destination's path in target; 0 when it does not fit (then shown).
int TargetPath(HWND owner, const char* destination, char* target) {
    lstrcpy(target, "");
    if (AppendPath(target, destination)) return 1;
    ReportDosError(owner, DOS_ERR_PATH_NOT_FOUND, target);
    return 0;
}

// Whether the folder of target has room for size bytes; 0 after the failure has been shown.
int CheckRoom(HWND owner, const char* target, DWORD size) {
    DWORD freeBytes = 0;
    if (DosGetFolderFreeBytes(target, &freeBytes) != 0) {
        ReportDosError(owner, CODE_NOT_A_DISK, "");
        return 0;
    }
    if (freeBytes >= size) return 1;
    ReportDosError(owner, CODE_NO_ROOM, "");
    return 0;
}

// Appends the source's name to target, a directory; 0 when it does not fit (then shown).
int IntoFolder(HWND owner, char* target, const char* source) {
    int n = lstrlen(target);
    if (target[n - 1] != '\\') AppendPath(target, "\\");
    if (AppendPath(target, NameOf(source))) return 1;
    ReportDosError(owner, DOS_ERR_PATH_NOT_FOUND, target);
    return 0;
}

int CopyToTarget(HWND owner, const char* target, const char* source, DWORD size);

} // namespace

int CopyOneFile(HWND owner, const char* destination, const char* source) {
    ENTRYINFO entry;
    char sourcePath[PATH_SIZE];
    lstrcpy(sourcePath, "");
    AppendPath(sourcePath, source);
    if (int code = GetEntryInfo(sourcePath, &entry)) {
        ReportDosError(owner, code, source);
        return 0;
    }
    // Where the copy goes: into an existing directory under the source's name, else onto
    // the destination's own name.
    PROGRESSTOTALS totals = {1, entry.Size};
    if (!ProgressActive()) ProgressBegin(owner, "", &totals);
    char target[PATH_SIZE];
    if (!TargetPath(owner, destination, target) || !CheckRoom(owner, target, entry.Size)) return 0;
    if (IsDirectory(target) && !IntoFolder(owner, target, source)) return 0;
    return CopyToTarget(owner, target, source, entry.Size);
}

int CopyFileInto(HWND owner, const char* folder, const char* source, DWORD size) {
    char target[PATH_SIZE];
    if (!TargetPath(owner, folder, target) || !CheckRoom(owner, target, size) ||
        !IntoFolder(owner, target, source))
        return 0;
    return CopyToTarget(owner, target, source, size);
}

namespace {

int CopyToTarget(HWND owner, const char* target, const char* source, DWORD size) {
    uint16_t targetAttrib = 0;
    int lookup = DosGetAttr(target, &targetAttrib);
    if (lookup == 0 && DosSameFile(target, source)) {
        MessageBox(owner, SameNameText, "Tavlix", MB_OK);
        return 0;
    }

    OFSTRUCT of;
    HFILE in = OpenFile(source, &of, OF_READ);
    if (in == HFILE_ERROR) {
        ReportDosError(owner, of.nErrCode, source);
        return 0;
    }
    char temp[PATH_SIZE];
    uint16_t outHandle = 0;
    int code = CheckTarget(target, lookup, targetAttrib);
    if (code == 0) code = CreateTemporary(target, temp, &outHandle);
    if (code != 0) {
        _lclose(in);
        ReportDosError(owner, code, target);
        return 0;
    }
    HFILE out = static_cast<HFILE>(outHandle);

    DWORD bufferSize = size < TRANSFER_MAX ? size : TRANSFER_MAX;
    HGLOBAL block = GlobalAlloc(TRANSFER_FLAGS, bufferSize);
    if (!block) {
        _lclose(in);
        _lclose(out);
        DosDelete(temp);
        ReportDosError(owner, CODE_NO_MEMORY, "");
        return 0;
    }
    DWORD copied = 0;
    int failed = 0;
    WORD status = 0;
    char step[2 * PATH_SIZE + 16];
    std::snprintf(step, sizeof step, "Copying %s to %s", source, target);
    if (!BusyTick(owner) || !ProgressStep(step)) {
        failed = 1;
        status = CODE_CANCELLED;
    }
    while (copied < size && !failed) {
        void* data = GlobalLock(block);
        if (!data && GlobalReAlloc(block, bufferSize, TRANSFER_FLAGS)) data = GlobalLock(block);
        if (!data) {
            _lclose(in);
            _lclose(out);
            GlobalFree(block);
            DosDelete(temp);
            ReportDosError(owner, CODE_NO_MEMORY, "");
            return 0;
        }
        UINT got = _lread(in, data, bufferSize);
        if (got == UINT(-1)) {
            failed = 1;
            status = LastDosError();
        } else if (got == 0) {
            failed = 1; // the source is shorter than it was at the lookup
            status = CODE_READ_FAULT;
        } else {
            copied += got;
            UINT put = _lwrite(out, data, got);
            if (put != got) {
                failed = 1;
                status = put == UINT(-1) ? LastDosError() : CODE_NO_ROOM;
            } else if (!ProgressBytes(got)) {
                failed = 1;
                status = CODE_CANCELLED;
            }
        }
        GlobalUnlock(block);
    }
    GlobalFree(block);
    if (!failed) DosCopyHostMode(static_cast<uint16_t>(in), outHandle);
    _lclose(in);
    if (_lclose(out) == HFILE_ERROR && !failed) {
        failed = 1;
        status = LastDosError();
    }
    if (failed) {
        DosDelete(temp);
        ReportDosError(owner, status, "");
        return 0;
    }
    if (DosReplaceFile(temp, target) != 0) {
        code = LastDosError();
        DosDelete(temp);
        ReportDosError(owner, code, target);
        return 0;
    }
    ProgressStepDone();
    return 1;
}

} // namespace

// The lowest file routines: the free space of a drive, the directory entry of one path (with a
// made-up entry for a drive root), and the copy of one file.
//
// The copy is planned and executed as the tree operations are (fileops/): it never damages what
// it replaces (the new file has no name until every byte has arrived and the source has proved
// unchanged, and then takes the target's name in one step), a source that shrank, grew or was
// replaced meanwhile fails as a read fault, and a write that stores fewer bytes than it was
// handed is a full disk, so a Move never deletes a source whose copy is incomplete.
#include "fileops/fileops.h"
#include "platform/text.h"

#define LOOKUP_ATTRIBS 0x37 // everything but volume labels

const char SameNameText[] = "Source and Destination names cannot be the same";

namespace {

void FillEntry(const DosFindData& found, ENTRYINFO* info) {
    info->Size = found.Size;
    info->Date = found.Date;
    info->Time = found.Time;
    info->Attrib = found.Attrib;
    lstrcpy(info->Name, found.Name);
}

} // namespace

DWORD DiskFreeBytes(int drive) {
    DosFreeSpace space;
    if (DosGetFreeSpace(drive, &space) != 0) return 0xFFFFFFFF;
    return DWORD(space.BytesPerSector) * space.SectorsPerCluster * space.FreeClusters;
}

int GetEntryInfo(char* path, ENTRYINFO* info) {
    DosFindData found = {};
    if (IsRootPath(path)) {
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

int CopyOneFile(HWND owner, const char* destination, const char* source) {
    PLAN plan;
    PlanCopyFile(&plan, destination, source, 0);
    return ExecutePlan(owner, &plan, "Copy") == EXEC_DONE;
}

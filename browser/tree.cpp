// Make one directory, delete one file, and the two tree operations: the copy of a directory's
// contents into another directory and the delete of a directory with its contents. The tree
// operations are planned first (fileops/planner.cpp), so that every rule holds at every level
// before anything is written, and then executed (fileops/executor.cpp): they keep to the tree
// they were given, never descend through a link (links inside a tree are copied as links, a
// delete removes a link itself), never enter another mount or the host's root when they delete,
// and never copy a directory into itself at any level. The callers' path buffers come back as
// they were handed.
#include "fileops/fileops.h"

const char IntoItselfText[] = "Cannot copy a directory into itself";

int MakeDirectory(const char* path) {
    return DosMkDir(path) == 0;
}

int DeleteOneFile(HWND owner, const char* path) {
    int code = DosDelete(path) == 0 ? 0 : LastDosError();
    if (code == 0 || code == DOS_ERR_FILE_NOT_FOUND) return 1;
    ReportDosError(owner, WORD(code), path);
    return 0;
}

int CopyTree(HWND owner, char* destination, char* source, int subdirectories) {
    PLAN plan;
    PlanCopyTree(&plan, destination, source, subdirectories, 0);
    return ExecutePlan(owner, &plan, "Copy") == EXEC_DONE;
}

int DeleteTree(HWND owner, char* directory, int subdirectories) {
    PLAN plan;
    PlanDeleteTree(&plan, directory, subdirectories);
    return ExecutePlan(owner, &plan, "Delete") == EXEC_DONE;
}

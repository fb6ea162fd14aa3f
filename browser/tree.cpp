// Make one directory, delete one file, and the two tree walks: the copy of a directory's
// contents into another directory and the delete of a directory with its contents. Both walks
// go depth first in the order of the directory search and extend the caller's 128-byte path
// buffers in place, giving them back as they were.
//
// The walks keep to the tree they were given: they never descend through a symbolic link (a
// copy passes over a link to a directory and takes a link to a file as that file's content; a
// delete removes a link itself), a delete never enters another mounted file system and never
// empties the host's root, and a copy never walks into a copy of itself. A failure is shown
// once, by the step that failed; the levels above it only stop. A path that would not fit its
// buffer fails its step with "Path ... not found".
#include "tavlix.h"

#define WALK_MORE 0         // entries are coming in
#define WALK_FAILED 1       // an entry's operation failed and has been shown
#define DELETE_FLAGS 0x4200 // OF_DELETE | OF_EXIST
#define TARGET_ATTRIBS 0x36 // hidden, system, directory, archive

const char IntoItselfText[] = "Cannot copy a directory into itself";

namespace {

int DeleteFileOp(const char* path) {
    OFSTRUCT of;
    OpenFile(path, &of, DELETE_FLAGS);
    return of.nErrCode;
}

int RemoveDirectoryOp(const char* path) {
    return DosRmDir(path);
}

// The destructive calls of the delete walk; tests put recording stand-ins in their place.
TREEOPS TreeOps = {DeleteFileOp, RemoveDirectoryOp};

int IsRoot(const char* path) {
    return lstrlen(path) == 3;
}

int IsDotEntry(const char* name) {
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// Appends a backslash (unless path is a root, which ends in one) and name; 0 when it would not
// fit, and then the failure has been shown.
int Descend(HWND owner, char* path, const char* name) {
    if ((IsRoot(path) || AppendPath(path, "\\")) && AppendPath(path, name)) return 1;
    ReportDosError(owner, DOS_ERR_PATH_NOT_FOUND, path);
    return 0;
}

// Starts the search of every entry of directory; 0 or the search's code (shown when the
// pattern does not fit).
int FindFirstIn(HWND owner, char* directory, DosFindData* found) {
    int length = lstrlen(directory);
    if (!Descend(owner, directory, "*.*")) {
        directory[length] = 0;
        return WALK_FAILED;
    }
    int code = DosFindFirst(directory, BrowserState.Settings.IncFlags | 0x30, found);
    directory[length] = 0;
    return code;
}

// The end of one level of a walk: 1 when the search ran out, else 0 after the search's own
// failure has been shown (an entry's failure has been shown already).
int EndWalk(HWND owner, int code, const char* directory, DosFindData* found) {
    if (code == DOS_ERR_NO_MORE_FILES) return 1;
    DosFindClose(found);
    if (code != WALK_FAILED) ReportDosError(owner, code, directory);
    return 0;
}

int CopyLevel(HWND owner, char* destination, char* source, int subdirectories) {
    // The destination: a directory that exists, or one made now. A file of its name would
    // receive every file of the level in turn, so it is refused.
    DosFindData target = {};
    if (IsRoot(destination)) {
        // a root is always there
    } else if (DosFindFirst(destination, TARGET_ATTRIBS, &target) == 0) {
        DosFindClose(&target);
        if (!(target.Attrib & DOS_ATTR_DIRECTORY)) {
            ReportDosError(owner, DOS_ERR_FILE_EXISTS, destination);
            return 0;
        }
    } else if (!MakeDirectory(destination)) {
        ReportDosError(owner, LastDosError(), destination);
        return 0;
    }
    DosFindData found = {};
    int code = FindFirstIn(owner, source, &found);
    while (code == WALK_MORE) {
        if (!BusyTick(owner)) {
            code = WALK_FAILED; // cancelled: nothing more to show
            break;
        }
        int sourceLength = lstrlen(source);
        int destinationLength = lstrlen(destination);
        int isDirectory = (found.Attrib & DOS_ATTR_DIRECTORY) != 0;
        if (IsDotEntry(found.Name) || (isDirectory && (found.IsLink || !subdirectories))) {
            // passed over
        } else if (!Descend(owner, source, found.Name)) {
            code = WALK_FAILED;
        } else if (isDirectory) {
            if (!Descend(owner, destination, found.Name) ||
                !CopyLevel(owner, destination, source, subdirectories))
                code = WALK_FAILED;
        } else if (!CopyFileInto(owner, destination, source, found.Size)) {
            code = WALK_FAILED;
        }
        source[sourceLength] = 0;
        destination[destinationLength] = 0;
        if (code == WALK_MORE) code = DosFindNext(&found);
    }
    return EndWalk(owner, code, source, &found);
}

int DeleteLevel(HWND owner, char* directory, int subdirectories) {
    DosFindData found = {};
    int code = FindFirstIn(owner, directory, &found);
    while (code == WALK_MORE) {
        if (!BusyTick(owner)) {
            code = WALK_FAILED; // cancelled: nothing more to show
            break;
        }
        int length = lstrlen(directory);
        int isDirectory = (found.Attrib & DOS_ATTR_DIRECTORY) != 0;
        if (IsDotEntry(found.Name) || (isDirectory && !subdirectories)) {
            // left alone
        } else if (!Descend(owner, directory, found.Name)) {
            code = WALK_FAILED;
        } else if (!isDirectory) {
            if (!DeleteOneFile(owner, directory)) code = WALK_FAILED;
        } else if (found.IsLink) {
            // The link goes, never what it points to.
            if (TreeOps.RemoveDirectory(directory) != 0) {
                ReportDosError(owner, LastDosError(), directory);
                code = WALK_FAILED;
            }
        } else if (DosIsMountPoint(directory)) {
            ReportDosError(owner, DOS_ERR_ACCESS_DENIED, directory);
            code = WALK_FAILED;
        } else if (!DeleteLevel(owner, directory, subdirectories)) {
            code = WALK_FAILED;
        }
        directory[length] = 0;
        if (code == WALK_MORE) code = DosFindNext(&found);
    }
    if (!EndWalk(owner, code, directory, &found)) return 0;
    if (IsRoot(directory)) return 1; // a root is emptied, never removed
    if (TreeOps.RemoveDirectory(directory) == 0) return 1;
    int error = LastDosError();
    if (error == DOS_ERR_CURRENT_DIR || error == DOS_ERR_ACCESS_DENIED) {
        // Once more from the parent, which becomes the drive's current directory.
        char parent[PATH_SIZE];
        lstrcpy(parent, directory);
        CutAtLastBackslash(parent);
        DosChDir(parent);
        error = TreeOps.RemoveDirectory(directory) == 0 ? 0 : LastDosError();
    }
    if (error == 0) return 1;
    ReportDosError(owner, error, directory);
    return 0;
}

} // namespace

TREEOPS SetTreeOps(TREEOPS ops) {
    TREEOPS was = TreeOps;
    TreeOps = ops;
    return was;
}

int MakeDirectory(const char* path) {
    return DosMkDir(path) == 0;
}

int DeleteOneFile(HWND owner, const char* path) {
    int code = TreeOps.DeleteFile(path);
    if (code == 0 || code == DOS_ERR_FILE_NOT_FOUND) return 1;
    ReportDosError(owner, code, path);
    return 0;
}

int CopyTree(HWND owner, char* destination, char* source, int subdirectories) {
    if (DosIsWithin(destination, source)) {
        MessageBox(owner, IntoItselfText, "Tavlix", MB_OK);
        return 0;
    }
    return CopyLevel(owner, destination, source, subdirectories);
}

int DeleteTree(HWND owner, char* directory, int subdirectories) {
    if (DosIsHostRoot(directory)) {
        ReportDosError(owner, DOS_ERR_ACCESS_DENIED, directory);
        return 0;
    }
    DosFindData self = {};
    if (!IsRoot(directory) && DosFindFirst(directory, TARGET_ATTRIBS, &self) == 0) {
        DosFindClose(&self);
        if (self.IsLink) { // a link to a directory: the link goes, what it points to stays
            if (TreeOps.RemoveDirectory(directory) == 0) return 1;
            ReportDosError(owner, LastDosError(), directory);
            return 0;
        }
    }
    return DeleteLevel(owner, directory, subdirectories);
}

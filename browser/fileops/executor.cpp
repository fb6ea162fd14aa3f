// The executor: runs the steps of a plan through folder handles of the DOS layer. Each folder is
// opened once, from its parent, while its steps run; each source is checked against its plan;
// each copy is written into a new file without a name (or, where the file system has none, of
// a temporary name) that takes the target's name in one step only after every byte has arrived
// and the source has proved unchanged. The first failing step is shown once and ends the run;
// Cancel ends it within the current block, the file being written discarded.
#include "fileops.h"
#include "progress.h"

#include <algorithm>

#define TRANSFER_MAX 0xC000   // at most 48 KB move in one read and one write
#define TRANSFER_FLAGS 0x0102 // GMEM_MOVEABLE | GMEM_DISCARDABLE
#define CODE_NO_ROOM 0        // the browser's own code: too little free space
#define CODE_NOT_A_DISK 15    // no free space to be had for the destination
#define CODE_NO_MEMORY 8      // no transfer block

namespace {

CANCELCHECK CancelCheck = nullptr;

// One run of a plan.
struct RUN {
    HWND Owner;
    const PLAN* Plan;
    int Step;                     // the step running
    std::vector<uint16_t> Source; // open folder handles by plan folder (0: not open)
    std::vector<uint16_t> Target;
    std::vector<int> Open; // the plan folders that have a handle open
    int FreeFolder;        // the destination folder whose free space is known
    uint64_t FreeBytes;
    uint64_t StepBytes; // written in the current step
    int Cancelled;
    int Failed; // the failure to show once the busy state has ended
    int FailCode;
    std::string FailPath;
};

// Whether the operation goes on after bytes more were written in the current step (0 before
// it begins); not when the user cancelled or the session is ending.
int GoOn(RUN* run, DWORD bytes) {
    run->StepBytes += bytes;
    if (!ProgressBytes(bytes)) run->Cancelled = 1;
    if (CancelCheck && CancelCheck(run->Step, run->StepBytes)) run->Cancelled = 1;
    return !run->Cancelled;
}

// A step begins: its line in the progress window.
int BeginStep(RUN* run, const std::string& what) {
    run->StepBytes = 0;
    if (!ProgressStep(what.c_str())) run->Cancelled = 1;
    return GoOn(run, 0);
}

// The first failure, shown when the operation has ended (once).
int Fail(RUN* run, int code, const std::string& path) {
    if (!run->Failed) {
        run->Failed = 1;
        run->FailCode = code;
        run->FailPath = path;
    }
    return 0;
}

void CloseFolder(RUN* run, int folder) {
    if (run->Source[size_t(folder)]) DosCloseFolder(run->Source[size_t(folder)]);
    if (run->Target[size_t(folder)]) DosCloseFolder(run->Target[size_t(folder)]);
    run->Source[size_t(folder)] = run->Target[size_t(folder)] = 0;
}

bool Holds(const PLAN* plan, int outer, int folder) {
    for (int f = folder; f >= 0; f = plan->Folders[size_t(f)].Parent)
        if (f == outer) return true;
    return false;
}

// Closes the folders that do not hold folder: the walk has left them.
void LeaveFor(RUN* run, int folder) {
    std::vector<int> kept;
    for (int f : run->Open) {
        if (Holds(run->Plan, f, folder))
            kept.push_back(f);
        else
            CloseFolder(run, f);
    }
    run->Open = kept;
}

void Opened(RUN* run, int folder) {
    if (std::find(run->Open.begin(), run->Open.end(), folder) == run->Open.end())
        run->Open.push_back(folder);
}

// The source folder of a plan folder, opened from its parent; 0 after the failure was shown.
uint16_t SourceFolder(RUN* run, int folder) {
    if (uint16_t open = run->Source[size_t(folder)]) return open;
    const PLANFOLDER& f = run->Plan->Folders[size_t(folder)];
    uint16_t handle = 0;
    int code;
    if (f.Parent < 0) {
        code = DosOpenFolder(run->Plan->Source.c_str(), &handle);
    } else {
        uint16_t parent = SourceFolder(run, f.Parent);
        if (!parent) return 0;
        code = DosOpenFolderAt(parent, f.Host.c_str(), &handle);
    }
    DosEntry self;
    if (code == 0 && DosFolderInfo(handle, &self) == 0 &&
        (self.Device != f.Device || self.Inode != f.Inode))
        code = DOS_ERR_PATH_NOT_FOUND; // another folder stands there now
    if (code) {
        if (handle) DosCloseFolder(handle);
        Fail(run, code, PlanSourcePath(run->Plan, folder, ""));
        return 0;
    }
    run->Source[size_t(folder)] = handle;
    Opened(run, folder);
    return handle;
}

uint16_t TargetFolder(RUN* run, int folder) {
    if (uint16_t open = run->Target[size_t(folder)]) return open;
    const PLANFOLDER& f = run->Plan->Folders[size_t(folder)];
    uint16_t handle = 0;
    int code;
    if (f.Parent < 0) {
        code = DosOpenFolder(run->Plan->Destination.c_str(), &handle);
    } else {
        uint16_t parent = TargetFolder(run, f.Parent);
        if (!parent) return 0;
        code = DosOpenFolderAt(parent, f.TargetHost.c_str(), &handle);
    }
    if (code) {
        Fail(run, code, PlanTargetPath(run->Plan, folder, ""));
        return 0;
    }
    run->Target[size_t(folder)] = handle;
    Opened(run, folder);
    return handle;
}

int MakeFolder(RUN* run, const PLANSTEP& step) {
    const PLANFOLDER& f = run->Plan->Folders[size_t(step.Folder)];
    if (f.Parent < 0) {
        if (!f.TargetExists && !MakeDirectory(run->Plan->Destination.c_str()))
            return Fail(run, LastDosError(), run->Plan->Destination);
        return TargetFolder(run, step.Folder) != 0;
    }
    uint16_t parent = TargetFolder(run, f.Parent);
    if (!parent) return 0;
    uint16_t made = 0;
    if (int code = DosMakeFolderAt(parent, f.TargetHost.c_str(), &made))
        return Fail(run, code, PlanTargetPath(run->Plan, step.Folder, ""));
    run->Target[size_t(step.Folder)] = made;
    Opened(run, step.Folder);
    return 1;
}

std::string SourceOf(RUN* run, const PLANSTEP& step) {
    if (!run->Plan->SourceFile.empty()) return run->Plan->SourceFile;
    return PlanSourcePath(run->Plan, step.Folder, step.Name);
}

std::string TargetOf(RUN* run, const PLANSTEP& step) {
    if (!run->Plan->TargetFile.empty()) return run->Plan->TargetFile;
    return PlanTargetPath(run->Plan, step.Folder, step.TargetName);
}

// Whether the destination folder has room for size more bytes; 0 after the failure was shown.
int HasRoom(RUN* run, const PLANSTEP& step, uint16_t target) {
    if (run->FreeFolder != step.Folder || step.Size > run->FreeBytes) {
        uint64_t bytes = 0;
        if (DosFolderFreeBytes(target, &bytes) != 0) return Fail(run, CODE_NOT_A_DISK, "");
        run->FreeFolder = step.Folder;
        run->FreeBytes = bytes;
    }
    if (step.Size > run->FreeBytes) return Fail(run, CODE_NO_ROOM, "");
    return 1;
}

int CopyFile(RUN* run, const PLANSTEP& step) {
    uint16_t source = SourceFolder(run, step.Folder);
    uint16_t target = source ? TargetFolder(run, step.Folder) : 0;
    if (!target || !HasRoom(run, step, target)) return 0;
    uint16_t in = 0, out = 0;
    if (int code = DosOpenFileAt(source, step.Host.c_str(), step.Device, step.Inode, &in))
        return Fail(run, code, SourceOf(run, step));
    if (int code = DosCreateTempAt(target, in, &out)) {
        DosClose(in);
        return Fail(run, code, TargetOf(run, step));
    }
    DWORD bufferSize = DWORD(std::min<uint64_t>(step.Size, TRANSFER_MAX));
    HGLOBAL block = GlobalAlloc(TRANSFER_FLAGS, bufferSize);
    int failed = !block;
    int status = block ? 0 : CODE_NO_MEMORY; // the code shown when failed (0: no room)
    uint64_t copied = 0;
    int inHost = 1;
    while (!failed && copied < step.Size && !run->Cancelled) {
        void* data = GlobalLock(block);
        if (!data && GlobalReAlloc(block, bufferSize, TRANSFER_FLAGS)) data = GlobalLock(block);
        if (!data) {
            failed = 1;
            status = CODE_NO_MEMORY;
            break;
        }
        // One pass moves one block: inside the host where it can copy between the two files
        // (the bytes need not pass through the block), else read into the block and written.
        uint32_t want = uint32_t(std::min<uint64_t>(bufferSize, step.Size - copied));
        uint32_t got = 0, put = 0;
        int code = inHost ? DosCopyRange(in, out, want, &got) : DOS_ERR_FUNCTION;
        if (code == DOS_ERR_FUNCTION) {
            inHost = 0;
            code = DosRead(in, data, want, &got);
            if (code == 0 && got > 0) code = DosWrite(out, data, got, &put);
        } else {
            put = got;
        }
        copied += got;
        if (code) {
            failed = 1;
            status = code;
        } else if (got < want || put < got) {
            // The source ended early, or the disk is full: the source's size tells which.
            DosEntry now;
            failed = 1;
            status = inHost
                         ? (DosHandleInfo(in, &now) == 0 && now.Size <= copied ? DOS_ERR_READ_FAULT
                                                                               : CODE_NO_ROOM)
                     : got < want ? DOS_ERR_READ_FAULT
                                  : CODE_NO_ROOM;
        }
        GlobalUnlock(block);
        if (!failed) GoOn(run, got);
    }
    if (block) GlobalFree(block);
    if (!failed && !run->Cancelled) {
        // The source must be the file planned, unchanged to its end.
        DosEntry now;
        if (DosHandleInfo(in, &now) != 0 || now.Size != copied || copied != step.Size ||
            now.MTime != step.MTime || now.Device != step.Device || now.Inode != step.Inode) {
            failed = 1;
            status = DOS_ERR_READ_FAULT;
        }
    }
    std::string where;
    if (!failed && !run->Cancelled) {
        if (int code = DosReplaceFileAt(out, target, step.TargetHost.c_str())) {
            failed = 1;
            status = code;
            where = TargetOf(run, step);
        }
    }
    DosClose(in);
    if (failed || run->Cancelled) {
        DosDiscardTemp(out);
        return failed ? Fail(run, status, where) : 0;
    }
    if (int code = DosClose(out)) return Fail(run, code, ""); // a delayed write error
    run->FreeBytes -= step.Size;
    return 1;
}

int CopyLink(RUN* run, const PLANSTEP& step) {
    uint16_t source = SourceFolder(run, step.Folder);
    uint16_t target = source ? TargetFolder(run, step.Folder) : 0;
    if (!target) return 0;
    if (int code = DosCopyLinkAt(source, step.Host.c_str(), target, step.TargetHost.c_str()))
        return Fail(run, code, TargetOf(run, step));
    return 1;
}

int DeleteFile(RUN* run, const PLANSTEP& step) {
    // DOS refuses a read-only file; the listing said whether it is one.
    if (!step.Device && (step.Attrib & DOS_ATTR_READONLY))
        return Fail(run, DOS_ERR_ACCESS_DENIED, SourceOf(run, step));
    uint16_t source = SourceFolder(run, step.Folder);
    if (!source) return 0;
    int code = DosDeleteAt(source, step.Host.c_str(), step.Device, step.Inode);
    if (code == 0 || code == DOS_ERR_FILE_NOT_FOUND) return 1; // gone already counts as deleted
    return Fail(run, code, SourceOf(run, step));
}

int RemoveFolder(RUN* run, const PLANSTEP& step) {
    LeaveFor(run, run->Plan->Folders[size_t(step.Folder)].Parent);
    std::string path = PlanSourcePath(run->Plan, step.Folder, "");
    if (DosRmDir(path.c_str()) == 0) return 1;
    int error = LastDosError();
    if (error == DOS_ERR_CURRENT_DIR || error == DOS_ERR_ACCESS_DENIED) {
        // Once more from the parent, which becomes the drive's current directory.
        char parent[PATH_SIZE];
        lstrcpy(parent, "");
        AppendPath(parent, path.c_str());
        CutAtLastBackslash(parent);
        DosChDir(parent);
        error = DosRmDir(path.c_str()) == 0 ? 0 : LastDosError();
    }
    return error == 0 ? 1 : Fail(run, error, path);
}

} // namespace

CANCELCHECK SetCancelCheck(CANCELCHECK check) {
    CANCELCHECK was = CancelCheck;
    CancelCheck = check;
    return was;
}

void ShowRefusal(HWND owner, const PLAN* plan) {
    if (plan->Refusal == REFUSE_TEXT)
        MessageBox(owner, plan->RefusalText, TAVLIX_CAPTION, MB_OK);
    else if (plan->Refusal != REFUSE_NONE)
        ReportDosError(owner, WORD(plan->Refusal), plan->RefusalPath.c_str());
}

namespace {

// The line of a step in the progress window.
std::string StepLine(RUN* run, const PLANSTEP& step) {
    switch (step.Kind) {
    case STEP_COPYFILE:
    case STEP_COPYLINK:
        return "Copying " + SourceOf(run, step) + " to " +
               PlanTargetPath(run->Plan, step.Folder, "");
    case STEP_DELETEFILE: return "Deleting " + SourceOf(run, step);
    case STEP_REMOVEFOLDER: return "Removing " + PlanSourcePath(run->Plan, step.Folder, "");
    default: return "Making " + PlanTargetPath(run->Plan, step.Folder, "");
    }
}

} // namespace

int ExecutePlan(HWND owner, const PLAN* plan, LPCSTR caption) {
    if (plan->Refusal != REFUSE_NONE) {
        ProgressEnd(); // the busy state of the planning: no key typed meanwhile answers the box
        ShowRefusal(owner, plan);
        return EXEC_FAILED;
    }
    RUN run{};
    run.Owner = owner;
    run.Plan = plan;
    run.Source.assign(plan->Folders.size(), 0);
    run.Target.assign(plan->Folders.size(), 0);
    run.FreeFolder = -1;
    std::string heading =
        std::string(caption ? caption : "") + (plan->SourceFile.empty() ? " Directory:" : " File:");
    PROGRESSTOTALS totals = {plan->Files, plan->Bytes};
    ProgressBegin(owner, heading.c_str(), &totals);
    int done = 1;
    int folder = -1;
    for (size_t i = 0; i < plan->Steps.size() && done; ++i) {
        const PLANSTEP& step = plan->Steps[i];
        run.Step = int(i);
        if (!BeginStep(&run, StepLine(&run, step))) break;
        if (step.Folder != folder && step.Kind != STEP_REMOVEFOLDER) {
            LeaveFor(&run, step.Kind == STEP_MAKEFOLDER ? plan->Folders[size_t(step.Folder)].Parent
                                                        : step.Folder);
            folder = step.Folder;
        }
        switch (step.Kind) {
        case STEP_MAKEFOLDER: done = MakeFolder(&run, step); break;
        case STEP_COPYFILE: done = CopyFile(&run, step); break;
        case STEP_COPYLINK: done = CopyLink(&run, step); break;
        case STEP_DELETEFILE: done = DeleteFile(&run, step); break;
        case STEP_REMOVEFOLDER:
            done = RemoveFolder(&run, step);
            folder = -1;
            break;
        }
        if (done && step.Kind != STEP_MAKEFOLDER && step.Kind != STEP_REMOVEFOLDER)
            ProgressStepDone();
    }
    LeaveFor(&run, -1);
    ProgressEnd(); // input typed meanwhile is dropped: no key answers the message below
    if (run.Failed) ReportDosError(owner, WORD(run.FailCode), run.FailPath.c_str());
    if (run.Failed) return EXEC_FAILED;
    return run.Cancelled ? EXEC_CANCELLED : done ? EXEC_DONE : EXEC_FAILED;
}

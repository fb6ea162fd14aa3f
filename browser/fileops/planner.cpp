// The planner: walks a source through folder handles of the DOS layer, in the order of the
// directory search, and writes the steps of a copy, move or delete, or the one refusal that
// stops it before anything is written. It only reads: no window, no change on disk.
#include "dos_names.h"
#include "fileops.h"
#include "platform/text.h"

#include <cstring>
#include <map>
#include <set>
#include <utility>

namespace {

#define SEARCH_ATTRIBS 0x30 // directories and archive, with IncFlags' hidden and system bits
#define ALL_ENTRIES 0x16    // hidden, system and directories: every entry of a destination
#define LINK_ATTRIBS 0x36   // the lookup of a folder that may be a link

typedef std::pair<uint64_t, uint64_t> FILEID; // device and inode

std::string Join(const std::string& folder, const char* name) {
    if (!name[0]) return folder;
    if (!folder.empty() && folder.back() == '\\') return folder + name;
    return folder + "\\" + name;
}

void CopyName(char* out, const char* name) {
    std::snprintf(out, 13, "%s", name);
}

int Refuse(PLAN* plan, int code, const std::string& path) {
    plan->Refusal = code;
    plan->RefusalPath = path;
    plan->Steps.clear();
    return 0;
}

int RefuseText(PLAN* plan, const char* text) {
    plan->Refusal = REFUSE_TEXT;
    plan->RefusalText = text;
    plan->Steps.clear();
    return 0;
}

// Whether a host name is its own 8.3 name (then a destination entry of the same 8.3 name that
// is its own as well is the same name on DOS).
bool OwnShortName(const DosEntry& e) {
    return lstrcmpi(e.Host, e.Name) == 0;
}

// The entries of an open destination folder, by host name and by own 8.3 name.
struct TARGETS {
    std::map<std::string, DosEntry> ByHost;
    std::map<std::string, std::string> ByOwnName; // upper-case 8.3 name -> host name
};

void ReadTargets(uint16_t folder, TARGETS* targets) {
    DosEntry e;
    while (DosReadFolder(folder, ALL_ENTRIES, &e) == 0) {
        if (OwnShortName(e)) targets->ByOwnName[e.Name] = e.Host;
        targets->ByHost[e.Host] = e;
    }
}

// The destination entry of a source entry: the one of its host name, else, for a name that is
// its own 8.3 name, the one of that 8.3 name that is its own too. nullptr: none.
const DosEntry* FindTarget(const TARGETS* targets, const DosEntry& source) {
    if (!targets) return nullptr;
    auto byHost = targets->ByHost.find(source.Host);
    if (byHost != targets->ByHost.end()) return &byHost->second;
    if (!OwnShortName(source)) return nullptr;
    auto byName = targets->ByOwnName.find(source.Name);
    if (byName == targets->ByOwnName.end()) return nullptr;
    return &targets->ByHost.find(byName->second)->second;
}

// What one walk of a plan keeps.
struct WALK {
    PLAN* Plan;
    WORD Mask; // the search attributes
    int Subdirectories;
    int Move;          // copy, then delete what was copied
    int Delete;        // only delete
    uint64_t TopMount; // the mount of the source's top
    std::set<FILEID> SourceFolders;
    std::vector<std::pair<FILEID, std::string>> TargetFolders; // existing ones, for the overlap
    std::vector<PLANSTEP> Deletes;                             // a Move's deletes, after its copies
};

PLANSTEP StepOf(BYTE kind, int folder, const DosEntry& e) {
    PLANSTEP step;
    step.Kind = kind;
    step.Folder = folder;
    step.Host = e.Host;
    CopyName(step.Name, e.Name);
    step.TargetHost = e.Host;
    CopyName(step.TargetName, e.Name);
    step.Attrib = e.Attrib;
    step.Size = e.Size;
    step.Device = e.Device;
    step.Inode = e.Inode;
    step.MTime = e.MTime;
    return step;
}

PLANSTEP FolderStep(BYTE kind, int folder) {
    PLANSTEP step{};
    step.Kind = kind;
    step.Folder = folder;
    step.Name[0] = step.TargetName[0] = 0;
    return step;
}

int AddFolder(PLAN* plan, int parent, const DosEntry& e, const DosEntry* target) {
    PLANFOLDER f;
    f.Parent = parent;
    f.Host = e.Host;
    CopyName(f.Name, e.Name);
    f.TargetHost = target ? target->Host : e.Host;
    CopyName(f.TargetName, target ? target->Name : e.Name);
    f.Device = e.Device;
    f.Inode = e.Inode;
    f.TargetExists = target != nullptr;
    plan->Folders.push_back(f);
    return int(plan->Folders.size()) - 1;
}

int Fits(const std::string& path) {
    return path.size() < PATH_SIZE;
}

// Walks the source folder of plan folder `index` (open as source), its destination open as
// target (0: it does not exist yet). 1, or 0 after a refusal.
int WalkFolder(WALK* w, int index, uint16_t source, uint16_t target) {
    PLAN* plan = w->Plan;
    TARGETS targets;
    if (target) ReadTargets(target, &targets);
    TARGETS* existing = target ? &targets : nullptr;
    DosEntry e;
    int code;
    while ((code = DosReadFolder(source, w->Mask, &e)) == 0) {
        std::string sourcePath = PlanSourcePath(plan, index, e.Name);
        if (!Fits(sourcePath)) return Refuse(plan, DOS_ERR_PATH_NOT_FOUND, sourcePath);
        bool folder = e.Kind == DOS_KIND_FOLDER;
        bool folderLink = e.Kind == DOS_KIND_LINK && e.LinkTo == DOS_KIND_FOLDER;
        if ((folder || folderLink) && !w->Subdirectories) continue; // passed over, left alone
        const DosEntry* found = w->Delete ? nullptr : FindTarget(existing, e);
        std::string targetPath;
        if (!w->Delete) {
            targetPath = PlanTargetPath(plan, index, found ? found->Name : e.Name);
            if (!Fits(targetPath)) return Refuse(plan, DOS_ERR_PATH_NOT_FOUND, targetPath);
        }
        if (folder) {
            // Never into another mount or the host's root where the source is to go.
            if ((w->Move || w->Delete) && (e.MountId != w->TopMount || e.IsHostRoot))
                return Refuse(plan, DOS_ERR_ACCESS_DENIED, sourcePath);
            if (found && found->Kind != DOS_KIND_FOLDER)
                return Refuse(plan, DOS_ERR_FILE_EXISTS, ""); // a file where a folder must go
            int child = AddFolder(plan, index, e, found);
            w->SourceFolders.insert({e.Device, e.Inode});
            if (!w->Delete) plan->Steps.push_back(FolderStep(STEP_MAKEFOLDER, child));
            uint16_t childSource = 0, childTarget = 0;
            if (int open = DosOpenFolderAt(source, e.Host, &childSource))
                return Refuse(plan, open, sourcePath);
            if (found) {
                w->TargetFolders.push_back({{found->Device, found->Inode}, targetPath});
                if (int open = DosOpenFolderAt(target, found->Host, &childTarget)) {
                    DosCloseFolder(childSource);
                    return Refuse(plan, open, targetPath);
                }
            }
            int walked = WalkFolder(w, child, childSource, childTarget);
            DosCloseFolder(childSource);
            if (childTarget) DosCloseFolder(childTarget);
            if (!walked) return 0;
            PLANSTEP remove = FolderStep(STEP_REMOVEFOLDER, child);
            if (w->Delete) plan->Steps.push_back(remove);
            if (w->Move) w->Deletes.push_back(remove);
            continue;
        }
        if (e.Kind == DOS_KIND_OTHER && !w->Delete)
            return Refuse(plan, DOS_ERR_ACCESS_DENIED, sourcePath); // a FIFO or device
        PLANSTEP step = StepOf(STEP_DELETEFILE, index, e);
        if (w->Delete) {
            step.Device = step.Inode = 0; // read-only comes from the listing
            plan->Steps.push_back(step);
            ++plan->Files;
            continue;
        }
        if (found) {
            if (found->Kind == DOS_KIND_FOLDER ||
                (found->Kind == DOS_KIND_FILE && (found->Attrib & DOS_ATTR_READONLY)))
                return Refuse(plan, DOS_ERR_ACCESS_DENIED, targetPath);
            step.TargetHost = found->Host;
            CopyName(step.TargetName, found->Name);
        }
        if (w->Move) w->Deletes.push_back(step);
        step.Kind = e.Kind == DOS_KIND_LINK ? STEP_COPYLINK : STEP_COPYFILE;
        plan->Steps.push_back(step);
        ++plan->Files;
        if (step.Kind == STEP_COPYFILE) plan->Bytes += e.Size;
    }
    if (code != DOS_ERR_NO_MORE_FILES) return Refuse(plan, code, PlanSourcePath(plan, index, ""));
    return 1;
}

void StartPlan(PLAN* plan, const char* source, const char* destination) {
    *plan = PLAN{};
    plan->Source = source;
    plan->Destination = destination ? destination : "";
}

// The top folder of a walk, open as folder: its record in the plan.
int AddTop(WALK* w, uint16_t folder) {
    DosEntry self;
    if (int code = DosFolderInfo(folder, &self)) return code;
    PLANFOLDER top;
    top.Parent = -1;
    top.Name[0] = top.TargetName[0] = 0;
    top.Device = self.Device;
    top.Inode = self.Inode;
    top.TargetExists = 0;
    w->Plan->Folders.push_back(top);
    w->TopMount = self.MountId;
    w->SourceFolders.insert({self.Device, self.Inode});
    return 0;
}

} // namespace

namespace {

// The path of a plan's folder and entry on one side: the top as named, then the 8.3 names.
std::string PathOnSide(const PLAN* plan, int folder, const char* name, bool target) {
    std::vector<const char*> names;
    for (int f = folder; f > 0; f = plan->Folders[size_t(f)].Parent)
        names.push_back(target ? plan->Folders[size_t(f)].TargetName
                               : plan->Folders[size_t(f)].Name);
    std::string path = target ? plan->Destination : plan->Source;
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        path = Join(path, *it);
    return Join(path, name);
}

} // namespace

std::string PlanSourcePath(const PLAN* plan, int folder, const char* name) {
    return PathOnSide(plan, folder, name, false);
}

std::string PlanTargetPath(const PLAN* plan, int folder, const char* name) {
    return PathOnSide(plan, folder, name, true);
}

int PlanCopyTree(PLAN* plan, const char* destination, const char* source, int subdirectories,
                 int move) {
    StartPlan(plan, source, destination);
    WALK w{};
    w.Plan = plan;
    w.Mask = WORD((BrowserState.Settings.IncFlags & 0x06) | SEARCH_ATTRIBS);
    w.Subdirectories = subdirectories;
    w.Move = move;
    if (move && DosIsHostRoot(source)) return Refuse(plan, DOS_ERR_ACCESS_DENIED, source);
    uint16_t from = 0;
    if (int code = DosOpenFolder(source, &from)) return Refuse(plan, code, source);
    if (int code = AddTop(&w, from)) {
        DosCloseFolder(from);
        return Refuse(plan, code, source);
    }

    // The destination: a folder that is there, or a new one in a folder that is.
    uint16_t to = 0;
    DosEntry place;
    if (DosOpenFolder(destination, &to) == 0) {
        plan->Folders[0].TargetExists = 1;
        DosFolderInfo(to, &place);
    } else {
        uint16_t attrib;
        char parent[PATH_SIZE];
        lstrcpy(parent, "");
        AppendPath(parent, destination);
        CutAtLastBackslash(parent);
        uint16_t above = 0;
        int code = DosGetAttr(destination, &attrib) == 0 ? DOS_ERR_FILE_EXISTS
                   : DosOpenFolder(parent, &above) != 0  ? DOS_ERR_PATH_NOT_FOUND
                                                         : 0;
        if (code) {
            DosCloseFolder(from);
            return Refuse(plan, code, code == DOS_ERR_FILE_EXISTS ? "" : destination);
        }
        DosFolderInfo(above, &place); // the deepest folder of the destination that exists
        DosCloseFolder(above);
    }
    if (w.SourceFolders.count({place.Device, place.Inode}) || DosIsWithin(destination, source)) {
        DosCloseFolder(from);
        if (to) DosCloseFolder(to);
        return RefuseText(plan, IntoItselfText);
    }
    plan->Steps.push_back(FolderStep(STEP_MAKEFOLDER, 0));
    int walked = WalkFolder(&w, 0, from, to);
    DosCloseFolder(from);
    if (to) DosCloseFolder(to);
    if (!walked) return 0;
    // Any level whose destination is a folder of the source would overwrite what it copies.
    for (auto& [id, path] : w.TargetFolders)
        if (w.SourceFolders.count(id)) return RefuseText(plan, IntoItselfText);
    if (move) {
        // The source of a link to a folder is the link, whatever was copied through it.
        DosFindData self = {};
        if (!IsRootPath(source) && DosFindFirst(source, LINK_ATTRIBS, &self) == 0 && self.IsLink) {
            w.Deletes.clear();
        }
        DosFindClose(&self);
        if (!IsRootPath(source)) w.Deletes.push_back(FolderStep(STEP_REMOVEFOLDER, 0));
        plan->Steps.insert(plan->Steps.end(), w.Deletes.begin(), w.Deletes.end());
    }
    return 1;
}

int PlanDeleteTree(PLAN* plan, const char* directory, int subdirectories) {
    StartPlan(plan, directory, nullptr);
    WALK w{};
    w.Plan = plan;
    w.Mask = WORD((BrowserState.Settings.IncFlags & 0x06) | SEARCH_ATTRIBS);
    w.Subdirectories = subdirectories;
    w.Delete = 1;
    if (DosIsHostRoot(directory)) return Refuse(plan, DOS_ERR_ACCESS_DENIED, directory);
    DosFindData self = {};
    if (!IsRootPath(directory) && DosFindFirst(directory, LINK_ATTRIBS, &self) == 0 &&
        self.IsLink) {
        // A link to a folder: the link goes, what it points to stays.
        DosFindClose(&self);
        PLANFOLDER top{};
        top.Parent = -1;
        plan->Folders.push_back(top);
        plan->Steps.push_back(FolderStep(STEP_REMOVEFOLDER, 0));
        return 1;
    }
    DosFindClose(&self);
    uint16_t folder = 0;
    if (int code = DosOpenFolder(directory, &folder)) return Refuse(plan, code, directory);
    int walked = AddTop(&w, folder) == 0 && WalkFolder(&w, 0, folder, 0);
    DosCloseFolder(folder);
    if (!walked)
        return plan->Refusal == REFUSE_NONE ? Refuse(plan, DosExtendedError(), directory) : 0;
    if (!IsRootPath(directory)) plan->Steps.push_back(FolderStep(STEP_REMOVEFOLDER, 0));
    return 1;
}

int PlanCopyFile(PLAN* plan, const char* destination, const char* source, int move) {
    // The source: its folder and its entry (a link to a file is copied by its content).
    char folderText[PATH_SIZE];
    lstrcpy(folderText, "");
    AppendPath(folderText, source);
    CutAtLastBackslash(folderText);
    StartPlan(plan, folderText, "");
    plan->SourceFile = source;
    std::string name = charset::AsciiUpper(std::string(NameAfterBackslash(source)));
    uint16_t from = 0;
    if (int code = DosOpenFolder(folderText, &from)) return Refuse(plan, code, source);
    DosEntry e, own;
    int code = DosLookupAt(from, name.c_str(), 0, 1, &e);
    if (code == 0 && move) code = DosLookupAt(from, name.c_str(), 0, 0, &own);
    DosEntry self;
    if (code == 0) code = DosFolderInfo(from, &self);
    DosCloseFolder(from);
    if (code) return Refuse(plan, code, source);
    if (e.Kind != DOS_KIND_FILE) return Refuse(plan, DOS_ERR_ACCESS_DENIED, source);
    PLANFOLDER top{};
    top.Parent = -1;
    top.Device = self.Device;
    top.Inode = self.Inode;
    plan->Folders.push_back(top);

    // The destination: an existing folder takes the file under its own host name; any other
    // text is the full name of the new file, a DOS name.
    uint16_t to = 0;
    const DosEntry* found = nullptr;
    DosEntry target;
    std::string targetPath, targetHost, targetName;
    if (DosOpenFolder(destination, &to) == 0) {
        plan->Destination = destination;
        if (DosLookupAt(to, e.Host, 1, 0, &target) == 0 ||
            (OwnShortName(e) && DosLookupAt(to, e.Name, 0, 0, &target) == 0 &&
             OwnShortName(target)))
            found = &target;
        targetHost = found ? found->Host : e.Host;
        targetName = found ? found->Name : e.Name;
        targetPath = Join(destination, targetName.c_str());
    } else if (DosExtendedError() == DOS_ERR_INVALID_DRIVE) {
        return Refuse(plan, DOS_ERR_INVALID_DRIVE, "");
    } else {
        char parent[PATH_SIZE];
        lstrcpy(parent, "");
        AppendPath(parent, destination);
        CutAtLastBackslash(parent);
        std::string newName = charset::AsciiUpper(std::string(NameAfterBackslash(destination)));
        targetPath = destination;
        if (newName.empty() || std::strchr(destination, '\\') == nullptr ||
            DosOpenFolder(parent, &to) != 0)
            return Refuse(plan, DOS_ERR_PATH_NOT_FOUND, destination);
        plan->Destination = parent;
        if (DosLookupAt(to, newName.c_str(), 0, 0, &target) == 0) {
            found = &target;
            targetHost = target.Host;
            targetName = target.Name;
        } else {
            // A new file under the lower-case host name of the DOS name typed; a text that is no
            // 8.3 name finds no place.
            std::string shortName;
            if (!dosnames::ToShortName(newName, &shortName) || shortName != newName) {
                DosCloseFolder(to);
                return Refuse(plan, DOS_ERR_PATH_NOT_FOUND, destination);
            }
            targetHost = charset::AsciiLower(newName);
            targetName = newName;
        }
    }
    plan->TargetFile = targetPath;
    if (!Fits(targetPath)) {
        DosCloseFolder(to);
        return Refuse(plan, DOS_ERR_PATH_NOT_FOUND, targetPath);
    }
    DosEntry onto;
    int sameFile = found && DosLookupAt(to, found->Host, 1, 1, &onto) == 0 &&
                   onto.Device == e.Device && onto.Inode == e.Inode;
    DosCloseFolder(to);
    if (sameFile) return RefuseText(plan, SameNameText);
    if (found && (found->Kind == DOS_KIND_FOLDER ||
                  (found->Kind == DOS_KIND_FILE && (found->Attrib & DOS_ATTR_READONLY))))
        return Refuse(plan, DOS_ERR_ACCESS_DENIED, targetPath);
    PLANSTEP step = StepOf(STEP_COPYFILE, 0, e);
    step.TargetHost = targetHost;
    CopyName(step.TargetName, targetName.c_str());
    plan->Steps.push_back(step);
    plan->Files = 1;
    plan->Bytes = e.Size;
    if (move) {
        PLANSTEP remove = StepOf(STEP_DELETEFILE, 0, own);
        plan->Steps.push_back(remove);
    }
    return 1;
}

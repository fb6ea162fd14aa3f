// The Make Directory command and its dialog MkDir, and the Delete command with its question.
#include "fileops/fileops.h"
#include "fileops/progress.h"

#define IDC_NAME 580
#define IDC_CURRENT 581
#define QUESTION_SIZE (PATH_SIZE + 40) // the question and a whole path, never a cut one

namespace {

// text + path + tail, cut to size bytes.
void Compose(char* out, int size, const char* text, const char* path, const char* tail) {
    out[0] = 0;
    const char* parts[] = {text, path, tail};
    int n = 0;
    for (const char* part : parts)
        for (const char* p = part; *p && n < size - 1; ++p)
            out[n++] = *p;
    out[n] = 0;
}

BOOL OnInitMkDir(HWND dialog) {
    SendDlgItemMessage(dialog, IDC_NAME, EM_LIMITTEXT, TEXT_SIZE, 0);
    SetDlgItemText(dialog, IDC_CURRENT, BrowserState.SelPath);
    return TRUE;
}

// The typed name completed to a full path in DestPath; a name that climbs above the root or
// would not fit is refused, and the dialog asks again.
BOOL OnMkDirOk(HWND dialog) {
    char typed[TEXT_SIZE];
    GetDlgItemText(dialog, IDC_NAME, typed, sizeof typed);
    int code = DosFullPath(typed, BrowserState.DestPath, sizeof BrowserState.DestPath);
    if (code) {
        ReportDosError(dialog, code == DOS_ERR_INVALID_DATA ? DOS_ERR_PATH_NOT_FOUND : code, typed);
        return TRUE;
    }
    EndDialog(dialog, 1);
    return TRUE;
}

BOOL OnMkDirEnd(HWND dialog) {
    EndDialog(dialog, 0);
    return TRUE;
}

} // namespace

BOOL MKDIRDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
    case WM_INITDIALOG: return OnInitMkDir(dialog);
    case WM_COMMAND:
        return wParam == IDOK ? OnMkDirOk(dialog) : wParam == IDCANCEL ? OnMkDirEnd(dialog) : FALSE;
    case WM_CLOSE: return OnMkDirEnd(dialog);
    }
    return FALSE;
}

void MakeDirectoryCommand(HWND window) {
    BROWSERSTATE& S = BrowserState;
    if (DialogBox(S.Instance, "MkDir", window, S.DialogProcs[DLG_MKDIR]) != 1) return;
    // The test below changes the current directory of the new name's drive: saved first.
    char saved[PATH_SIZE];
    DosGetCurDir(S.DestPath[0] - 'A' + 1, saved, sizeof saved);
    if (DosChDir(S.DestPath) != 0) {
        if (MakeDirectory(S.DestPath))
            RefreshAll(window);
        else
            ReportDosError(window, LastDosError(), S.DestPath);
        return;
    }
    DosChDir(saved);
    char message[QUESTION_SIZE];
    Compose(message, sizeof message, "The directory: ", S.DestPath, " already exists.");
    MessageBox(window, message, TAVLIX_CAPTION, MB_OK);
}

void DeleteCommand(HWND window) {
    BROWSERSTATE& S = BrowserState;
    // A directory is planned before the question: a tree that may not be deleted is refused
    // before anything is asked or touched. The planning is busy (the wait cursor) and ends by
    // dropping what was typed meanwhile, so that no key typed ahead answers what follows.
    PLAN plan;
    if (S.SelIsDir) {
        ProgressBegin(window, nullptr, nullptr);
        int planned = PlanDeleteTree(&plan, S.SelPath, 1);
        ProgressEnd();
        if (!planned) {
            ShowRefusal(window, &plan);
            return;
        }
    }
    char question[QUESTION_SIZE];
    Compose(question, sizeof question, "Do you wish to delete the ",
            S.SelIsDir ? "directory:\n" : "file:\n", S.SelPath);
    int root = S.SelIsDir && IsRootPath(S.SelPath);
    // A drive root is the selection after every change of drive: emptying one is always asked.
    int ask = root || (S.SelIsDir ? S.Settings.ConfDirDel : S.Settings.ConfFileDel);
    if (ask && MessageBox(window, question, TAVLIX_CAPTION, MB_YESNO) != IDYES) return;
    int deleted;
    if (S.SelIsDir) {
        char parent[PATH_SIZE];
        lstrcpy(parent, S.SelPath);
        if (!root) CutAtLastBackslash(parent); // D:\TOP has the parent D:\, not D:
        DosChDir(parent);
        deleted = ExecutePlan(window, &plan, "Delete") != EXEC_FAILED;
    } else {
        deleted = DeleteOneFile(window, S.SelPath);
    }
    if (deleted) RefreshAll(window);
}

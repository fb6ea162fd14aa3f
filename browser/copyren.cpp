// The Copy, Move and Rename commands and their dialog, CopyRen: three directory lists (drives,
// subdirectories, files) through which the user walks to a destination, and an edit box that
// holds it. The dialog changes the current drive and directory while the lists move and gives
// both back when it ends; the command then runs the copy, move or rename on the selection.
#include "fileops/fileops.h"
#include "fileops/progress.h"
#include "platform/text.h"

#define IDC_HEADING 520
#define IDC_SOURCE 521
#define IDC_DESTINATION 523
#define IDC_SUBDIRS 524
#define IDC_DRIVES 525
#define IDC_DIRECTORIES 526
#define IDC_FILES 527

#define DRIVES_ONLY 0xC000      // DDL_EXCLUSIVE | DDL_DRIVES
#define DIRECTORIES_ONLY 0x8010 // DDL_EXCLUSIVE | DDL_DIRECTORY
#define FILES_ALL 0x0007        // DDL_READONLY | DDL_HIDDEN | DDL_SYSTEM

namespace {

// Fills the three lists from the working text, each from a fresh copy in DestPath (filling a
// list makes its path current and rewrites the text it was handed).
void FillLists(HWND dialog) {
    static const struct {
        int id;
        UINT types;
    } lists[] = {
        {IDC_DRIVES, DRIVES_ONLY}, {IDC_DIRECTORIES, DIRECTORIES_ONLY}, {IDC_FILES, FILES_ALL}};
    BROWSERSTATE& S = BrowserState;
    for (const auto& list : lists) {
        lstrcpy(S.DestPath, S.CopyRenDialog.Working);
        DlgDirList(dialog, S.DestPath, list.id, 0, list.types);
    }
}

void RestoreCurrentDirectory() {
    const COPYRENDIALOG& D = BrowserState.CopyRenDialog;
    DosSetDrive(D.SavedDrive);
    DosChDir(D.SavedDir);
}

BOOL OnInitDialog(HWND dialog) {
    BROWSERSTATE& S = BrowserState;
    COPYRENDIALOG& D = S.CopyRenDialog;
    SendDlgItemMessage(dialog, IDC_DESTINATION, EM_LIMITTEXT, PATH_SIZE - 1, 0);
    D.SavedDrive = DosGetDrive();
    DosGetCurDir(0, D.SavedDir, sizeof D.SavedDir);
    lstrcpy(D.Working, S.SelPath);
    if (!S.SelIsDir) CutAtLastBackslash(D.Working);
    FillLists(dialog);
    SetDlgItemText(dialog, IDC_DESTINATION, D.Working);
    char heading[TEXT_SIZE];
    lstrcpy(heading, S.OpName);
    AppendPath(heading, S.SelIsDir ? " Directory:" : " File:");
    SetDlgItemText(dialog, IDC_HEADING, heading);
    SetDlgItemText(dialog, IDC_SOURCE, S.SelPath);
    HWND box = GetDlgItem(dialog, IDC_SUBDIRS);
    ShowWindow(box, lstrcmpi(S.OpName, "Rename") == 0 ? SW_HIDE : SW_SHOW);
    CheckDlgButton(dialog, IDC_SUBDIRS, 0);
    return TRUE;
}

// A click or a double click in one of the lists proposes a destination; a double click on a
// drive or a directory moves the lists there, on a file accepts it.
void OnListClick(HWND dialog, int id, WORD code) {
    if (code != LBN_SELCHANGE && code != LBN_DBLCLK) return;
    int twice = code == LBN_DBLCLK;
    char item[PATH_SIZE];
    DlgDirSelect(dialog, item, id);
    if (!item[0]) return; // nothing chosen
    char working[PATH_SIZE] = "";
    int fits = 1;
    if (id == IDC_DRIVES) {
        if (twice) {
            DosSetDrive(charset::AsciiLower(item[0]) - 'a' + 1); // the letter as the list shows it
            DosGetCurDir(0, working, sizeof working);
        } else {
            lstrcpy(working, item);
            fits = AppendPath(working, "\\");
        }
    } else {
        DosGetCurDir(0, working, sizeof working);
        int root = IsRootPath(working);
        if (id == IDC_DIRECTORIES && lstrcmpi(item, "..\\") == 0) {
            CutAtLastBackslash(working);
        } else {
            fits = (root || AppendPath(working, "\\")) && AppendPath(working, item);
            if (id == IDC_DIRECTORIES) CutAtLastBackslash(working);
        }
    }
    if (!fits) {
        MessageBeep(MB_ICONEXCLAMATION); // a path that would not fit the working text
        return;
    }
    COPYRENDIALOG& D = BrowserState.CopyRenDialog;
    lstrcpy(D.Working, working);
    if (twice && id == IDC_DIRECTORIES) DosChDir(D.Working);
    if (twice && id == IDC_FILES) PostMessage(dialog, WM_COMMAND, IDOK, 0);
    if (twice) FillLists(dialog);
    SetDlgItemText(dialog, IDC_DESTINATION, D.Working);
}

BOOL OnOk(HWND dialog) {
    BROWSERSTATE& S = BrowserState;
    char typed[PATH_SIZE];
    GetDlgItemText(dialog, IDC_DESTINATION, typed, sizeof typed);
    if (int code = DosFullPath(typed, S.DestPath, sizeof S.DestPath)) {
        ReportDosError(dialog, code == DOS_ERR_INVALID_DATA ? DOS_ERR_PATH_NOT_FOUND : code, typed);
        return FALSE;
    }
    if (lstrcmpi(S.DestPath, S.SelPath) == 0) {
        MessageBox(dialog, SameNameText, TAVLIX_CAPTION, MB_OK);
        return FALSE;
    }
    S.IncSubdirs = IsDlgButtonChecked(dialog, IDC_SUBDIRS) ? 1 : 0;
    RestoreCurrentDirectory();
    EndDialog(dialog, 1);
    return TRUE;
}

BOOL OnCancel(HWND dialog) {
    RestoreCurrentDirectory();
    EndDialog(dialog, 0);
    return TRUE;
}

BOOL OnDialogCommand(HWND dialog, WPARAM id, LPARAM lParam) {
    WORD code = HIWORD(lParam);
    switch (id) {
    case IDOK: return OnOk(dialog);
    case IDCANCEL: return OnCancel(dialog);
    case IDC_DRIVES:
    case IDC_DIRECTORIES:
    case IDC_FILES: OnListClick(dialog, static_cast<int>(id), code); return FALSE;
    case IDC_DESTINATION:
        if (code == EN_SETFOCUS) {
            // After the dialog manager's own selection: the caret after the text.
            int length = GetWindowTextLength(GetDlgItem(dialog, IDC_DESTINATION));
            PostMessage(GetDlgItem(dialog, IDC_DESTINATION), EM_SETSEL, 0,
                        MAKELPARAM(length, length));
        }
        return FALSE;
    }
    return FALSE;
}

// The rename of the selection to DestPath: a directory is renamed from the drive's root and
// becomes the current directory under its new name. The selection and the current directory
// follow only a rename that worked; after a failure they stay where they were.
void RenameSelection(HWND window) {
    BROWSERSTATE& S = BrowserState;
    if (S.SelIsDir) DosChDir("\\");
    int code = DosRename(S.SelPath, S.DestPath);
    if (S.SelIsDir) {
        if (code == 0) lstrcpy(S.SelPath, S.DestPath);
        DosChDir(S.SelPath);
    }
    if (code) ReportDosError(window, static_cast<WORD>(code), S.SelPath);
}

} // namespace

BOOL COPYRENDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return OnInitDialog(dialog);
    case WM_COMMAND: return OnDialogCommand(dialog, wParam, lParam);
    case WM_CLOSE: return OnCancel(dialog);
    }
    return FALSE;
}

void CopyMoveRename(HWND window, WORD command) {
    BROWSERSTATE& S = BrowserState;
    S.OpName = command == CMD_COPY ? "Copy" : command == CMD_MOVE ? "Move" : "Rename";
    if (DialogBox(S.Instance, "CopyRen", window, S.DialogProcs[DLG_COPYREN]) != 1) return;
    PLAN plan;
    int move = command == CMD_MOVE;
    switch (command) {
    case CMD_COPY:
    case CMD_MOVE: {
        // Planned first, then run; a Move deletes exactly what it copied, each source only
        // after its copy is complete. The busy state covers the planning too (a large tree
        // takes a while to walk): the wait cursor, and no key typed meanwhile acts.
        ProgressBegin(window, nullptr, nullptr);
        if (S.SelIsDir)
            PlanCopyTree(&plan, S.DestPath, S.SelPath, S.IncSubdirs, move);
        else
            PlanCopyFile(&plan, S.DestPath, S.SelPath, move);
        int result = ExecutePlan(window, &plan, S.OpName);
        if (move || result != EXEC_FAILED) RefreshAll(window);
        return;
    }
    default:
        RenameSelection(window);
        RefreshAll(window);
        return;
    }
}

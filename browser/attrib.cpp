// tavlix: the attribute dialog. It shows the selection's path with one check box for each of the
// four DOS attributes a user may change (archive, read-only, hidden, system), set from the
// entry's attributes as read; OK writes them back and the command refreshes the columns, Cancel,
// Escape and Close change nothing. Every other bit (the directory bit among them) is written
// back exactly as it was read.
//
// A failed read is shown at once and OK then writes nothing; a failed write is shown after the
// dialog has closed, before the refresh.
#include "tavlix.h"

#include <cstring>

// The controls of the SetAttr template.
#define IDC_ATTR_HEADING 520 // "Set file attributes for File:" or "... Directory:"
#define IDC_ATTR_PATH 521    // the selection's path
#define IDC_ATTR_HIDDEN 541
#define IDC_ATTR_SYSTEM 542
#define IDC_ATTR_READONLY 543
#define IDC_ATTR_ARCHIVE 544

namespace {

// What the dialog keeps while it is open.
ATTRIBDIALOG& A = BrowserState.AttribDialog;

struct FLAGBOX {
    int Id;
    WORD Bit;
};
const FLAGBOX FlagBoxes[4] = {
    {IDC_ATTR_HIDDEN, DOS_ATTR_HIDDEN},
    {IDC_ATTR_SYSTEM, DOS_ATTR_SYSTEM},
    {IDC_ATTR_READONLY, DOS_ATTR_READONLY},
    {IDC_ATTR_ARCHIVE, DOS_ATTR_ARCHIVE},
};

BOOL OnInitDialog(HWND dialog) {
    const BROWSERSTATE& s = BrowserState;
    char heading[TEXT_SIZE] = "Set file attributes for ";
    std::strcat(heading, s.SelIsDir == 1 ? "Directory:" : "File:");
    SetDlgItemText(dialog, IDC_ATTR_PATH, s.SelPath);
    SetDlgItemText(dialog, IDC_ATTR_HEADING, heading);
    A.WriteError = 0;
    uint16_t attrib = 0;
    int code = DosGetAttr(s.SelPath, &attrib);
    A.Read = code == 0;
    if (!A.Read) {
        ReportDosError(dialog, static_cast<WORD>(code), s.SelPath);
        return FALSE;
    }
    A.Word = attrib;
    for (const FLAGBOX& box : FlagBoxes)
        CheckDlgButton(dialog, box.Id, (A.Word & box.Bit) ? 1 : 0);
    return TRUE;
}

void OnOk(HWND dialog) {
    if (!A.Read) {
        EndDialog(dialog, 0);
        return;
    }
    for (const FLAGBOX& box : FlagBoxes) {
        if (IsDlgButtonChecked(dialog, box.Id) == 1)
            A.Word |= box.Bit;
        else
            A.Word &= static_cast<WORD>(~box.Bit);
    }
    A.WriteError = static_cast<WORD>(DosSetAttr(BrowserState.SelPath, A.Word));
    EndDialog(dialog, 1);
}

} // namespace

BOOL SETATTRDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
    case WM_INITDIALOG: return OnInitDialog(dialog);
    case WM_COMMAND:
        if (wParam == IDOK) {
            OnOk(dialog);
            return TRUE;
        }
        if (wParam == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    }
    return FALSE;
}

void AttributeCommand(HWND window) {
    BROWSERSTATE& s = BrowserState;
    int result = DialogBox(s.Instance, "SetAttr", window, s.DialogProcs[DLG_SETATTR]);
    if (result <= 0) return; // -1 (no template) refreshes nothing, as Cancel does
    if (A.WriteError != 0) ReportDosError(window, A.WriteError, s.SelPath);
    RefreshAll(window);
}

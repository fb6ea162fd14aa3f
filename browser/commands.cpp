// The command dispatch of the main window: the notifications of its lists and path box, the
// push buttons (each forwards the command of its FunctionTable row), Open, the sort orders and
// Exit. The file operations, the configuration and the About box each add their line here.
//
// Open composes one command line of at most 127 characters and starts it with WinExec, which
// never goes through a shell:
//   a program (its extension is in ProgramExts)   the selection's path
//   an association in [Extensions] of WIN.INI    the text with its first "^" replaced by the
//                                                 path without extension; without a "^", the
//                                                 text, one blank and the path
//   anything else                                 DefaultEditor, one blank and the path
// A longer command line is not started; a warning beep tells it.
#include "tavlix.h"

#include <cstdio>
#include <cstring>

namespace {

BROWSERSTATE& S = BrowserState;

const int kCommandLineSize = 128; // 127 characters and the terminator

// A button of the bar forwards the command of its function.
void OnButton(HWND window, int row, WORD code) {
    if (code != BN_CLICKED) return;
    SendMessage(window, WM_COMMAND, FunctionTable[S.Buttons[row].Function % 10].Command, 0);
}

void SortCommand(HWND window, WORD order) {
    if (order == S.Settings.Sort) return;
    HMENU menu = GetMenu(window);
    CheckMenuItem(menu, S.Settings.Sort, MF_BYCOMMAND | MF_UNCHECKED);
    CheckMenuItem(menu, order, MF_BYCOMMAND | MF_CHECKED);
    S.Settings.Sort = order;
    RefreshAll(window);
}

// The command line that opens `path`; false when it would not fit 127 characters.
bool ComposeOpen(const char* path, char* line) {
    char composed[3 * kCommandLineSize];
    if (S.SelIsProgram) {
        std::snprintf(composed, sizeof composed, "%.127s", path);
    } else {
        const char* name = NameAfterBackslash(path);
        const char* dot = std::strrchr(name, '.');
        char association[kCommandLineSize] = "";
        if (dot && dot[1])
            GetProfileString("Extensions", dot + 1, "", association, sizeof association);
        if (association[0]) {
            const char* caret = std::strchr(association, '^');
            if (caret) {
                std::snprintf(composed, sizeof composed, "%.*s%.*s%.127s",
                              static_cast<int>(caret - association), association,
                              static_cast<int>(dot - path), path, caret + 1);
            } else {
                std::snprintf(composed, sizeof composed, "%.127s %.127s", association, path);
            }
        } else {
            std::snprintf(composed, sizeof composed, "%.79s %.127s", S.Settings.DefaultEditor,
                          path);
        }
    }
    if (std::strlen(composed) >= kCommandLineSize) return false;
    std::memcpy(line, composed, std::strlen(composed) + 1);
    return true;
}

} // namespace

void OpenSelection(HWND /*window*/) {
    char line[kCommandLineSize];
    if (!ComposeOpen(S.SelPath, line)) {
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    WinExec(line, SW_SHOW);
}

LRESULT OnCommand(HWND window, WPARAM id, LPARAM lParam) {
    const WORD code = HIWORD(lParam);
    switch (id) {
    case IDC_PATHBOX: OnPathBoxNotify(window, code); return 0;
    case IDC_DRIVELIST: OnDriveListNotify(window, code); return 0;
    case CMD_OPEN: OpenSelection(window); return 0;
    case CMD_EXIT: SendMessage(window, WM_CLOSE, 0, 0); return 0;
    case CMD_ATTRIB: AttributeCommand(window); return 0;
    case CMD_INFO: InfoCommand(window); return 0;
    case CMD_CONFIG: ConfigureCommand(window); return 0;
    case CMD_ABOUT: AboutCommand(window); return 0;
    case CMD_MOVE:
    case CMD_COPY:
    case CMD_RENAME: CopyMoveRename(window, static_cast<WORD>(id)); return 0;
    case CMD_MKDIR: MakeDirectoryCommand(window); return 0;
    case CMD_DELETE: DeleteCommand(window); return 0;
    case CMD_SORTNAME:
    case CMD_SORTEXT:
    case CMD_SORTSIZE:
    case CMD_SORTDATE: SortCommand(window, id); return 0;
    }
    if (id >= IDC_COLUMN0 && id < IDC_COLUMN0 + S.VisibleColumns) {
        OnColumnNotify(window, id, code);
        return 0;
    }
    if (id >= IDC_BUTTON0 && id < IDC_BUTTON0 + S.Settings.NumberButtons)
        OnButton(window, id - IDC_BUTTON0, code); // then on to the default procedure
    return -1;
}

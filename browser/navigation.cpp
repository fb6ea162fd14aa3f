// Navigation: the selection (SelPath, SelIsDir, SelIsProgram), the drive list and column
// notifications, the path box, the horizontal scroll bar, and the two rebuilds every command
// uses after it changed the disk or the current directory.
//
// The process's current drive and directory are the directory being browsed: a directory
// chosen in a column is made current, and every rebuild starts from the current directory.
// After a rebuild the selection is always that directory.
#include "platform/text.h"
#include "tavlix.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

BROWSERSTATE& S = BrowserState;

} // namespace

bool IsBracketed(const char* text) {
    size_t n = std::strlen(text);
    return n >= 2 && text[0] == '[' && text[n - 1] == ']';
}

// True when the directory can be listed: the search finds entries or answers that there are
// none (a folder that is gone or unreadable answers otherwise).
bool CanRead(const char* directory) {
    char pattern[PATH_SIZE];
    const char* separator = IsRootPath(directory) ? "" : "\\";
    if (std::snprintf(pattern, sizeof pattern, "%s%s*.*", directory, separator) >= PATH_SIZE)
        return false;
    DosFindData find = {};
    int result = DosFindFirst(pattern, DOS_ATTR_DIRECTORY, &find);
    DosFindClose(&find);
    return result == 0 || result == DOS_ERR_NO_MORE_FILES;
}

namespace {

void SelectDriveItem(int drive) {
    char item[] = "[---]";
    item[2] = static_cast<char>('a' + drive - 1);
    SendMessage(S.DriveList, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                reinterpret_cast<LPARAM>(item));
}

// Cuts a path at its last backslash (CutAtLastBackslash) and gives the name that stood behind
// it.
void SplitName(char* path, char* name, size_t size) {
    std::snprintf(name, size, "%s", std::strchr(path, '\\') ? NameAfterBackslash(path) : "");
    CutAtLastBackslash(path);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Rebuilds and the selection's rules
// ---------------------------------------------------------------------------------------------

int ShowCurrentPath(HWND window) {
    for (int level = 0; level < LEVEL_COUNT; ++level)
        LevelSend(level, LB_RESETCONTENT, 0, 0);
    char current[PATH_SIZE];
    if (DosGetCurDir(0, current, sizeof current) != 0) std::snprintf(current, 4, "C:\\");
    std::memcpy(S.SelPath, current, PATH_SIZE);
    SetWindowText(S.PathBox, S.SelPath);
    S.SelIsDir = 1;
    S.SelIsProgram = 0;
    EnableCommands(window, 0, 1);
    SelectDriveItem(DosGetDrive());
    SetScrollPos(S.ScrollBar, SB_CTL, S.FirstVisibleLevel, TRUE);
    return FillPath(window, 0, current, 2);
}

int RefreshAll(HWND window) {
    int depth = PathDepth();
    if (S.VisibleColumns >= depth) {
        if (S.FirstVisibleLevel > 0) ScrollBy(-S.FirstVisibleLevel);
        SetScrollRange(S.ScrollBar, SB_CTL, 0, 0, FALSE);
    } else {
        ScrollBy(depth - S.FirstVisibleLevel - S.VisibleColumns);
        SetScrollRange(S.ScrollBar, SB_CTL, 0, S.FirstVisibleLevel, FALSE);
    }
    ShowCurrentPath(window);
    return S.FirstVisibleLevel + std::min<int>(S.VisibleColumns, depth) - 1;
}

int IsProgram(const char* extensions, const char* path) {
    const char* name = NameAfterBackslash(path);
    const char* dot = std::strrchr(name, '.');
    if (!dot || std::strlen(dot) <= 1) return 0;
    const char* extension = dot + 1;
    for (const char* word = extensions; *word;) {
        size_t n = std::strcspn(word, " ");
        if (charset::EqualNoCase({word, n}, extension)) return 1;
        word += n;
        while (*word == ' ')
            ++word;
    }
    return 0;
}

WORD EnableCommands(HWND window, WORD program, WORD directory) {
    for (int n = 0; n < S.Settings.NumberButtons; ++n) {
        if (S.Buttons[n].Function != 0)
            EnableWindow(S.Buttons[n].Handle, TRUE);
        else
            EnableWindow(S.Buttons[n].Handle, directory == 0);
    }
    EnableMenuItem(GetMenu(window), CMD_OPEN, MF_BYCOMMAND | (directory ? MF_GRAYED : MF_ENABLED));
    return program;
}

// ---------------------------------------------------------------------------------------------
// Notifications
// ---------------------------------------------------------------------------------------------

void OnDriveListNotify(HWND window, WORD code) {
    if (code != LBN_SELCHANGE) return;
    char item[8] = "";
    LRESULT index = SendMessage(S.DriveList, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR || SendMessage(S.DriveList, LB_GETTEXTLEN, index, 0) >= 8) return;
    SendMessage(S.DriveList, LB_GETTEXT, static_cast<WPARAM>(index),
                reinterpret_cast<LPARAM>(item));
    int drive = charset::AsciiLower(item[2]) - 'a' + 1;
    // A drive whose current directory cannot be read is not taken: the previous one stays
    // current and selected.
    int previous = DosGetDrive();
    char current[PATH_SIZE];
    if (DosSetDrive(drive) != 0 || DosGetCurDir(0, current, sizeof current) != 0 ||
        !CanRead(current)) {
        DosSetDrive(previous);
        SelectDriveItem(previous);
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    RefreshAll(window);
}

void OnColumnNotify(HWND window, int id, WORD code) {
    const int k = id - IDC_COLUMN0;
    const int level = k + S.FirstVisibleLevel;
    if (code == LBN_DBLCLK) {
        if (S.SelIsDir == 0) SendMessage(window, WM_COMMAND, CMD_OPEN, 0);
        return;
    }
    if (code != LBN_SELCHANGE) return;

    // The path from the drive down to the clicked entry.
    if (!DlgDirSelect(window, S.SelPath, IDC_DRIVELIST)) S.SelPath[0] = 0;
    S.SelPath[2] = 0;
    bool fits = AppendPath(S.SelPath, "\\");
    S.SelIsDir = 0;
    char text[SLOT_SIZE];
    for (int i = 0; i < LEVEL_COUNT; ++i) {
        if (i < level) {
            GetLevelSelection(i, text);
            if (IsBracketed(text))
                fits = fits && AppendPath(S.SelPath, text + 1, std::strlen(text) - 2);
            fits = fits && AppendPath(S.SelPath, "\\");
        } else if (i == level) {
            GetLevelSelection(level, text);
            if (IsBracketed(text)) {
                fits = fits && AppendPath(S.SelPath, text + 1, std::strlen(text) - 2);
                S.SelIsDir = 1;
            } else {
                fits = fits && AppendPath(S.SelPath, text);
            }
        } else {
            LevelSend(i, LB_RESETCONTENT, 0, 0);
        }
    }
    if (!fits) {
        // An entry whose full path would pass 127 characters cannot be named; a path cut
        // short could name another entry. The view goes back to the current directory.
        MessageBeep(MB_ICONEXCLAMATION);
        RefreshAll(window);
        return;
    }

    const int fromRight = S.VisibleColumns - k;
    if (S.SelIsDir) {
        DosChDir(S.SelPath);
        if (fromRight == 1 || (S.FirstVisibleLevel > 0 && fromRight != 2)) {
            RefreshAll(window);
        } else if (level + 1 <= LEVEL_COUNT - 1) {
            char directory[PATH_SIZE];
            std::snprintf(directory, sizeof directory, "%s\\", S.SelPath);
            FillLevel(window, directory, level + 1);
        }
    } else if (fromRight != 1 && S.FirstVisibleLevel != 0) {
        // A file in a scrolled row: its column becomes the right-most one.
        char file[PATH_SIZE];
        SplitName(S.SelPath, file, sizeof file);
        DosChDir(S.SelPath);
        int deepest = RefreshAll(window);
        if (!IsRootPath(S.SelPath)) AppendPath(S.SelPath, "\\");
        AppendPath(S.SelPath, file);
        S.SelIsDir = 0;
        LevelSend(deepest, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                  reinterpret_cast<LPARAM>(file));
    }
    SetWindowText(S.PathBox, S.SelPath);
    WORD program = S.SelIsDir ? 0 : static_cast<WORD>(IsProgram(S.ProgramExts, S.SelPath));
    S.SelIsProgram = EnableCommands(window, program, S.SelIsDir);
}

void OnPathBoxNotify(HWND window, WORD code) {
    if (code != EN_KILLFOCUS) return;
    // While a dialog or message box is open the command in progress owns the selection.
    if (!IsWindowEnabled(window)) return;
    char text[PATH_SIZE];
    GetWindowText(S.PathBox, text, sizeof text);
    if (lstrcmpi(text, S.SelPath) != 0) SendMessage(window, UM_APPLYPATH, 0, 0);
}

LRESULT OnApplyPath(HWND window) {
    char text[PATH_SIZE];
    GetWindowText(S.PathBox, text, sizeof text);
    char full[PATH_SIZE];
    if (DosFullPath(text, full, sizeof full) != 0) return 0;
    int drive = charset::AsciiUpper(full[0]) - 'A' + 1;
    if (DosSetDrive(drive) != 0) return 0;
    if (DosChDir(full) == 0) {
        std::memcpy(S.SelPath, full, PATH_SIZE);
        RefreshAll(window);
        return 0;
    }
    // Not a directory: a file in one.
    char directory[PATH_SIZE];
    std::memcpy(directory, full, PATH_SIZE);
    char name[PATH_SIZE];
    SplitName(directory, name, sizeof name);
    if (DosChDir(directory) != 0) return 0;
    std::memcpy(S.SelPath, directory, PATH_SIZE);
    int deepest = RefreshAll(window);
    // The file is highlighted in the deepest level; the selection stays its directory.
    charset::AsciiLowerInPlace(name);
    LevelSend(deepest, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    return 0;
}

void OnHScroll(HWND window, WORD code, WORD thumb) {
    const int before = S.FirstVisibleLevel;
    switch (code) {
    case SB_LINEUP: ScrollBy(-1); break;
    case SB_LINEDOWN: ScrollBy(+1); break;
    case SB_PAGEUP: ScrollBy(-S.VisibleColumns); break;
    case SB_PAGEDOWN: ScrollBy(+S.VisibleColumns); break;
    case SB_THUMBPOSITION: ScrollBy(static_cast<short>(thumb) - before); break;
    case SB_TOP: ScrollBy(-S.FirstVisibleLevel); break;
    case SB_BOTTOM: ScrollBy(PathDepth() - S.FirstVisibleLevel - S.VisibleColumns); break;
    default: break;
    }
    if (S.FirstVisibleLevel != before) ShowCurrentPath(window);
}

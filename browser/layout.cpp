// The main window's controls and their geometry: what WM_CREATE builds and in which order, and
// how WM_SIZE moves, creates and destroys controls.
//
// Margins: 5 pixels around the client area, 5 between the drive list and the first column, 3
// between columns, 5 between the lists, the scroll bar and the path box, 5 between buttons.
// The button column is 80 pixels wide and keeps 5 pixels from the right edge.
#include "platform/text.h"
#include "tavlix.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <type_traits>

namespace {

BROWSERSTATE& S = BrowserState;

const DWORD kListStyle =
    WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
const DWORD kDriveListStyle = kListStyle | LBS_SORT;
const DWORD kColumnStyle = kListStyle | WS_VSCROLL;
const DWORD kPathBoxStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_UPPERCASE | ES_AUTOHSCROLL;

// The dialog procedures, each in its row of DialogProcs.
struct DialogProcedure {
    int row;
    BOOL (*proc)(HWND, UINT, WPARAM, LPARAM);
};
const DialogProcedure kDialogProcedures[] = {
    {DLG_ABOUT, ABOUTDLGPROC},       {DLG_CONFIG, CONFIGDLGPROC},   {DLG_SETATTR, SETATTRDLGPROC},
    {DLG_FILEINFO, FILEINFODLGPROC}, {DLG_COPYREN, COPYRENDLGPROC}, {DLG_MKDIR, MKDIRDLGPROC},
};
static_assert(std::size(kDialogProcedures) == std::extent_v<decltype(BROWSERSTATE::DialogProcs)>);

HMENU ControlId(int id) {
    return static_cast<HMENU>(id);
}

// Replaces the procedure of a list or the path box by its subclass procedure; answers the
// procedure it had.
WindowProcPtr Subclass(HWND control, FARPROC procedure) {
    return reinterpret_cast<WindowProcPtr>(
        SetWindowLong(control, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

// Creates column k with the list height for the client height; 0 when it cannot be created.
HWND CreateColumn(HWND window, int k, short clientHeight) {
    HWND column = CreateWindow("listbox", "", kColumnStyle, ColumnLeft(static_cast<short>(k)), 5,
                               S.ColumnWidth, ListHeight(clientHeight), window,
                               ControlId(IDC_COLUMN0 + k), S.Instance, nullptr);
    S.Columns[k] = column;
    if (column) S.ListProcs[k + 1] = Subclass(column, S.ListSubclass);
    return column;
}

void MoveBars(short clientHeight) {
    short width = RowWidth(S.VisibleColumns);
    MoveWindow(S.ScrollBar, 5, clientHeight - 2 * S.BarHeight - 10, width, S.BarHeight, TRUE);
    MoveWindow(S.PathBox, 5, clientHeight - S.BarHeight - 5, width, S.BarHeight, TRUE);
}

// A new height: the drive list's scroll bar and width, then every column's height.
void ResizeLists(short height) {
    LONG_PTR style = GetWindowLong(S.DriveList, GWL_STYLE);
    if (ChooseDriveListWidth(height))
        style |= WS_VSCROLL;
    else
        style &= ~static_cast<LONG_PTR>(WS_VSCROLL);
    SetWindowLong(S.DriveList, GWL_STYLE, style);
    SetWindowPos(S.DriveList, 0, 0, 0, S.DriveListWidth, ListHeight(height),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (int k = 0; k < S.VisibleColumns; ++k)
        MoveWindow(S.Columns[k], ColumnLeft(static_cast<short>(k)), 5, S.ColumnWidth,
                   ListHeight(height), TRUE);
    S.ClientHeight = height;
}

// Destroys the columns from `first` on. The keyboard never rests on a window that is gone: a
// focus or FocusControl among them moves to the new right-most column.
void DestroyColumnsFrom(int first) {
    HWND last = S.Columns[first - 1];
    bool hadFocus = false;
    for (int k = first; k < S.VisibleColumns; ++k) {
        hadFocus = hadFocus || GetFocus() == S.Columns[k];
        if (S.FocusControl == S.Columns[k]) S.FocusControl = last;
    }
    if (hadFocus) {
        S.FocusControl = last;
        SetFocus(last);
    }
    for (int k = first; k < S.VisibleColumns; ++k) {
        DestroyWindow(S.Columns[k]);
        S.Columns[k] = 0;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------------------------

short ColumnsThatFit(short clientWidth) {
    int reserve = S.Settings.NumberButtons != 0 ? 90 : 10;
    int n = (clientWidth - S.DriveListWidth - reserve) / (S.ColumnWidth + 3);
    return static_cast<short>(std::max(n, 1));
}

short ColumnLeft(short column) {
    int left = column * (S.ColumnWidth + 3) + S.DriveListWidth + 10;
    return static_cast<short>(std::max(left, 1));
}

short ListHeight(short clientHeight) {
    return static_cast<short>(std::max(clientHeight - 2 * S.BarHeight - 20, 0));
}

short ChooseDriveListWidth(short clientHeight) {
    bool scroll = ListHeight(clientHeight) < S.DriveCount * S.LineHeight;
    S.DriveListWidth = static_cast<short>((scroll ? 7 : 4) * S.AveCharWidth);
    return scroll ? 1 : 0;
}

short RowWidth(short columns) {
    int row = std::max(columns * (S.ColumnWidth + 3), static_cast<int>(S.ColumnWidth));
    return static_cast<short>(row + S.DriveListWidth + 2);
}

short ButtonHeight(short clientHeight) {
    if (S.Settings.NumberButtons == 0) return 0;
    int b = (clientHeight - 3) / S.Settings.NumberButtons - 5;
    b = std::min(b, 80);
    return static_cast<short>(std::max(b, static_cast<int>(S.MinButtonHeight)));
}

void PlaceButtons(short clientHeight, short clientWidth) {
    short b = ButtonHeight(clientHeight);
    if (b == 0) return;
    for (int n = 0; n < S.Settings.NumberButtons; ++n)
        SetWindowPos(S.Buttons[n].Handle, HWND_TOP, clientWidth - 85, n * (b + 5) + 5, 80, b,
                     SWP_NOACTIVATE);
}

HWND CreateButton(HWND window, int row, short height) {
    char label[sizeof FunctionTable[0].Label + 1] = {};
    std::memcpy(label, FunctionTable[S.Buttons[row].Function % 10].Label, sizeof label - 1);
    HWND button = CreateWindow("button", label, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                               S.ClientWidth - 85, row * (height + 5) + 5, 80, height, window,
                               ControlId(IDC_BUTTON0 + row), S.Instance, nullptr);
    S.Buttons[row].Handle = button;
    return button;
}

// ---------------------------------------------------------------------------------------------
// WM_CREATE and WM_SIZE
// ---------------------------------------------------------------------------------------------

LRESULT OnCreate(HWND window, const CREATESTRUCT* create) {
    // The program extensions, upper case, with one blank after the last.
    char programs[TEXT_SIZE - 1];
    GetProfileString("windows", "Programs", "com exe", programs, sizeof programs);
    charset::AsciiUpperInPlace(programs);
    std::strcpy(S.ProgramExts, programs);
    std::strcat(S.ProgramExts, " ");

    S.Instance = create->hInstance;
    S.ListSubclass = MakeProcInstance(reinterpret_cast<FARPROC>(LISTBOXSUBCLASSPROC), S.Instance);
    S.EditSubclass = MakeProcInstance(reinterpret_cast<FARPROC>(EDITBOXSUBCLASSPROC), S.Instance);
    for (const DialogProcedure& d : kDialogProcedures)
        S.DialogProcs[d.row] = MakeProcInstance(reinterpret_cast<FARPROC>(d.proc), S.Instance);

    RECT client;
    GetClientRect(window, &client);
    S.ClientWidth = static_cast<short>(client.right);
    S.ClientHeight = static_cast<short>(client.bottom);

    DWORD driveStyle = kDriveListStyle | (ChooseDriveListWidth(S.ClientHeight) ? WS_VSCROLL : 0);
    S.DriveList =
        CreateWindow("listbox", "", driveStyle, 5, 5, S.DriveListWidth, ListHeight(S.ClientHeight),
                     window, ControlId(IDC_DRIVELIST), S.Instance, nullptr);
    if (!S.DriveList) return -1;
    S.ListProcs[0] = Subclass(S.DriveList, S.ListSubclass);

    for (int k = 0; k < ColumnsThatFit(S.ClientWidth) && k < MAX_COLUMNS; ++k) {
        if (!CreateColumn(window, k, S.ClientHeight)) return -1;
        ++S.VisibleColumns;
    }

    short buttonHeight = ButtonHeight(S.ClientHeight);
    for (int n = 0; n < S.Settings.NumberButtons; ++n) {
        if (!CreateButton(window, n, buttonHeight)) return -1;
    }

    short rowWidth = RowWidth(S.VisibleColumns);
    S.ScrollBar = CreateWindow("scrollbar", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 5,
                               S.ClientHeight - 2 * S.BarHeight - 10, rowWidth, S.BarHeight, window,
                               ControlId(IDC_SCROLLBAR), S.Instance, nullptr);
    S.PathBox =
        CreateWindow("edit", "", kPathBoxStyle, 5, S.ClientHeight - S.BarHeight - 5, rowWidth,
                     S.BarHeight, window, ControlId(IDC_PATHBOX), S.Instance, nullptr);
    if (!S.ScrollBar || !S.PathBox) return -1;
    SendMessage(S.PathBox, EM_LIMITTEXT, PATH_SIZE - 1, 0); // what is typed fits the paths
    S.EditProc = Subclass(S.PathBox, S.EditSubclass);

    SendMessage(S.DriveList, LB_DIR, DDL_DRIVES | DDL_EXCLUSIVE, reinterpret_cast<LPARAM>("*.*"));
    RefreshAll(window);
    CheckMenuItem(GetMenu(window), S.Settings.Sort, MF_BYCOMMAND | MF_CHECKED);
    S.FocusControl = S.DriveList;
    S.SelIsDir = 1;
    S.SelIsProgram = EnableCommands(window, 0, 1);
    return 0;
}

void OnSize(HWND window, short width, short height) {
    if (height != S.ClientHeight) ResizeLists(height);

    int n = std::min<int>(ColumnsThatFit(width), MAX_COLUMNS);
    if (n < S.VisibleColumns) DestroyColumnsFrom(n);
    for (int k = S.VisibleColumns; k < n; ++k) {
        if (!CreateColumn(window, k, height)) {
            n = k; // the row stops at the last column that could be created
            break;
        }
    }
    S.ClientWidth = width;
    if (n != S.VisibleColumns) {
        S.VisibleColumns = static_cast<short>(n);
        RefreshAll(window);
    }
    MoveBars(height);
    PlaceButtons(S.ClientHeight, S.ClientWidth);
}

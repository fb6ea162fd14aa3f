// tavlix: a file browser and manager over DOS-style drives.
//
// The main window shows a drive list and, to its right, one list box for each directory level of
// the current path, a horizontal scroll bar that moves the row of columns when the path is
// deeper than the window has columns, a path box under them, and a column of configurable push
// buttons. Everything happens in WNDPROC and in the modal dialogs it opens; the one record of
// run-time state is BrowserState. The process's current drive and directory are the directory
// being browsed: the deepest level shown lists the current directory, and every rebuild
// (RefreshAll) reads it.
//
// Which file holds what:
//   tavlix.cpp      the state record, program entry, settings file, message loop, WNDPROC
//   layout.cpp      the controls and their geometry: WM_CREATE and WM_SIZE
//   levels.cpp      the level store and the column window (which levels are on screen)
//   reader.cpp      the directory reader and the sort orders
//   navigation.cpp  the selection, drive list and column clicks, the path box, scrolling
//   commands.cpp    the command dispatch, buttons, Open, sort orders, Exit
//   keyboard.cpp    the subclass procedures of the lists and the path box: Tab ring and Enter
//   doserror.cpp    the DOS error texts and the one routine that shows a failure
//   filecopy.cpp    entry lookup, free space and the copy of one file
//   tree.cpp        make directory, delete one file, tree copy and tree delete
//   fileops/        the file operations: planner and executor (fileops.h), progress window
//   paths.cpp       the path idioms: a root, the last name, a directory; appending and cutting
//   copyren.cpp     the Copy, Move and Rename commands and their dialog
//   mkdirdel.cpp    the Make Directory and Delete commands
//   attrib.cpp      the attribute dialog;  fileinfo.cpp  the file information dialog
//   config.cpp      the configuration dialog and the About box
//   resource.cpp    menu, accelerators, icon, dialog templates and the string table
#pragma once

#include "dos.h"
#include "windows.h"

// ---------------------------------------------------------------------------------------------
// Sizes, control ids, commands
// ---------------------------------------------------------------------------------------------

#define PATH_SIZE 128  // a full DOS path and its terminator
#define TEXT_SIZE 80   // a dialog text or a settings text and its terminator
#define SLOT_SIZE 16   // the selected item of one level and its terminator
#define LEVEL_COUNT 10 // directory levels the browser can hold
#define MAX_COLUMNS 10 // column list boxes on screen at most
#define MAX_BUTTONS 10 // push button positions

// The caption of the main window, of every message box of the browser and of its dialogs but
// About; also the name of its class, menu, accelerator table and icon.
#define TAVLIX_CAPTION "Tavlix"

// Control ids of the main window.
#define IDC_SCROLLBAR 10
#define IDC_PATHBOX 11
#define IDC_DRIVELIST 20
#define IDC_COLUMN0 21 // column k is 21 + k
#define IDC_BUTTON0 60 // button n is 60 + n

// Commands (menu, accelerators, buttons).
#define CMD_OPEN 100
#define CMD_MOVE 102
#define CMD_COPY 103
#define CMD_RENAME 104
#define CMD_MKDIR 105
#define CMD_DELETE 106
#define CMD_ATTRIB 107
#define CMD_INFO 108
#define CMD_EXIT 109
#define CMD_SORTNAME 110
#define CMD_SORTEXT 111
#define CMD_SORTSIZE 112
#define CMD_SORTDATE 113
#define CMD_CONFIG 114
#define CMD_ABOUT 120

// The path box asks the main window to apply what was typed into it.
#define UM_APPLYPATH (WM_USER + 1)

// The quiet moment after news from the disk before the levels are rebuilt (follow.cpp), and its
// timer.
#define IDT_FOLLOW 1
#define FOLLOW_QUIET_MS 200

// Rows of DialogProcs.
#define DLG_ABOUT 0
#define DLG_CONFIG 1
#define DLG_COPYREN 2
#define DLG_MKDIR 3
#define DLG_SETATTR 4
#define DLG_FILEINFO 5

// ---------------------------------------------------------------------------------------------
// The state record
// ---------------------------------------------------------------------------------------------

struct BUTTONROW {
    HWND Handle;   // the push button (id 60 + row), 0 when it does not exist
    WORD Function; // index into FunctionTable; the setting Button<row>
};

// The persistent settings; the fields bear the names of the keys of TAVLIX.INI.
struct SETTINGS {
    WORD Sort;                     // sort command: 110 name, 111 extension, 112 size, 113 date
    WORD IncFlags;                 // attribute bits added to the file search: 2 hidden, 4 system
    WORD DirFirst;                 // 1: directories before files
    WORD ConfFileDel;              // 1: ask before a file is deleted
    WORD ConfDirDel;               // 1: ask before a directory is deleted
    char DefaultEditor[TEXT_SIZE]; // opens files that have no association
    WORD NumberButtons;            // push buttons shown, 0 to 10
};

// What the attribute dialog keeps between its messages while it is open.
struct ATTRIBDIALOG {
    WORD Word;       // the selection's attribute word as read when the dialog opened; OK writes
                     // it back with the four boxes applied
    WORD Read;       // 1 when Word holds the selection's word: a dialog whose read failed writes
                     // nothing
    WORD WriteError; // the code of the last write (0: it succeeded), shown by the command after
                     // the dialog has closed
};

// What the configuration dialog keeps between its messages while it is open: it works on these
// copies and changes the settings only on OK.
struct CONFIGDIALOG {
    WORD Functions[MAX_BUTTONS]; // the function index chosen for each button position
    WORD AcceptedCount;          // the last count accepted in the count box
};

// What the Copy, Move and Rename dialog keeps between its messages while it is open: its lists
// change the current drive and directory, which it gives back when it ends.
struct COPYRENDIALOG {
    int SavedDrive;           // the current drive when the dialog opened
    char SavedDir[PATH_SIZE]; // and its current directory
    char Working[PATH_SIZE];  // the text the edit box and the lists are filled from
};

struct BROWSERSTATE {
    // Window and control handles
    HINSTANCE Instance;             // from the main window's creation
    HWND DriveList;                 // the drive list box, id 20
    HWND Columns[MAX_COLUMNS];      // column k at screen position k, ids 21 to 30
    HWND ScrollBar;                 // the horizontal scroll bar, id 10
    HWND PathBox;                   // the path edit box, id 11
    BUTTONROW Buttons[MAX_BUTTONS]; // one row per button position
    HWND FocusControl;              // the list or box that had the focus last
    WindowProcPtr ListProcs[11];    // procedures before subclassing: drive list, then columns
    WindowProcPtr EditProc;         // the path box's procedure before subclassing
    FARPROC ListSubclass;           // LISTBOXSUBCLASSPROC bound to Instance
    FARPROC EditSubclass;           // EDITBOXSUBCLASSPROC bound to Instance
    FARPROC DialogProcs[6];         // the dialog procedures bound to Instance (rows DLG_...)
    WORD MainWindowReady;           // 1 once the main window exists with all its controls: only
                                    // such a window writes its placement back when destroyed

    // Layout values (pixels)
    short AveCharWidth;    // average character width of the system font
    short LineHeight;      // character height plus external leading
    short BarHeight;       // 3 * LineHeight / 2: scroll bar and path box
    short MinButtonHeight; // BarHeight
    short ColumnWidth;     // 20 * AveCharWidth
    short DriveListWidth;  // 4 or 7 * AveCharWidth
    short DriveCount;      // drives found at start
    short ClientWidth;     // the client size last laid out for
    short ClientHeight;

    // Column window
    short LevelCount;        // 10
    short FirstVisibleLevel; // the level in the left-most column
    short VisibleColumns;    // column list boxes on screen

    // Selection
    char SelPath[PATH_SIZE];     // the selection as the path box shows it
    WORD SelIsDir;               // 1: a directory or a drive root
    WORD SelIsProgram;           // 1: a file whose extension is in ProgramExts
    char ProgramExts[TEXT_SIZE]; // "Programs" of WIN.INI, upper case, with a trailing blank

    // Dialog results
    char DestPath[PATH_SIZE]; // the destination or new name, as a full path
    LPCSTR OpName;            // "Copy", "Move" or "Rename"
    WORD IncSubdirs;          // 1: include subdirectories

    // Dialogs while they are open
    ATTRIBDIALOG AttribDialog;
    CONFIGDIALOG ConfigDialog;
    COPYRENDIALOG CopyRenDialog;

    SETTINGS Settings;
    WORD SettingsLossTold; // 1 once a failed write of the settings file has been told: once a run
};

extern BROWSERSTATE BrowserState;

// A function a button can carry: its command and its label.
struct FUNCTIONROW {
    WORD Command;
    char Label[8];
};
extern const FUNCTIONROW FunctionTable[10];

// The selected item of every level, on screen or not.
extern char LevelStore[LEVEL_COUNT][SLOT_SIZE];

// ---------------------------------------------------------------------------------------------
// Procedures (exported names) and routines, by file
// ---------------------------------------------------------------------------------------------

// tavlix.cpp
LRESULT WNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Start-up up to the shown main window (WinMain then loads the accelerators and runs the loop);
// 0, after one line on standard error, when the window cannot be opened.
HWND StartBrowser(HINSTANCE instance, HINSTANCE previous, int showCommand);
void ReadSettings();  // every key of TAVLIX.INI into BrowserState, defaults and ranges applied
void WriteSettings(); // the keys the configuration dialog's OK writes, in their order

// resource.cpp
void RegisterBrowserResources(HINSTANCE instance);

// layout.cpp
short ColumnsThatFit(short clientWidth);
short ColumnLeft(short column);
short ListHeight(short clientHeight);
short ChooseDriveListWidth(short clientHeight);
short RowWidth(short columns);
short ButtonHeight(short clientHeight);
void PlaceButtons(short clientHeight, short clientWidth);
LRESULT OnCreate(HWND window, const CREATESTRUCT* create);
void OnSize(HWND window, short width, short height);
HWND CreateButton(HWND window, int row, short height); // button `row` with its label

// levels.cpp
LRESULT LevelSend(int level, UINT message, WPARAM wParam, LPARAM lParam);
void GetLevelSelection(int level, char* out);
void ScrollBy(int amount);
int PathDepth();
bool LevelOnScreen(int level); // shown in column level - FirstVisibleLevel
HWND LevelColumn(int level);   // the column of a level on screen, else 0

// reader.cpp
#define SORT_KEY_LENGTH 12 // characters of a sort key that count
struct SORTKEY {
    char Text[SORT_KEY_LENGTH]; // not terminated when all 12 are used
};
// The sort key of an entry for the order `sort` (CMD_SORTNAME to CMD_SORTDATE; any other value
// sorts by name).
SORTKEY BuildKey(const DosFindData& entry, WORD sort);
// <0, 0, >0 as a is smaller than, equal to or greater than b.
int CompareKeys(const SORTKEY& a, const SORTKEY& b);
// Where key goes into the count keys of a pass, which stand in list order: directly after the last
// smaller key, before every equal one.
int KeyPosition(const SORTKEY* pass, int count, const SORTKEY& key);
void FormatSortNumber(DWORD value, char* out);
int ReadEntries(int level, WORD mask, const char* pattern);
void FillLevel(HWND window, const char* directory, int level);
int FillPath(HWND window, int level, char* path, int offset);

// navigation.cpp
int ShowCurrentPath(HWND window);
int RefreshAll(HWND window);
// Whether a directory (a DOS path without trailing backslash, or a root) can be listed.
bool CanRead(const char* directory);
// Whether a list item is a directory's: its name in square brackets.
bool IsBracketed(const char* text);

// follow.cpp: the levels on screen follow what other programs change on the disk.
void StartFollowingDisk(HWND window);
void StopFollowingDisk();
void FollowDisk(HWND window); // rebuilds the levels on screen now, keeping what still exists
void OnFollowTimer(HWND window);
void OnFollowEnable(HWND window, BOOL enabled);
void OnFollowActivate(HWND window, WORD state);
int FollowRebuilds(); // how often FollowDisk has run (for tests)
int IsProgram(const char* extensions, const char* path);
WORD EnableCommands(HWND window, WORD program, WORD directory);
void OnDriveListNotify(HWND window, WORD code);
void OnColumnNotify(HWND window, int id, WORD code);
void OnPathBoxNotify(HWND window, WORD code);
LRESULT OnApplyPath(HWND window);
void OnHScroll(HWND window, WORD code, WORD thumb);

// commands.cpp
LRESULT OnCommand(HWND window, WPARAM id, LPARAM lParam); // -1: not a command of ours
void OpenSelection(HWND window);

// keyboard.cpp
LRESULT LISTBOXSUBCLASSPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EDITBOXSUBCLASSPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void OnSetFocus(HWND window);

// doserror.cpp
WORD LastDosError();
void ReportDosError(HWND owner, WORD code, const char* path);

// filecopy.cpp
struct ENTRYINFO {
    DWORD Size;  // bytes; 0 for a directory; a drive root without label: the free bytes
    WORD Date;   // DOS date word
    WORD Time;   // DOS time word
    WORD Attrib; // DOS attribute bits
    char Name[13];
};
DWORD DiskFreeBytes(int drive);
int GetEntryInfo(char* path, ENTRYINFO* info);
int CopyOneFile(HWND owner, const char* destination, const char* source);
extern const char SameNameText[]; // "Source and Destination names cannot be the same"

// paths.cpp
// 1 when path is a drive root ("D:\", three characters).
int IsRootPath(const char* path);
// The part of path after its last backslash (all of it when there is none).
const char* NameAfterBackslash(const char* path);
// 1 when path names a directory that exists (a drive root included).
int IsDirectoryPath(const char* path);
// Appends text (at most length characters of it) to the path in buffer (PATH_SIZE bytes); 0
// when it would not fit, the buffer then holding as much as fits.
int AppendPath(char* buffer, const char* text, size_t length = PATH_SIZE);
// Cuts a path at its last backslash, keeping the backslash of a root (D:\TOP gives D:\); a
// path without a backslash stays as it is.
void CutAtLastBackslash(char* path);

// tree.cpp
int MakeDirectory(const char* path);
int DeleteOneFile(HWND owner, const char* path);
int CopyTree(HWND owner, char* destination, char* source, int subdirectories);
int DeleteTree(HWND owner, char* directory, int subdirectories);
extern const char IntoItselfText[]; // "Cannot copy a directory into itself"

// copyren.cpp, mkdirdel.cpp, attrib.cpp, fileinfo.cpp, config.cpp
BOOL COPYRENDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL MKDIRDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SETATTRDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL FILEINFODLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CONFIGDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL ABOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void CopyMoveRename(HWND window, WORD command); // 102, 103, 104
void MakeDirectoryCommand(HWND window);         // 105
void DeleteCommand(HWND window);                // 106
void AttributeCommand(HWND window);             // 107
void InfoCommand(HWND window);                  // 108
void ConfigureCommand(HWND window);             // 114
void AboutCommand(HWND window);                 // 120

// fileinfo.cpp: the texts of the information dialog, each into a buffer of TEXT_SIZE
void FormatTypeText(const char* path, WORD attrib, char* out); // "Drive", "Directory", ...
void FormatSizeText(DWORD size, char* out);                    // "1,234,567 Bytes"
void FormatDateText(WORD date, char* out);                     // "March 12,1993"
void FormatTimeText(WORD time, char* out);                     // "1 : 07  PM"
void FormatFlagsText(WORD attrib, char* out);                  // "Archive, Read Only"
// A box that only shows something (the information and About boxes): OK closes it with 1, its
// close box with 0, Escape's IDCANCEL leaves it open. FALSE for the messages it leaves alone.
BOOL InformationBoxMessage(HWND dialog, UINT message, WPARAM wParam);

// tavlix: the state record, the program entry, the settings file and the main window procedure.
//
// Start-up registers the class "Tavlix", counts the drives, measures the system font into the
// layout values, reads TAVLIX.INI, creates and shows the main window and runs the message loop,
// which offers every key to the accelerator table first. When the main window is destroyed its
// placement and the sort order go back to the settings file.
#include "tavlix.h"

#include "platform/dos/windir.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

BROWSERSTATE BrowserState = {};
char LevelStore[LEVEL_COUNT][SLOT_SIZE] = {};

const FUNCTIONROW FunctionTable[10] = {
    {CMD_OPEN, "Open"},     {CMD_MOVE, "Move"},     {CMD_COPY, "Copy"},     {CMD_RENAME, "Rename"},
    {CMD_MKDIR, "MkDir"},   {CMD_DELETE, "Delete"}, {CMD_ATTRIB, "Attrib"}, {CMD_INFO, "Info"},
    {CMD_CONFIG, "Config"}, {CMD_EXIT, "Exit"},
};

namespace {

const char kClass[] = TAVLIX_CAPTION;
const char kSettingsFile[] = "TAVLIX.INI";
const char kSection[] = "Tavlix";

// One key of the settings file. A write that fails is told once a run, in one line on standard
// error: the settings are written as the window goes away, where a message box would come too
// late for anyone to read.
void WriteSetting(LPCSTR key, LPCSTR text) {
    WORD& told = BrowserState.SettingsLossTold;
    errno = 0;
    if (WritePrivateProfileString(kSection, key, text, kSettingsFile) || told) return;
    int error = errno;
    told = 1;
    std::fprintf(stderr, "tavlix: settings not saved: %s: %s\n",
                 WindowsDirectoryFile(kSettingsFile).c_str(),
                 error != 0 ? std::strerror(error) : "cannot be written");
}

// A number of the settings file as the signed 16-bit value it was written as.
short ReadNumber(LPCSTR key, int fallback) {
    return static_cast<short>(GetPrivateProfileInt(kSection, key, fallback, kSettingsFile));
}

void WriteNumber(LPCSTR key, int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%d", static_cast<short>(value));
    WriteSetting(key, text);
}

void ButtonKey(int row, char* key, size_t size) {
    std::snprintf(key, size, "Button%d", row);
}

// The initial values of the record: no handles, the first level on the left, a directory
// selected, and every button carrying its own function.
void InitState() {
    BROWSERSTATE& s = BrowserState;
    s = BROWSERSTATE{};
    s.LevelCount = LEVEL_COUNT;
    s.SelIsDir = 1;
    s.OpName = "Copy";
    for (int n = 0; n < MAX_BUTTONS; ++n)
        s.Buttons[n].Function = static_cast<WORD>(n);
    s.Settings.Sort = CMD_SORTNAME;
    std::memset(LevelStore, 0, sizeof LevelStore);
}

// Counts the drives that exist (A to Z).
void CountDrives() {
    BrowserState.DriveCount = 0;
    for (int drive = 0; drive < 26; ++drive) {
        if (GetDriveType(drive) != 0) ++BrowserState.DriveCount;
    }
}

// The layout values from the system font.
void MeasureFont() {
    BROWSERSTATE& s = BrowserState;
    HWND desktop = GetDesktopWindow();
    HDC dc = GetDC(desktop);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm = {};
    GetTextMetrics(dc, &tm);
    ReleaseDC(desktop, dc);
    s.AveCharWidth = static_cast<short>(tm.tmAveCharWidth);
    s.LineHeight = static_cast<short>(tm.tmHeight + tm.tmExternalLeading);
    s.BarHeight = static_cast<short>(3 * s.LineHeight / 2);
    s.MinButtonHeight = s.BarHeight;
    s.ColumnWidth = static_cast<short>(20 * s.AveCharWidth);
    s.DriveListWidth = static_cast<short>(4 * s.AveCharWidth);
}

// The window rectangle read from the settings file.
struct Placement {
    short x, y, cx, cy;
};

Placement ReadPlacement() {
    const BROWSERSTATE& s = BrowserState;
    Placement p;
    p.x = ReadNumber("x", 40);
    p.y = ReadNumber("y", 40);
    int width = 2 * GetSystemMetrics(SM_CXFRAME) + 3 * s.ColumnWidth + 4 * s.AveCharWidth + 110;
    p.cx = ReadNumber("cx", width);
    p.cy = ReadNumber("cy", 400);
    // A window that would show less than its title and menu bars and 100 x 50 pixels below
    // them on the screen, whole from its top edge, could hardly be reached: it opens at the
    // default position instead.
    RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    int bars =
        GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU);
    int wide = p.cx > 0 ? p.cx : 1, high = p.cy > 0 ? p.cy : 1;
    RECT needed = {p.x, p.y, p.x + wide, p.y + std::min(high, bars + 50)};
    RECT shown;
    if (!IntersectRect(&shown, &screen, &needed) || shown.top != needed.top ||
        shown.bottom != needed.bottom || shown.right - shown.left < std::min(wide, 100)) {
        p.x = 40;
        p.y = 40;
    }
    return p;
}

// WM_DESTROY: the placement unless minimized (Zoom alone when maximized), then the sort order.
void OnDestroy(HWND window) {
    if (BrowserState.MainWindowReady) {
        if (IsZoomed(window)) {
            WriteSetting("Zoom", "1");
        } else if (!IsIconic(window)) {
            WriteSetting("Zoom", "0");
            RECT r;
            GetWindowRect(window, &r);
            WriteNumber("x", r.left);
            WriteNumber("y", r.top);
            WriteNumber("cx", r.right - r.left);
            WriteNumber("cy", r.bottom - r.top);
        }
        WriteNumber("Sort", BrowserState.Settings.Sort);
    }
    BrowserState.MainWindowReady = 0;
    StopFollowingDisk();
    PostQuitMessage(0);
}

BOOL RegisterMainClass(HINSTANCE instance) {
    WNDCLASS wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WNDPROC;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(instance, kClass);
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszMenuName = kClass;
    wc.lpszClassName = kClass;
    return RegisterClass(&wc) != 0;
}

void CannotOpen(const char* reason) {
    std::fprintf(stderr, "tavlix: cannot open its window: %s\n", reason);
}

} // namespace

void ReadSettings() {
    SETTINGS& t = BrowserState.Settings;
    t.Sort = static_cast<WORD>(ReadNumber("Sort", CMD_SORTNAME));
    // A value out of range takes the key's default: the tables have rows for these values only.
    if (t.Sort < CMD_SORTNAME || t.Sort > CMD_SORTDATE) t.Sort = CMD_SORTNAME;
    // Only the hidden and system bits are the setting's: a directory or volume bit from a
    // hand-edited file would turn every file search into a directory search.
    t.IncFlags = static_cast<WORD>(ReadNumber("IncFlags", 6) & (DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM));
    t.DirFirst = static_cast<WORD>(ReadNumber("DirFirst", 1));
    t.ConfFileDel = static_cast<WORD>(ReadNumber("ConfFileDel", 1));
    t.ConfDirDel = static_cast<WORD>(ReadNumber("ConfDirDel", 1));
    GetPrivateProfileString(kSection, "DefaultEditor", "notepad.exe", t.DefaultEditor,
                            sizeof t.DefaultEditor, kSettingsFile);
    short buttons = ReadNumber("NumberButtons", 6);
    t.NumberButtons = static_cast<WORD>(buttons >= 0 && buttons <= MAX_BUTTONS ? buttons : 6);
    for (int n = 0; n < MAX_BUTTONS; ++n) {
        char key[16];
        ButtonKey(n, key, sizeof key);
        short f = ReadNumber(key, n);
        BrowserState.Buttons[n].Function = static_cast<WORD>(f >= 0 && f <= 9 ? f : n);
    }
}

void WriteSettings() {
    const SETTINGS& t = BrowserState.Settings;
    WriteNumber("IncFlags", t.IncFlags);
    WriteNumber("DirFirst", t.DirFirst);
    WriteNumber("ConfFileDel", t.ConfFileDel);
    WriteNumber("ConfDirDel", t.ConfDirDel);
    WriteSetting("DefaultEditor", t.DefaultEditor);
    WriteNumber("NumberButtons", t.NumberButtons);
    for (int n = 0; n < MAX_BUTTONS; ++n) {
        char key[16];
        ButtonKey(n, key, sizeof key);
        WriteNumber(key, BrowserState.Buttons[n].Function);
    }
}

LRESULT WNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: return OnCreate(window, reinterpret_cast<const CREATESTRUCT*>(lParam));
    case WM_SIZE: OnSize(window, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_DESTROY: OnDestroy(window); return 0;
    case WM_SETFOCUS: OnSetFocus(window); break;
    case WM_COMMAND:
        if (LRESULT r = OnCommand(window, wParam, lParam); r != -1) return r;
        break;
    case WM_HSCROLL: OnHScroll(window, wParam, LOWORD(lParam)); break;
    case UM_APPLYPATH: return OnApplyPath(window);
    case WM_TIMER:
        if (wParam == IDT_FOLLOW) {
            OnFollowTimer(window);
            return 0;
        }
        break;
    case WM_ENABLE: OnFollowEnable(window, static_cast<BOOL>(wParam)); break;
    case WM_ACTIVATE: OnFollowActivate(window, LOWORD(wParam)); break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

HWND StartBrowser(HINSTANCE instance, HINSTANCE previous, int showCommand) {
    InitState();
    RegisterBrowserResources(instance);
    if (!previous && !RegisterMainClass(instance)) {
        CannotOpen("the window class cannot be registered");
        return 0;
    }
    CountDrives();
    MeasureFont();
    Placement p = ReadPlacement();
    ReadSettings();
    // Zoom counts only when the show command asks for neither a minimized nor a maximized
    // window.
    bool maximize = (showCommand & 2) == 0 && ReadNumber("Zoom", 0) != 0;

    HWND window = CreateWindow(kClass, TAVLIX_CAPTION, WS_OVERLAPPEDWINDOW, p.x, p.y, p.cx, p.cy, 0,
                               0, instance, nullptr);
    if (window == 0) {
        CannotOpen("the main window cannot be created");
        return 0;
    }
    BrowserState.MainWindowReady = 1;
    StartFollowingDisk(window);
    ShowWindow(window, maximize ? SW_SHOWMAXIMIZED : showCommand);
    UpdateWindow(window);
    return window;
}

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR /*commandLine*/, int showCommand) {
    HWND window = StartBrowser(instance, previous, showCommand);
    if (window == 0) return 1;
    HACCEL accelerators = LoadAccelerators(instance, kClass);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        if (TranslateAccelerator(window, accelerators, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

// What the parts of the Windows-style layer share beyond the public calls of windows.h: the
// handle tables, the window record, geometry helpers, the system font, modal loops and the hooks
// through which the menus, the dialog manager and the standard scroll bars plug into the core.
// Only the layer's own files include this header (and the layer's tests).
//
// Hooks, in short (each module that has some fills them in its Install...Hooks, which
// GetHooks() calls once, in layer.cpp, before the first hook is looked at; they survive
// Shutdown):
//   hooks.attachMenu        CreateWindow of a top-level window, before WM_CREATE: attach the menu
//                           given to CreateWindow or the class's menu name (menu.cpp)
//   hooks.paintMenuBar      paint the menu bar of a top-level window (window DC, bar rectangle)
//   hooks.menuNonClient     WM_NCLBUTTONDOWN/UP/DBLCLK/MOUSEMOVE on HTMENU, from DefWindowProc
//   hooks.menuKey           DefWindowProc of a top-level: WM_SYSKEYDOWN/WM_SYSKEYUP/WM_SYSCHAR
//                           (Alt, F10, Alt+letter); answers true when the menu took the key
//   hooks.paintScrollBars   paint the standard scroll bars of a WS_VSCROLL/WS_HSCROLL window
//   hooks.scrollNonClient   WM_NC* mouse messages on HTVSCROLL/HTHSCROLL, from DefWindowProc
//   hooks.windowDestroyed   a window is about to lose its record (free per-window data)
//
// Menu bar: SetMenuBarHeight(top, px) reserves px rows at the top of the OS window; the client
// area starts below them (WM_SIZE follows). The bar is non-client: clicks on it reach
// DefWindowProc as WM_NCLBUTTONDOWN with HTMENU and the point in screen coordinates.
//
// Modal loops: RunModalLoop(until, filter) runs the message loop until until() answers true;
// filter (may be empty) sees each message first and answers true when it has handled it (the
// dialog manager's IsDialogMessage goes there). A WM_QUIT ends the loop and is posted again so the
// outer loop ends too. The caller disables the owner before and enables it after (EnableWindow),
// then activates it again (SetActiveWindow), which hands the focus back through WM_ACTIVATE.
//
// Starting and ending: every public call starts the layer on first use (SDL video and events,
// the system font, RegisterPredefinedClasses()). A program's entry may call EnsureStarted()
// first and Shutdown() after WinMain returns; tests use wintest::Start()/Stop() (testing.h).
// Modules keep their own tables and register their cleanup with AtShutdown().
//
// Coordinates: "window coordinates" start at the top-left corner of a window's rectangle (what
// GetWindowDC draws in: borders, menu bar, scroll bar areas); "client coordinates" at the client
// area's; a top-level's "surface" is its OS window's content (no window manager frame).
//
// Input rules of the core: mouse messages go to the visible window under the pointer; a disabled
// child is transparent (its parent gets the click), a disabled top-level gets nothing; SetCapture
// routes every mouse message to the capturing window, in its client coordinates. A click never
// moves the focus by itself. The wheel goes as WM_MOUSEWHEEL to the window under the pointer
// (else the focus window), wherever the focus is; DefWindowProc passes it on to the parent. Keys
// go to the focus window, or to the active top-level when nothing has the focus (none while that
// top-level is disabled). Keys, characters of an input method and the wheel wait in the queue
// without a window and get it when GetMessage/PeekMessage takes them (a window filter sees that
// window), so keys that
// wait behind a Tab, a click on another window or a key that opens a dialog go where the focus
// is by then; a click activates its top-level as it is taken, and a click taken while its
// top-level is disabled is dropped. WM_CHAR/WM_SYSCHAR come only from TranslateMessage
// (to the window of their key). Alt combinations and F10 arrive as WM_SYSKEYDOWN/WM_SYSKEYUP.
#pragma once

#include "backend/backend.h"
#include "windows.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace win {

// ------------------------------------------------------------------ layer lifetime
// Starts the layer on first use; false when no display can be opened or no system font found
// (the first failure prints "PROGRAM: cannot open its window: REASON" on standard error). Without a
// display the layer's tables still answer (classes, handles, timers), but no top-level window is
// created and the message loop does not run; a program's entry ends with exit code 1 instead.
bool EnsureStarted();
void Shutdown(); // destroys every window and object; the next call starts afresh
bool IsStarted();
void AtShutdown(std::function<void()> cleanup); // run (latest first) by the next Shutdown

// ------------------------------------------------------------------ handles
// One 16-bit handle space for every kind of object, each handle tagged with its kind (a handle
// of another kind is foreign); a handle is not reused before its range has gone round once, so
// a stale handle finds nothing. Device contexts have a range of their own (0xF000-0xFFFF), all
// other kinds share 0x100-0xEFFF. Values below 0x100 are the layer's fixed handles (system
// colour brushes COLOR_x + 1, stock objects).
enum class Kind : uint8_t { Free, Window, Dc, Brush, Pen, Font, Menu, Icon, Cursor, Accel, Global };
uint16_t AllocHandle(Kind kind, void* object);  // 0 when the table is full
void* LookupHandle(uint16_t handle, Kind kind); // nullptr for a stale or foreign handle
void FreeHandle(uint16_t handle);
template <class T>
T* Lookup(uint16_t handle, Kind kind) {
    return static_cast<T*>(LookupHandle(handle, kind));
}

// ------------------------------------------------------------------ windows
struct WndClass {
    std::string name;
    UINT style = 0;
    WindowProcPtr proc = nullptr;
    int clsExtra = 0, wndExtra = 0;
    HINSTANCE instance = 0;
    HICON icon = 0;
    HCURSOR cursor = 0;
    HBRUSH background = 0;
    std::string menuName; // the class menu, by name ("#123" for a numeric id)
    ATOM atom = 0;
};

struct TopLevel {
    backend::OsWindow os = 0;
    int width = 0, height = 0;    // the OS window's content: menu bar + client (+ our own border)
    std::vector<uint32_t> pixels; // 0x00RRGGBB, width * height
    POINT surfaceOffset{};        // where the content starts inside the window rectangle
    int menuBarHeight = 0;
    bool zoomed = false, iconic = false;
    bool dirty = false; // pixels changed since the last present
    bool shown = false;
    RECT normalRect{}; // outer rectangle before maximizing
};

struct Wnd {
    HWND hwnd = 0;
    WndClass* cls = nullptr;
    WindowProcPtr proc = nullptr;
    DWORD style = 0;
    HWND parent = 0; // a child's parent; a popup's or an owned window's owner
    HINSTANCE instance = 0;
    WORD id = 0;    // a child's control id
    HMENU menu = 0; // a top-level window's menu bar (kept by menu.cpp)
    std::string text;
    std::vector<HWND> children; // Z order: first is on top
    RECT rect{};   // a child's in the parent's client coordinates; a top-level's on the screen
    RECT client{}; // the client area, relative to rect's top-left corner
    std::vector<uint8_t> extra; // cbWndExtra bytes
    LONG_PTR userData = 0;
    RECT update{}; // the invalid part of the client area, in client coordinates
    bool erase = false, ncDirty = false, redraw = true;
    bool destroying = false, sizeSent = false;
    int sentWidth = -1, sentHeight = -1; // the client size and origin last told by WM_SIZE/WM_MOVE
    POINT sentOrigin{-100000, -100000};
    std::unique_ptr<TopLevel> top; // set for top-level windows (own OS window)
};

Wnd* GetWnd(HWND hwnd); // nullptr for stale or foreign handles
inline bool IsChildStyle(DWORD style) {
    return (style & WS_CHILD) != 0;
}
Wnd* TopLevelOf(Wnd* w); // the window with the OS window that w lives in
HWND GetTopLevelWindow(HWND hwnd);
RECT WindowRectInSurface(Wnd* w);         // the whole window in its top-level's pixels
RECT ClientRectInSurface(Wnd* w);         // the client area in its top-level's pixels
Wnd* WindowFromScreenPoint(POINT screen); // the visible, enabled-or-transparent target

void SetMenuBarHeight(HWND top, int px); // reserve the menu bar; 0 removes it
RECT GetMenuBarRect(HWND top);           // in window coordinates (as for GetWindowDC)
void InvalidateNonClient(HWND hwnd);     // repaint borders, scroll bars and the menu bar soon
// Scroll bar areas of a WS_VSCROLL/WS_HSCROLL window, in window coordinates; empty if none.
RECT GetScrollBarRect(HWND hwnd, int bar);

// ------------------------------------------------------------------ the system font
struct FontInfo {
    int height, ascent, descent, externalLeading, aveCharWidth, maxCharWidth;
};
const FontInfo& SystemFont();
int TextWidth(const char* text, int count); // of the system font
// Dialog units: a quarter of the average character width, an eighth of the character height.
int DluToPixelsX(int dlu);
int DluToPixelsY(int dlu);

// ------------------------------------------------------------------ GDI extras
// Draws an image of 0xAARRGGBB pixels (pitch in pixels) with its alpha at x, y of the DC.
void BlitRgba(HDC hdc, int x, int y, int width, int height, const uint32_t* pixels, int pitch);
// The pixels of a top-level window's surface (its OS window's content), for tests and
// screenshots; false for other windows.
bool ReadSurface(HWND top, int* width, int* height, std::vector<uint32_t>* pixels);
bool WriteScreenshot(HWND top, const char* pngPath); // libpng, the top-level's surface

// ------------------------------------------------------------------ clipboard
// Text on the system clipboard, in the layer's 8-bit characters (Latin-1; converted to and from
// the desktop's UTF-8). Line ends are the platform's CR LF on the way in and out.
bool SetClipboardText(const std::string& text);
std::string GetClipboardText();

// ------------------------------------------------------------------ loops
bool RunModalLoop(const std::function<bool()>& until, const std::function<bool(MSG&)>& filter);
// Runs everything that is pending (messages, paints, due timers) without blocking; answers the
// number of messages dispatched.
int PumpPending();

// ------------------------------------------------------------------ hooks
struct Hooks {
    void (*attachMenu)(HWND top, HMENU given, const WndClass* cls) = nullptr;
    void (*paintMenuBar)(HWND top, HDC windowDc, const RECT& bar) = nullptr;
    LRESULT (*menuNonClient)(HWND top, UINT message, WPARAM hit, LPARAM screenPoint) = nullptr;
    bool (*menuKey)(HWND top, UINT message, WPARAM wParam, LPARAM lParam) = nullptr;
    void (*paintScrollBars)(HWND hwnd, HDC windowDc) = nullptr;
    LRESULT (*scrollNonClient)(HWND hwnd, UINT message, WPARAM hit, LPARAM screenPoint) = nullptr;
    std::vector<void (*)(HWND)> windowDestroyed;
    // A child that takes no mouse input and lies under its siblings (a group box): hit testing
    // passes through it, and it is painted only where no sibling covers it.
    bool (*transparentChild)(HWND hwnd) = nullptr;
    // A child that shows only a part of itself (a label, its lines of text): false for any
    // other. Its part (window coordinates) hides the siblings under it; the rest of it lies
    // under its siblings' parts, and under the whole of the siblings above it.
    bool (*shownPart)(HWND hwnd, RECT* part) = nullptr;
};
Hooks& GetHooks();

// The modules that fill hooks, each with its own (called by GetHooks() only).
void InstallMenuHooks(Hooks& hooks);      // menu.cpp: the menu bar, menu keys, class menus
void InstallScrollBarHooks(Hooks& hooks); // controls/scrollbar.cpp: the standard scroll bars
void InstallButtonHooks(Hooks& hooks);    // controls/button.cpp: group boxes
void InstallStaticHooks(Hooks& hooks);    // controls/static.cpp: the shown part of a label
void InstallDialogHooks(Hooks& hooks);    // dialog.cpp: a dialog's record goes with its window

} // namespace win

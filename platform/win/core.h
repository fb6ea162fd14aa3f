// Private state of the core of the Windows-style layer (window.cpp, message.cpp, input.cpp,
// paint.cpp, gdi.cpp, layer.cpp): the one record of everything the core keeps between calls.
#pragma once

#include "internal.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace win {

// Who a queued message goes to. Keyboard input waits without a window of its own and goes to the
// window that has the focus when the program takes it (after a Tab, a click or a dialog that the
// keys before it brought, the keys after it go where the focus is by then).
enum class Route : uint8_t {
    Fixed,    // msg.hwnd, settled when it was queued
    Keyboard, // the focus window, else the active top-level; nobody when its top-level is disabled
    Wheel,    // the window that was under the pointer (pointed), else the focus window
};

// A message waiting in the queue, with what arrived with it from the device.
struct Queued {
    MSG msg{};
    bool input = false; // from a device: updates the key state when taken
    Route route = Route::Fixed;
    HWND pointed = 0;              // Route::Wheel: the window under the pointer when it arrived
    bool notWhileDisabled = false; // clicks, the close button: dropped if taken while msg.hwnd's
                                   // top-level is disabled (a dialog came up before them)
    bool activates = false;        // a press: activates msg.hwnd's top-level when taken
    int vk = 0;                    // key messages: the key and whether it went down
    bool keyDown = false;
    bool shift = false, ctrl = false, alt = false;
    WORD buttons = 0; // mouse messages: MK_ flags at the time
    std::string text; // key down: the characters the keyboard made of it
};

struct Timer {
    HWND hwnd;
    UINT id;
    uint32_t interval_ms;
    uint32_t due_ms;
};

struct Region {
    std::vector<RECT> rects;
    bool Empty() const { return rects.empty(); }
    void Intersect(const RECT& r);
    void Subtract(const RECT& r);
    RECT Bounds() const;
};

struct Dc {
    HDC hdc = 0;
    HWND hwnd = 0;
    Wnd* top = nullptr; // the top-level whose surface is drawn on; nullptr: measuring only
    POINT origin{};     // of the DC's coordinates in the surface
    Region clip;        // in surface coordinates
    HBRUSH brush = 0;
    HPEN pen = 0;
    HFONT font = 0;
    COLORREF textColor = 0, bkColor = 0xFFFFFF;
    int bkMode = 2; // OPAQUE
    POINT pos{};
    bool paint = false; // from BeginPaint
};

struct GdiObject {
    Kind kind;
    COLORREF color = 0;
    int style = 0, width = 1;
    bool stock = false;
};

struct Core {
    std::thread::id owner;
    bool display = false; // the backend started: without it no OS window can be made
    std::vector<std::pair<Kind, void*>> handles; // 65536 entries
    uint16_t nextHandle = 0x100;                 // windows, menus, brushes... (0x100-0xEFFF)
    uint16_t nextDcHandle = 0xF000; // device contexts, short-lived and many (0xF000-0xFFFF)
    std::vector<std::unique_ptr<WndClass>> classes;
    ATOM nextAtom = 0xC000; // where the search for a free class atom starts (0xC000-0xFFFF)
    std::map<HWND, std::unique_ptr<Wnd>> windows;
    std::vector<HWND> tops; // top-level windows, oldest first
    HWND desktop = 0;
    HWND active = 0, focus = 0, capture = 0;
    bool deactivatePending = false;
    // queue
    std::mutex queueLock;
    std::deque<Queued> queue;
    bool quitPending = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    UINT nextThreadTimer = 0x7000; // where the search for a free thread-timer id starts
    // key state for the time of the message being handled
    uint8_t keys[256] = {};
    Queued lastKey;   // the key message taken last, with its characters
    WORD buttons = 0; // mouse buttons down at the device
    struct Click {
        HWND hwnd = 0;
        int button = 0;
        uint32_t time = 0;
        POINT pt{};
    } lastClick;
    POINT mouseScreen{};
    HWND mouseOver = 0;
    // GDI
    std::map<uint16_t, std::unique_ptr<Dc>> dcs;
    std::map<uint16_t, std::unique_ptr<GdiObject>> objects;
    FontInfo font{};
    int defaultPlacement = 0;
    std::vector<std::function<void()>> cleanups;
    int sendDepth = 0;
};

Core& C(); // the running core (started on demand)
Core* CoreIfStarted();

// window.cpp
void ComputeClientRect(Wnd* w);
POINT ClientOriginOnScreen(Wnd* w);
bool IsReallyVisible(Wnd* w); // it and all its ancestors are visible
void SendSizeAndMove(Wnd* w, WPARAM sizeType);
void ResizeTopLevelSurface(Wnd* w, int width, int height); // after the OS window changed size
void ActivateOtherWindow(HWND leaving);

// paint.cpp
Region VisibleRegion(Wnd* w, bool client);              // in surface coordinates
void InvalidateSurfaceArea(Wnd* top, const RECT& area); // every window under area
void InvalidateWholeWindow(Wnd* w);                     // it and its children, frame included
HWND FindWindowToPaint(HWND filter);
void PaintNonClientIfDirty(Wnd* w);
void PaintAllNonClient();
void PresentAll();
void FreePaintState(HWND hwnd);

// gdi.cpp
// What a device context covers and what it is for.
enum class DcArea { Client, Window }; // the client area, or the whole window with its frame
enum class DcUse { Get, Paint };      // GetDC/GetWindowDC, or BeginPaint (ends with EndPaint)
HDC CreateDcFor(Wnd* w, DcArea area, DcUse use);
void FreeDc(HDC hdc);
void FillSurfaceRect(Dc* dc, const RECT& surfaceRect, uint32_t rgb);
uint32_t ToRgb(COLORREF c);
COLORREF BrushColor(HBRUSH brush, bool* isNull);
void InitGdi();

// input.cpp
void HandleEvent(const backend::Event& e);
// The window q goes to if taken now (its route, the focus, disabled top-levels); 0: nobody.
// Sends nothing, so it may run under the queue's lock.
HWND InputTarget(const Queued& q);
// q (its window resolved) is being handed to the program: the key state follows it, a press
// activates its top-level. False when its window went away meanwhile (drop the message).
bool TakeInput(const Queued& q);
void ReleaseCaptureOf(HWND hwnd);

// message.cpp
// How Retrieve takes a message: removed from the queue or left there (a peek), and whether it
// waits for one when none is there.
struct RetrieveOptions {
    bool remove = false;
    bool wait = false;
};
bool Retrieve(MSG* msg, HWND hwnd, UINT first, UINT last, RetrieveOptions how);
void Enqueue(Queued q);
void DropTimersOf(HWND hwnd);
bool PumpOsEvents(); // translates waiting OS events; answers whether any arrived
void DropInput();    // every input message that has arrived and not been taken (the key state
                     // follows it)

inline bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
inline bool EmptyRect(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}
RECT Intersect(const RECT& a, const RECT& b);
RECT Union(const RECT& a, const RECT& b); // of non-empty parts
RECT Offset(RECT r, int dx, int dy);

} // namespace win

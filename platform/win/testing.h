// Test harness of the Windows-style layer: headless tests that drive windows through real input
// events, as a user would.
//
//   #include "testing.h"
//   TEST(Button, ClickSendsCommand) {
//       wintest::Layer layer;                    // a fresh layer; everything is gone afterwards
//       HWND main = CreateWindow(...);           // the calls of windows.h, as a program makes them
//       ShowWindow(main, SW_SHOW);
//       wintest::Pump();                         // create, size and paint everything
//       wintest::Click(button, 5, 5);            // mouse down and up at a client point of button
//       wintest::Type("abc");                    // keys to the focus window
//       wintest::Key(VK_TAB, wintest::kShift);   // a key with modifiers
//       wintest::Pump();                         // dispatch it all (TranslateMessage included)
//       EXPECT_EQ(wintest::Pixel(button, 2, 2), RGB(192, 192, 192));
//   }
//
// Input is pushed into the OS event queue (SDL's) exactly as the devices would put it there, so
// everything after it - hit testing, capture, focus, double clicks, key state, WM_CHAR from
// TranslateMessage - runs the real code. Points are client coordinates of the window named.
// Pump() runs a standard message loop (PeekMessage, TranslateMessage, DispatchMessage) until
// nothing is pending: no message, no paint, no due timer. Programs' own loops (dialogs, menus)
// run inside it as they would inside GetMessage. Pixel() reads the top-level's surface, i.e.
// what is on the screen. Tests run with SDL's dummy video driver (set by Start() if unset).
#pragma once

#include "windows.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace wintest {

void Start(); // a fresh layer: any previous state is shut down first
void Stop();  // destroys every window and object, closes SDL

struct Layer { // Start() in the constructor, Stop() in the destructor
    Layer() { Start(); }
    ~Layer() { Stop(); }
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;
};

enum Mods : unsigned { kNone = 0, kShift = 1, kCtrl = 2, kAlt = 4 };

// Mouse. button: 1 left, 3 right.
void MouseMove(HWND hwnd, int x, int y, bool leftDown = false);
void MouseDown(HWND hwnd, int x, int y, int button = 1);
void MouseUp(HWND hwnd, int x, int y, int button = 1);
void Click(HWND hwnd, int x, int y, int button = 1); // move, down, up
void DoubleClick(HWND hwnd, int x, int y);           // two clicks in quick succession
// The clicks pumped so far pair with no later one: the next click is a single click however
// soon it comes, without waiting out the double-click time.
void ForgetLastClick();
void Wheel(HWND hwnd, int x, int y, int notches); // pointer to the point, then the wheel

// Keyboard: to whatever window has the focus (or the active window), as on a real keyboard.
void KeyDown(int vk, unsigned mods = kNone);
void KeyUp(int vk, unsigned mods = kNone);
void Key(int vk, unsigned mods = kNone); // down and up; a printable key also types its character
void Type(const char* text);             // each character as its key (with Shift for capitals)

// The window manager.
void CloseButton(HWND top); // the close button of the frame
void FocusGained(HWND top); // the user switched to this window
void FocusLost(HWND top);   // ... or away from it

// The session ends as SIGTERM ends it (the signal's own path is tested end to end): the layer
// closes the windows, the newest first. Start() and Stop() forget it.
void EndSession();
// The top-level windows on screen, oldest first.
std::vector<HWND> TopLevelWindows();

int Pump();           // dispatch until idle; answers the number of messages dispatched
void PumpFor(int ms); // keep pumping for a while (timers)
// The same with a message loop of the caller's own (a program's, with its accelerators) in
// place of Pump, run every sleep_ms.
void PumpFor(int ms, const std::function<void()>& pump, int sleep_ms = 1);

// The text a message box shows (its line breaks as given), or "" when hwnd is no message box.
// The box paints exactly this text; its look is tested with the layer's message boxes.
std::string MessageBoxText(HWND hwnd);

COLORREF Pixel(HWND hwnd, int x, int y); // at a client point; CLR_INVALID outside the surface
bool Screenshot(HWND hwnd, const char* pngPath); // of the top-level window of hwnd

// The OS window's own pixels. On a scaled screen (CLASSIC_SCALE) every point above is
// Scale() x Scale() device pixels of the OS window; these speak in device pixels.
int Scale();
// What the OS window of hwnd's top-level shows (0x00RRGGBB, row by row); false without one.
bool DevicePixels(HWND hwnd, std::vector<uint32_t>* pixels, int* width, int* height);
// A click at a device pixel, counted from the device pixel where hwnd's client area begins.
void ClickDevicePixel(HWND hwnd, int x, int y);

} // namespace wintest

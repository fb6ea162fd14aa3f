// The test harness of testing.h over the layer's own event path.
#include "testing.h"

#include "core.h"
#include "dialog.h"
#include "platform/text.h"
#include "session.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace wintest {
namespace {

// The OS window of hwnd's top-level and the point's position inside it.
backend::OsWindow Locate(HWND hwnd, int x, int y, int* ox, int* oy) {
    win::Wnd* w = win::GetWnd(hwnd);
    win::Wnd* top = win::TopLevelOf(w);
    if (!w || !top) return 0;
    // From client to screen coordinates, then relative to the surface's corner, then to device
    // pixels: with the client origin at 110, x 5, the frame's left at 100, an offset of 3 and
    // scale 2, ox is (115 - 103) * 2 = 24. When 0 is returned, ox and oy are not set, so callers
    // use them only after testing the result.
    POINT o = win::ClientOriginOnScreen(w);
    *ox = (o.x + x - (top->rect.left + top->top->surfaceOffset.x)) * backend::Scale();
    *oy = (o.y + y - (top->rect.top + top->top->surfaceOffset.y)) * backend::Scale();
    return top->top->os;
}

// Asked anew for every event, so keys follow a focus that has moved in between.
backend::OsWindow KeyWindow() {
    HWND h = GetFocus();
    if (!h) h = GetActiveWindow();
    win::Wnd* top = win::TopLevelOf(win::GetWnd(h));
    return top ? top->top->os : 0;
}

// The key going down or up with the modifiers of mods held.
backend::KeyStroke Held(backend::KeyStroke key, unsigned mods) {
    key.shift = (mods & kShift) != 0;
    key.ctrl = (mods & kCtrl) != 0;
    key.alt = (mods & kAlt) != 0;
    return key;
}

// An event of the window manager to the OS window of top's top-level window.
void PushToFrame(HWND top, backend::Event::Type type) {
    if (win::Wnd* w = win::TopLevelOf(win::GetWnd(top))) backend::PushWindowEvent(w->top->os, type);
}

// Letters have the code of their capital: 'a' and 'A' both give 65, the latter with shift. 0 means
// no key, and Type then sends text alone.
int VkOf(char ch, bool* shift) {
    *shift = false;
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 'A';
    if (ch >= 'A' && ch <= 'Z') {
        *shift = true;
        return ch;
    }
    if (ch >= '0' && ch <= '9') return ch;
    if (ch == ' ') return VK_SPACE;
    return 0;
}

} // namespace

// The variables must be set before EnsureStarted brings up the layer; the last argument 0 keeps
// values the caller's environment already has. The session request is process-wide and outlives
// Shutdown, so it is forgotten separately.
void Start() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    win::Shutdown();
    win::ForgetSessionEnd();
    win::EnsureStarted();
}

void Stop() {
    win::Shutdown();
    win::ForgetSessionEnd();
}

// Only sets the request and wakes the loop; the windows are closed from the message loop, so the
// test has to pump afterwards.
void EndSession() {
    win::RequestSessionEnd();
}

// Hidden windows are left out, and a layer that is not running gives an empty list without being
// started.
std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> shown;
    if (win::Core* c = win::CoreIfStarted())
        for (HWND h : c->tops)
            if (IsWindowVisible(h)) shown.push_back(h);
    return shown;
}

void MouseMove(HWND hwnd, int x, int y, bool leftDown) {
    int ox, oy;
    if (backend::OsWindow os = Locate(hwnd, x, y, &ox, &oy))
        backend::PushMouseMotion(os, ox, oy, leftDown);
}

void MouseDown(HWND hwnd, int x, int y, int button) {
    int ox, oy;
    if (backend::OsWindow os = Locate(hwnd, x, y, &ox, &oy))
        backend::PushMouseButton(os, ox, oy, button, true);
}

void MouseUp(HWND hwnd, int x, int y, int button) {
    int ox, oy;
    if (backend::OsWindow os = Locate(hwnd, x, y, &ox, &oy))
        backend::PushMouseButton(os, ox, oy, button, false);
}

void Click(HWND hwnd, int x, int y, int button) {
    MouseMove(hwnd, x, y);
    MouseDown(hwnd, x, y, button);
    MouseUp(hwnd, x, y, button);
}

void ForgetLastClick() {
    if (win::Core* c = win::CoreIfStarted()) c->lastClick = {};
}

// Pushes two ordinary clicks and no event of its own kind; pairing them is left to the layer. The
// second press comes without a motion before it.
void DoubleClick(HWND hwnd, int x, int y) {
    Click(hwnd, x, y);
    MouseDown(hwnd, x, y);
    MouseUp(hwnd, x, y);
}

void Wheel(HWND hwnd, int x, int y, int notches) {
    // The wheel event carries no position, so the pointer is moved there first.
    MouseMove(hwnd, x, y);
    int ox, oy;
    if (backend::OsWindow os = Locate(hwnd, x, y, &ox, &oy)) backend::PushMouseWheel(os, notches);
}

void KeyDown(int vk, unsigned mods) {
    backend::PushKey(KeyWindow(), vk, Held({.down = true}, mods));
}

void KeyUp(int vk, unsigned mods) {
    backend::PushKey(KeyWindow(), vk, Held({.down = false}, mods));
}

// Sends the text between key down and key up as typing would, but none with Ctrl or Alt: Key('A')
// sends "a", with kShift "A". Keys other than letters, digits and space send no text.
void Key(int vk, unsigned mods) {
    KeyDown(vk, mods);
    if (!(mods & (kCtrl | kAlt))) {
        char text[2] = {0, 0};
        if (vk >= 'A' && vk <= 'Z')
            text[0] = static_cast<char>((mods & kShift) ? vk : vk - 'A' + 'a');
        else if ((vk >= '0' && vk <= '9') || vk == VK_SPACE)
            text[0] = static_cast<char>(vk);
        if (text[0]) backend::PushText(KeyWindow(), text);
    }
    KeyUp(vk, mods);
}

// Reads the text as Latin-1, one byte per character: the byte E9 goes out as the two UTF-8 bytes
// C3 A9, without a key. Null types nothing.
void Type(const char* text) {
    for (const char* p = text; p && *p; ++p) {
        bool shift;
        int vk = VkOf(*p, &shift);
        std::string one = charset::Latin1ToUtf8(std::string_view(p, 1)); // as the OS gives it
        if (!vk) {
            backend::PushText(KeyWindow(), one.c_str()); // a character without a key of its own
            continue;
        }
        backend::PushKey(KeyWindow(), vk, {.down = true, .shift = shift});
        backend::PushText(KeyWindow(), one.c_str());
        backend::PushKey(KeyWindow(), vk, {.down = false, .shift = shift});
    }
}

void CloseButton(HWND top) {
    PushToFrame(top, backend::Event::Type::Close);
}

void FocusGained(HWND top) {
    PushToFrame(top, backend::Event::Type::FocusGained);
}

void FocusLost(HWND top) {
    PushToFrame(top, backend::Event::Type::FocusLost);
}

// Handling a message can post more, so it repeats until a round finds nothing. The limit of 1000
// rounds keeps windows that post without end from hanging the test.
int Pump() {
    int total = 0;
    for (int round = 0; round < 1000; ++round) {
        int n = win::PumpPending();
        total += n;
        if (n == 0) break;
    }
    return total;
}

void PumpFor(int ms, const std::function<void()>& pump, int sleep_ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(sleep_ms));
    }
    // Handles what arrived during the last sleep, and makes sure that even 0 ms pumps once.
    pump();
}

void PumpFor(int ms) {
    PumpFor(ms, [] { Pump(); });
}

std::string MessageBoxText(HWND hwnd) {
    std::string text;
    return MessageBoxTextOf(hwnd, &text) ? text : std::string();
}

// Takes client coordinates and reads the layer's own unscaled surface, not the screen. A window
// that is gone or a point outside the surface gives CLR_INVALID.
COLORREF Pixel(HWND hwnd, int x, int y) {
    win::Wnd* w = win::GetWnd(hwnd);
    win::Wnd* top = win::TopLevelOf(w);
    if (!w || !top) return CLR_INVALID;
    RECT c = win::ClientRectInSurface(w);
    int sx = c.left + x, sy = c.top + y;
    const win::TopLevel& t = *top->top;
    if (sx < 0 || sy < 0 || sx >= t.width || sy >= t.height) return CLR_INVALID;
    uint32_t p = t.pixels[static_cast<size_t>(sy) * t.width + sx];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

bool Screenshot(HWND hwnd, const char* pngPath) {
    return win::WriteScreenshot(win::GetTopLevelWindow(hwnd), pngPath);
}

int Scale() {
    return backend::Scale();
}

bool DevicePixels(HWND hwnd, std::vector<uint32_t>* pixels, int* width, int* height) {
    win::Wnd* top = win::TopLevelOf(win::GetWnd(hwnd));
    return top && backend::DevicePixels(top->top->os, pixels, width, height);
}

// x and y are added after scaling, so they can reach pixels that Click cannot: at scale 2 Click
// lands on offsets 4 and 6 from the client origin, this one also on 5.
void ClickDevicePixel(HWND hwnd, int x, int y) {
    int ox, oy;
    if (backend::OsWindow os = Locate(hwnd, 0, 0, &ox, &oy)) {
        backend::PushMouseMotion(os, ox + x, oy + y, false);
        backend::PushMouseButton(os, ox + x, oy + y, 1, true);
        backend::PushMouseButton(os, ox + x, oy + y, 1, false);
    }
}

} // namespace wintest

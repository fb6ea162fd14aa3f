// The one seam between the Windows-style layer and the operating system: OS windows and their
// pixels, input events, the system font, the clipboard, cursors and a short beep. Only the files
// in this folder include SDL; the rest of the layer sees the plain types below. Everything here
// runs on the thread that owns the windows, except Wake(), which any thread may call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace backend {

using OsWindow = uint32_t; // 0 = none

// An input or window event, already in the layer's terms (VK codes, window-relative pixels).
struct Event {
    enum class Type {
        MouseMove,
        MouseDown,
        MouseUp,
        Wheel,
        KeyDown,
        KeyUp,
        Text, // characters typed (UTF-8 in text)
        Close,
        Moved,   // x, y: the new position of the content area on the screen
        Resized, // x, y: the new size of the content area
        Exposed,
        FocusGained,
        FocusLost,
        Minimized,
        Maximized,
        Restored,
        Wake, // a thread asked the loop to look at its queue
        Quit, // the session asks the program to end
    };
    Type type = Type::Wake;
    OsWindow window = 0;
    int x = 0, y = 0;    // pointer position relative to the window (or position/size)
    int button = 0;      // 1 left, 2 middle, 3 right
    int wheel_y = 0;     // notches, positive away from the user
    int vk = 0;          // virtual key code of a key event (0 for a key the layer does not know)
    int scancode = 0;    // PC scan code of a key event, for lParam
    bool repeat = false; // a key event repeated by the keyboard
    bool shift = false, ctrl = false, alt = false; // modifiers at the time of the event
    char text[32] = {};
    uint32_t time_ms = 0;
};

// Video and events, the font system. False when no display can be opened, with SDL's reason or
// "no display (...)" in *why: SDL's dummy and offscreen drivers count only when SDL_VIDEODRIVER
// names them (tests, screenshots), never as a fallback for a missing display.
bool Start(std::string* why);
void Stop();
bool IsHeadless(); // the dummy video driver: no window manager does anything for us

// Every position and size below is in the layer's classic pixels. On a screen of high density
// an OS window shows each of them as a square of Scale() x Scale() device pixels (scale.h),
// and what the OS reports in device pixels is divided back; only the test input of
// Push...() and DevicePixels() speak in device pixels, as the devices do.
int Scale(); // 1 before Start()

// OS windows. Positions and sizes are those of the content area, in classic screen pixels.
struct WindowOptions {
    int x = 0, y = 0, width = 1, height = 1;
    bool decorated = true; // the window manager's frame and title bar
    bool resizable = true;
    bool popup = false;  // menus and drop-down lists: no frame, no task bar entry
    bool dialog = false; // a dialog or message box: the window manager's dialog kind of window
    OsWindow owner = 0;  // kept above its owner's OS window (transient for it), no entry of its own
    const char* title = "";
};
OsWindow CreateOsWindow(const WindowOptions& options);
void DestroyOsWindow(OsWindow window);
void ShowOsWindow(OsWindow window, bool show);
void RaiseOsWindow(OsWindow window);
void SetOsWindowTitle(OsWindow window, const char* title);
void MoveOsWindow(OsWindow window, int x, int y);
void ResizeOsWindow(OsWindow window, int width, int height);
void GetOsWindowPosition(OsWindow window, int* x, int* y);
void MaximizeOsWindow(OsWindow window);
void MinimizeOsWindow(OsWindow window);
void RestoreOsWindow(OsWindow window);
// The icon the window manager shows for the window, in the sizes given (task bars and
// switchers pick the one they show): square images of 0xAARRGGBB pixels.
struct IconImage {
    int size = 0;
    std::vector<uint32_t> pixels; // size * size
};
void SetOsWindowIcons(OsWindow window, const std::vector<IconImage>& images);
// A dialog whose owner waits for it: the window manager keeps it above the owner
// (_NET_WM_STATE_MODAL under X).
void SetOsWindowModal(OsWindow window, bool modal);
// Copies 0x00RRGGBB pixels (pitch in pixels) to the window and shows them.
void Present(OsWindow window, const uint32_t* pixels, int width, int height, int pitch);
void ScreenSize(int* width, int* height);

// Events. PollEvent answers false when none is waiting; WaitEvent blocks up to timeout_ms (-1:
// without limit) until one is.
bool PollEvent(Event* event);
void WaitEvent(int timeout_ms);
void Wake(); // thread-safe: makes a blocked WaitEvent return with a Wake event
// Further descriptors WaitEvent waits on (the layer's WatchDescriptor); what a wait found them
// ready for is kept, one entry each in the same order, until taken.
struct WaitDescriptor {
    int fd;
    short events;
};
void SetWaitDescriptors(const std::vector<WaitDescriptor>& fds);
std::vector<short> TakeWaitDescriptorEvents();
void CaptureMouse(bool capture);
uint32_t Ticks(); // milliseconds since start, the clock of Event::time_ms

// Test input: puts real events into the OS event queue, as the devices would; x and y are
// device pixels of the window's content area.
void PushMouseMotion(OsWindow window, int x, int y, bool left_down);
void PushMouseButton(OsWindow window, int x, int y, int button, bool down);
void PushMouseWheel(OsWindow window, int notches);
struct KeyStroke { // a key going down or up, with the modifiers held
    bool down = true;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};
void PushKey(OsWindow window, int vk, KeyStroke key);
void PushText(OsWindow window, const char* utf8);
void PushWindowEvent(OsWindow window, Event::Type type); // Close, FocusGained, FocusLost...
// Test output: what the OS window shows, in device pixels (0x00RRGGBB, row by row).
bool DevicePixels(OsWindow window, std::vector<uint32_t>* pixels, int* width, int* height);

// The system font: one face at one size, drawn by FreeType. Glyphs are coverage masks (0..255),
// one byte a pixel, placed on a line of text by their bearings; text is in the layer's 8-bit
// character set (Latin-1). The metrics are the real extent of what is drawn: the ascent and the
// descent are those of the tallest and the deepest glyph of the printable Latin-1 characters, so
// that a line of `height` rows holds every pixel of every glyph; line_skip is the face's own
// distance from one baseline to the next, at least one row more than `height`.
struct FontMetrics {
    int height = 0, ascent = 0, descent = 0, line_skip = 0, average_width = 0, max_width = 0;
};
struct Glyph {
    int width = 0, height = 0; // of the mask
    int left = 0;              // of the mask, right of the pen position (never negative)
    int top = 0;               // of the mask, below the top of the line (never negative)
    int advance = 0;
    const uint8_t* mask = nullptr;
};
// The system font's file as fontconfig finds it: DejaVu Sans Bold first, else another bold
// sans-serif outline face; false when there is none.
struct FontFile {
    std::string path;
    int index = 0; // the face within the file
};
bool FindSystemFont(int size_px, FontFile* out);
bool OpenFont(const FontFile& file, int size_px); // replaces the font opened before
void CloseFont();
FontMetrics GetFontMetrics();      // all 0 when no font is open
const Glyph& GetGlyph(uint8_t ch); // cached; valid until the font is closed

// Clipboard text (UTF-8).
bool SetClipboardText(const std::string& text);
std::string GetClipboardText();

// Cursors.
enum class Cursor { Arrow, IBeam, Wait, Cross, SizeWE, SizeNS };
void SetCursorShape(Cursor cursor);

// A short tone on the default audio device; silent where there is none.
void Beep(int frequency_hz, int duration_ms);

} // namespace backend

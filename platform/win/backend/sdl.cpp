// The backend over SDL2: OS windows, the event translation into backend::Event, clipboard,
// cursors and the beep. The only SDL code of the layer (the system font is font.cpp's).
#include "backend/backend.h"
#include "backend/scale.h"
#include "platform/audio/tone.h"
#include "platform/text.h"

#include <SDL.h>

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace backend {
namespace {

struct KeyRow {
    SDL_Keycode sdl;
    int vk;
    int scan; // PC scan code (set 1)
};

// SDL key codes to virtual keys and PC scan codes. Letters and digits are handled by rule.
const KeyRow kKeys[] = {
    {SDLK_BACKSPACE, 0x08, 0x0E},    {SDLK_TAB, 0x09, 0x0F},         {SDLK_RETURN, 0x0D, 0x1C},
    {SDLK_KP_ENTER, 0x0D, 0x1C},     {SDLK_LSHIFT, 0x10, 0x2A},      {SDLK_RSHIFT, 0x10, 0x36},
    {SDLK_LCTRL, 0x11, 0x1D},        {SDLK_RCTRL, 0x11, 0x1D},       {SDLK_LALT, 0x12, 0x38},
    {SDLK_RALT, 0x12, 0x38},         {SDLK_PAUSE, 0x13, 0x45},       {SDLK_CAPSLOCK, 0x14, 0x3A},
    {SDLK_ESCAPE, 0x1B, 0x01},       {SDLK_SPACE, 0x20, 0x39},       {SDLK_PAGEUP, 0x21, 0x49},
    {SDLK_PAGEDOWN, 0x22, 0x51},     {SDLK_END, 0x23, 0x4F},         {SDLK_HOME, 0x24, 0x47},
    {SDLK_LEFT, 0x25, 0x4B},         {SDLK_UP, 0x26, 0x48},          {SDLK_RIGHT, 0x27, 0x4D},
    {SDLK_DOWN, 0x28, 0x50},         {SDLK_INSERT, 0x2D, 0x52},      {SDLK_DELETE, 0x2E, 0x53},
    {SDLK_KP_0, 0x60, 0x52},         {SDLK_KP_1, 0x61, 0x4F},        {SDLK_KP_2, 0x62, 0x50},
    {SDLK_KP_3, 0x63, 0x51},         {SDLK_KP_4, 0x64, 0x4B},        {SDLK_KP_5, 0x65, 0x4C},
    {SDLK_KP_6, 0x66, 0x4D},         {SDLK_KP_7, 0x67, 0x47},        {SDLK_KP_8, 0x68, 0x48},
    {SDLK_KP_9, 0x69, 0x49},         {SDLK_KP_MULTIPLY, 0x6A, 0x37}, {SDLK_KP_PLUS, 0x6B, 0x4E},
    {SDLK_KP_MINUS, 0x6D, 0x4A},     {SDLK_KP_PERIOD, 0x6E, 0x53},   {SDLK_KP_DIVIDE, 0x6F, 0x35},
    {SDLK_F1, 0x70, 0x3B},           {SDLK_F2, 0x71, 0x3C},          {SDLK_F3, 0x72, 0x3D},
    {SDLK_F4, 0x73, 0x3E},           {SDLK_F5, 0x74, 0x3F},          {SDLK_F6, 0x75, 0x40},
    {SDLK_F7, 0x76, 0x41},           {SDLK_F8, 0x77, 0x42},          {SDLK_F9, 0x78, 0x43},
    {SDLK_F10, 0x79, 0x44},          {SDLK_F11, 0x7A, 0x57},         {SDLK_F12, 0x7B, 0x58},
    {SDLK_SEMICOLON, 0xBA, 0x27},    {SDLK_EQUALS, 0xBB, 0x0D},      {SDLK_COMMA, 0xBC, 0x33},
    {SDLK_MINUS, 0xBD, 0x0C},        {SDLK_PERIOD, 0xBE, 0x34},      {SDLK_SLASH, 0xBF, 0x35},
    {SDLK_BACKQUOTE, 0xC0, 0x29},    {SDLK_LEFTBRACKET, 0xDB, 0x1A}, {SDLK_BACKSLASH, 0xDC, 0x2B},
    {SDLK_RIGHTBRACKET, 0xDD, 0x1B}, {SDLK_QUOTE, 0xDE, 0x28},
};

// PC scan codes of the letters a..z and the digits 0..9.
const int kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                             0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                             0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
const int kDigitScan[10] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};

void KeyToVk(SDL_Keycode key, int* vk, int* scan) {
    *vk = 0;
    *scan = 0;
    if (key >= SDLK_a && key <= SDLK_z) {
        *vk = 'A' + (key - SDLK_a);
        *scan = kLetterScan[key - SDLK_a];
        return;
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        *vk = '0' + (key - SDLK_0);
        *scan = kDigitScan[key - SDLK_0];
        return;
    }
    for (const KeyRow& row : kKeys) {
        if (row.sdl == key) {
            *vk = row.vk;
            *scan = row.scan;
            return;
        }
    }
}

SDL_Keycode VkToKey(int vk) {
    if (vk >= 'A' && vk <= 'Z') return SDLK_a + (vk - 'A');
    if (vk >= '0' && vk <= '9') return SDLK_0 + (vk - '0');
    for (const KeyRow& row : kKeys) {
        if (row.vk == vk) return row.sdl;
    }
    return SDLK_UNKNOWN;
}

struct State {
    bool started = false;
    bool headless = false;
    uint32_t wake_event = 0;
    // Waiting: on the X connection and wake_fd (an eventfd other threads write to); where SDL
    // drives another kind of display, in SDL's own wait, which wake_event ends.
    int wake_fd = -1;
    int x_fd = -1;                 // the X connection, once the first OS window told it
    bool sdl_waits = false;        // neither X nor headless: SDL_WaitEventTimeout
    std::deque<SDL_Event> pending; // taken from SDL's queue, not yet translated
    std::array<SDL_Cursor*, 6> cursors{};
    audio::Tone beep{22050, 512}; // its device opened on the first beep
    int scale = 1;                // device pixels per classic pixel, each way (scale.h)
    std::vector<uint32_t> scaled; // a surface multiplied by scale, on its way to the window
};

State* g_state = nullptr;
// The layer's further descriptors (WatchDescriptor), kept across a restart of the backend, and
// what the last waits found them ready for.
std::vector<WaitDescriptor> g_wait_fds;
std::vector<short> g_wait_found;
// What Wake() needs, readable from any thread: the eventfd, and SDL's event for its own wait.
std::atomic<int> g_wake_fd{-1};
std::atomic<uint32_t> g_wake_event{0};

void LearnXConnection(SDL_Window* w);

// The X display and window of an SDL window; false where SDL drives another kind of display.
bool XWindowOf(SDL_Window* w, Display** display, Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!w || !SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    *display = info.info.x11.display;
    *window = info.info.x11.window;
    return true;
}

Atom AtomOf(Display* display, const char* name) {
    return XInternAtom(display, name, False);
}

// Tells an X window manager that the (not yet mapped) window is a dialog; SDL itself only knows
// normal, utility, tooltip and popup-menu windows. Other displays have no such property.
void MarkAsDialog(Display* display, Window window) {
    Atom dialog = AtomOf(display, "_NET_WM_WINDOW_TYPE_DIALOG");
    XChangeProperty(display, window, AtomOf(display, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&dialog), 1);
}

// A window manager that draws a frame puts it where the window asked to be (north-west gravity),
// and the window itself as far right and down as the frame is wide: a position read back and
// given again at the next start would move the window by the frame at every start. With static
// gravity the position asked for is the window's own, under any window manager and none, as it
// is read back.
void KeepPositionAsGiven(Display* display, Window window) {
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    long supplied = 0;
    XGetWMNormalHints(display, window, hints, &supplied);
    hints->flags |= PWinGravity;
    hints->win_gravity = StaticGravity;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
}

// Startup notification, as the freedesktop.org protocol has it: a launcher that starts a program
// with DESKTOP_STARTUP_ID in its environment shows that it is starting (a busy cursor, a
// spinning entry) until the program sends "remove" for that id. The first window that is shown
// carries the id (_NET_STARTUP_ID, for the window manager) and then sends it, in pieces of 20
// bytes to the root window; the id leaves the environment, so that the programs started from
// here do not answer for it. Other displays than X have no such message.
void EndStartupNotice(SDL_Window* w, bool mapped) {
    static bool done = false;
    static std::string id;
    if (done) return;
    if (!mapped) {
        if (const char* value = std::getenv("DESKTOP_STARTUP_ID")) id = value;
        unsetenv("DESKTOP_STARTUP_ID");
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (id.empty() || !SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) {
        done = mapped;
        return;
    }
    Display* display = info.info.x11.display;
    if (!mapped) {
        Atom property = XInternAtom(display, "_NET_STARTUP_ID", False);
        Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
        XChangeProperty(display, info.info.x11.window, property, utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(id.data()),
                        static_cast<int>(id.size()));
        return;
    }
    done = true;
    std::string message = "remove: ID=\"";
    for (char c : id) {
        if (c == '"' || c == '\\') message += '\\';
        message += c;
    }
    message += '"';
    message += '\0'; // the end of the message, in its last piece
    Window root = DefaultRootWindow(display);
    // The pieces of one message name one window of the sender's.
    Window sender = XCreateSimpleWindow(display, root, -100, -100, 1, 1, 0, 0, 0);
    Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
    Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
    for (size_t at = 0; at < message.size(); at += 20) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.display = display;
        event.xclient.window = sender;
        event.xclient.message_type = at == 0 ? begin : more;
        event.xclient.format = 8;
        std::memcpy(event.xclient.data.b, message.data() + at,
                    std::min<size_t>(20, message.size() - at));
        XSendEvent(display, root, False, PropertyChangeMask, &event);
    }
    XDestroyWindow(display, sender);
    XFlush(display);
    id.clear();
}

// Classic pixels to the OS window's device pixels and back (rounding towards minus infinity, so
// that every device pixel of a square answers the classic pixel it shows).
int ToDevice(int classic) {
    return g_state ? classic * g_state->scale : classic;
}

int ToClassic(int device) {
    int f = g_state ? g_state->scale : 1;
    return device >= 0 ? device / f : -((-device + f - 1) / f);
}

SDL_Window* Find(OsWindow window) {
    return window ? SDL_GetWindowFromID(window) : nullptr;
}

// The layer's texts are Latin-1; SDL wants UTF-8.
std::string Utf8(const char* latin1) {
    return charset::Latin1ToUtf8(latin1 ? latin1 : "");
}

bool IsHeadlessDriver(const char* driver) {
    return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

// The value of an environment variable; nullptr when it is unset or empty.
const char* Variable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// Whether SDL_VIDEODRIVER (one name or a comma-separated list) names driver.
bool Requested(const char* driver) {
    const char* list = Variable("SDL_VIDEODRIVER");
    if (!list) return false;
    std::string names = list;
    size_t start = 0;
    while (start <= names.size()) {
        size_t end = names.find(',', start);
        if (end == std::string::npos) end = names.size();
        if (SDL_strcasecmp(names.substr(start, end - start).c_str(), driver) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Why there is no display, as the one line of a program that cannot open its window says it.
std::string NoDisplay() {
    if (const char* x = Variable("DISPLAY"))
        return std::string("no display (cannot open DISPLAY ") + x + ")";
    if (const char* wayland = Variable("WAYLAND_DISPLAY"))
        return std::string("no display (cannot open WAYLAND_DISPLAY ") + wayland + ")";
    return "no display (DISPLAY is not set)";
}

} // namespace

bool Start(std::string* why) {
    if (g_state) return true;
    // Ctrl+C and SIGTERM end the program as usual; the layer has no use for SDL_QUIT.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A classic 2D surface wants the native framebuffer (XShm under X), not a renderer with a GL
    // context behind it (a hundred megabytes and a dozen threads of software GL). The variable
    // SDL_FRAMEBUFFER_ACCELERATION, when set, still decides.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A program that waits for its user lets the screen saver come, as any desktop program does.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (!Variable("SDL_VIDEODRIVER") && !Variable("DISPLAY") && !Variable("WAYLAND_DISPLAY")) {
        *why = NoDisplay(); // nothing to try (a text console asks for kmsdrm by name)
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        *why = SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (IsHeadlessDriver(driver) && !Requested(driver)) {
        // SDL fell back to a driver without a screen: the program would run unseen.
        *why = NoDisplay();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SDL_Quit();
        return false;
    }
    g_state = new State;
    g_state->started = true;
    g_state->headless = IsHeadlessDriver(driver);
    std::string warning;
    g_state->scale = ChooseScale(ReadScaleSources(), &warning);
    if (!warning.empty()) std::fprintf(stderr, "windows layer: %s\n", warning.c_str());
    g_state->wake_event = SDL_RegisterEvents(1);
    g_state->wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    g_state->sdl_waits = !g_state->headless && std::strcmp(driver, "x11") != 0;
    g_wake_fd = g_state->wake_fd;
    if (g_state->sdl_waits) g_wake_event = g_state->wake_event;
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_StartTextInput();
    return true;
}

void Stop() {
    if (!g_state) return;
    g_wake_event = 0;
    g_wake_fd = -1;
    if (g_state->wake_fd >= 0) close(g_state->wake_fd);
    for (SDL_Cursor* cursor : g_state->cursors) {
        if (cursor) SDL_FreeCursor(cursor);
    }
    g_state->beep.Close();
    CloseFont();
    delete g_state;
    g_state = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Quit();
}

bool IsHeadless() {
    return g_state && g_state->headless;
}

int Scale() {
    return g_state ? g_state->scale : 1;
}

OsWindow CreateOsWindow(const WindowOptions& options) {
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!options.decorated) flags |= SDL_WINDOW_BORDERLESS;
    if (options.resizable && options.decorated) flags |= SDL_WINDOW_RESIZABLE;
    if (options.popup) flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_BORDERLESS;
    SDL_Window* w = SDL_CreateWindow(Utf8(options.title).c_str(), ToDevice(options.x),
                                     ToDevice(options.y), ToDevice(std::max(1, options.width)),
                                     ToDevice(std::max(1, options.height)), flags);
    if (!w) return 0;
    LearnXConnection(w);
    SDL_Window* owner = options.popup ? nullptr : Find(options.owner);
    if (owner) SDL_SetWindowModalFor(w, owner); // transient for the owner (WM_TRANSIENT_FOR)
    Display* display = nullptr;
    Window xwindow = 0;
    if (XWindowOf(w, &display, &xwindow)) {
        // SDL makes a window without an owner transient for the root window where it finds no
        // window manager of the desktop standards, and a window manager that knows only the
        // older conventions then draws no title bar for it: such a window has no transient hint.
        if (!owner && !options.popup) XDeleteProperty(display, xwindow, XA_WM_TRANSIENT_FOR);
        if (options.decorated) KeepPositionAsGiven(display, xwindow);
        if (options.dialog) MarkAsDialog(display, xwindow);
        XFlush(display);
    }
    return SDL_GetWindowID(w);
}

void DestroyOsWindow(OsWindow window) {
    if (SDL_Window* w = Find(window)) SDL_DestroyWindow(w);
}

void ShowOsWindow(OsWindow window, bool show) {
    if (SDL_Window* w = Find(window)) {
        if (show) {
            // A position set while the window was hidden may not have reached the display
            // (X11 without a window manager); it is set again once the window is mapped.
            EndStartupNotice(w, false);
            SDL_ShowWindow(w);
            EndStartupNotice(w, true);
        } else {
            SDL_HideWindow(w);
        }
    }
}

void RaiseOsWindow(OsWindow window) {
    if (SDL_Window* w = Find(window)) {
        SDL_RaiseWindow(w);
        // Without a window manager (or after a popup menu had it) the keyboard focus must be
        // asked for in so many words; where the system does not allow it this does nothing.
        if (SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN) SDL_SetWindowInputFocus(w);
    }
}

void SetOsWindowTitle(OsWindow window, const char* title) {
    if (SDL_Window* w = Find(window)) SDL_SetWindowTitle(w, Utf8(title).c_str());
}

void MoveOsWindow(OsWindow window, int x, int y) {
    SDL_Window* w = Find(window);
    if (!w) return;
    Display* display = nullptr;
    Window xwindow = 0;
    if (XWindowOf(w, &display, &xwindow)) {
        // SDL would take the frame's extents off the position, which static gravity (see
        // KeepPositionAsGiven) has already done; the window's new place comes back as an event.
        XMoveWindow(display, xwindow, ToDevice(x), ToDevice(y));
        XFlush(display);
        return;
    }
    SDL_SetWindowPosition(w, ToDevice(x), ToDevice(y));
}

void ResizeOsWindow(OsWindow window, int width, int height) {
    if (SDL_Window* w = Find(window))
        SDL_SetWindowSize(w, ToDevice(std::max(1, width)), ToDevice(std::max(1, height)));
}

void GetOsWindowPosition(OsWindow window, int* x, int* y) {
    *x = *y = 0;
    if (SDL_Window* w = Find(window)) {
        SDL_GetWindowPosition(w, x, y);
        *x = ToClassic(*x);
        *y = ToClassic(*y);
    }
}

void MaximizeOsWindow(OsWindow window) {
    if (SDL_Window* w = Find(window)) SDL_MaximizeWindow(w);
}

void MinimizeOsWindow(OsWindow window) {
    if (SDL_Window* w = Find(window)) SDL_MinimizeWindow(w);
}

void RestoreOsWindow(OsWindow window) {
    if (SDL_Window* w = Find(window)) SDL_RestoreWindow(w);
}

void SetOsWindowIcons(OsWindow window, const std::vector<IconImage>& images) {
    SDL_Window* w = Find(window);
    if (!w || images.empty()) return;
    Display* display = nullptr;
    Window xwindow = 0;
    if (XWindowOf(w, &display, &xwindow)) {
        // _NET_WM_ICON: width, height and the pixels of each image, one after the other, each
        // number a long of the client as format 32 properties are.
        std::vector<long> data;
        for (const IconImage& image : images) {
            data.push_back(image.size);
            data.push_back(image.size);
            for (uint32_t p : image.pixels)
                data.push_back(static_cast<long>(p));
        }
        XChangeProperty(display, xwindow, AtomOf(display, "_NET_WM_ICON"), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(data.data()),
                        static_cast<int>(data.size()));
        XFlush(display);
        return;
    }
    // Other displays take one image: the one nearest to 32 pixels.
    const IconImage* best = &images.front();
    for (const IconImage& image : images)
        if (std::abs(image.size - 32) < std::abs(best->size - 32)) best = &image;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(best->pixels.data()), best->size, best->size, 32, best->size * 4,
        SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(w, icon); // SDL keeps a copy
    SDL_FreeSurface(icon);
}

void SetOsWindowModal(OsWindow window, bool modal) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!XWindowOf(Find(window), &display, &xwindow)) return;
    Atom state = AtomOf(display, "_NET_WM_STATE"), atom = AtomOf(display, "_NET_WM_STATE_MODAL");
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, xwindow, &attributes) && attributes.map_state != IsUnmapped) {
        // A mapped window asks the window manager, which keeps the property.
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = xwindow;
        e.xclient.message_type = state;
        e.xclient.format = 32;
        e.xclient.data.l[0] = modal ? 1 : 0; // add, remove
        e.xclient.data.l[1] = static_cast<long>(atom);
        e.xclient.data.l[3] = 1; // from a normal program
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &e);
    } else {
        // Before it is mapped the window sets the property itself.
        std::vector<Atom> atoms;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, xwindow, state, 0, 64, False, XA_ATOM, &type, &format,
                               &count, &after, &data) == Success &&
            data && format == 32) {
            const Atom* old = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; i < count; ++i)
                if (old[i] != atom) atoms.push_back(old[i]);
        }
        if (data) XFree(data);
        if (modal) atoms.push_back(atom);
        XChangeProperty(display, xwindow, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(atoms.data()),
                        static_cast<int>(atoms.size()));
    }
    XFlush(display);
}

namespace {

// The surface multiplied by the scale into g_state->scaled, as large as the window's own
// (width x height device pixels): each classic pixel a square, nearest neighbour; where the
// window is larger than a whole multiple, the last column and row carry on.
void ScaleInto(const uint32_t* pixels, int width, int height, int pitch, int out_width,
               int out_height) {
    const int f = g_state->scale;
    std::vector<uint32_t>& out = g_state->scaled;
    out.resize(static_cast<size_t>(out_width) * out_height);
    for (int y = 0; y < out_height; ++y) {
        uint32_t* row = out.data() + static_cast<size_t>(y) * out_width;
        int source_y = std::min(y / f, height - 1);
        if (y > 0 && source_y == std::min((y - 1) / f, height - 1)) { // as the line above
            std::memcpy(row, row - out_width, sizeof(uint32_t) * out_width);
            continue;
        }
        const uint32_t* in = pixels + static_cast<size_t>(source_y) * pitch;
        int x = 0;
        for (int source_x = 0; source_x < width && x < out_width; ++source_x)
            for (int k = 0; k < f && x < out_width; ++k)
                row[x++] = in[source_x];
        for (; x < out_width; ++x)
            row[x] = in[width - 1];
    }
}

} // namespace

void Present(OsWindow window, const uint32_t* pixels, int width, int height, int pitch) {
    SDL_Window* w = Find(window);
    if (!w) return;
    SDL_Surface* surface = SDL_GetWindowSurface(w);
    if (!surface) return;
    if (g_state->scale > 1 && width > 0 && height > 0) {
        ScaleInto(pixels, width, height, pitch, surface->w, surface->h);
        pixels = g_state->scaled.data();
        width = pitch = surface->w;
        height = surface->h;
    }
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(pixels), width, height, 32, pitch * 4, SDL_PIXELFORMAT_RGB888);
    if (source) {
        SDL_BlitSurface(source, nullptr, surface, nullptr);
        SDL_FreeSurface(source);
    }
    SDL_UpdateWindowSurface(w);
}

void ScreenSize(int* width, int* height) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        *width = ToClassic(mode.w);
        *height = ToClassic(mode.h);
    } else {
        *width = 1024;
        *height = 768;
    }
}

namespace {

void FillModifiers(Event* out, Uint16 mod) {
    out->shift = (mod & KMOD_SHIFT) != 0;
    out->ctrl = (mod & KMOD_CTRL) != 0;
    out->alt = (mod & KMOD_ALT) != 0;
}

// Translates one SDL event; false for events the layer does not use.
bool Translate(const SDL_Event& e, Event* out) {
    *out = Event{};
    out->time_ms = e.common.timestamp;
    if (g_state && e.type == g_state->wake_event) {
        out->type = Event::Type::Wake;
        return true;
    }
    switch (e.type) {
    case SDL_QUIT: out->type = Event::Type::Quit; return true;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
        out->type = Event::Type::MouseMove;
        out->window = e.motion.windowID;
        out->x = ToClassic(e.motion.x);
        out->y = ToClassic(e.motion.y);
        FillModifiers(out, SDL_GetModState());
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) return false;
        out->type = e.type == SDL_MOUSEBUTTONDOWN ? Event::Type::MouseDown : Event::Type::MouseUp;
        out->window = e.button.windowID;
        out->x = ToClassic(e.button.x);
        out->y = ToClassic(e.button.y);
        out->button = e.button.button == SDL_BUTTON_LEFT     ? 1
                      : e.button.button == SDL_BUTTON_MIDDLE ? 2
                      : e.button.button == SDL_BUTTON_RIGHT  ? 3
                                                             : 0;
        FillModifiers(out, SDL_GetModState());
        return out->button != 0;
    case SDL_MOUSEWHEEL: {
        out->type = Event::Type::Wheel;
        out->window = e.wheel.windowID;
        out->wheel_y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        out->x = ToClassic(mx);
        out->y = ToClassic(my);
        FillModifiers(out, SDL_GetModState());
        return out->wheel_y != 0;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out->type = e.type == SDL_KEYDOWN ? Event::Type::KeyDown : Event::Type::KeyUp;
        out->window = e.key.windowID;
        KeyToVk(e.key.keysym.sym, &out->vk, &out->scancode);
        out->repeat = e.key.repeat != 0;
        FillModifiers(out, e.key.keysym.mod);
        return out->vk != 0;
    case SDL_TEXTINPUT:
        out->type = Event::Type::Text;
        out->window = e.text.windowID;
        std::memcpy(out->text, e.text.text, sizeof out->text - 1);
        FillModifiers(out, SDL_GetModState());
        return true;
    case SDL_WINDOWEVENT:
        out->window = e.window.windowID;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: out->type = Event::Type::Close; return true;
        case SDL_WINDOWEVENT_MOVED:
            out->type = Event::Type::Moved;
            out->x = ToClassic(e.window.data1);
            out->y = ToClassic(e.window.data2);
            return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out->type = Event::Type::Resized;
            out->x = ToClassic(e.window.data1);
            out->y = ToClassic(e.window.data2);
            return true;
        case SDL_WINDOWEVENT_EXPOSED: out->type = Event::Type::Exposed; return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out->type = Event::Type::FocusGained; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: out->type = Event::Type::FocusLost; return true;
        case SDL_WINDOWEVENT_MINIMIZED: out->type = Event::Type::Minimized; return true;
        case SDL_WINDOWEVENT_MAXIMIZED: out->type = Event::Type::Maximized; return true;
        case SDL_WINDOWEVENT_RESTORED: out->type = Event::Type::Restored; return true;
        default: return false;
        }
    default: return false;
    }
}

} // namespace

namespace {

bool IsFocusEvent(const SDL_Event& e, Uint8 which) {
    return e.type == SDL_WINDOWEVENT && e.window.event == which;
}

// When the keyboard focus moves from one of our OS windows to another (a menu or a dialog
// comes up), SDL lets go of every key at the loss and presses again, at the gain, the keys that
// are still held. To the layer a key held across the move stays down: Alt held while a menu
// opens is not a second press of Alt, Enter held while a message box appears does not press
// its button. Keys let go meanwhile keep their release.
void HideFocusResync(std::deque<SDL_Event>& q) {
    for (size_t i = 0; i + 1 < q.size(); ++i) {
        if (!IsFocusEvent(q[i], SDL_WINDOWEVENT_FOCUS_LOST) ||
            !IsFocusEvent(q[i + 1], SDL_WINDOWEVENT_FOCUS_GAINED))
            continue;
        size_t upsFrom = i;
        while (upsFrom > 0 && q[upsFrom - 1].type == SDL_KEYUP)
            --upsFrom;
        size_t downsTo = i + 2;
        while (downsTo < q.size() && q[downsTo].type == SDL_KEYDOWN)
            ++downsTo;
        for (size_t d = i + 2; d < downsTo; ++d)
            for (size_t u = upsFrom; u < i; ++u)
                if (q[u].type == SDL_KEYUP &&
                    q[u].key.keysym.scancode == q[d].key.keysym.scancode) {
                    q[u].type = SDL_FIRSTEVENT; // dropped below
                    q[d].type = SDL_FIRSTEVENT;
                    break;
                }
    }
    q.erase(std::remove_if(q.begin(), q.end(),
                           [](const SDL_Event& e) { return e.type == SDL_FIRSTEVENT; }),
            q.end());
}

// Moves what the OS has for us into the pending list: SDL pumps the display's events into its
// queue, and the whole of it is taken at once, so that a focus move is seen as one.
void Fetch() {
    SDL_PumpEvents();
    SDL_Event batch[64];
    int n;
    while ((n = SDL_PeepEvents(batch, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0)
        g_state->pending.insert(g_state->pending.end(), batch, batch + n);
    HideFocusResync(g_state->pending);
}

// The X connection of a window, to wait on (SDL's X11 video keeps one for all windows).
void LearnXConnection(SDL_Window* w) {
    if (!g_state || g_state->x_fd >= 0) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(w, &info) && info.subsystem == SDL_SYSWM_X11)
        g_state->x_fd = ConnectionNumber(info.info.x11.display);
}

} // namespace

bool PollEvent(Event* event) {
    if (!g_state) return false;
    if (g_state->pending.empty()) Fetch();
    while (!g_state->pending.empty()) {
        SDL_Event e = g_state->pending.front();
        g_state->pending.pop_front();
        if (Translate(e, event)) return true;
        if (g_state->pending.empty()) Fetch();
    }
    return false;
}

void WaitEvent(int timeout_ms) {
    if (!g_state || !g_state->pending.empty()) return;
    Fetch();
    if (!g_state->pending.empty()) return;
    if (g_state->sdl_waits) {
        // SDL's own wait (it knows the display's connection); Wake() pushes an event into it.
        if (SDL_WaitEventTimeout(nullptr, timeout_ms) > 0) Fetch();
        return;
    }
    // Nothing from the display since the pump above, and no other thread has woken us yet (its
    // wake-up stays readable until taken): sleep until one of them speaks or the time is up.
    std::vector<pollfd> fds = {{g_state->wake_fd, POLLIN, 0}, {g_state->x_fd, POLLIN, 0}};
    if (g_state->x_fd < 0) fds.pop_back();
    size_t first = fds.size();
    for (const WaitDescriptor& d : g_wait_fds)
        fds.push_back({d.fd, d.events, 0});
    if (poll(fds.data(), static_cast<nfds_t>(fds.size()), timeout_ms) > 0) {
        if (fds[0].revents & POLLIN) {
            uint64_t woken;
            [[maybe_unused]] ssize_t taken = read(g_state->wake_fd, &woken, sizeof woken);
        }
        g_wait_found.resize(g_wait_fds.size());
        for (size_t i = first; i < fds.size(); ++i)
            g_wait_found[i - first] |= fds[i].revents;
    }
}

void SetWaitDescriptors(const std::vector<WaitDescriptor>& fds) {
    g_wait_fds = fds;
    g_wait_found.clear();
}

std::vector<short> TakeWaitDescriptorEvents() {
    std::vector<short> found;
    found.swap(g_wait_found);
    return found;
}

void Wake() {
    // Touches neither SDL's windows nor the X connection: any thread, any time.
    int fd = g_wake_fd;
    if (fd >= 0) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t done = write(fd, &one, sizeof one); // full: one is pending
    }
    if (uint32_t type = g_wake_event) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }
}

void CaptureMouse(bool capture) {
    SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
}

uint32_t Ticks() {
    return SDL_GetTicks();
}

void PushMouseMotion(OsWindow window, int x, int y, bool left_down) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = left_down ? SDL_BUTTON_LMASK : 0;
    SDL_PushEvent(&e);
}

void PushMouseButton(OsWindow window, int x, int y, int button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = window;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button == 3   ? SDL_BUTTON_RIGHT
                      : button == 2 ? SDL_BUTTON_MIDDLE
                                    : SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    SDL_PushEvent(&e);
}

void PushMouseWheel(OsWindow window, int notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = window;
    e.wheel.y = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
}

void PushKey(OsWindow window, int vk, KeyStroke key) {
    const bool down = key.down;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = window;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = VkToKey(vk);
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    Uint16 mod = 0;
    if (key.shift) mod |= KMOD_LSHIFT;
    if (key.ctrl) mod |= KMOD_LCTRL;
    if (key.alt) mod |= KMOD_LALT;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

void PushText(OsWindow window, const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = window;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

void PushWindowEvent(OsWindow window, Event::Type type) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window;
    switch (type) {
    case Event::Type::Close: e.window.event = SDL_WINDOWEVENT_CLOSE; break;
    case Event::Type::FocusGained: e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED; break;
    case Event::Type::FocusLost: e.window.event = SDL_WINDOWEVENT_FOCUS_LOST; break;
    case Event::Type::Minimized: e.window.event = SDL_WINDOWEVENT_MINIMIZED; break;
    case Event::Type::Maximized: e.window.event = SDL_WINDOWEVENT_MAXIMIZED; break;
    case Event::Type::Restored: e.window.event = SDL_WINDOWEVENT_RESTORED; break;
    case Event::Type::Exposed: e.window.event = SDL_WINDOWEVENT_EXPOSED; break;
    default: return;
    }
    SDL_PushEvent(&e);
}

bool DevicePixels(OsWindow window, std::vector<uint32_t>* pixels, int* width, int* height) {
    SDL_Window* w = Find(window);
    SDL_Surface* surface = w ? SDL_GetWindowSurface(w) : nullptr;
    if (!surface) return false;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB888, 0);
    if (!rgb) return false;
    *width = rgb->w;
    *height = rgb->h;
    pixels->resize(static_cast<size_t>(rgb->w) * rgb->h);
    SDL_LockSurface(rgb);
    for (int y = 0; y < rgb->h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(rgb->pixels) + static_cast<size_t>(y) * rgb->pitch);
        for (int x = 0; x < rgb->w; ++x)
            (*pixels)[static_cast<size_t>(y) * rgb->w + x] = row[x] & 0xFFFFFF;
    }
    SDL_UnlockSurface(rgb);
    SDL_FreeSurface(rgb);
    return true;
}

bool SetClipboardText(const std::string& text) {
    return SDL_SetClipboardText(text.c_str()) == 0;
}

std::string GetClipboardText() {
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

void SetCursorShape(Cursor cursor) {
    if (!g_state || g_state->headless) return;
    static const SDL_SystemCursor kShapes[] = {
        SDL_SYSTEM_CURSOR_ARROW,     SDL_SYSTEM_CURSOR_IBEAM,  SDL_SYSTEM_CURSOR_WAIT,
        SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_SIZEWE, SDL_SYSTEM_CURSOR_SIZENS};
    size_t i = static_cast<size_t>(cursor);
    if (i >= g_state->cursors.size()) return;
    if (!g_state->cursors[i]) g_state->cursors[i] = SDL_CreateSystemCursor(kShapes[i]);
    if (g_state->cursors[i]) SDL_SetCursor(g_state->cursors[i]);
}

void Beep(int frequency_hz, int duration_ms) {
    if (!g_state || !g_state->beep.Open()) return;
    g_state->beep.Play(static_cast<unsigned>(std::max(0, frequency_hz)), duration_ms);
}

} // namespace backend

// Start and end of the Windows-style layer, its handle tables, hooks, system metrics and colours,
// the system font's metrics, and the small rectangle and region helpers of the core.
#include "core.h"
#include "platform/text.h"

#include "controls/controls.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace win {
namespace {

// The layer's whole state hangs on this pointer: null means not started, and Shutdown resets it so
// that the next call builds a fresh Core.
std::unique_ptr<Core> g_core;
bool g_starting = false;

// The classic three-dimensional gray scheme, by COLOR_ index.
const COLORREF kSysColors[] = {
    RGB(192, 192, 192), // COLOR_SCROLLBAR
    RGB(0, 128, 128),   // COLOR_BACKGROUND
    RGB(0, 0, 128),     // COLOR_ACTIVECAPTION
    RGB(255, 255, 255), // COLOR_INACTIVECAPTION
    RGB(255, 255, 255), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(0, 0, 0),       // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(255, 255, 255), // COLOR_CAPTIONTEXT
    RGB(192, 192, 192), // COLOR_ACTIVEBORDER
    RGB(192, 192, 192), // COLOR_INACTIVEBORDER
    RGB(255, 255, 255), // COLOR_APPWORKSPACE
    RGB(0, 0, 128),     // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192), // COLOR_BTNFACE
    RGB(128, 128, 128), // COLOR_BTNSHADOW
    RGB(128, 128, 128), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(0, 0, 0),       // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
};

constexpr int kFontSizePx = 12;

} // namespace

Core* CoreIfStarted() {
    return g_core.get();
}

// True also after a start that found no display or font, because the Core exists either way;
// EnsureStarted tells the two apart.
bool IsStarted() {
    return g_core != nullptr;
}

bool EnsureStarted() {
    // The outcome of the first start is kept, so a failed one is not tried again until Shutdown
    // has dropped the Core. Calls made back into the layer further down in this function also end
    // here, since g_core is set before they run.
    if (g_core) return g_core->display;
    if (g_starting) return false;
    g_starting = true;
    g_core = std::make_unique<Core>();
    Core& c = *g_core;
    c.owner = std::this_thread::get_id();
    // One entry for each value of a 16-bit handle, so the handle functions can index the table
    // without an upper bound check.
    c.handles.assign(65536, {Kind::Free, nullptr});
    std::string why;
    c.display = backend::Start(&why);
    if (c.display) {
        // Without the system font every window would open empty: no font is as bad as no
        // display, and the program says so the same way.
        backend::FontFile file;
        if (!backend::FindSystemFont(kFontSizePx, &file)) {
            why = "no bold sans-serif font is installed (the package fonts-dejavu-core has one)";
        } else if (!backend::OpenFont(file, kFontSizePx)) {
            why = "cannot open the system font " + file.path;
        }
        if (!why.empty()) {
            backend::Stop();
            c.display = false;
        }
    }
    if (!c.display) {
        // Said once, however many calls find the layer without a display after it.
        static bool told = false;
        if (!told)
            std::fprintf(stderr, "%s: cannot open its window: %s\n", program_invocation_short_name,
                         why.c_str());
        told = true;
    }
    // Each metric that comes back as zero or less gets a fixed substitute, so later divisions and
    // layouts have usable sizes without a font. Descent is derived from the other two, which keeps
    // ascent + descent equal to height: the substitutes give 16 - 13 = 3.
    backend::FontMetrics m = backend::GetFontMetrics();
    c.font.height = m.height > 0 ? m.height : 16;
    c.font.ascent = m.height > 0 ? m.ascent : 13;
    c.font.descent = c.font.height - c.font.ascent;
    c.font.externalLeading = std::max(0, m.line_skip - m.height);
    c.font.aveCharWidth = m.average_width > 0 ? m.average_width : 7;
    c.font.maxCharWidth = m.max_width > 0 ? m.max_width : 14;
    InitGdi();
    // The desktop: a window record without an OS window, covering the screen.
    auto desk = std::make_unique<Wnd>();
    int sw = 1024, sh = 768;
    backend::ScreenSize(&sw, &sh);
    desk->style = WS_VISIBLE;
    desk->rect = {0, 0, sw, sh};
    desk->client = desk->rect;
    // The handle table keeps a raw pointer to the record. Moving the unique_ptr into c.windows
    // below leaves the record at the same address, so the entry stays valid.
    desk->hwnd = AllocHandle(Kind::Window, desk.get());
    c.desktop = desk->hwnd;
    c.windows[desk->hwnd] = std::move(desk);
    RegisterPredefinedClasses();
    g_starting = false;
    return c.display;
}

// Gives a Core even when the start failed, so callers that need a display must look at its display
// flag. The reference dies with Shutdown.
Core& C() {
    if (!g_core) EnsureStarted();
    return *g_core;
}

// Cleanups are stored in the Core and go with it, so a module has to register again after each
// restart.
void AtShutdown(std::function<void()> cleanup) {
    if (!EnsureStarted()) return;
    g_core->cleanups.push_back(std::move(cleanup));
}

void Shutdown() {
    if (!g_core) return;
    Core& c = *g_core;
    // Windows first (their procedures may still call the layer), newest first.
    while (!c.tops.empty()) {
        HWND h = c.tops.back();
        DestroyWindow(h);
        // DestroyWindow may leave the handle in the list; dropping it here makes sure that the
        // loop moves on instead of trying the same window forever.
        if (!c.tops.empty() && c.tops.back() == h) c.tops.pop_back();
    }
    for (auto it = c.cleanups.rbegin(); it != c.cleanups.rend(); ++it)
        (*it)();
    c.cleanups.clear();
    // The handles are copied first, so the loop that frees them does not depend on c.dcs staying
    // unchanged.
    std::vector<uint16_t> dcs;
    for (auto& [h, dc] : c.dcs)
        dcs.push_back(h);
    for (uint16_t h : dcs)
        FreeDc(h);
    backend::Stop();
    // Last, because window procedures and cleanups may call C(), which would start a new layer if
    // the pointer were already null.
    g_core.reset();
}

// The table is a function static outside the Core, which is why it is filled once and outlives a
// Shutdown.
Hooks& GetHooks() {
    static Hooks hooks = [] {
        Hooks h;
        InstallMenuHooks(h);
        InstallScrollBarHooks(h);
        InstallButtonHooks(h);
        InstallStaticHooks(h);
        InstallDialogHooks(h);
        return h;
    }();
    return hooks;
}

uint16_t AllocHandle(Kind kind, void* object) {
    Core& c = C();
    // Device contexts come and go with every paint; they have a range of their own, so that
    // the other handles go round their range only after a very long time and a stale window,
    // menu or memory handle keeps finding nothing.
    bool dc = kind == Kind::Dc;
    uint16_t& next = dc ? c.nextDcHandle : c.nextHandle;
    const uint16_t first = dc ? 0xF000 : 0x100, last = dc ? 0xFFFF : 0xEFFF;
    // Tries each handle of the range at most once, starting where the last search stopped. The
    // wrap is done by comparison: after 0xFFFF the next device context handle is 0xF000, not an
    // overflow to 0.
    for (int tries = 0; tries <= last - first; ++tries) {
        uint16_t h = next;
        next = next == last ? first : static_cast<uint16_t>(next + 1);
        if (c.handles[h].first == Kind::Free) {
            c.handles[h] = {kind, object};
            return h;
        }
    }
    return 0;
}

// Reads g_core directly, so looking up a handle never starts the layer; before a start and after
// Shutdown it finds nothing.
void* LookupHandle(uint16_t handle, Kind kind) {
    Core* c = g_core.get();
    if (!c || handle < 0x100) return nullptr;
    const auto& entry = c->handles[handle];
    return entry.first == kind ? entry.second : nullptr;
}

// Clears only the table entry; the object remains its owner's to delete. The search position is
// not moved back, which delays the reuse of the number.
void FreeHandle(uint16_t handle) {
    Core* c = g_core.get();
    if (c && handle >= 0x100) c->handles[handle] = {Kind::Free, nullptr};
}

const FontInfo& SystemFont() {
    return C().font;
}

// Rounds to the nearest pixel, halves away from zero. Negative values are mirrored, since integer
// division truncates towards zero: with a base of 7, 50 units give (350 + 2) / 4 = 88 and -50 give
// -88.
int DluToPixelsX(int dlu) {
    int base = SystemFont().aveCharWidth;
    return dlu >= 0 ? (dlu * base + 2) / 4 : -((-dlu * base + 2) / 4);
}

int DluToPixelsY(int dlu) {
    int base = SystemFont().height;
    return dlu >= 0 ? (dlu * base + 4) / 8 : -((-dlu * base + 4) / 8);
}

// ------------------------------------------------------------------ rectangles and regions

RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Rectangles that do not meet give crossed edges, such as left 20 and right 10; they become
    // all zeros so that callers get one form of empty.
    if (EmptyRect(r)) r = {0, 0, 0, 0};
    return r;
}

RECT Union(const RECT& a, const RECT& b) {
    // An empty operand is skipped rather than merged, otherwise its zeros would stretch the result
    // to the origin. Region::Bounds relies on this when it starts from a zero rectangle.
    if (EmptyRect(a)) return b;
    if (EmptyRect(b)) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

RECT Offset(RECT r, int dx, int dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    return r;
}

void Region::Intersect(const RECT& r) {
    std::vector<RECT> out;
    for (const RECT& a : rects) {
        // The qualifier is needed because the member function of the same name hides the free one.
        RECT i = win::Intersect(a, r);
        if (!EmptyRect(i)) out.push_back(i);
    }
    rects.swap(out);
}

void Region::Subtract(const RECT& r) {
    if (EmptyRect(r)) return;
    std::vector<RECT> out;
    for (const RECT& a : rects) {
        RECT i = win::Intersect(a, r);
        if (EmptyRect(i)) {
            out.push_back(a);
            continue;
        }
        // What is left of a becomes up to four pieces that do not overlap: full-width strips above
        // and below, then left and right pieces only as high as the hole. Taking {2,3,6,7} out of
        // {0,0,10,10} leaves {0,0,10,3}, {0,7,10,10}, {0,3,2,7} and {6,3,10,7}.
        if (a.top < i.top) out.push_back({a.left, a.top, a.right, i.top});
        if (i.bottom < a.bottom) out.push_back({a.left, i.bottom, a.right, a.bottom});
        if (a.left < i.left) out.push_back({a.left, i.top, i.left, i.bottom});
        if (i.right < a.right) out.push_back({i.right, i.top, a.right, i.bottom});
    }
    rects.swap(out);
}

RECT Region::Bounds() const {
    RECT b{0, 0, 0, 0};
    for (const RECT& r : rects)
        b = Union(b, r);
    return b;
}

bool SetClipboardText(const std::string& text) {
    if (!EnsureStarted()) return false;
    std::string lf;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n') lf += text[i];
    return backend::SetClipboardText(charset::Latin1ToUtf8(lf)); // CR LF as LF
}

std::string GetClipboardText() {
    if (!EnsureStarted()) return {};
    std::string out;
    for (char ch : charset::Utf8ToLatin1(backend::GetClipboardText())) {
        // Looking at the last character written keeps an existing CR LF from getting a second CR.
        if (ch == '\n' && (out.empty() || out.back() != '\r')) out += '\r'; // LF as CR LF
        out += ch;
    }
    return out;
}

} // namespace win

using namespace win;

int GetSystemMetrics(int index) {
    Core& c = C();
    int sw = 1024, sh = 768;
    // The desktop's rectangle starts at 0,0, so its right and bottom edges are the screen's width
    // and height.
    if (Wnd* d = GetWnd(c.desktop)) {
        sw = d->rect.right;
        sh = d->rect.bottom;
    }
    const FontInfo& f = c.font;
    switch (index) {
    case SM_CXSCREEN: return sw;
    case SM_CYSCREEN: return sh;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 20;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 4;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return f.height + f.externalLeading + 5;
    case SM_CXFULLSCREEN: return sw;
    // The 20 is the caption height answered for SM_CYCAPTION; the two must change together.
    case SM_CYFULLSCREEN: return sh - 20;
    case SM_CXMIN: return 100;
    case SM_CYMIN: return 28;
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    default: return 0;
    }
}

COLORREF GetSysColor(int index) {
    // An index outside the table answers 0, which is also the value of black, so the result cannot
    // tell the two apart.
    if (index < 0 || index >= static_cast<int>(sizeof kSysColors / sizeof kSysColors[0])) return 0;
    return kSysColors[index];
}

DWORD GetTickCount(void) {
    // The result is ignored on purpose of the tables' rule: the tick count is answered without a
    // display too.
    EnsureStarted();
    return backend::Ticks();
}

BOOL MessageBeep(UINT type) {
    if (!EnsureStarted()) return FALSE;
    int hz = type == MB_ICONHAND ? 440 : type == MB_ICONQUESTION ? 660 : 880;
    backend::Beep(hz, 120);
    return TRUE;
}

// The resource registry (resources.h), LoadString, LoadIcon and DrawIcon, and the layer's own
// standard icons. A name is a text, compared without regard to case, or a number; a missing
// resource answers 0.
#include "internal.h"
#include "menu.h"
#include "platform/text.h"
#include "resources.h"
#include "windows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// Texts and numbers share one map key: the number 101 becomes "#101", so MAKEINTRESOURCE(101) and
// the text "#101" find the same entry. The digits of a text are not normalised: "#0101" is another
// key. Null has to be tested first, since it would pass IS_INTRESOURCE as the number 0.
std::string Key(LPCSTR name) {
    if (!name) return "";
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string(static_cast<unsigned>(reinterpret_cast<uintptr_t>(name)));
    std::string key = name;
    if (key.size() > 1 && key[0] == '#')
        return key; // "#123" names the number 123, as resource compilers have it
    return charset::AsciiUpper(key);
}

// Holds pointers into the registrants' data, never copies. The maps filled by the Register
// functions outlive a shutdown of the layer; icons holds handles and is emptied with them.
struct Registry {
    std::map<std::string, MenuTemplateRef> menus;
    std::map<std::string, AccelTemplateRef> accels;
    std::map<std::string, const DialogTemplate*> dialogs;
    std::map<UINT, LPCSTR> strings;
    std::map<std::string, const IconTemplate*> iconNames;
    std::map<HICON, const IconTemplate*> icons; // handles from the core's table
};

// A function-local static is built on the first call, so a static initializer in another source
// file can register before this file's own statics are set up.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// ---------------------------------------------------------------------------------------------
// Standard icons: drawn once from shapes into pixel-art rows.
// ---------------------------------------------------------------------------------------------

struct StockIcon {
    // The members point into each other: icon.rows is rows.data(), and each entry of rows points
    // into a string of text. Neither vector may change once icon is filled.
    std::vector<std::string> text;
    std::vector<const char*> rows;
    IconTemplate icon;
};

// '.' must stay out of this palette: the shapes use it for the clear background.
const IconColor StockPalette[] = {
    {'k', RGB(0, 0, 0)},     {'w', RGB(255, 255, 255)}, {'y', RGB(255, 255, 0)},
    {'r', RGB(255, 0, 0)},   {'b', RGB(0, 0, 255)},     {'g', RGB(128, 128, 128)},
    {'c', RGB(0, 128, 128)}, {'l', RGB(192, 192, 192)},
};

// Glyphs drawn into the icons, 5 x 9 cells each scaled by 2.
const char* const GlyphBang[] = {".kk.", ".kk.", ".kk.", ".kk.", ".kk.",
                                 ".kk.", "....", ".kk.", ".kk."};
const char* const GlyphQuestion[] = {".kkk.", "kk.kk", "...kk", "..kk.", ".kk..",
                                     ".kk..", ".....", ".kk..", ".kk.."};
const char* const GlyphInfo[] = {".ww.", ".ww.", "....", "www.", ".ww.",
                                 ".ww.", ".ww.", ".ww.", "wwww"};

// Each glyph cell becomes a 2 x 2 block, and a glyph row ends at its NUL, so widths may differ.
// Nothing is clipped here; the caller must choose a place that fits. GlyphBang at left 12, top 10
// fills columns 12 to 19 and rows 10 to 27 of the 32.
void DrawGlyph(std::vector<std::string>& rows, const char* const* glyph, int glyphRows, int left,
               int top, char color) {
    for (int gy = 0; gy < glyphRows; ++gy)
        for (int gx = 0; glyph[gy][gx]; ++gx)
            if (glyph[gy][gx] != '.')
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        rows[static_cast<size_t>(top + gy * 2 + dy)]
                            [static_cast<size_t>(left + gx * 2 + dx)] = color;
}

std::vector<std::string> Shape(int which) {
    const int n = 32;
    std::vector<std::string> rows(n, std::string(n, '.'));
    auto set = [&](int x, int y, char c) {
        if (x >= 0 && x < n && y >= 0 && y < n)
            rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = c;
    };
    if (which == 0) { // application: a small window
        for (int y = 4; y < 28; ++y)
            for (int x = 3; x < 29; ++x)
                set(x, y, (y == 4 || y == 27 || x == 3 || x == 28) ? 'k' : y < 9 ? 'b' : 'w');
        return rows;
    }
    if (which == 3) { // exclamation: a yellow triangle with a black edge
        for (int y = 2; y < 30; ++y) {
            // The half width grows from 0 at row 2 to 14.5 at row 29. The axis lies between
            // columns 15 and 16, so d is at least 0.5: row 2 stays empty and row 3 (half about
            // 0.54) gets two pixels.
            double half = (y - 2) * 14.5 / 27.0;
            for (int x = 0; x < n; ++x) {
                double d = std::fabs(x - 15.5);
                if (d <= half) set(x, y, (d > half - 1.5 || y >= 28) ? 'k' : 'y');
            }
        }
        DrawGlyph(rows, GlyphBang, 9, 12, 10, 'k');
        return rows;
    }
    // hand, question, asterisk: a disc
    char fill = which == 1 ? 'r' : which == 2 ? 'w' : 'b';
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Measured from the centre between the middle pixels, which keeps the disc symmetric.
            // It reaches from column 2 to 29: column 1 is already about 14.51 away.
            double d = std::hypot(x - 15.5, y - 15.5);
            if (d <= 14.5) set(x, y, d > 13.2 ? 'k' : fill);
        }
    if (which == 1) { // a white cross
        // Two mirrored diagonals, three pixels wide: row 9 paints columns 8 to 10 and 21 to 23.
        for (int i = 9; i < 23; ++i)
            for (int t = -1; t <= 1; ++t) {
                set(i + t, i, 'w');
                set(31 - i + t, i, 'w');
            }
    } else if (which == 2) {
        DrawGlyph(rows, GlyphQuestion, 9, 11, 7, 'b');
    } else {
        DrawGlyph(rows, GlyphInfo, 9, 12, 7, 'w');
    }
    return rows;
}

// Takes an index from 0 to 4, which the callers check. The icon is built on first use and keeps
// its address, which IconHandle needs to recognise it.
const IconTemplate* StockIconTemplate(int which) {
    static StockIcon icons[5];
    StockIcon& s = icons[which];
    if (s.rows.empty()) {
        s.text = Shape(which);
        for (const std::string& row : s.text)
            s.rows.push_back(row.c_str());
        s.icon = IconTemplate{32, 32, s.rows.data(), StockPalette, std::size(StockPalette)};
    }
    return &s.icon;
}

// One template has one handle: a repeated LoadIcon finds the earlier handle here instead of
// allocating another. Templates are told apart by address, not by content.
HICON IconHandle(const IconTemplate* icon) {
    Registry& r = TheRegistry();
    for (const auto& [handle, t] : r.icons)
        if (t == icon) return handle;
    static bool cleanupSet = false;
    if (!cleanupSet) {
        // The core's handles go with its shutdown; so do ours.
        cleanupSet = true;
        // Without the clearing, the search above would hand out dead handles after a restart.
        // Resetting the flag lets the first new handle of the next run register the hook again.
        win::AtShutdown([] {
            TheRegistry().icons.clear();
            cleanupSet = false;
        });
    }
    HICON handle = win::AllocHandle(win::Kind::Icon, const_cast<IconTemplate*>(icon));
    // A failed allocation is not recorded, so a later call tries again.
    if (handle) r.icons[handle] = icon;
    return handle;
}

} // namespace

void RegisterMenu(LPCSTR name, const MenuItemTemplate* items, size_t count) {
    TheRegistry().menus[Key(name)] = MenuTemplateRef{items, count};
}

void RegisterAccelerators(LPCSTR name, const AccelTemplate* entries, size_t count) {
    TheRegistry().accels[Key(name)] = AccelTemplateRef{entries, count};
}

void RegisterDialog(LPCSTR name, const DialogTemplate* dialog) {
    TheRegistry().dialogs[Key(name)] = dialog;
}

void RegisterStrings(const StringTemplate* strings, size_t count) {
    for (size_t i = 0; i < count; ++i)
        TheRegistry().strings[strings[i].id] = strings[i].text;
}

// Null is ignored, so every entry of iconNames can be passed to IconHandle as it is.
void RegisterIcon(LPCSTR name, const IconTemplate* icon) {
    if (icon) TheRegistry().iconNames[Key(name)] = icon;
}

const DialogTemplate* FindDialogTemplate(LPCSTR name) {
    auto& dialogs = TheRegistry().dialogs;
    auto it = dialogs.find(Key(name));
    return it == dialogs.end() ? nullptr : it->second;
}

MenuTemplateRef FindMenuTemplate(LPCSTR name) {
    auto& menus = TheRegistry().menus;
    auto it = menus.find(Key(name));
    return it == menus.end() ? MenuTemplateRef{} : it->second;
}

AccelTemplateRef FindAccelTemplate(LPCSTR name) {
    auto& accels = TheRegistry().accels;
    auto it = accels.find(Key(name));
    return it == accels.end() ? AccelTemplateRef{} : it->second;
}

// Knows just the handles that IconHandle gave out since the last shutdown.
const IconTemplate* FindIconTemplate(HICON icon) {
    auto& icons = TheRegistry().icons;
    auto it = icons.find(icon);
    return it == icons.end() ? nullptr : it->second;
}

// Texts and null count as 0 and fall outside the range. 32515 gives shape 3, the triangle.
const IconTemplate* StandardIconTemplate(LPCSTR name) {
    unsigned id =
        IS_INTRESOURCE(name) ? static_cast<unsigned>(reinterpret_cast<uintptr_t>(name)) : 0;
    return id >= 32512 && id <= 32516 ? StockIconTemplate(static_cast<int>(id - 32512)) : nullptr;
}

int LoadString(HINSTANCE /*instance*/, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // Emptied before the lookup, so a missing string leaves a valid empty text.
    buffer[0] = 0;
    auto& strings = TheRegistry().strings;
    auto it = strings.find(id);
    if (it == strings.end() || !it->second) return 0;
    // Cut to leave room for the NUL: "Hello" into a buffer of 5 gives "Hell" and the answer 4.
    size_t n = std::min(std::strlen(it->second), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, it->second, n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    if (!name) return 0;
    if (IS_INTRESOURCE(name)) {
        unsigned id = static_cast<unsigned>(reinterpret_cast<uintptr_t>(name));
        // With an instance, an icon the program registered under the same number wins over the
        // standard one; without an instance the standard one is always taken.
        if (id >= 32512 && id <= 32516 && (!instance || !TheRegistry().iconNames.count(Key(name))))
            return IconHandle(StockIconTemplate(static_cast<int>(id - 32512)));
    }
    auto& names = TheRegistry().iconNames;
    auto it = names.find(Key(name));
    return it == names.end() ? 0 : IconHandle(it->second);
}

std::vector<uint32_t> IconPixels(const IconTemplate& t) {
    if (t.width <= 0 || t.height <= 0) return {};
    std::vector<uint32_t> pixels(static_cast<size_t>(t.width) * static_cast<size_t>(t.height), 0);
    for (int row = 0; row < t.height; ++row) {
        const char* line = t.rows[row];
        // A row shorter than the width ends at its NUL, and the rest of it stays clear.
        for (int col = 0; col < t.width && line[col]; ++col)
            for (size_t k = 0; k < t.paletteCount; ++k)
                if (t.palette[k].key == line[col]) {
                    // COLORREF keeps red in its low byte, the pixel keeps blue there, so the
                    // channels are put together anew: RGB(255, 255, 0) becomes 0xFFFFFF00.
                    COLORREF c = t.palette[k].color;
                    pixels[static_cast<size_t>(row * t.width + col)] =
                        0xFF000000u | (uint32_t(GetRValue(c)) << 16) |
                        (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
                    break;
                }
    }
    return pixels;
}

std::vector<uint32_t> IconPixels(const IconTemplate& t, int size) {
    std::vector<uint32_t> art = IconPixels(t);
    if (art.empty() || size <= 0) return {};
    int side = std::max(t.width, t.height);
    // At least one of the two factors is 1. The divisor is rounded up so that the result fits: 32
    // into 20 gives down 2, a 16 pixel icon with a margin of 2. 32 into 48 stays at 32 with a
    // margin of 8.
    int up = side <= size ? size / side : 1;
    int down = side <= size ? 1 : (side + size - 1) / size;
    int w = t.width * up / down, h = t.height * up / down;
    int left = (size - w) / 2, top = (size - h) / 2;
    std::vector<uint32_t> out(static_cast<size_t>(size) * size, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Shrinking samples near the middle of each block: with down 3, x = 2 reads column 7
            // of the block 6 to 8.
            int sx = x * down / up + (down - 1) / 2, sy = y * down / up + (down - 1) / 2;
            out[static_cast<size_t>((top + y) * size + left + x)] =
                art[static_cast<size_t>(sy * t.width + sx)];
        }
    return out;
}

// Draws at the template's own size, without scaling; an unknown handle answers FALSE.
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
    const IconTemplate* t = FindIconTemplate(icon);
    if (!t || !hdc || t->width <= 0 || t->height <= 0) return FALSE;
    std::vector<uint32_t> pixels = IconPixels(*t);
    win::BlitRgba(hdc, x, y, t->width, t->height, pixels.data(), t->width);
    return TRUE;
}

// GDI: device contexts over a top-level window's surface (clipped to the window's visible
// region), stock and created brushes and pens, the system font (TextOut, DrawText with its
// DT_ flags and "&" mnemonics, extents and metrics), rectangles, lines, pixels, clipping,
// RGBA images, and the rectangle helpers.
//
// Sections: device contexts | objects | pixels and shapes | text | rectangles
#include "core.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace win {
namespace {

// Stock objects have no table entry: their handle is this base plus the stock index, 0x40 to 0x50.
// That lies below 0x100, where created handles begin, so code can tell the two apart by value
// alone.
constexpr uint16_t kStockBase = 0x40;
constexpr int kStockCount = 17;

// Asks both the handle table and the map of contexts, so a stale handle or one of another kind
// gives null. The map owns the context; the pointer is good only until FreeDc.
Dc* GetDc(HDC hdc) {
    Core* c = CoreIfStarted();
    if (!c || !LookupHandle(hdc, Kind::Dc)) return nullptr;
    auto it = c->dcs.find(hdc);
    return it == c->dcs.end() ? nullptr : it->second.get();
}

// Finds created objects. Stock handles and system colour brushes are encoded in the number itself,
// so BrushColor, PenColor and SelectObject decode those ranges before they come here.
GdiObject* GetObj(uint16_t h) {
    Core* c = CoreIfStarted();
    if (!c) return nullptr;
    auto it = c->objects.find(h);
    if (it == c->objects.end()) return nullptr;
    if (h >= 0x100 && !LookupHandle(h, it->second->kind)) return nullptr;
    return it->second.get();
}

// Null for a context without a window, such as the screen's, or one whose surface has no pixels.
// Callers test this before they use SurfaceWidth, which follows the same pointers unchecked.
uint32_t* Pixels(Dc* dc) {
    if (!dc->top || !dc->top->top || dc->top->top->pixels.empty()) return nullptr;
    return dc->top->top->pixels.data();
}

int SurfaceWidth(Dc* dc) {
    return dc->top->top->width;
}

void MarkDirty(Dc* dc) {
    if (dc->top && dc->top->top) dc->top->top->dirty = true;
}

// Calls fn with each non-empty piece of surfaceRect that the clip leaves visible, in surface
// coordinates. The drawing code does no bounds check of its own after this, so the clip must lie
// within the surface. Callers that invert pixels also need clip rectangles that do not overlap, or
// a shared pixel would flip back.
template <class F>
void ForEachClipped(Dc* dc, const RECT& surfaceRect, F fn) {
    for (const RECT& clip : dc->clip.rects) {
        RECT r = Intersect(clip, surfaceRect);
        if (!EmptyRect(r)) fn(r);
    }
}

// Left and top edges are inside, right and bottom are not, which matches the loops over clipped
// rectangles.
bool InClip(Dc* dc, int x, int y) {
    for (const RECT& r : dc->clip.rects) {
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    }
    return false;
}

void PutPixel(Dc* dc, int sx, int sy, uint32_t rgb) {
    uint32_t* px = Pixels(dc);
    if (px && InClip(dc, sx, sy)) {
        px[static_cast<size_t>(sy) * SurfaceWidth(dc) + sx] = rgb;
        MarkDirty(dc);
    }
}

// Mixes fg over bg with weight a out of 255, one channel at a time. The 127 rounds to the nearest
// value: fg 100 over 0 with a = 129 gives (12900 + 127) / 255 = 51, where plain division would
// give 50. The top byte of the result is zero.
uint32_t Blend(uint32_t bg, uint32_t fg, unsigned a) {
    unsigned r = (((fg >> 16) & 0xFF) * a + ((bg >> 16) & 0xFF) * (255 - a) + 127) / 255;
    unsigned g = (((fg >> 8) & 0xFF) * a + ((bg >> 8) & 0xFF) * (255 - a) + 127) / 255;
    unsigned b = ((fg & 0xFF) * a + (bg & 0xFF) * (255 - a) + 127) / 255;
    return (r << 16) | (g << 8) | b;
}

COLORREF FromRgb(uint32_t rgb) {
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Resolves a pen handle when something is drawn, not when it is selected. All three outputs are
// set on every path, so callers need test only isNull.
COLORREF PenColor(HPEN pen, bool* isNull, int* style, int* width) {
    *isNull = false;
    *style = PS_SOLID;
    *width = 1;
    if (pen >= kStockBase && pen < kStockBase + kStockCount) {
        switch (pen - kStockBase) {
        case WHITE_PEN: return RGB(255, 255, 255);
        case BLACK_PEN: return RGB(0, 0, 0);
        case NULL_PEN: *isNull = true; return 0;
        default: break;
        }
    }
    // A pen deleted while still selected is not found here and counts as a null pen: lines drawn
    // with it leave no pixels.
    GdiObject* o = GetObj(pen);
    if (!o || o->kind != Kind::Pen) {
        *isNull = true;
        return 0;
    }
    *style = o->style;
    *width = std::max(1, o->width);
    if (o->style == PS_NULL) *isNull = true;
    return o->color;
}

// Draws one line of text (no control characters are interpreted) at logical x, y; answers its
// width. underline: index of the character to underline, or -1.
int DrawTextLine(Dc* dc, int x, int y, const char* text, int count, int underline, int tabWidth) {
    const FontInfo& f = C().font;
    int width = 0;
    // One entry more than there are characters: xs[i] is where character i starts and xs[i + 1]
    // where it ends, which the underline needs even for the last character.
    std::vector<int> xs(static_cast<size_t>(count) + 1);
    for (int i = 0; i < count; ++i) {
        xs[i] = width;
        unsigned char ch = static_cast<unsigned char>(text[i]);
        // A tab moves to the next stop, and from a stop to the one after it: with stops every 64
        // pixels, 70 goes to 128 and 64 also goes to 128. With tabWidth 0 the tab is measured as
        // an ordinary glyph.
        if (ch == '\t' && tabWidth > 0) {
            width = (width / tabWidth + 1) * tabWidth;
        } else {
            width += backend::GetGlyph(ch).advance;
        }
    }
    xs[count] = width;
    uint32_t* px = Pixels(dc);
    // Without a surface nothing is drawn, but the width is still right for the caller.
    if (!px) return width;
    int sx = x + dc->origin.x, sy = y + dc->origin.y;
    // The background has to be laid down before the glyphs, because their soft edges are blended
    // with whatever the surface already holds.
    if (dc->bkMode == OPAQUE) {
        FillSurfaceRect(dc, {sx, sy, sx + width, sy + f.height}, ToRgb(dc->bkColor));
    }
    uint32_t fg = ToRgb(dc->textColor);
    int sw = SurfaceWidth(dc);
    // Every glyph lies within the line's height (the font's metrics are its glyphs' extent);
    // sideways a glyph may reach past its advance, by its bearings.
    RECT textBox{sx - f.maxCharWidth, sy, sx + width + f.maxCharWidth, sy + f.height};
    for (const RECT& clip : dc->clip.rects) {
        RECT r = Intersect(clip, textBox);
        if (EmptyRect(r)) continue;
        for (int i = 0; i < count; ++i) {
            unsigned char ch = static_cast<unsigned char>(text[i]);
            const backend::Glyph& g = backend::GetGlyph(ch);
            if (!g.mask) continue;
            int gx = sx + xs[i] + g.left, gy = sy + g.top;
            // Starts at the first glyph row inside the clip: with r.top = 20 and gy = 17, rows 0
            // to 2 are skipped. The column loop below does the same with r.left, so no index falls
            // outside the clip rectangle.
            for (int yy = std::max(0, r.top - gy); yy < g.height && gy + yy < r.bottom; ++yy) {
                const uint8_t* row = g.mask + static_cast<size_t>(yy) * g.width;
                uint32_t* out = px + static_cast<size_t>(gy + yy) * sw;
                for (int xx = std::max(0, r.left - gx); xx < g.width && gx + xx < r.right; ++xx) {
                    unsigned a = row[xx];
                    if (!a) continue;
                    uint32_t& p = out[gx + xx];
                    p = a == 255 ? fg : Blend(p, fg, a);
                }
            }
        }
    }
    // The line is one pixel high and as wide as the character's advance. It goes through
    // FillSurfaceRect so that it is clipped like the glyphs.
    if (underline >= 0 && underline < count) {
        int uy = sy + f.ascent + 1;
        FillSurfaceRect(dc, {sx + xs[underline], uy, sx + xs[underline + 1], uy + 1}, fg);
    }
    MarkDirty(dc);
    return width;
}

// Text of one line with the "&" prefixes taken out; the index of the underlined character.
std::string StripPrefix(const char* text, int count, bool noPrefix, int* underline) {
    std::string out;
    *underline = -1;
    for (int i = 0; i < count; ++i) {
        char ch = text[i];
        if (!noPrefix && ch == '&') {
            // A doubled mark stands for one real "&", and the extra step of i keeps its second
            // half from being read as a new mark.
            if (i + 1 < count && text[i + 1] == '&') {
                out.push_back('&');
                ++i;
            } else if (i + 1 < count) {
                // The character to underline is not copied yet, so the present length of out is
                // the index it will get: "A&&B &C" becomes "A&B C" with underline 4. Later marks
                // are removed too, but the first one keeps the underline.
                if (*underline < 0) *underline = static_cast<int>(out.size());
            }
            // A single "&" at the very end has nothing to mark and is simply dropped.
            continue;
        }
        out.push_back(ch);
    }
    return out;
}

// Must follow the same tab rule as DrawTextLine, since DrawText wraps and aligns by this width and
// then draws with the other.
int MeasureLine(const std::string& s, int tabWidth) {
    int width = 0;
    for (unsigned char ch : s) {
        if (ch == '\t' && tabWidth > 0) {
            width = (width / tabWidth + 1) * tabWidth;
        } else {
            width += backend::GetGlyph(ch).advance;
        }
    }
    return width;
}

// A context of GetDC or GetWindowDC over the area of hwnd, or of the screen for no window or the
// desktop; 0 for a handle that is no window.
HDC GetCommonDc(HWND hwnd, DcArea area) {
    if (!EnsureStarted()) return 0;
    // A screen context has no surface and an empty clip, so drawing on it changes no pixels, while
    // text can still be measured with it.
    if (!hwnd || hwnd == C().desktop) return CreateDcFor(nullptr, area, DcUse::Get);
    Wnd* w = GetWnd(hwnd);
    return w ? CreateDcFor(w, area, DcUse::Get) : 0;
}

// Gives a new pen or brush its handle and keeps it until DeleteObject; 0 where no handle is left.
HGDIOBJ KeepObject(std::unique_ptr<GdiObject> object) {
    // The handle table gets the bare pointer first and the map takes ownership after. Moving the
    // unique_ptr does not move the object, so the table's pointer stays good. If no handle is
    // left, the object is freed on return.
    HGDIOBJ h = AllocHandle(object->kind, object.get());
    if (h) C().objects[h] = std::move(object);
    return h;
}

// Sets one of the context's colours (the RGB part of `color`); the colour it had, or
// CLR_INVALID for a handle that is no context.
COLORREF SwapColor(HDC hdc, COLORREF Dc::*which, COLORREF color) {
    Dc* dc = GetDc(hdc);
    if (!dc) return CLR_INVALID;
    COLORREF old = dc->*which;
    dc->*which = color & 0xFFFFFF;
    return old;
}

} // namespace

// A COLORREF has red in its lowest byte, the surface has blue there: RGB(255, 0, 0), which is
// 0x0000FF, becomes 0xFF0000. Values for FillSurfaceRect and PutPixel must have passed through
// here.
uint32_t ToRgb(COLORREF c) {
    return (static_cast<uint32_t>(GetRValue(c)) << 16) |
           (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

// Decodes three kinds of handle by range: a system colour index plus one, a stock brush, or a
// created brush. Anything else, including 0 and a deleted brush, reports isNull, and the shapes
// then fill nothing.
COLORREF BrushColor(HBRUSH brush, bool* isNull) {
    *isNull = false;
    if (brush >= 1 && brush <= COLOR_BTNHIGHLIGHT + 1) return GetSysColor(brush - 1);
    if (brush >= kStockBase && brush < kStockBase + kStockCount) {
        switch (brush - kStockBase) {
        case WHITE_BRUSH: return RGB(255, 255, 255);
        case LTGRAY_BRUSH: return RGB(192, 192, 192);
        case GRAY_BRUSH: return RGB(128, 128, 128);
        case DKGRAY_BRUSH: return RGB(64, 64, 64);
        case BLACK_BRUSH: return RGB(0, 0, 0);
        // NULL_BRUSH ends up here, and so do stock pens and fonts passed as a brush.
        default: *isNull = true; return 0;
        }
    }
    GdiObject* o = GetObj(brush);
    if (!o || o->kind != Kind::Brush) {
        *isNull = true;
        return 0;
    }
    return o->color;
}

void InitGdi() {}

// Builds a context with the default objects and colours. The clip is the visible region at this
// moment and is not worked out again later, so a context kept while windows move would draw by the
// old layout. FreeDc has to end its life.
HDC CreateDcFor(Wnd* w, DcArea area, DcUse use) {
    const bool client = area == DcArea::Client;
    Core& c = C();
    auto dc = std::make_unique<Dc>();
    dc->brush = kStockBase + WHITE_BRUSH;
    dc->pen = kStockBase + BLACK_PEN;
    dc->font = kStockBase + SYSTEM_FONT;
    dc->textColor = GetSysColor(COLOR_WINDOWTEXT);
    dc->bkColor = GetSysColor(COLOR_WINDOW);
    dc->paint = use == DcUse::Paint;
    if (w && w->hwnd != c.desktop) {
        dc->hwnd = w->hwnd;
        dc->top = TopLevelOf(w);
        RECT r = client ? ClientRectInSurface(w) : WindowRectInSurface(w);
        // Logical coordinates are turned into surface coordinates by adding this origin: with the
        // area's corner at (4, 22), a pixel at (10, 5) lands on (14, 27).
        dc->origin = {r.left, r.top};
        dc->clip = VisibleRegion(w, client);
    }
    HDC h = AllocHandle(Kind::Dc, dc.get());
    if (!h) return 0;
    dc->hdc = h;
    c.dcs[h] = std::move(dc);
    return h;
}

void FreeDc(HDC hdc) {
    Core& c = C();
    auto it = c.dcs.find(hdc);
    if (it == c.dcs.end()) return;
    // Has to come before the erase, which destroys the context that leads to the window's surface.
    MarkDirty(it->second.get());
    c.dcs.erase(it);
    FreeHandle(hdc);
}

// Takes surface coordinates and a surface colour, so callers add the origin and convert with ToRgb
// first. Pixels are overwritten, not blended, so areas may be filled twice without harm, as the
// corners of frames are.
void FillSurfaceRect(Dc* dc, const RECT& surfaceRect, uint32_t rgb) {
    uint32_t* px = Pixels(dc);
    if (!px) return;
    int sw = SurfaceWidth(dc);
    ForEachClipped(dc, surfaceRect, [&](const RECT& r) {
        for (int y = r.top; y < r.bottom; ++y) {
            std::fill(px + static_cast<size_t>(y) * sw + r.left,
                      px + static_cast<size_t>(y) * sw + r.right, rgb);
        }
    });
    MarkDirty(dc);
}

// A negative count means up to the terminator. Tabs and "&" count as ordinary glyphs here, unlike
// in DrawText.
int TextWidth(const char* text, int count) {
    if (!text) return 0;
    if (count < 0) count = static_cast<int>(std::strlen(text));
    int width = 0;
    for (int i = 0; i < count; ++i)
        width += backend::GetGlyph(static_cast<unsigned char>(text[i])).advance;
    return width;
}

// Each source word has alpha in the top byte and red, green and blue below it, not multiplied by
// alpha, since Blend does that. The pitch counts pixels, not bytes.
void BlitRgba(HDC hdc, int x, int y, int width, int height, const uint32_t* pixels, int pitch) {
    Dc* dc = GetDc(hdc);
    if (!dc || !pixels) return;
    uint32_t* px = Pixels(dc);
    if (!px) return;
    int sw = SurfaceWidth(dc);
    RECT box{x + dc->origin.x, y + dc->origin.y, x + dc->origin.x + width,
             y + dc->origin.y + height};
    ForEachClipped(dc, box, [&](const RECT& r) {
        for (int sy = r.top; sy < r.bottom; ++sy) {
            // Source positions are taken from the unclipped box, so a clipped image is cut and not
            // shifted: with box.left = 50 and a clip starting at 53, the first word read is
            // src[3].
            const uint32_t* src = pixels + static_cast<size_t>(sy - box.top) * pitch;
            uint32_t* out = px + static_cast<size_t>(sy) * sw;
            for (int sx = r.left; sx < r.right; ++sx) {
                uint32_t s = src[sx - box.left];
                unsigned a = s >> 24;
                if (a == 255)
                    out[sx] = s & 0xFFFFFF;
                else if (a)
                    out[sx] = Blend(out[sx], s & 0xFFFFFF, a);
            }
        }
    });
    MarkDirty(dc);
}

} // namespace win

using namespace win;

// ------------------------------------------------------------------ device contexts

HDC GetDC(HWND hwnd) {
    return GetCommonDc(hwnd, DcArea::Client);
}

HDC GetWindowDC(HWND hwnd) {
    return GetCommonDc(hwnd, DcArea::Window);
}

// A context made for painting is refused and stays alive. The window handle plays no part in the
// check.
int ReleaseDC(HWND /*hwnd*/, HDC hdc) {
    Dc* dc = GetDc(hdc);
    if (!dc || dc->paint) return 0;
    FreeDc(hdc);
    return 1;
}

// ------------------------------------------------------------------ objects

HGDIOBJ GetStockObject(int index) {
    if (index < 0 || index >= kStockCount || index == 9 || index == 15) return 0;
    // Nothing is allocated: index 0 gives 0x40 and index 16 gives 0x50.
    return static_cast<HGDIOBJ>(kStockBase + index);
}

// The kind of the object decides which slot it replaces, and the handle it displaced is returned
// so that the caller can put it back. The context stores only the number and takes no ownership. A
// chosen font is merely remembered: text is drawn and measured with the core's one font.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    Dc* dc = GetDc(hdc);
    if (!dc) return 0;
    HGDIOBJ old = 0;
    auto kindOf = [](HGDIOBJ o) -> Kind {
        if (o >= 1 && o <= COLOR_BTNHIGHLIGHT + 1) return Kind::Brush;
        if (o >= kStockBase && o < kStockBase + kStockCount) {
            int i = o - kStockBase;
            // Relies on the order of the stock indices: brushes first, then pens, then fonts.
            if (i <= NULL_BRUSH) return Kind::Brush;
            if (i <= NULL_PEN) return Kind::Pen;
            return Kind::Font;
        }
        GdiObject* g = GetObj(o);
        return g ? g->kind : Kind::Free;
    };
    switch (kindOf(object)) {
    case Kind::Brush:
        old = dc->brush;
        dc->brush = object;
        break;
    case Kind::Pen:
        old = dc->pen;
        dc->pen = object;
        break;
    case Kind::Font:
        old = dc->font;
        dc->font = object;
        break;
    default: return 0;
    }
    return old;
}

// Does not look whether a context still has the object selected. Such a context keeps a number
// that no longer resolves, and then draws as with a null pen or brush.
BOOL DeleteObject(HGDIOBJ object) {
    Core* c = CoreIfStarted();
    if (!c) return FALSE;
    if (object < 0x100) return object ? TRUE : FALSE; // stock objects stay
    auto it = c->objects.find(object);
    if (it == c->objects.end()) return FALSE;
    c->objects.erase(it);
    FreeHandle(object);
    return TRUE;
}

HBRUSH CreateSolidBrush(COLORREF color) {
    if (!EnsureStarted()) return 0;
    auto o = std::make_unique<GdiObject>();
    o->kind = Kind::Brush;
    o->color = color & 0xFFFFFF;
    return KeepObject(std::move(o));
}

HBRUSH GetSysColorBrush(int index) {
    if (index < 0 || index > COLOR_BTNHIGHLIGHT) return 0;
    // The one is added because handle 0 means failure. The colour is looked up when the brush is
    // used, so the brush follows later changes of the system colours.
    return static_cast<HBRUSH>(index + 1);
}

HPEN CreatePen(int style, int width, COLORREF color) {
    if (!EnsureStarted()) return 0;
    auto o = std::make_unique<GdiObject>();
    o->kind = Kind::Pen;
    o->style = style;
    // A width of 0 or less becomes one pixel.
    o->width = std::max(1, width);
    o->color = color & 0xFFFFFF;
    return KeepObject(std::move(o));
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
    return SwapColor(hdc, &Dc::textColor, color);
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
    return SwapColor(hdc, &Dc::bkColor, color);
}

int SetBkMode(HDC hdc, int mode) {
    Dc* dc = GetDc(hdc);
    // The old mode is the normal answer, so 0 marks a bad handle or an unknown mode, and the
    // context is left as it was.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int old = dc->bkMode;
    dc->bkMode = mode;
    return old;
}

// ------------------------------------------------------------------ pixels and shapes

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    Dc* dc = GetDc(hdc);
    if (!dc || !rect) return 0;
    bool isNull;
    COLORREF color = BrushColor(brush, &isNull);
    if (isNull) return 0;
    // The right and bottom edges are not filled. The answer is 1 even when the clip hides the
    // whole rectangle.
    FillSurfaceRect(dc, Offset(*rect, dc->origin.x, dc->origin.y), ToRgb(color));
    return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    Dc* dc = GetDc(hdc);
    if (!dc || !rect || EmptyRect(*rect)) return 0;
    bool isNull;
    COLORREF color = BrushColor(brush, &isNull);
    if (isNull) return 0;
    RECT r = Offset(*rect, dc->origin.x, dc->origin.y);
    uint32_t rgb = ToRgb(color);
    // All four edges lie inside the rectangle and are one pixel thick.
    FillSurfaceRect(dc, {r.left, r.top, r.right, r.top + 1}, rgb);
    FillSurfaceRect(dc, {r.left, r.bottom - 1, r.right, r.bottom}, rgb);
    FillSurfaceRect(dc, {r.left, r.top, r.left + 1, r.bottom}, rgb);
    FillSurfaceRect(dc, {r.right - 1, r.top, r.right, r.bottom}, rgb);
    return 1;
}

// Flips the colour bits, so a second call with the same rectangle and clip restores the picture:
// 0x0000FF becomes 0xFFFF00 and then 0x0000FF again.
void InvertRect(HDC hdc, const RECT* rect) {
    Dc* dc = GetDc(hdc);
    if (!dc || !rect) return;
    uint32_t* px = Pixels(dc);
    if (!px) return;
    int sw = SurfaceWidth(dc);
    ForEachClipped(dc, Offset(*rect, dc->origin.x, dc->origin.y), [&](const RECT& r) {
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x)
                px[static_cast<size_t>(y) * sw + x] ^= 0xFFFFFF;
        }
    });
    MarkDirty(dc);
}

void DrawFocusRect(HDC hdc, const RECT* rect) {
    Dc* dc = GetDc(hdc);
    if (!dc || !rect || EmptyRect(*rect)) return;
    uint32_t* px = Pixels(dc);
    if (!px) return;
    int sw = SurfaceWidth(dc);
    RECT r = Offset(*rect, dc->origin.x, dc->origin.y);
    auto dot = [&](int x, int y) {
        if (InClip(dc, x, y)) px[static_cast<size_t>(y) * sw + x] ^= 0xFFFFFF;
    };
    // Every other pixel of the outline, so that drawing it twice takes it away again.
    for (int x = r.left; x < r.right; ++x) {
        if ((x + r.top) % 2 == 0) dot(x, r.top);
        // The test for a second row keeps a rectangle one pixel high from having the same dots
        // flipped twice, which would leave nothing visible. The vertical edges guard a width of
        // one in the same way.
        if (r.bottom - 1 > r.top && (x + r.bottom - 1) % 2 == 0) dot(x, r.bottom - 1);
    }
    // The corners belong to the horizontal edges, so the first and last rows are left out here;
    // otherwise their dots would be flipped back.
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        if ((r.left + y) % 2 == 0) dot(r.left, y);
        if (r.right - 1 > r.left && (r.right - 1 + y) % 2 == 0) dot(r.right - 1, y);
    }
    MarkDirty(dc);
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    Dc* dc = GetDc(hdc);
    if (!dc) return FALSE;
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    bool nullPen, nullBrush;
    int style, width;
    COLORREF pen = PenColor(dc->pen, &nullPen, &style, &width);
    COLORREF brush = BrushColor(dc->brush, &nullBrush);
    RECT r = Offset({left, top, right, bottom}, dc->origin.x, dc->origin.y);
    // The brush fills only what the outline leaves free: a 10 by 10 rectangle with a pen 2 wide
    // gets a 6 by 6 interior. Without a pen the brush covers it all.
    int inset = nullPen ? 0 : width;
    if (!nullBrush) {
        FillSurfaceRect(dc, {r.left + inset, r.top + inset, r.right - inset, r.bottom - inset},
                        ToRgb(brush));
    }
    if (!nullPen) {
        uint32_t rgb = ToRgb(pen);
        FillSurfaceRect(dc, {r.left, r.top, r.right, r.top + width}, rgb);
        FillSurfaceRect(dc, {r.left, r.bottom - width, r.right, r.bottom}, rgb);
        FillSurfaceRect(dc, {r.left, r.top, r.left + width, r.bottom}, rgb);
        FillSurfaceRect(dc, {r.right - width, r.top, r.right, r.bottom}, rgb);
    }
    return TRUE;
}

DWORD MoveTo(HDC hdc, int x, int y) {
    Dc* dc = GetDc(hdc);
    if (!dc) return 0;
    POINT old = dc->pos;
    dc->pos = {x, y};
    // The old position comes back packed, x in the low word and y in the high word: (10, 3) gives
    // 0x0003000A.
    return static_cast<DWORD>(MAKELONG(old.x, old.y));
}

BOOL LineTo(HDC hdc, int x, int y) {
    Dc* dc = GetDc(hdc);
    if (!dc) return FALSE;
    bool nullPen;
    int style, width;
    COLORREF color = PenColor(dc->pen, &nullPen, &style, &width);
    int x0 = dc->pos.x, y0 = dc->pos.y;
    // The position moves before the null pen is looked at, so a chain of LineTo calls goes on from
    // the right point even when nothing is drawn.
    dc->pos = {x, y};
    if (nullPen) return TRUE;
    uint32_t rgb = ToRgb(color);
    // Whole-number line stepping, with dy kept negative so that a single error term serves both
    // axes. From (0, 0) to (3, 1), dx = 3, dy = -1 and err starts at 2; the pixels drawn are (0,
    // 0), (1, 0) and (2, 1).
    int dx = std::abs(x - x0), dy = -std::abs(y - y0);
    int stepX = x0 < x ? 1 : -1, stepY = y0 < y ? 1 : -1;
    int err = dx + dy;
    int n = 0;
    while (x0 != x || y0 != y) { // the end point itself is not drawn
        bool on = style != PS_DOT || (n % 2) == 0;
        if (on) {
            if (width == 1) {
                PutPixel(dc, x0 + dc->origin.x, y0 + dc->origin.y, rgb);
            } else {
                // A thick pen stamps a square at each step. Width 3 covers one pixel either side
                // of the point; width 2 covers the point and the one before it.
                int h = width / 2;
                FillSurfaceRect(dc,
                                {x0 + dc->origin.x - h, y0 + dc->origin.y - h,
                                 x0 + dc->origin.x - h + width, y0 + dc->origin.y - h + width},
                                rgb);
            }
        }
        ++n;
        // Taken once before either branch, since the first changes err and the second must still
        // judge by the old value. Both may run, which makes a diagonal step.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += stepX;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += stepY;
        }
    }
    return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    Dc* dc = GetDc(hdc);
    if (!dc || !Pixels(dc)) return CLR_INVALID;
    int sx = x + dc->origin.x, sy = y + dc->origin.y;
    // Tested here as well as in PutPixel, which gives no answer, so that the caller learns the
    // pixel was clipped away.
    if (!InClip(dc, sx, sy)) return CLR_INVALID;
    PutPixel(dc, sx, sy, ToRgb(color));
    return color & 0xFFFFFF;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    Dc* dc = GetDc(hdc);
    if (!dc || !Pixels(dc)) return CLR_INVALID;
    int sx = x + dc->origin.x, sy = y + dc->origin.y;
    if (!InClip(dc, sx, sy)) return CLR_INVALID;
    return FromRgb(Pixels(dc)[static_cast<size_t>(sy) * SurfaceWidth(dc) + sx]);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    Dc* dc = GetDc(hdc);
    if (!dc) return 0;
    // Can only shrink the clip, and the loss lasts as long as the context does. DrawText, which
    // narrows the clip too, saves and restores it for that reason.
    dc->clip.Intersect(Offset({left, top, right, bottom}, dc->origin.x, dc->origin.y));
    if (dc->clip.Empty()) return 1;            // NULLREGION
    return dc->clip.rects.size() == 1 ? 2 : 3; // SIMPLEREGION, COMPLEXREGION
}

// ------------------------------------------------------------------ text

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
    if (!tm || !GetDc(hdc)) return FALSE;
    const FontInfo& f = C().font;
    tm->tmHeight = f.height;
    tm->tmAscent = f.ascent;
    tm->tmDescent = f.descent;
    tm->tmInternalLeading = std::max(0, f.height - 12);
    tm->tmExternalLeading = f.externalLeading;
    tm->tmAveCharWidth = f.aveCharWidth;
    tm->tmMaxCharWidth = f.maxCharWidth;
    return TRUE;
}

DWORD GetTextExtent(HDC hdc, LPCSTR text, int count) {
    if (!GetDc(hdc) || !text) return 0;
    // Width in the low word, height in the high word, so each has 16 bits. The height is that of
    // one line, whatever the text holds.
    return static_cast<DWORD>(MAKELONG(TextWidth(text, count), C().font.height));
}

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
    Dc* dc = GetDc(hdc);
    if (!dc || !text) return FALSE;
    if (count < 0) count = static_cast<int>(std::strlen(text));
    // No underline and no tab stops: "&" and tabs are passed on as ordinary characters.
    DrawTextLine(dc, x, y, text, count, -1, 0);
    return TRUE;
}

// Works in stages: split the text into raw lines, wrap them and strip the prefixes, measure, then
// either report the size or draw. The height of all lines is the answer in both cases, even if the
// clip cuts some of them off.
int DrawText(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format) {
    Dc* dc = GetDc(hdc);
    if (!dc || !text || !rect) return 0;
    if (count < 0) count = static_cast<int>(std::strlen(text));
    const FontInfo& f = C().font;
    int tabWidth = (format & DT_EXPANDTABS) ? 8 * f.aveCharWidth : 0;
    bool noPrefix = (format & DT_NOPREFIX) != 0;
    int boxWidth = rect->right - rect->left;

    // Lines: split at line ends unless single-line; wrap at blanks with DT_WORDBREAK.
    struct Line {
        std::string text;
        int underline;
    };
    std::vector<Line> lines;
    std::vector<std::string> raw;
    if (format & DT_SINGLELINE) {
        std::string s;
        // Line ends are dropped without a blank in their place, so the words on either side join.
        for (int i = 0; i < count; ++i) {
            if (text[i] != '\r' && text[i] != '\n') s.push_back(text[i]);
        }
        raw.push_back(s);
    } else {
        std::string s;
        for (int i = 0; i < count; ++i) {
            if (text[i] == '\r') {
                // A carriage return with its line feed counts as one line end; either of them
                // alone also ends a line.
                if (i + 1 < count && text[i + 1] == '\n') ++i;
                raw.push_back(s);
                s.clear();
            } else if (text[i] == '\n') {
                raw.push_back(s);
                s.clear();
            } else {
                s.push_back(text[i]);
            }
        }
        // Pushed even when empty, so empty text is one line high and text that ends in a line end
        // has an empty last line.
        raw.push_back(s);
    }
    for (const std::string& r : raw) {
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
            Line l;
            l.text = StripPrefix(r.data(), static_cast<int>(r.size()), noPrefix, &l.underline);
            lines.push_back(l);
            continue;
        }
        // Word wrap: the prefix marks are taken out per piece, the width measured without them.
        size_t start = 0;
        while (true) {
            size_t end = start, lastBreak = std::string::npos;
            while (end < r.size()) {
                if (r[end] == ' ') lastBreak = end;
                int ul;
                std::string piece =
                    StripPrefix(r.data() + start, static_cast<int>(end + 1 - start), noPrefix, &ul);
                // The piece is measured afresh from the line's start, because tab stops and prefix
                // marks depend on what precedes. The second test lets at least one character
                // through, so a box narrower than a glyph cannot stop the loop from advancing.
                if (MeasureLine(piece, tabWidth) > boxWidth && end > start) {
                    break;
                }
                ++end;
            }
            size_t cut = end;
            size_t next = end;
            if (end < r.size()) {
                // With room for five equal characters, "one two" overflows at index 5; the last
                // blank is at 3, so the line is "one" and the next starts at 4. If the overflowing
                // character is itself a blank, lastBreak equals end and the other branch cuts
                // right there, keeping the full line.
                if (lastBreak != std::string::npos && lastBreak >= start && lastBreak < end) {
                    cut = lastBreak;
                    next = lastBreak + 1;
                } else {
                    // A word longer than the box: it stays whole, up to the next blank.
                    size_t blank = r.find(' ', end);
                    cut = blank == std::string::npos ? r.size() : blank;
                    next = blank == std::string::npos ? r.size() : blank + 1;
                }
            }
            Line l;
            l.text = StripPrefix(r.data() + start, static_cast<int>(cut - start), noPrefix,
                                 &l.underline);
            lines.push_back(l);
            start = next;
            // Further blanks at the break are swallowed, so the next line does not begin with them
            // and trailing blanks do not produce an extra line.
            while (start < r.size() && r[start] == ' ' && start != cut)
                ++start;
            if (start >= r.size()) break;
        }
    }

    int lineHeight = f.height;
    int total = lineHeight * static_cast<int>(lines.size());
    int widest = 0;
    for (const Line& l : lines)
        widest = std::max(widest, MeasureLine(l.text, tabWidth));
    // Measures only. The left and top edges stay, and right becomes the widest line's end, which
    // may lie beyond the old box when a long word did not fit.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }
    int y = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - lineHeight;
    }
    Region saved = dc->clip;
    if (!(format & DT_NOCLIP)) dc->clip.Intersect(Offset(*rect, dc->origin.x, dc->origin.y));
    for (const Line& l : lines) {
        int w = MeasureLine(l.text, tabWidth);
        int x = rect->left;
        // Text wider than the box gives a negative offset, so it sticks out on both sides: a width
        // of 120 in a box of 100 starts 10 pixels to the left.
        if (format & DT_CENTER)
            x = rect->left + (boxWidth - w) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - w;
        DrawTextLine(dc, x, y, l.text.data(), static_cast<int>(l.text.size()), l.underline,
                     tabWidth);
        y += lineHeight;
    }
    dc->clip = saved;
    return total;
}

// ------------------------------------------------------------------ rectangles

void SetRect(RECT* rect, int left, int top, int right, int bottom) {
    if (rect) *rect = {left, top, right, bottom};
}

void SetRectEmpty(RECT* rect) {
    if (rect) *rect = {0, 0, 0, 0};
}

BOOL IsRectEmpty(const RECT* rect) {
    return !rect || EmptyRect(*rect);
}

void OffsetRect(RECT* rect, int dx, int dy) {
    if (rect) *rect = Offset(*rect, dx, dy);
}

void InflateRect(RECT* rect, int dx, int dy) {
    if (!rect) return;
    // Each side moves, so the width changes by twice dx and the height by twice dy. Negative
    // values shrink the rectangle and may turn it inside out, which is not corrected.
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
}

BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
    if (!out || !a || !b) return FALSE;
    *out = Intersect(*a, *b);
    return !EmptyRect(*out);
}

BOOL UnionRect(RECT* out, const RECT* a, const RECT* b) {
    if (!out || !a || !b) return FALSE;
    *out = Union(*a, *b);
    // An empty result is brought to all zeros, so callers do not see leftover coordinates.
    if (EmptyRect(*out)) *out = {0, 0, 0, 0};
    return !EmptyRect(*out);
}

BOOL PtInRect(const RECT* rect, POINT point) {
    return rect && Contains(*rect, point);
}

void CopyRect(RECT* out, const RECT* in) {
    if (out && in) *out = *in;
}

// The system font over FreeType: one face at one pixel size, hinted as desktops draw it, its
// glyphs rendered once into 8-bit coverage masks and kept with their bearings. The metrics come
// from the glyphs themselves (see backend.h): a face's declared ascent and descent are rounded
// and may leave an underscore or an accent outside the line, the rendered glyphs never do.
#include "backend/backend.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace backend {
namespace {

struct CachedGlyph {
    Glyph glyph;
    std::vector<uint8_t> pixels;
};

struct Font {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FontMetrics metrics;
    std::array<CachedGlyph, 256> glyphs;
};

Font* g_font = nullptr;

bool Printable(int ch) {
    return ch >= 32 && (ch < 127 || ch >= 160);
}

int Ceil26(FT_Pos v) {
    return static_cast<int>((v + 63) >> 6);
}

// Renders ch into its cache entry, the mask's top counted from the baseline for now.
void Render(Font& f, int ch, CachedGlyph* out) {
    // Latin-1 is the first block of Unicode: the byte is the code point.
    if (FT_Load_Char(f.face, static_cast<FT_ULong>(ch), FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL))
        return;
    FT_GlyphSlot slot = f.face->glyph;
    out->glyph.advance = Ceil26(slot->advance.x);
    if (!Printable(ch) || ch == ' ' || ch == 160) return; // no ink
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) return;
    const FT_Bitmap& b = slot->bitmap;
    if (b.pixel_mode != FT_PIXEL_MODE_GRAY || b.width == 0 || b.rows == 0) return;
    out->pixels.resize(static_cast<size_t>(b.width) * b.rows);
    for (unsigned y = 0; y < b.rows; ++y) {
        const unsigned char* row = b.buffer + static_cast<long>(y) * b.pitch;
        std::copy(row, row + b.width, out->pixels.begin() + static_cast<long>(y) * b.width);
    }
    out->glyph.width = static_cast<int>(b.width);
    out->glyph.height = static_cast<int>(b.rows);
    // A glyph that reaches left of its pen position (J, j, Y) would lose that column at the
    // start of every line, where a control's text begins at its edge: it starts at the pen.
    out->glyph.left = std::max(0, slot->bitmap_left);
    out->glyph.top = slot->bitmap_top; // rows above the baseline; made line-relative below
    out->glyph.mask = out->pixels.data();
}

} // namespace

bool OpenFont(const FontFile& file, int size_px) {
    CloseFont();
    auto f = std::make_unique<Font>();
    if (FT_Init_FreeType(&f->library)) return false;
    if (FT_New_Face(f->library, file.path.c_str(), file.index, &f->face) ||
        FT_Set_Pixel_Sizes(f->face, 0, static_cast<FT_UInt>(size_px))) {
        if (f->face) FT_Done_Face(f->face);
        FT_Done_FreeType(f->library);
        return false;
    }
    // Every glyph of the character set is rendered now: the line's extent depends on all of
    // them. The average width is that of the lower-case letters weighted as in running text, as
    // the platform's fonts define it; the widest glyph of the printable range is the maximum.
    int ascent = 0, descent = 0, sum = 0, count = 0, widest = 0;
    for (int ch = 0; ch < 256; ++ch) {
        CachedGlyph& c = f->glyphs[ch];
        Render(*f, ch, &c);
        if (!Printable(ch)) continue;
        widest = std::max(widest, c.glyph.advance);
        if (ch >= 'a' && ch <= 'z') {
            sum += c.glyph.advance;
            ++count;
        }
        if (c.glyph.mask) {
            ascent = std::max(ascent, c.glyph.top);
            descent = std::max(descent, c.glyph.height - c.glyph.top);
        }
    }
    if (ascent + descent == 0) { // a face without a drawable Latin-1 glyph: its own figures
        ascent = Ceil26(f->face->size->metrics.ascender);
        descent = Ceil26(-f->face->size->metrics.descender);
    }
    for (CachedGlyph& c : f->glyphs)
        c.glyph.top = c.glyph.mask ? ascent - c.glyph.top : 0;
    FontMetrics& m = f->metrics;
    m.ascent = ascent;
    m.descent = descent;
    m.height = ascent + descent;
    // Lines never touch: the face's own spacing, but at least one clear row between the
    // deepest descender of a line and the tallest accent of the next (the row where a list box
    // draws its focus rectangle, which would otherwise cross every underscore).
    m.line_skip = std::max(m.height + 1, Ceil26(f->face->size->metrics.height));
    m.average_width = count ? (sum + count / 2) / count : 1;
    m.max_width = widest;
    g_font = f.release();
    return true;
}

void CloseFont() {
    if (!g_font) return;
    FT_Done_Face(g_font->face);
    FT_Done_FreeType(g_font->library);
    delete g_font;
    g_font = nullptr;
}

FontMetrics GetFontMetrics() {
    return g_font ? g_font->metrics : FontMetrics{};
}

const Glyph& GetGlyph(uint8_t ch) {
    static const Glyph kEmpty{};
    return g_font ? g_font->glyphs[ch].glyph : kEmpty;
}

} // namespace backend

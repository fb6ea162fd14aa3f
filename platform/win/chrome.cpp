// The painter of the controls' chrome; see chrome.h.
#include "chrome.h"

#include <algorithm>
#include <vector>

namespace chrome {

namespace {

// Color and Brush both look a role up here, so text and fills of one role agree. The return after
// the switch answers the face colour for a value outside the enumerators.
int SysIndex(Role role) {
    switch (role) {
    case Role::Face: return COLOR_BTNFACE;
    case Role::Highlight: return COLOR_BTNHIGHLIGHT;
    case Role::Shadow: return COLOR_BTNSHADOW;
    case Role::DarkShadow: return COLOR_WINDOWFRAME;
    case Role::Window: return COLOR_WINDOW;
    case Role::WindowText: return COLOR_WINDOWTEXT;
    case Role::ButtonText: return COLOR_BTNTEXT;
    case Role::GrayText: return COLOR_GRAYTEXT;
    case Role::Selection: return COLOR_HIGHLIGHT;
    case Role::SelectionText: return COLOR_HIGHLIGHTTEXT;
    // Reached only through Color or Brush: Fill never asks for this index, because it mixes the
    // track colour itself.
    case Role::Track: return COLOR_SCROLLBAR;
    case Role::Menu: return COLOR_MENU;
    case Role::MenuText: return COLOR_MENUTEXT;
    }
    return COLOR_BTNFACE;
}

// Takes edges, not a width and height; right and bottom are exclusive, as in any RECT. An empty
// span draws nothing, since Fill returns early.
void Span(HDC hdc, int left, int top, int right, int bottom, Role role) {
    RECT r{left, top, right, bottom};
    Fill(hdc, r, role);
}

// Glyphs as rows of role letters: S shadow, K dark shadow, H highlight, F face, W window,
// T window text, G gray text; a blank leaves the pixel alone.
void DrawPattern(HDC hdc, int x, int y, const char* const* rows, int count, bool enabled) {
    for (int r = 0; r < count; ++r) {
        const char* row = rows[r];
        for (int c = 0; row[c];) {
            char k = row[c];
            // Equal neighbours are joined into one fill: "  SSKKKKSS  " is five runs, three of
            // them painted. The scan cannot pass the end of the row, because the closing zero
            // differs from k.
            int run = 1;
            while (row[c + run] == k)
                ++run;
            Role role = Role::Face;
            bool paint = true;
            switch (k) {
            case 'S': role = Role::Shadow; break;
            case 'K': role = Role::DarkShadow; break;
            case 'H': role = Role::Highlight; break;
            case 'F': role = Role::Face; break;
            // A disabled glyph uses the same pattern: its field turns to face and its mark to gray
            // text, so no second set of rows is needed.
            case 'W': role = enabled ? Role::Window : Role::Face; break;
            case 'T': role = enabled ? Role::WindowText : Role::GrayText; break;
            // Blanks are skipped but still counted in c, so the letters after them keep their
            // columns.
            default: paint = false;
            }
            if (paint) Span(hdc, x + c, y + r, x + c + run, y + r + 1, role);
            c += run;
        }
    }
}

} // namespace

COLORREF Color(Role role) {
    return GetSysColor(SysIndex(role));
}
HBRUSH Brush(Role role) {
    return GetSysColorBrush(SysIndex(role));
}

void Fill(HDC hdc, const RECT& rect, Role role) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    if (role == Role::Track) {
        // Lighter than the face, between it and the highlight, as the classic stipple looks.
        COLORREF a = Color(Role::Face), b = Color(Role::Highlight);
        // Each channel is averaged by itself: 192 and 255 give 223. Adding the packed colours
        // would carry from one channel into the next.
        FillColor(hdc, rect,
                  RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2,
                      (GetBValue(a) + GetBValue(b)) / 2));
        return;
    }
    FillRect(hdc, &rect, Brush(role));
}

// The brush belongs to this call and is deleted after use, unlike the shared ones from Brush,
// which must stay alive.
void FillColor(HDC hdc, const RECT& rect, COLORREF color) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(hdc, &rect, brush);
    DeleteObject(brush);
}

void Edge(HDC hdc, RECT* r, Role topLeft, Role bottomRight) {
    // Too small for two opposite edges: nothing is drawn and the rectangle is not shrunk, so
    // nested calls never turn it inside out.
    if (r->right - r->left < 2 || r->bottom - r->top < 2) return;
    // The four strips meet without overlapping. The top one stops a pixel short of the right side
    // and the left one a pixel short of the bottom, so the top right and bottom left corners take
    // the bottomRight role.
    Span(hdc, r->left, r->top, r->right - 1, r->top + 1, topLeft);
    Span(hdc, r->left, r->top + 1, r->left + 1, r->bottom - 1, topLeft);
    Span(hdc, r->left, r->bottom - 1, r->right, r->bottom, bottomRight);
    Span(hdc, r->right - 1, r->top, r->right, r->bottom - 1, bottomRight);
    InflateRect(r, -1, -1);
}

void Frame(HDC hdc, RECT* rect, Role role) {
    Edge(hdc, rect, role, role);
}

void DrawBevel(HDC hdc, RECT* rect, Bevel bevel) {
    // Each case draws the outer ring first; the second Edge works on the rectangle the first has
    // shrunk. Swapping the two calls would swap the rings. {0, 0, 20, 20} comes back as {2, 2, 18,
    // 18}.
    switch (bevel) {
    case Bevel::Raised:
        Edge(hdc, rect, Role::Highlight, Role::DarkShadow);
        Edge(hdc, rect, Role::Face, Role::Shadow);
        break;
    case Bevel::Pressed:
        Edge(hdc, rect, Role::DarkShadow, Role::DarkShadow);
        Edge(hdc, rect, Role::Shadow, Role::Face);
        break;
    case Bevel::Flat:
        Edge(hdc, rect, Role::Shadow, Role::Shadow);
        Edge(hdc, rect, Role::Face, Role::Face);
        break;
    case Bevel::Sunken:
        Edge(hdc, rect, Role::Shadow, Role::Highlight);
        Edge(hdc, rect, Role::DarkShadow, Role::Face);
        break;
    }
}

void DrawArrow(HDC hdc, const RECT& rect, Arrow arrow, bool enabled) {
    int w = rect.right - rect.left, h = rect.bottom - rect.top;
    // A quarter of the shorter side, rounded up, but at least two rows. A 13 by 13 rectangle gives
    // (13 + 3) / 4 = 4 rows, the widest of them 7 pixels.
    int size = std::max(2, (std::min(w, h) + 3) / 4); // rows of the triangle
    int cx = rect.left + w / 2, cy = rect.top + h / 2;
    auto draw = [&](int dx, int dy, Role role) {
        for (int i = 0; i < size; ++i) {
            // Row i of the triangle is 2i+1 pixels wide, the tip first.
            switch (arrow) {
            case Arrow::Up: {
                // With size 4 and cy 6 the rows are 4 to 7, growing from 1 to 7 pixels. The Down
                // and Right cases count backwards from the far side, so that their tip lies there.
                int y = cy - size / 2 + i + dy;
                Span(hdc, cx - i + dx, y, cx + i + 1 + dx, y + 1, role);
                break;
            }
            case Arrow::Down: {
                int y = cy + size / 2 - i + dy;
                Span(hdc, cx - i + dx, y, cx + i + 1 + dx, y + 1, role);
                break;
            }
            case Arrow::Left: {
                int x = cx - size / 2 + i + dx;
                Span(hdc, x, cy - i + dy, x + 1, cy + i + 1 + dy, role);
                break;
            }
            case Arrow::Right: {
                int x = cx + size / 2 - i + dx;
                Span(hdc, x, cy - i + dy, x + 1, cy + i + 1 + dy, role);
                break;
            }
            }
        }
    };
    // The highlight copy goes first, one pixel right and down, and the shadow arrow then covers
    // all but its rim. In the other order the highlight would hide part of the arrow.
    if (!enabled) draw(1, 1, Role::Highlight);
    draw(0, 0, enabled ? Role::ButtonText : Role::Shadow);
}

int GlyphSize(HDC) {
    // Has to agree with the 13 pixel box in DrawCheckBox, since callers place the glyph and the
    // text beside it by this number. The radio patterns fill only 12 by 12 of it.
    return 13;
}

void DrawCheckBox(HDC hdc, int x, int y, GlyphState state) {
    RECT box{x, y, x + 13, y + 13};
    DrawBevel(hdc, &box, Bevel::Sunken);
    // DrawBevel has shrunk box to the 9 by 9 field by now. The 7 by 7 mark at offset 3 therefore
    // keeps one pixel free on every side.
    Fill(hdc, box, state.enabled && !state.pressed ? Role::Window : Role::Face);
    if (!state.checked) return;
    static const char* const mark[] = {
        "      T", "     TT", "T   TTT", "TT TTT ", "TTTTT  ", " TTT   ", "  T    ",
    };
    DrawPattern(hdc, x + 3, y + 3, mark, 7, state.enabled);
}

void DrawRadio(HDC hdc, int x, int y, GlyphState state) {
    static const char* const ring[] = {
        "    SSSS    ", "  SSKKKKSS  ", " SKKWWWWKKH ", " SKWWWWWWFH ",
        "SKWWWWWWWWFH", "SKWWWWWWWWFH", "SKWWWWWWWWFH", "SKWWWWWWWWFH",
        " SKWWWWWWFH ", " SFFWWWWFFH ", "  HHFFFFHH  ", "    HHHH    ",
    };
    static const char* const ringDown[] = {
        "    SSSS    ", "  SSKKKKSS  ", " SKKFFFFKKH ", " SKFFFFFFFH ",
        "SKFFFFFFFFFH", "SKFFFFFFFFFH", "SKFFFFFFFFFH", "SKFFFFFFFFFH",
        " SKFFFFFFFH ", " SFFFFFFFFH ", "  HHFFFFHH  ", "    HHHH    ",
    };
    static const char* const dot[] = {" TT ", "TTTT", "TTTT", " TT "};
    // The blank corners of the ring are not painted, so the caller must have filled the background
    // before. The 4 by 4 dot at offset 4 sits in the middle of the 12 pixels.
    DrawPattern(hdc, x, y, state.pressed ? ringDown : ring, 12, state.enabled);
    if (state.checked) DrawPattern(hdc, x + 4, y + 4, dot, 4, state.enabled);
}

void DrawFocus(HDC hdc, const RECT& rect) {
    DrawFocusRect(hdc, &rect);
}

Label ParseLabel(std::string_view text, bool prefix) {
    Label label;
    label.text.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A "&" at the very end has nothing to mark and stays in the text. "&Save && Exit" becomes
        // "Save & Exit" with underline 0.
        if (prefix && text[i] == '&' && i + 1 < text.size()) {
            ++i;
            // Only the first mnemonic is kept, though later marks are removed too. The index is
            // taken before the character is appended, so it points at that character in the shown
            // text, not in the source.
            if (text[i] != '&' && label.underline < 0) label.underline = int(label.text.size());
        }
        label.text.push_back(text[i]);
    }
    return label;
}

int TextWidth(HDC hdc, std::string_view text) {
    if (text.empty()) return 0;
    // The extent packs the width in the low word and the height in the high word.
    return LOWORD(GetTextExtent(hdc, text.data(), int(text.size())));
}

int LineHeight(HDC hdc) {
    // Measures the font selected in hdc at the time, so the caller must select its font before
    // asking.
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    return tm.tmHeight + tm.tmExternalLeading;
}

int TextHeight(HDC hdc) {
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    return tm.tmHeight;
}

namespace {

void TextAt(HDC hdc, int x, int y, const Label& label, COLORREF color) {
    SetTextColor(hdc, color);
    if (!label.text.empty()) TextOut(hdc, x, y, label.text.data(), int(label.text.size()));
    if (label.underline >= 0) {
        TEXTMETRIC tm{};
        GetTextMetrics(hdc, &tm);
        // The underline starts where the text before the mnemonic ends and is as wide as that one
        // character. It is a single row below the baseline: with y 20 and an ascent of 11, row 32.
        int ux = x + TextWidth(hdc, std::string_view(label.text).substr(0, label.underline));
        int uw = TextWidth(hdc, std::string_view(label.text).substr(label.underline, 1));
        FillColor(hdc, RECT{ux, y + tm.tmAscent + 1, ux + uw, y + tm.tmAscent + 2}, color);
    }
}

void DrawLine(HDC hdc, const RECT& rect, int y, const Label& label, int width,
              const LabelStyle& style) {
    int x = rect.left;
    // A text wider than the rectangle sticks out on both sides: 50 pixels in a rectangle from 0 to
    // 40 start at -5. Nothing is clipped here.
    if (style.align == Align::Center) x = rect.left + (rect.right - rect.left - width) / 2;
    if (style.align == Align::Right) x = rect.right - width;
    // Without a transparent background the second pass of the embossed text would wipe out the
    // highlight of the first.
    SetBkMode(hdc, TRANSPARENT);
    if (!style.enabled) {
        TextAt(hdc, x + 1, y + 1, label, Color(Role::Highlight));
        TextAt(hdc, x, y, label, Color(Role::Shadow));
    } else {
        TextAt(hdc, x, y, label, Color(style.color));
    }
}

} // namespace

int DrawLabel(HDC hdc, const RECT& rect, std::string_view text, const LabelStyle& style) {
    Label label = ParseLabel(text, style.prefix);
    int width = TextWidth(hdc, label.text);
    int height = TextHeight(hdc);
    // Centres by the height without external leading, which would push the glyphs up. A text 13
    // high in a rectangle 20 high starts 3 pixels down.
    int y = style.vertical == VAlign::Middle ? rect.top + (rect.bottom - rect.top - height) / 2
                                             : rect.top;
    DrawLine(hdc, rect, y, label, width, style);
    return width;
}

namespace {

// Breaks text into the lines that fit `limit` pixels (see DrawWrapped) and calls line(label) for
// each, from the top, while keep_going() answers true.
template <class Line, class More>
void BreakLines(HDC hdc, int limit, std::string_view text, bool prefix, Line line,
                More keep_going) {
    limit = std::max(1, limit);
    size_t pos = 0;
    // The comparison includes the end of the text, so an empty text still gives one empty line,
    // and so does whatever follows a final line end: "a\n" makes two lines.
    while (pos <= text.size() && keep_going()) {
        size_t lineEnd = text.find('\n', pos);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        std::string_view para = text.substr(pos, lineEnd - pos);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        // Break the paragraph into lines that fit.
        size_t start = 0;
        // Runs at least once, so that an empty paragraph keeps its line.
        do {
            size_t best = para.size();
            Label whole = ParseLabel(para.substr(start), prefix);
            if (TextWidth(hdc, whole.text) > limit) {
                best = start;
                size_t lastBlank = std::string_view::npos;
                // Tries ever longer pieces, measured without their "&" marks. With room for just
                // "one two" in "one two three", best and lastBlank both reach 7; the next line
                // starts at 8, after the blank.
                for (size_t i = start + 1; i <= para.size(); ++i) {
                    if (TextWidth(hdc, ParseLabel(para.substr(start, i - start), prefix).text) >
                        limit)
                        break;
                    best = i;
                    if (i < para.size() && para[i] == ' ') lastBlank = i;
                }
                if (lastBlank != std::string_view::npos && lastBlank > start) best = lastBlank;
                // Forces progress: with best left at start, the loop would never end.
                if (best == start) best = start + 1; // a character wider than the line
            }
            line(ParseLabel(para.substr(start, best - start), prefix));
            start = best;
            // Drops the blanks at a break only; those that open a paragraph are kept as an indent.
            while (start < para.size() && para[start] == ' ')
                ++start;
        } while (start < para.size() && keep_going());
        pos = lineEnd + 1;
    }
}

} // namespace

int DrawWrapped(HDC hdc, const RECT& rect, std::string_view text, const LabelStyle& style) {
    int height = LineHeight(hdc);
    int y = rect.top;
    BreakLines(
        hdc, rect.right - rect.left, text, style.prefix,
        [&](const Label& label) {
            // The test before each line looks at its top alone, so the last line may reach below
            // the rectangle. In a height of 30, lines of 13 start at 0, 13 and 26, and the answer
            // is 39.
            DrawLine(hdc, rect, y, label, TextWidth(hdc, label.text), style);
            y += height;
        },
        [&] { return y < rect.bottom; });
    return y - rect.top;
}

int WrappedHeight(HDC hdc, int width, std::string_view text, bool prefix) {
    int lines = 0;
    // Uses the same breaking as DrawWrapped, so the two agree for equal width, font and prefix. An
    // empty text counts as one line.
    BreakLines(
        hdc, width, text, prefix, [&](const Label&) { ++lines; }, [] { return true; });
    return lines * LineHeight(hdc);
}

} // namespace chrome

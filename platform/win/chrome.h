// The one painter of the controls' chrome: the classic three-dimensional gray look drawn with GDI
// calls, colours named by role and read from GetSysColor. Bevels, the field border of edit and
// list boxes, arrow glyphs, check marks and radio dots, the focus rectangle, and labels with an
// underlined "&" mnemonic, embossed when disabled. Every size comes from the system font or the
// system metrics, never from a constant tied to one font.
#pragma once

#include "windows.h"

#include <string>
#include <string_view>

namespace chrome {

enum class Role {
    Face,       // buttons, scroll bar arrows and thumbs, dialogs
    Highlight,  // the lit edge of a bevel
    Shadow,     // the shaded edge of a bevel, disabled text
    DarkShadow, // the outer shaded edge, the default button's frame
    Window,     // the inside of edit and list boxes
    WindowText, // text in edit and list boxes
    ButtonText, // text on buttons and labels
    GrayText,   // text of disabled items
    Selection,  // background of selected items and text
    SelectionText,
    Track,    // the scroll bar's track
    Menu,     // the menu bar and the popup menus
    MenuText, // their items' text
};

COLORREF Color(Role role);
HBRUSH Brush(Role role); // a system brush: never deleted
void Fill(HDC hdc, const RECT& rect, Role role);
void FillColor(HDC hdc, const RECT& rect, COLORREF color);

// One-pixel edges: top and left in one role, bottom and right in another; the rectangle shrinks
// by one pixel on every side.
void Edge(HDC hdc, RECT* rect, Role topLeft, Role bottomRight);
void Frame(HDC hdc, RECT* rect, Role role);

enum class Bevel {
    Raised,  // a button at rest, a scroll bar thumb or arrow
    Pressed, // a push button held down
    Flat,    // a scroll bar arrow held down: shadow frame
    Sunken,  // the field of an edit box, list box, check box
};
// Draws the bevel and shrinks rect to what lies inside it (two pixels on every side).
void DrawBevel(HDC hdc, RECT* rect, Bevel bevel);
constexpr int kBevelWidth = 2;

enum class Arrow { Up, Down, Left, Right };
void DrawArrow(HDC hdc, const RECT& rect, Arrow arrow, bool enabled);

// Check box and radio button glyphs; both are GlyphSize() square, drawn at (x, y).
struct GlyphState {
    bool checked = false;
    bool enabled = true;  // false: gray field and mark
    bool pressed = false; // held down: a gray field
};
int GlyphSize(HDC hdc);
void DrawCheckBox(HDC hdc, int x, int y, GlyphState state);
void DrawRadio(HDC hdc, int x, int y, GlyphState state);

void DrawFocus(HDC hdc, const RECT& rect);

// Text. A label is one line; with prefix, "&x" underlines x and "&&" is one "&".
enum class Align { Left, Center, Right };
enum class VAlign { Top, Middle };
struct LabelStyle {
    Align align = Align::Left;
    VAlign vertical = VAlign::Top; // of one line in its rect (wrapped text starts at the top);
                                   // Middle centres the glyphs' height, TextHeight()
    bool enabled = true;           // false: embossed in highlight and shadow
    bool prefix = false;           // "&" marks the mnemonic
    Role color = Role::ButtonText; // of enabled text
};
struct Label {
    std::string text;   // as shown, "&" marks removed
    int underline = -1; // index in text of the mnemonic, -1 for none
};
Label ParseLabel(std::string_view text, bool prefix);
int TextWidth(HDC hdc, std::string_view text);
int LineHeight(HDC hdc); // height plus external leading of the selected font
int TextHeight(HDC hdc); // the height alone: from the tallest glyph's top to the deepest's foot
// Draws one line of text in rect (clipped to nothing: the caller's rect should fit). Answers the
// text's width.
int DrawLabel(HDC hdc, const RECT& rect, std::string_view text, const LabelStyle& style);
// Word-wrapped text, lines broken at blanks (a word too long for a line is broken where it
// must); explicit line ends are kept. Answers the height used.
int DrawWrapped(HDC hdc, const RECT& rect, std::string_view text, const LabelStyle& style);
// The height DrawWrapped would use for text in lines of width pixels, without a limit below.
int WrappedHeight(HDC hdc, int width, std::string_view text, bool prefix);

} // namespace chrome

// Painting and GDI of the core: what reaches the surface (colours, clipping to the window and
// away from its children, text where it belongs), the system font's metrics, DrawText's flags,
// pixels, clipping and images, the screenshot, and the rectangle helpers.
#include "internal.h"
#include "layer_fixture.h"
#include "testing.h"
#include "tests/support/cases.h"
#include "tests/support/temp_dir.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using layer_fixture::RegisterTestClass;
using layer_fixture::ShowTopLevel;

// Each Gdi test starts with a shown window whose procedure fills its client area with g_fill and,
// if g_text is set, draws that over it. A test then changes these globals or the windows, pumps
// the messages so that painting happens, and reads single pixels back to see what reached the
// surface. Other tests draw at once through a DC from GetDC and read the result without a paint
// message. The rectangle, clipboard and beep tests at the end do not use the fixture: they compare
// values, converted text and recorded samples.
COLORREF g_fill = RGB(255, 0, 0);
// Null paints the fill alone. SetUp resets this but not g_format, which is read only while a text
// is set.
const char* g_text = nullptr;
UINT g_format = 0;

LRESULT PaintProc(HWND hwnd, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_PAINT) {
        // BeginPaint validates the window and limits the DC to the invalid part. The fill below
        // covers the whole client rectangle, yet after a partial invalidation only that part
        // changes; the resizing test relies on this.
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        HBRUSH brush = CreateSolidBrush(g_fill);
        FillRect(hdc, &r, brush);
        // The brush was passed to FillRect and never selected into the DC, so it can go before
        // EndPaint.
        DeleteObject(brush);
        if (g_text) {
            // Keeps the fill visible between the letters instead of a box in the DC's background
            // colour.
            SetBkMode(hdc, TRANSPARENT);
            SetTextColor(hdc, RGB(0, 0, 0));
            DrawText(hdc, g_text, -1, &r, g_format);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, m, wp, lp);
}

class Gdi : public ::testing::Test {
protected:
    void SetUp() override {
        // The globals outlive a test, so they go back to red without text before the new window
        // paints for the first time.
        g_fill = RGB(255, 0, 0);
        g_text = nullptr;
        ASSERT_NE(RegisterTestClass("Paint", {.proc = PaintProc, .background = COLOR_WINDOW}), 0);
        ASSERT_NE(RegisterTestClass("Plain", {.background = COLOR_BTNFACE}), 0);
        main = ShowTopLevel("Paint", "Gdi", 20, 20, 320, 240);
    }
    // Dark pixels of a client rectangle (text is black on red).
    int DarkPixels(HWND hwnd, RECT r) {
        // Counts over a half-open rectangle: the right column and bottom row are not read. The red
        // fill has a red value of 255 and the text 0, so a blended edge pixel counts only when it
        // is more than half black.
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                COLORREF c = wintest::Pixel(hwnd, x, y);
                n += c != CLR_INVALID && GetRValue(c) < 128;
            }
        }
        return n;
    }
    // Constructed with the fixture, before SetUp runs, so the classes and windows are made while
    // the layer exists.
    wintest::Layer layer;
    HWND main = 0;
};

TEST_F(Gdi, PaintFillsTheClientAreaAndLeavesChildrenAlone) {
    EXPECT_EQ(wintest::Pixel(main, 0, 0), RGB(255, 0, 0));
    RECT c;
    GetClientRect(main, &c);
    // The right and bottom of a rectangle are exclusive, so the last pixel is one less in each
    // direction.
    EXPECT_EQ(wintest::Pixel(main, c.right - 1, c.bottom - 1), RGB(255, 0, 0));
    // The child covers 10..59 by 10..49 of the parent. Its one-pixel border leaves a client area
    // of 48 by 38, so (47, 37) is its last pixel and (60, 50) in the parent is just past its
    // corner.
    HWND child = CreateWindow("Plain", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 50, 40, main,
                              static_cast<HMENU>(1), 0, nullptr);
    // Only the parent is invalidated, and it fills its whole client rectangle; the child keeps its
    // pixels only if that fill is clipped away from it.
    g_fill = RGB(0, 0, 255);
    InvalidateRect(main, nullptr, TRUE);
    wintest::Pump();
    EXPECT_EQ(wintest::Pixel(main, 5, 5), RGB(0, 0, 255));
    EXPECT_EQ(wintest::Pixel(main, 9, 10), RGB(0, 0, 255));
    EXPECT_EQ(wintest::Pixel(main, 10, 10), RGB(0, 0, 0));              // the child's border
    EXPECT_EQ(wintest::Pixel(child, 0, 0), GetSysColor(COLOR_BTNFACE)); // its background
    EXPECT_EQ(wintest::Pixel(child, 47, 37), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(wintest::Pixel(main, 60, 50), RGB(0, 0, 255));
    // Hidden, the child's place goes back to the parent.
    ShowWindow(child, SW_HIDE);
    // Nothing was invalidated by hand here: hiding the child must itself make the parent repaint
    // the uncovered place.
    wintest::Pump();
    EXPECT_EQ(wintest::Pixel(main, 30, 30), RGB(0, 0, 255));
}

TEST_F(Gdi, ResizingRepaintsAllOnlyForRedrawClasses) {
    // Same procedure as "Paint", which SetUp registered without redraw styles, so a difference
    // between the two windows comes from the class style.
    ASSERT_NE(
        RegisterTestClass("PaintRedraw", {.proc = PaintProc, .style = CS_HREDRAW | CS_VREDRAW}), 0);
    HWND redraw = ShowTopLevel("PaintRedraw", "", 400, 20, 200, 150);
    // No InvalidateRect follows, so green can only come from the painting that the resizing itself
    // causes.
    g_fill = RGB(0, 255, 0);
    MoveWindow(main, 20, 20, 370, 240, TRUE); // 50 wider
    MoveWindow(redraw, 400, 20, 250, 150, TRUE);
    wintest::Pump();
    RECT c;
    GetClientRect(main, &c);
    EXPECT_EQ(wintest::Pixel(main, 10, 10), RGB(255, 0, 0)); // kept: only the new part painted
    // Five pixels from the new right edge lies inside the 50-pixel strip that was added.
    EXPECT_EQ(wintest::Pixel(main, c.right - 5, 10), RGB(0, 255, 0));
    EXPECT_EQ(wintest::Pixel(redraw, 10, 10), RGB(0, 255, 0)); // all of it painted again
}

TEST_F(Gdi, SiblingsOverlapInZOrderAndHwndTopRaises) {
    ASSERT_NE(RegisterTestClass("Navy", {.background = COLOR_HIGHLIGHT}), 0);
    // This child covers 10..59 and the next one 40..89 in both directions. So (50, 50) is in the
    // overlap, (20, 20) belongs to the first alone and (80, 80) to the second alone.
    HWND a = CreateWindow("Plain", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, main,
                          static_cast<HMENU>(1), 0, nullptr);
    HWND b = CreateWindow("Navy", "", WS_CHILD | WS_VISIBLE, 40, 40, 50, 50, main,
                          static_cast<HMENU>(2), 0, nullptr);
    wintest::Pump();
    // A new child goes below its older siblings (creation order is the tab order).
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(wintest::Pixel(main, 50, 50), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(wintest::Pixel(main, 80, 80), GetSysColor(COLOR_HIGHLIGHT));
    // The zeros are ignored because of the two flags; only the place in the Z order changes.
    SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    wintest::Pump();
    // GW_CHILD answers the topmost child, so the raised window is now first in the list.
    EXPECT_EQ(GetWindow(main, GW_CHILD), b);
    EXPECT_EQ(wintest::Pixel(main, 50, 50), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(wintest::Pixel(main, 20, 20), GetSysColor(COLOR_BTNFACE));
    // A click in the overlap goes to the one on top.
    EXPECT_EQ(win::WindowFromScreenPoint([&] {
                  // The hit test is asked directly, without sending a click, and takes screen
                  // coordinates, hence the conversion.
                  POINT p{50, 50};
                  ClientToScreen(main, &p);
                  return p;
              }())
                  ->hwnd,
              b);
}

TEST_F(Gdi, DrawingIsClippedToTheWindow) {
    HWND child = CreateWindow("Plain", "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, main,
                              static_cast<HMENU>(1), 0, nullptr);
    wintest::Pump();
    HDC hdc = GetDC(child);
    // Reaches far beyond the 20 by 20 child on every side, so unclipped drawing would blacken the
    // parent too.
    RECT big{-50, -50, 100, 100};
    FillRect(hdc, &big, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(GetPixel(hdc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(hdc, 20, 0), CLR_INVALID); // outside the child
    EXPECT_EQ(SetPixel(hdc, 5, 5, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(hdc, 5, 5), RGB(1, 2, 3));
    // 2 is SIMPLEREGION: the clip is still a single rectangle, now 4 by 4. The point (6, 6) is
    // inside the child but outside this clip, so SetPixel refuses it.
    EXPECT_EQ(IntersectClipRect(hdc, 0, 0, 4, 4), 2);
    EXPECT_EQ(SetPixel(hdc, 6, 6, RGB(9, 9, 9)), CLR_INVALID);
    ReleaseDC(child, hdc);
    // In the parent the child covers 10..29, so 9 and 30 are the nearest pixels on either side of
    // it.
    EXPECT_EQ(wintest::Pixel(main, 9, 9), RGB(255, 0, 0));
    EXPECT_EQ(wintest::Pixel(main, 30, 30), RGB(255, 0, 0));
    EXPECT_EQ(wintest::Pixel(main, 10, 10), RGB(0, 0, 0));
}

TEST_F(Gdi, SystemFontMetricsComeFromTheFont) {
    HDC hdc = GetDC(0);
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(hdc, &tm));
    // A range and not one value, since the exact height depends on the font in use.
    EXPECT_GE(tm.tmHeight, 12);
    EXPECT_LE(tm.tmHeight, 18);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GE(tm.tmAveCharWidth, 5);
    EXPECT_LE(tm.tmAveCharWidth, 10);
    EXPECT_GE(tm.tmExternalLeading, 0);
    // The extent packs the width into the low word and the height into the high word.
    DWORD one = GetTextExtent(hdc, "W", 1), two = GetTextExtent(hdc, "WW", 2);
    EXPECT_EQ(HIWORD(one), tm.tmHeight);
    // Widths add up exactly, so a text can be measured piece by piece.
    EXPECT_EQ(LOWORD(two), 2 * LOWORD(one));
    EXPECT_GT(LOWORD(GetTextExtent(hdc, "W", 1)), LOWORD(GetTextExtent(hdc, "i", 1)));
    // A horizontal dialog unit is a quarter of the average character width and a vertical one an
    // eighth of the height, so 4 and 8 units give exactly one character cell.
    EXPECT_EQ(win::DluToPixelsX(4), tm.tmAveCharWidth);
    EXPECT_EQ(win::DluToPixelsY(8), tm.tmHeight);
    ReleaseDC(0, hdc);
}

TEST_F(Gdi, DrawTextPlacesAndMeasures) {
    HDC hdc = GetDC(0);
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    // DT_CALCRECT draws nothing and writes the measured size into the rectangle. It therefore has
    // to be set up again before each call, or the last result would be the next limit.
    RECT r{0, 0, 1000, 0};
    EXPECT_EQ(DrawText(hdc, "&File", -1, &r, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
    EXPECT_EQ(r.right, LOWORD(GetTextExtent(hdc, "File", 4))); // the prefix mark takes no room
    r = {0, 0, 1000, 0};
    DrawText(hdc, "&File", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(r.right, LOWORD(GetTextExtent(hdc, "&File", 5)));
    r = {0, 0, 1000, 0};
    // A doubled mark stands for one literal ampersand, so three characters are measured, not four.
    DrawText(hdc, "a&&b", -1, &r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.right, LOWORD(GetTextExtent(hdc, "a&b", 3)));
    // Word wrap: a narrow box takes one word a line.
    int word = LOWORD(GetTextExtent(hdc, "three", 5));
    // Just wide enough for the longest word, so no two words fit side by side and three lines
    // result.
    r = {0, 0, word + 2, 0};
    EXPECT_EQ(DrawText(hdc, "one two three", -1, &r, DT_CALCRECT | DT_WORDBREAK), 3 * tm.tmHeight);
    // Without DT_SINGLELINE the newline breaks the line; at 1000 pixels wide, wrapping cannot be
    // the cause.
    r = {0, 0, 1000, 0};
    EXPECT_EQ(DrawText(hdc, "one\ntwo", -1, &r, DT_CALCRECT), 2 * tm.tmHeight);
    ReleaseDC(0, hdc);

    // Centred text lands in the middle of the window, nowhere else.
    g_text = "Hello";
    g_format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    InvalidateRect(main, nullptr, TRUE);
    wintest::Pump();
    RECT c;
    GetClientRect(main, &c);
    // The text must leave more than 20 dark pixels in a 60 by 20 box round the centre, and none
    // above it or to its left. The empty areas start a little further out, at 12 and 40 pixels, to
    // leave room for the font's real size.
    int cx = c.right / 2, cy = c.bottom / 2;
    EXPECT_GT(DarkPixels(main, {cx - 30, cy - 10, cx + 30, cy + 10}), 20);
    EXPECT_EQ(DarkPixels(main, {0, 0, c.right, cy - 12}), 0);
    EXPECT_EQ(DarkPixels(main, {0, 0, cx - 40, c.bottom}), 0);

    // A mnemonic is underlined under its letter.
    g_text = "&_";
    g_format = DT_SINGLELINE;
    InvalidateRect(main, nullptr, TRUE);
    wintest::Pump();
    // The text starts at the top of the client area, so tmAscent is its baseline; this strip is
    // the single pixel row at tmAscent + 1.
    int underlined = DarkPixels(main, {0, tm.tmAscent + 1, 20, tm.tmAscent + 2});
    EXPECT_GT(underlined, 2);
}

TEST_F(Gdi, ShapesPensAndImages) {
    // Everything here is drawn straight onto the red that the first paint left, so an untouched
    // pixel reads RGB(255, 0, 0).
    HDC hdc = GetDC(main);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    HGDIOBJ oldPen = SelectObject(hdc, pen);
    SelectObject(hdc, GetStockObject(WHITE_BRUSH));
    // Right and bottom are exclusive: the pen's outline runs through 10 and 19, the brush fills
    // the inside and (20, 20) stays red.
    Rectangle(hdc, 10, 10, 20, 20);
    EXPECT_EQ(GetPixel(hdc, 10, 10), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(hdc, 19, 19), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(hdc, 15, 15), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(hdc, 20, 20), RGB(255, 0, 0));
    MoveTo(hdc, 30, 30);
    LineTo(hdc, 40, 30);
    EXPECT_EQ(GetPixel(hdc, 30, 30), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(hdc, 39, 30), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(hdc, 40, 30), RGB(255, 0, 0)); // the end point stays out
    // The old pen goes back first, because a pen must not be deleted while it is selected into a
    // DC.
    SelectObject(hdc, oldPen);
    DeleteObject(pen);
    // Inverting flips each channel, so red (255, 0, 0) becomes (0, 255, 255).
    RECT inv{50, 50, 52, 52};
    InvertRect(hdc, &inv);
    EXPECT_EQ(GetPixel(hdc, 50, 50), RGB(0, 255, 255));
    // Alpha is the top byte, then red, green and blue, row by row. The third pixel is white at
    // alpha 0x80 over red: red stays 255 and green becomes about 255 * 128 / 255 = 128.
    uint32_t image[4] = {0xFF0000FF, 0x00FFFFFF, 0x80FFFFFF, 0xFF00FF00};
    win::BlitRgba(hdc, 60, 60, 2, 2, image, 2);
    EXPECT_EQ(GetPixel(hdc, 60, 60), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(hdc, 61, 60), RGB(255, 0, 0)); // transparent
    COLORREF half = GetPixel(hdc, 60, 61);
    EXPECT_EQ(GetRValue(half), 255);
    EXPECT_NEAR(GetGValue(half), 128, 2);
    ReleaseDC(main, hdc);
}

TEST_F(Gdi, ScreenshotWritesAPng) {
    testkit::TempDir dir("wincore-shot");
    std::string path = dir.str() + "/shot.png";
    ASSERT_TRUE(wintest::Screenshot(main, path.c_str()));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char head[8] = {};
    // A PNG file begins with an eight-byte signature whose second to fourth bytes are the letters
    // compared below.
    EXPECT_EQ(std::fread(head, 1, 8, f), 8u);
    std::fclose(f);
    EXPECT_EQ(head[1], 'P');
    EXPECT_EQ(head[2], 'N');
    EXPECT_EQ(head[3], 'G');
    // Without a window there is nothing to capture, and the call reports that instead of writing
    // an image.
    EXPECT_FALSE(wintest::Screenshot(0, path.c_str()));
}

TEST(Rects, Helpers) {
    struct Case {
        RECT a, b, inter, uni;
        BOOL overlaps;
    };
    // The second pair only touches: the intersection would run from 10 to 10 and is therefore
    // empty. In the third the empty rectangle adds nothing to the union, which is why it starts at
    // 2 and not at 0.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, {0, 0, 15, 15}, TRUE},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, {0, 0, 20, 10}, FALSE},
        {{0, 0, 0, 0}, {2, 2, 4, 4}, {0, 0, 0, 0}, {2, 2, 4, 4}, FALSE},
    };
    testkit::EachCase(cases, [](const Case& c) {
        RECT out;
        EXPECT_EQ(IntersectRect(&out, &c.a, &c.b), c.overlaps);
        EXPECT_EQ(out.left, c.inter.left);
        EXPECT_EQ(out.right, c.inter.right);
        UnionRect(&out, &c.a, &c.b);
        EXPECT_EQ(out.left, c.uni.left);
        EXPECT_EQ(out.bottom, c.uni.bottom);
    });
    RECT r;
    SetRect(&r, 1, 2, 3, 4);
    // (1, 2, 3, 4) grows to (0, 1, 4, 5) and then moves right to (10, 1, 14, 5).
    InflateRect(&r, 1, 1);
    OffsetRect(&r, 10, 0);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.bottom, 5);
    EXPECT_TRUE(PtInRect(&r, POINT{10, 1}));
    EXPECT_FALSE(PtInRect(&r, POINT{14, 1})); // right and bottom edges are outside
    SetRectEmpty(&r);
    EXPECT_TRUE(IsRectEmpty(&r));
}

} // namespace

namespace {

TEST(Clipboard, TextKeepsLineEndsAndLatin1Characters) {
    wintest::Layer layer;
    // The layer's text is Latin-1 with CR LF, while the backend holds UTF-8 with LF: \xE9 becomes
    // \xC3\xA9 on the way out and is turned back on reading.
    const std::string text = "one\r\ntwo \xE9t\xE9";
    ASSERT_TRUE(win::SetClipboardText(text));
    EXPECT_EQ(win::GetClipboardText(), text);
    EXPECT_EQ(backend::GetClipboardText(), "one\ntwo \xC3\xA9t\xC3\xA9");
}

// What another program put there: a character outside Latin-1 and each malformed piece is one
// '?'. A stray byte used to swallow the three after it, and a sequence cut off at the end gave a
// control character.
TEST(Clipboard, ForeignAndMalformedTextAsQuestionMarks) {
    wintest::Layer layer;
    // A valid character outside Latin-1 gives one mark however many bytes it has, so the four-byte
    // one is a single '?'. In a malformed sequence such as \xED\xA0\x80 each byte gives its own.
    // The literal after \x80 is split because "abc" would otherwise be read as more hex digits.
    const struct {
        std::string utf8, text;
    } cases[] = {
        {"\xE2\x82\xAC 5", "? 5"},
        {"\x80"
         "abc",
         "?abc"},
        {"x\xC3", "x?"},
        {"\xC1\x81", "??"}, // an overlong A is no A
        {"\xF0\x9F\x98\x80!", "?!"},
        {"a\nb", "a\r\nb"},
        {"\xED\xA0\x80", "???"},
    };
    testkit::EachCase(cases, [&](const auto& c) {
        // Set through the backend, past the layer's own conversion, as text from another program
        // would arrive.
        ASSERT_TRUE(backend::SetClipboardText(c.utf8));
        EXPECT_EQ(win::GetClipboardText(), c.text) << c.utf8;
    });
}

} // namespace

namespace {

TEST(Beep, SoundsOnTheAudioDeviceAndEndsCleanly) {
    wintest::Layer layer;
    EXPECT_TRUE(MessageBeep(MB_ICONEXCLAMATION));
    EXPECT_TRUE(MessageBeep(0)); // again, on the device already open
}

TEST(Beep, IsA120MillisecondSquareWaveOverTheDiskDriver) {
    testkit::TempDir dir("beep-test");
    const std::string file = (dir / "out.raw").string();
    // Set before the layer starts, so that SDL picks its disk driver, which writes the samples to
    // the named file instead of playing them.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        wintest::Layer layer;
        EXPECT_TRUE(MessageBeep(MB_ICONHAND));
        // MessageBeep does not wait for the sound to end, so this leaves time for the 120 ms and
        // for some silence after it.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    std::vector<int16_t> samples;
    // If the file is missing, the samples stay empty and the length check below fails with a count
    // of 0.
    if (FILE* f = std::fopen(file.c_str(), "rb")) {
        int16_t s;
        while (std::fread(&s, sizeof s, 1, f) == 1)
            samples.push_back(s);
        std::fclose(f);
    }
    // One stretch of sound: 120 ms at 22050 Hz, 440 Hz (two sign changes a period).
    size_t start = 0;
    while (start < samples.size() && samples[start] == 0)
        ++start;
    // A square wave is at either its high or its low level and never at zero, so the first zero
    // sample ends the beep.
    size_t end = start;
    int changes = 0;
    for (; end < samples.size() && samples[end] != 0; ++end)
        if (end > start && (samples[end] > 0) != (samples[end - 1] > 0)) ++changes;
    // 22050 * 120 / 1000 is 2646 samples.
    EXPECT_EQ(end - start, 22050u * 120 / 1000) << samples.size() << " samples";
    // 440 Hz for 0.12 s is 52.8 periods, or about 105 sign changes; 105 / 2 / 0.12 gives 437.5,
    // within the tolerance.
    EXPECT_NEAR(changes / 2.0 / 0.12, 440, 10);
    for (size_t i = end; i < samples.size(); ++i)
        ASSERT_EQ(samples[i], 0) << "sample " << i << " after the beep";
}

} // namespace

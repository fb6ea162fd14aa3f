// The system font as fontconfig finds it: DejaVu Sans Bold from the system's configuration, the
// choices left when a configuration of the test's own (FONTCONFIG_FILE) holds only some faces of
// the font package, the one line the layer writes when no face will do, and every pixel of every
// glyph on the screen, wherever a control draws it.
#include "backend/backend.h"
#include "core.h"
#include "testing.h"
#include "tests/support/cases.h"
#include "tests/support/temp_dir.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char kFontDir[] = "/usr/share/fonts/truetype/dejavu";

// A fontconfig configuration in a temporary folder whose one font folder holds copies of FACES
// (file names in FROM).
class FontConfig {
public:
    explicit FontConfig(const std::vector<std::string>& faces, const char* from = kFontDir) {
        dir_ = temp_.str();
        fs::create_directory(dir_ + "/fonts");
        for (const std::string& face : faces)
            fs::copy_file(std::string(from) + "/" + face, dir_ + "/fonts/" + face);
        std::ofstream(dir_ + "/fonts.conf")
            << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM "
               "\"urn:fontconfig:fonts.dtd\">\n"
            << "<fontconfig><dir>" << dir_ << "/fonts</dir><cachedir>" << dir_
            << "/cache</cachedir></fontconfig>\n";
        const char* old = std::getenv("FONTCONFIG_FILE");
        had_old_ = old != nullptr;
        if (old) old_ = old;
        setenv("FONTCONFIG_FILE", (dir_ + "/fonts.conf").c_str(), 1);
    }
    ~FontConfig() {
        if (had_old_) {
            setenv("FONTCONFIG_FILE", old_.c_str(), 1);
        } else {
            unsetenv("FONTCONFIG_FILE");
        }
    }
    FontConfig(const FontConfig&) = delete;
    FontConfig& operator=(const FontConfig&) = delete;

private:
    testkit::TempDir temp_{"systemfont-test"};
    std::string dir_, old_;
    bool had_old_ = false;
};

TEST(SystemFont, TheSystemsConfigurationGivesDejaVuSansBold) {
    backend::FontFile file;
    ASSERT_TRUE(backend::FindSystemFont(12, &file));
    EXPECT_EQ(fs::path(file.path).filename(), "DejaVuSans-Bold.ttf") << file.path;
    EXPECT_EQ(file.index, 0);
}

TEST(SystemFont, DejaVuSansBoldFirstThenAnotherBoldFaceNeverARegularOne) {
    struct Case {
        std::vector<std::string> faces;
        const char* expected; // the file chosen, or "" for none
    };
    const Case cases[] = {
        {{"DejaVuSans.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSans-Bold.ttf"},
         "DejaVuSans-Bold.ttf"},
        {{"DejaVuSans.ttf", "DejaVuSansMono-Bold.ttf"}, "DejaVuSansMono-Bold.ttf"},
        {{"DejaVuSans.ttf"}, ""},
        {{}, ""},
    };
    testkit::EachCase(cases, [&](const Case& c) {
        std::string faces;
        for (const std::string& f : c.faces)
            faces += f + " ";
        SCOPED_TRACE("faces: " + faces);
        FontConfig config(c.faces);
        backend::FontFile file;
        bool found = backend::FindSystemFont(12, &file);
        EXPECT_EQ(found, *c.expected != 0);
        if (found) {
            EXPECT_EQ(fs::path(file.path).filename(), c.expected);
        }
    });
}

TEST(SystemFont, WithoutOneTheLayerDoesNotStartAndSaysWhichPackageIsMissingInOneLine) {
    FontConfig config({"DejaVuSans.ttf"});
    testing::internal::CaptureStderr();
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    win::Shutdown();
    bool started = win::EnsureStarted();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(started);
    EXPECT_EQ(err, std::string(program_invocation_short_name) +
                       ": cannot open its window: no bold sans-serif font is installed (the "
                       "package fonts-dejavu-core has one)\n");
    // No window opens empty.
    EXPECT_EQ(CreateWindow("static", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, 0, nullptr), 0);
    wintest::Stop();
}

TEST(SystemFont, TheLayerDrawsWithTheFaceItFound) {
    {
        // DejaVu Sans: proportional, so the widest letter is wider than the average.
        wintest::Layer layer;
        EXPECT_LT(win::SystemFont().aveCharWidth, win::SystemFont().maxCharWidth);
    }
    FontConfig config({"DejaVuSansMono-Bold.ttf"});
    wintest::Layer layer;
    EXPECT_EQ(win::SystemFont().aveCharWidth, win::SystemFont().maxCharWidth);
}

// The ink of a piece of a window: the points, counted from (x0, y0), within w x h whose colour
// differs from the background's.
using Ink = std::set<std::pair<int, int>>;
Ink InkOf(HWND hwnd, int x0, int y0, int w, int h, COLORREF background) {
    Ink ink;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (wintest::Pixel(hwnd, x0 + x, y0 + y) != background) ink.insert({x, y});
    return ink;
}

std::string WindowTextOf(HWND hwnd) {
    char text[128] = {};
    GetWindowText(hwnd, text, sizeof text);
    return text;
}

std::string Shown(int ch) {
    char text[32];
    std::snprintf(text, sizeof text, "character %d '%c'", ch, ch < 127 ? ch : '?');
    return text;
}

// Every printable Latin-1 character shows every pixel of its glyph when drawn alone, and the
// same ink as the second line of a wrapped label and as a row of a list box, between rows of
// tall letters and descenders: lines are as high as the font's glyphs reach, in every control.
// For the system font and another bold sans-serif face with other proportions.
TEST(SystemFont, EveryGlyphShowsWholeAloneOnAWrappedLineAndInAListRow) {
    struct Case {
        const char* dir;
        const char* face;
    };
    const Case cases[] = {
        {kFontDir, "DejaVuSans-Bold.ttf"},
        {"/usr/share/fonts/truetype/liberation2", "LiberationSans-Bold.ttf"},
    };
    testkit::EachCase(cases, [&](const Case& c) {
        SCOPED_TRACE(c.face);
        ASSERT_TRUE(fs::exists(std::string(c.dir) + "/" + c.face)) << "missing font package";
        FontConfig config({c.face}, c.dir);
        wintest::Layer layer;
        const win::FontInfo& f = win::SystemFont();
        ASSERT_EQ(f.height, f.ascent + f.descent);
        int line = f.height + f.externalLeading;
        int box = f.maxCharWidth + 8; // wide enough for any glyph and its bearings
        HWND main = CreateWindow("static", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300,
                                 0, 0, 0, nullptr);
        ASSERT_NE(main, 0);
        std::string wide = "MMMMMMMM"; // the first line of the label, wider than any glyph
        int labelWidth = win::TextWidth(wide.c_str(), -1) + 2;
        HWND label = CreateWindow("static", "", WS_CHILD | WS_VISIBLE | SS_LEFT, 10, 10, labelWidth,
                                  2 * line, main, 0, 0, nullptr);
        HWND list = CreateWindow("listbox", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 100, 150,
                                 4 * line + 2, main, 0, 0, nullptr);
        const int ax = 200, ay = 20; // where the characters are drawn alone
        wintest::Pump();
        COLORREF labelBack = wintest::Pixel(label, labelWidth - 1, 0);
        COLORREF listBack = RGB(255, 255, 255);
        for (int ch = 33; ch < 256; ++ch) {
            if (ch >= 127 && ch <= 160) continue; // controls and the blank of 160
            SCOPED_TRACE(Shown(ch));
            char one[2] = {static_cast<char>(ch), 0};
            HDC dc = GetDC(main);
            RECT clear{ax - box, ay - line, ax + 2 * box, ay + 2 * line};
            FillRect(dc, &clear, GetStockObject(WHITE_BRUSH));
            SetBkMode(dc, TRANSPARENT);
            TextOut(dc, ax, ay, one, 1);
            ReleaseDC(main, dc);
            // Ink above or below the line would be a fault too: look a line beyond it.
            Ink alone = InkOf(main, ax - box, ay - line, 3 * box, 3 * line, RGB(255, 255, 255));
            const backend::Glyph& g = backend::GetGlyph(static_cast<uint8_t>(ch));
            size_t covered = 0;
            for (int i = 0; i < g.width * g.height; ++i)
                covered += g.mask[i] != 0;
            ASSERT_GT(covered, 0u) << "the font draws nothing";
            ASSERT_EQ(alone.size(), covered) << "drawn alone, pixels of the glyph are missing";
            for (const auto& [x, y] : alone) {
                EXPECT_GE(y, line) << "ink above the line";
                EXPECT_LT(y, line + f.height) << "ink below the line";
            }
            Ink expected;
            for (const auto& [x, y] : alone)
                expected.insert({x - box, y - line});

            std::string text = wide + " " + one;
            SetWindowText(label, text.c_str());
            SendMessage(list, LB_RESETCONTENT, 0, 0);
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Mg_|j\xC5"));
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(one));
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("\xC9Mg_|j"));
            wintest::Pump();

            Ink second = InkOf(label, 0, line, box, line, labelBack);
            EXPECT_EQ(second, expected) << "as the second line of a label";

            // Rows are a line high and start at the top of the list's client area.
            Ink inRow = InkOf(list, 0, line, box, line, listBack);
            // The row's text starts a margin right of the row's edge.
            bool same = false;
            int margin = 0;
            for (; margin <= 6 && !same; ++margin) {
                Ink shifted;
                for (const auto& [x, y] : expected)
                    shifted.insert({x + margin, y});
                same = shifted == inRow;
            }
            --margin;
            EXPECT_TRUE(same) << "as a row of a list box";

            // Selected, in a list with the focus: the focus rectangle runs along the row's edges
            // and its bottom row is clear of every glyph; within the edges the glyph is whole.
            SendMessage(list, LB_SETCURSEL, 1, 0);
            SetFocus(list);
            wintest::Pump();
            Ink focused;
            for (const auto& [x, y] :
                 InkOf(list, 1, line + 1, box - 2, line - 2, GetSysColor(COLOR_HIGHLIGHT)))
                focused.insert({x + 1 - margin, y + 1});
            Ink inside;
            for (const auto& [x, y] : expected) {
                EXPECT_LT(y, line - 1) << "under the focus rectangle's bottom edge";
                if (y >= 1 && x + margin >= 1) inside.insert({x, y});
            }
            EXPECT_EQ(focused, inside) << "as the focused row of a list box";
            SetFocus(main);
        }
    });
}

// Labels that overlap, as a dialog template's lines 12 units high and 10 apart do: each shows
// its whole text, the top rows of its tall letters included, also after the one above it
// changed its text and painted again alone.
TEST(SystemFont, OverlappingLabelsShowTheirWholeText) {
    wintest::Layer layer;
    const win::FontInfo& f = win::SystemFont();
    int line = f.height + f.externalLeading;
    int pitch = win::DluToPixelsY(10), height = win::DluToPixelsY(12);
    ASSERT_LT(pitch, height);
    HWND main = CreateWindow("static", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300, 0, 0,
                             0, nullptr);
    const char* texts[] = {"A browser for files", "Settings: TAVLIX.INI", "in the Windows folder."};
    HWND labels[3];
    for (int i = 0; i < 3; ++i)
        labels[i] = CreateWindow("static", texts[i], WS_CHILD | WS_VISIBLE | SS_LEFT, 10,
                                 10 + i * pitch, 200, height, main, 0, 0, nullptr);
    wintest::Pump();
    COLORREF back = wintest::Pixel(labels[2], 199, height - 1);
    auto alone = [&](const char* text) {
        HDC dc = GetDC(main);
        RECT clear{0, 200, 400, 200 + line};
        FillRect(dc, &clear, GetStockObject(WHITE_BRUSH));
        SetBkMode(dc, TRANSPARENT);
        TextOut(dc, 0, 200, text, -1);
        ReleaseDC(main, dc);
        return InkOf(main, 0, 200, 200, line, RGB(255, 255, 255));
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "as shown" : "after the first label changed");
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(texts[i]);
            std::string text = WindowTextOf(labels[i]);
            EXPECT_EQ(InkOf(labels[i], 0, 0, 200, line, back), alone(text.c_str()));
        }
        texts[0] = "A browser for files, tall";
        SetWindowText(labels[0], texts[0]);
        wintest::Pump();
    }
}

} // namespace

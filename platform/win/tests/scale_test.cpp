// Crisp scaling: the rule that chooses the factor, and a window of controls shown at factors 2
// and 3, whose OS window must show every pixel of the classic one as a square, with clicks at
// device pixels reaching the control that the pixel shows.
#include "backend/scale.h"
#include "layer_fixture.h"
#include "testing.h"
#include "tests/support/cases.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(ScaleRule, FromTheUserTheDesktopOrOne) {
    struct Case {
        const char* classic;
        const char* gdk;
        double xft, sdl;
        int screen_w, screen_h;
        int expected;
        bool warns;
    };
    const Case cases[] = {
        {nullptr, nullptr, 0, 0, 3840, 2160, 1, false}, // nothing said
        {"2", nullptr, 0, 0, 0, 0, 2, false},
        {"3", "2", 192, 96, 3840, 2160, 3, false}, // the user's word first
        {"1", "2", 192, 0, 3840, 2160, 1, false},
        {" 2", nullptr, 0, 0, 0, 0, 2, false}, // strtol's own blanks in front, ours behind
        {"2 ", nullptr, 0, 0, 0, 0, 2, false},
        {"4", nullptr, 0, 0, 800, 600, 4, false}, // the user's word even on a small screen
        {"1.5", "2", 0, 0, 3840, 2160, 2, true},  // ignored, said, and the desktop decides
        {"0", nullptr, 0, 0, 0, 0, 1, true},
        {"5", nullptr, 0, 0, 0, 0, 1, true},
        {"two", nullptr, 0, 0, 0, 0, 1, true},
        {"", "2", 0, 0, 3840, 2160, 2, false}, // empty is unset
        {nullptr, "2", 96, 96, 3840, 2160, 2, false},
        {nullptr, "x", 192, 0, 3840, 2160, 2, false}, // a GDK_SCALE of no use: Xft.dpi
        {nullptr, nullptr, 192, 96, 3840, 2160, 2, false},
        {nullptr, nullptr, 288, 0, 3840, 2160, 3, false},
        {nullptr, nullptr, 144, 0, 3840, 2160, 1, false}, // 1.5: halves down
        {nullptr, nullptr, 145, 0, 3840, 2160, 2, false},
        {nullptr, nullptr, 72, 0, 3840, 2160, 1, false},
        {nullptr, nullptr, 0, 200, 3840, 2160, 2, false}, // SDL's density last
        {nullptr, nullptr, 96, 200, 3840, 2160, 1, false},
        {nullptr, nullptr, 960, 0, 3840, 2160, 4, false}, // at most 4 ...
        {nullptr, nullptr, 288, 0, 1920, 1200, 2, false}, // ... leaving 640 x 480 on the screen
        {nullptr, "3", 0, 0, 1280, 960, 2, false},
        {nullptr, "2", 0, 0, 1024, 768, 1, false},
        {nullptr, "2", 0, 0, 0, 0, 2, false}, // screen unknown
    };
    testkit::EachCase(cases, [&](const Case& c) {
        SCOPED_TRACE(std::string("CLASSIC_SCALE=") + (c.classic ? c.classic : "(unset)") +
                     " GDK_SCALE=" + (c.gdk ? c.gdk : "(unset)") +
                     " Xft.dpi=" + std::to_string(c.xft) + " dpi=" + std::to_string(c.sdl) +
                     " screen " + std::to_string(c.screen_w) + "x" + std::to_string(c.screen_h));
        backend::ScaleSources s;
        s.classic_scale = c.classic;
        s.gdk_scale = c.gdk;
        s.xft_dpi = c.xft;
        s.display_dpi = c.sdl;
        s.screen_width = c.screen_w;
        s.screen_height = c.screen_h;
        std::string warning = "left over";
        EXPECT_EQ(backend::ChooseScale(s, &warning), c.expected);
        EXPECT_EQ(!warning.empty(), c.warns) << warning;
        if (c.warns) {
            EXPECT_EQ(warning, std::string("CLASSIC_SCALE=") + c.classic +
                                   " is not a whole number from 1 to 4; ignored");
        }
    });
}

TEST(ScaleRule, XftDpiFromTheResourceDatabase) {
    struct Case {
        const char* resources;
        double expected;
    };
    const Case cases[] = {
        {"Xft.dpi:\t192\n", 192},
        {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
        {"  Xft.dpi : 120", 120},
        {"Xft.dpiX:\t192\n", 0},
        {"Xft.hinting:\t1\n", 0},
        {"*dpi:\t192\n", 0},
        {"", 0},
        {nullptr, 0},
    };
    testkit::EachCase(cases, [&](const Case& c) {
        SCOPED_TRACE(c.resources ? c.resources : "(none)");
        EXPECT_EQ(backend::XftDpi(c.resources), c.expected);
    });
}

// The window of every test below: two push buttons side by side, a list box with a selection
// and a static text, on a top-level window with the layer's own frame.
struct Scene {
    HWND top = 0, left = 0, right = 0, list = 0;
};

std::vector<int>& Commands() {
    static std::vector<int> commands;
    return commands;
}

LRESULT SceneProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND && HIWORD(lp) == BN_CLICKED) {
        Commands().push_back(static_cast<int>(wp));
        return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

Scene StartScene(const char* scale) {
    setenv("CLASSIC_SCALE", scale, 1);
    wintest::Start();
    Commands().clear();
    layer_fixture::RegisterTestClass("ScaleScene",
                                     {.proc = SceneProc, .background = COLOR_BTNFACE});
    Scene s;
    s.top = CreateWindow("ScaleScene", "Scaled", WS_POPUP | WS_CAPTION | WS_BORDER, 30, 20, 260,
                         160, 0, 0, 0, nullptr);
    s.left = CreateWindow("BUTTON", "&Left", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 24,
                          s.top, HMENU(1), 0, nullptr);
    s.right = CreateWindow("BUTTON", "Right", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 90, 10, 80, 24,
                           s.top, HMENU(2), 0, nullptr);
    s.list = CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, 10, 44,
                          160, 60, s.top, HMENU(3), 0, nullptr);
    for (const char* item : {"alpha", "beta", "gamma", "delta", "epsilon", "zeta"})
        SendMessage(s.list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendMessage(s.list, LB_SETCURSEL, 1, 0);
    CreateWindow("STATIC", "Sharp at any size", WS_CHILD | WS_VISIBLE, 180, 44, 70, 40, s.top,
                 HMENU(4), 0, nullptr);
    ShowWindow(s.top, SW_SHOW);
    wintest::Pump();
    return s;
}

void EndScene() {
    wintest::Stop();
    setenv("CLASSIC_SCALE", "1", 1);
}

struct Shot {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    RECT window{};
};

Shot Take(const Scene& s) {
    Shot shot;
    EXPECT_TRUE(wintest::DevicePixels(s.top, &shot.pixels, &shot.width, &shot.height));
    GetWindowRect(s.top, &shot.window);
    return shot;
}

TEST(Scaling, EveryPixelBecomesASquareOfTheFactor) {
    Scene s = StartScene("1");
    ASSERT_EQ(wintest::Scale(), 1);
    Shot one = Take(s);
    EndScene();
    ASSERT_GT(one.width, 200);
    int colours = 0;
    for (uint32_t p : {0xC0C0C0u, 0x000080u, 0xFFFFFFu, 0x000000u})
        colours += std::count(one.pixels.begin(), one.pixels.end(), p) > 0;
    ASSERT_EQ(colours, 4) << "the scene shows its face, selection, window and text colours";

    for (int factor : {2, 3}) {
        SCOPED_TRACE("factor " + std::to_string(factor));
        Scene scaled = StartScene(std::to_string(factor).c_str());
        ASSERT_EQ(wintest::Scale(), factor);
        Shot big = Take(scaled);
        EndScene();
        // The program's own view of the window is the classic one.
        EXPECT_EQ(big.window.left, one.window.left);
        EXPECT_EQ(big.window.top, one.window.top);
        EXPECT_EQ(big.window.right, one.window.right);
        EXPECT_EQ(big.window.bottom, one.window.bottom);
        ASSERT_EQ(big.width, factor * one.width);
        ASSERT_EQ(big.height, factor * one.height);
        int wrong = 0, first = -1;
        for (int y = 0; y < big.height; ++y) {
            for (int x = 0; x < big.width; ++x) {
                size_t at = static_cast<size_t>(y) * big.width + x;
                if (big.pixels[at] !=
                    one.pixels[static_cast<size_t>(y / factor) * one.width + x / factor]) {
                    if (first < 0) first = static_cast<int>(at);
                    ++wrong;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "first at device pixel (" << first % big.width << ", "
                            << first / big.width << ")";
    }
}

TEST(Scaling, AClickAtADevicePixelReachesTheControlItShows) {
    Scene s = StartScene("2");
    // Device pixels relative to the right button's client area: its first device column is
    // 0, and the two before it show the left button's last classic column.
    struct Case {
        int x, y;
        int command; // 0: none
    };
    const Case cases[] = {
        {0, 12, 2},      {1, 12, 2}, {-1, 12, 1}, {-2, 12, 1},         {2 * 80 - 1, 12, 2},
        {2 * 80, 12, 0}, {20, 0, 2}, {20, -1, 0}, {20, 2 * 24 - 1, 2}, {20, 2 * 24, 0},
    };
    testkit::EachCase(cases, [&](const Case& c) {
        SCOPED_TRACE("device pixel (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
        Commands().clear();
        wintest::ClickDevicePixel(s.right, c.x, c.y);
        wintest::Pump();
        if (c.command) {
            EXPECT_EQ(Commands(), std::vector<int>{c.command});
        } else {
            EXPECT_TRUE(Commands().empty());
        }
    });
    // The list box takes the row under the pointer: device row 2 * (2 * row height) + 1 is
    // row 2, the one above it row 1.
    TEXTMETRIC tm;
    HDC dc = GetDC(s.list);
    GetTextMetrics(dc, &tm);
    ReleaseDC(s.list, dc);
    int row = tm.tmHeight + tm.tmExternalLeading;
    wintest::ClickDevicePixel(s.list, 20, 2 * (2 * row) + 1);
    wintest::Pump();
    EXPECT_EQ(SendMessage(s.list, LB_GETCURSEL, 0, 0), 2);
    wintest::ClickDevicePixel(s.list, 20, 2 * (2 * row) - 1);
    wintest::Pump();
    EXPECT_EQ(SendMessage(s.list, LB_GETCURSEL, 0, 0), 1);
    EndScene();
}

} // namespace

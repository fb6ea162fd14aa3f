// What the menus, the dialog manager and the scroll bars build on: modal loops, activation
// going back to the owner, popups at screen positions, the menu bar's reserved area and the
// standard scroll bar areas (non-client, reported through the hooks), the system keys.
#include "internal.h"
#include "layer_fixture.h"
#include "testing.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using layer_fixture::RegisterTestClass;
using layer_fixture::Seen;
using layer_fixture::ShowTopLevel;
// Each test drives a top-level window whose procedure logs what it receives, then checks the log,
// the rectangles or the pixels. Tests about the menu bar, scroll bars and system keys put
// recording functions into the layer's global hook table, and these fill g_hooked, g_barsPainted
// and g_scrollPaints. SetUp saves that table and empties the records before it makes the window,
// and TearDown puts the table back. Creating and focusing windows is logged too, so tests clear
// g_log just before the step whose messages they count.
std::vector<Seen> g_log;

LRESULT Proc(HWND hwnd, UINT m, WPARAM wp, LPARAM lp) {
    // Logged before the default handling, so messages sent from inside DefWindowProc come after
    // the one that caused them. Pointer moves and cursor queries are left out, as input can bring
    // them in varying numbers.
    if (m != WM_SETCURSOR && m != WM_MOUSEMOVE && m != WM_NCMOUSEMOVE)
        g_log.push_back({hwnd, m, wp, lp});
    return DefWindowProc(hwnd, m, wp, lp);
}

std::vector<Seen> g_hooked;
LRESULT MenuNonClient(HWND top, UINT m, WPARAM hit, LPARAM pt) {
    // Moves are skipped so that a click leaves exactly a button down and a button up, which the
    // menu bar test counts.
    if (m != WM_NCMOUSEMOVE) g_hooked.push_back({top, m, hit, pt});
    return 0;
}
LRESULT ScrollNonClient(HWND hwnd, UINT m, WPARAM hit, LPARAM pt) {
    if (m != WM_NCMOUSEMOVE) g_hooked.push_back({hwnd, m, hit, pt});
    return 0;
}
// Answers true for each key it is given; even so, the test below expects Alt+F4 to close the
// window.
bool MenuKey(HWND top, UINT m, WPARAM wp, LPARAM lp) {
    g_hooked.push_back({top, m, wp, lp});
    return true;
}
std::vector<RECT> g_barsPainted;
void PaintMenuBar(HWND, HDC hdc, const RECT& bar) {
    g_barsPainted.push_back(bar);
    // Black sets the bar apart from the window's background when the pixels are checked.
    FillRect(hdc, &bar, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}
int g_scrollPaints = 0;
void PaintScrollBars(HWND, HDC) {
    ++g_scrollPaints;
}

class Loop : public ::testing::Test {
protected:
    void SetUp() override {
        // A copy, since the tests overwrite entries of the table in place and the table outlives
        // them.
        saved = win::GetHooks();
        g_log.clear();
        g_hooked.clear();
        g_barsPainted.clear();
        g_scrollPaints = 0;
        ASSERT_NE(RegisterTestClass("Loop", {.proc = Proc, .background = COLOR_WINDOW}), 0);
        main = ShowTopLevel("Loop", "Main", 100, 100, 400, 300);
    }
    // Runs before the members are destroyed, so the layer shuts down with the original hooks in
    // place.
    void TearDown() override { win::GetHooks() = saved; }
    int Count(HWND hwnd, UINT m) {
        int n = 0;
        for (const Seen& s : g_log)
            n += s.hwnd == hwnd && s.message == m;
        return n;
    }
    win::Hooks saved;
    wintest::Layer layer;
    HWND main = 0;
};

TEST_F(Loop, ModalLoopRunsUntilDoneThenTheOwnerIsActiveAgain) {
    HWND field = CreateWindow("Loop", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, main,
                              static_cast<HMENU>(1), 0, nullptr);
    SetFocus(field);
    // Without WS_CHILD the parent argument becomes the owner, and GetParent answers the owner of
    // such a popup. It is not visible yet, so the owner can be disabled first.
    HWND dialog = CreateWindow("Loop", "Dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, 150, 150, 200,
                               100, main, 0, 0, nullptr);
    EXPECT_EQ(GetParent(dialog), main);
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), main);
    EnableWindow(main, FALSE);
    ShowWindow(dialog, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_EQ(GetFocus(), dialog);
    bool done = false;
    int filtered = 0;
    // Posted before the loop starts, so there is a message to fetch; otherwise the loop would wait
    // with nothing to end it.
    PostMessage(dialog, WM_USER + 5, 0, 0);
    // The filter sees the message before it is dispatched. It sets done and returns true to keep
    // the message, and the loop then finds done set and answers true for a normal end.
    bool normal = win::RunModalLoop([&] { return done; },
                                    [&](MSG& m) {
                                        if (m.message == WM_USER + 5) {
                                            ++filtered;
                                            done = true;
                                            return true;
                                        }
                                        return false;
                                    });
    EXPECT_TRUE(normal);
    EXPECT_EQ(filtered, 1);
    EXPECT_EQ(Count(dialog, WM_USER + 5), 0); // the filter took it
    // The owner must be enabled before the dialog goes, since a disabled window cannot take the
    // activation back.
    EnableWindow(main, TRUE);
    g_log.clear();
    DestroyWindow(dialog);
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(Count(main, WM_ACTIVATE), 1);
    EXPECT_EQ(Count(main, WM_SETFOCUS), 1);
    // The focus lands on the main window itself and not on the field that had it before; handing
    // it on is up to the window's procedure.
    EXPECT_EQ(GetFocus(), main);
}

TEST_F(Loop, QuitInsideAModalLoopEndsItAndReachesTheOuterLoop) {
    PostQuitMessage(4);
    // The condition never becomes true, so only the quit can end this loop. False tells the caller
    // so, and a null filter is allowed.
    EXPECT_FALSE(win::RunModalLoop([] { return false; }, nullptr));
    MSG m;
    // The quit must still be there after the modal loop, with its code of 4, or the outer loop
    // would keep running.
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.wParam, 4);
}

TEST_F(Loop, OwnedWindowsGoWithTheirOwner) {
    HWND popup =
        CreateWindow("Loop", "", WS_POPUP | WS_BORDER, 10, 10, 50, 50, main, 0, 0, nullptr);
    // The popup is owned and not a child, yet it is destroyed as well.
    DestroyWindow(main);
    EXPECT_FALSE(IsWindow(popup));
}

TEST_F(Loop, PopupsSitAtScreenPositionsAndCaptureCrossesWindows) {
    HWND popup =
        CreateWindow("Loop", "", WS_POPUP | WS_BORDER, 600, 400, 120, 80, main, 0, 0, nullptr);
    ShowWindow(popup, SW_SHOWNA);
    wintest::Pump();
    EXPECT_EQ(GetActiveWindow(), main); // a popup shown without activation leaves it alone
    RECT r, c;
    GetWindowRect(popup, &r);
    GetClientRect(popup, &c);
    EXPECT_EQ(r.left, 600);
    EXPECT_EQ(r.top, 400);
    // 120 less one pixel of border on each side. In client coordinates (-1, -1) is therefore the
    // border's corner.
    EXPECT_EQ(c.right, 118); // the layer's own one-pixel border
    EXPECT_EQ(wintest::Pixel(popup, -1, -1), RGB(0, 0, 0));
    g_log.clear();
    wintest::Click(popup, 10, 10);
    wintest::Pump();
    EXPECT_EQ(Count(popup, WM_LBUTTONDOWN), 1);
    SetCapture(popup);
    g_log.clear();
    // Clicked over the main window, but with the capture set the popup gets it.
    wintest::Click(main, 5, 5);
    wintest::Pump();
    ASSERT_EQ(Count(popup, WM_LBUTTONDOWN), 1);
    EXPECT_EQ(Count(main, WM_LBUTTONDOWN), 0);
    POINT mainOrigin{5, 5};
    ClientToScreen(main, &mainOrigin);
    POINT popupOrigin{0, 0};
    ClientToScreen(popup, &popupOrigin);
    for (const Seen& s : g_log) {
        if (s.message == WM_LBUTTONDOWN) {
            // The position is relative to the capturing window. The main window lies to the left
            // of and above the popup, so both values are negative, and the cast to short restores
            // the sign that LOWORD and HIWORD drop.
            EXPECT_EQ(static_cast<short>(LOWORD(s.lParam)), mainOrigin.x - popupOrigin.x);
            EXPECT_EQ(static_cast<short>(HIWORD(s.lParam)), mainOrigin.y - popupOrigin.y);
        }
    }
    ReleaseCapture();
}

TEST_F(Loop, MenuBarTakesTheTopOfTheClientArea) {
    win::GetHooks().menuNonClient = MenuNonClient;
    win::GetHooks().paintMenuBar = PaintMenuBar;
    RECT before;
    GetClientRect(main, &before);
    // Drops the WM_SIZE of the creation, so the count below is that of the bar alone.
    g_log.clear();
    win::SetMenuBarHeight(main, 20);
    RECT after;
    GetClientRect(main, &after);
    EXPECT_EQ(after.bottom, before.bottom - 20);
    EXPECT_EQ(Count(main, WM_SIZE), 1);
    RECT outer;
    GetWindowRect(main, &outer);
    EXPECT_EQ(outer.bottom - outer.top, 300); // the window keeps its size
    wintest::Pump();
    ASSERT_FALSE(g_barsPainted.empty());
    EXPECT_EQ(g_barsPainted.back().bottom - g_barsPainted.back().top, 20);
    // The bar takes the client rows -20 to -1, so -10 is its middle and 0 the first row of the
    // client area.
    EXPECT_EQ(wintest::Pixel(main, 5, -10), RGB(0, 0, 0)); // the bar, above the client area
    EXPECT_EQ(wintest::Pixel(main, 5, 0), GetSysColor(COLOR_WINDOW));
    wintest::Click(main, 30, -10);
    wintest::Pump();
    ASSERT_EQ(g_hooked.size(), 2u);
    EXPECT_EQ(g_hooked[0].message, WM_NCLBUTTONDOWN);
    EXPECT_EQ(g_hooked[0].wParam, HTMENU);
    POINT p{30, -10};
    ClientToScreen(main, &p);
    // Non-client mouse messages carry screen coordinates, unlike the client ones.
    EXPECT_EQ(static_cast<short>(LOWORD(g_hooked[0].lParam)), p.x);
    EXPECT_EQ(static_cast<short>(HIWORD(g_hooked[0].lParam)), p.y);
    EXPECT_EQ(g_hooked[1].message, WM_NCLBUTTONUP);
}

TEST_F(Loop, StandardScrollBarsAreOutsideTheClientArea) {
    win::GetHooks().scrollNonClient = ScrollNonClient;
    win::GetHooks().paintScrollBars = PaintScrollBars;
    HWND list = CreateWindow("Loop", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, 10, 10,
                             100, 100, main, static_cast<HMENU>(2), 0, nullptr);
    wintest::Pump();
    EXPECT_GE(g_scrollPaints, 1);
    RECT c;
    GetClientRect(list, &c);
    // 100 less the two border pixels and the width of the vertical bar.
    EXPECT_EQ(c.right, 100 - 2 - GetSystemMetrics(SM_CXVSCROLL));
    RECT bar = win::GetScrollBarRect(list, SB_VERT);
    EXPECT_EQ(bar.right - bar.left, GetSystemMetrics(SM_CXVSCROLL));
    // The style has no WS_HSCROLL, so there is no horizontal bar. The result is stored first
    // because IsRectEmpty needs an address.
    EXPECT_TRUE(IsRectEmpty(&(bar = win::GetScrollBarRect(list, SB_HORZ))));
    // Three pixels past the client area's right edge is inside the bar.
    wintest::Click(list, c.right + 3, 50);
    wintest::Pump();
    ASSERT_FALSE(g_hooked.empty());
    EXPECT_EQ(g_hooked[0].hwnd, list);
    EXPECT_EQ(g_hooked[0].message, WM_NCLBUTTONDOWN);
    EXPECT_EQ(g_hooked[0].wParam, HTVSCROLL);
}

TEST_F(Loop, AltKeysAreSystemKeysForTheMenu) {
    win::GetHooks().menuKey = MenuKey;
    HWND field = CreateWindow("Loop", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, main,
                              static_cast<HMENU>(1), 0, nullptr);
    SetFocus(field);
    g_log.clear();
    wintest::KeyDown(VK_MENU, wintest::kAlt);
    wintest::Key('F', wintest::kAlt);
    wintest::KeyUp(VK_MENU);
    wintest::Key(VK_F10);
    wintest::Pump();
    // Alt, F and F10: with Alt held F is a system key, and F10 is one even without Alt.
    EXPECT_EQ(Count(field, WM_SYSKEYDOWN), 3);
    EXPECT_EQ(Count(field, WM_SYSCHAR), 1);
    EXPECT_EQ(Count(field, WM_KEYDOWN), 0);
    EXPECT_EQ(Count(field, WM_CHAR), 0);
    // The child's default procedure hands them to the top-level window, which asks the menu.
    std::vector<UINT> seen;
    for (const Seen& s : g_hooked)
        seen.push_back(s.message);
    // In order: Alt down, F down with its character, F up, Alt up, F10 down, F10 up.
    std::vector<UINT> expected{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP,
                               WM_SYSKEYUP,   WM_SYSKEYDOWN, WM_SYSKEYUP};
    EXPECT_EQ(seen, expected);
    for (const Seen& s : g_hooked) {
        if (s.message == WM_SYSCHAR) {
            // The key is named by its capital, but without Shift the character is the small
            // letter.
            EXPECT_EQ(s.wParam, 'f');
        }
    }
    wintest::Key(VK_F4, wintest::kAlt);
    wintest::Pump();
    EXPECT_FALSE(IsWindow(main));
}

} // namespace

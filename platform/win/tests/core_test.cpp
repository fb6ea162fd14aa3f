// Windows and messages of the core, through real input events: creation and destruction,
// stale handles, subclassing, the keyboard's WM_CHAR rule, focus and activation, the queue's
// order across threads, capture, disabled windows, double clicks, timers, the close button.
#include "internal.h"
#include "layer_fixture.h"
#include "testing.h"
#include "tests/support/cases.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using layer_fixture::RegisterTestClass;
using layer_fixture::Seen;
using layer_fixture::ShowTopLevel;
std::vector<Seen> g_log;
LPVOID g_createParams = nullptr;
short g_shiftAtKey = 0;

bool Logged(UINT m) {
    return m == WM_CREATE || m == WM_SIZE || m == WM_MOVE || m == WM_DESTROY || m == WM_NCDESTROY ||
           m == WM_PAINT || m == WM_KEYDOWN || m == WM_KEYUP || m == WM_CHAR || m == WM_SETFOCUS ||
           m == WM_KILLFOCUS || m == WM_ACTIVATE || m == WM_LBUTTONDOWN || m == WM_LBUTTONUP ||
           m == WM_LBUTTONDBLCLK || m == WM_MOUSEMOVE || m == WM_COMMAND || m == WM_TIMER ||
           m == WM_CLOSE || m == WM_SYSCOMMAND || m == WM_MOUSEWHEEL || m >= WM_USER;
}

LRESULT RecordingProc(HWND hwnd, UINT m, WPARAM wp, LPARAM lp) {
    if (Logged(m)) g_log.push_back({hwnd, m, wp, lp});
    if (m == WM_CREATE) {
        g_createParams = reinterpret_cast<const CREATESTRUCT*>(lp)->lpCreateParams;
    }
    if (m == WM_KEYDOWN && wp == VK_TAB) g_shiftAtKey = GetKeyState(VK_SHIFT);
    return DefWindowProc(hwnd, m, wp, lp);
}

class Core : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        g_createParams = nullptr;
        ASSERT_NE(RegisterTestClass("Recording", {.proc = RecordingProc,
                                                  .background = COLOR_WINDOW,
                                                  .style = CS_HREDRAW | CS_VREDRAW}),
                  0);
        ASSERT_NE(RegisterTestClass(
                      "RecordingDbl",
                      {.proc = RecordingProc, .background = COLOR_WINDOW, .style = CS_DBLCLKS}),
                  0);
    }
    HWND Main(int x = 50, int y = 60, int w = 300, int h = 200) {
        return ShowTopLevel("Recording", "Main", x, y, w, h, &token);
    }
    HWND Child(HWND parent, int id, int x, int y, int w, int h, const char* cls = "Recording") {
        return CreateWindow(cls, "", WS_CHILD | WS_VISIBLE, x, y, w, h, parent,
                            static_cast<HMENU>(id), 0, nullptr);
    }
    std::vector<UINT> MessagesOf(HWND hwnd) {
        std::vector<UINT> out;
        for (const Seen& s : g_log) {
            if (s.hwnd == hwnd) out.push_back(s.message);
        }
        return out;
    }
    int Count(HWND hwnd, UINT m) {
        int n = 0;
        for (const Seen& s : g_log)
            n += s.hwnd == hwnd && s.message == m;
        return n;
    }
    // Two clicks on a window of a double-click class with between() between them come as two
    // single clicks.
    void ExpectTwoSingleClicks(HWND dbl, const std::function<void()>& between) {
        g_log.clear();
        wintest::Click(dbl, 10, 10);
        between();
        wintest::Click(dbl, 10, 10);
        wintest::Pump();
        EXPECT_EQ(Count(dbl, WM_LBUTTONDOWN), 2);
        EXPECT_EQ(Count(dbl, WM_LBUTTONDBLCLK), 0);
    }
    wintest::Layer layer;
    int token = 0;
};

TEST_F(Core, CreationSendsCreateWithParametersThenSizeAndMove) {
    HWND main =
        CreateWindow("Recording", "Main", WS_OVERLAPPEDWINDOW, 50, 60, 300, 200, 0, 0, 0, &token);
    ASSERT_NE(main, 0);
    EXPECT_EQ(g_createParams, &token);
    std::vector<UINT> seen = MessagesOf(main);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0], WM_CREATE);
    EXPECT_EQ(seen[1], WM_SIZE);
    EXPECT_EQ(seen[2], WM_MOVE);
    RECT client, outer;
    GetClientRect(main, &client);
    GetWindowRect(main, &outer);
    EXPECT_EQ(outer.left, 50);
    EXPECT_EQ(outer.top, 60);
    EXPECT_EQ(outer.right - outer.left, 300);
    // The frame is counted from the system metrics, so a program can size its client area.
    EXPECT_EQ(client.right, 300 - 2 * GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(client.bottom,
              200 - 2 * GetSystemMetrics(SM_CYFRAME) - GetSystemMetrics(SM_CYCAPTION));
    const Seen& size = g_log[1];
    EXPECT_EQ(LOWORD(size.lParam), client.right);
    EXPECT_EQ(HIWORD(size.lParam), client.bottom);

    HWND child = Child(main, 42, 10, 20, 100, 30);
    EXPECT_EQ(GetDlgCtrlID(child), 42);
    EXPECT_EQ(GetParent(child), main);
    EXPECT_EQ(GetDlgItem(main, 42), child);
    RECT cr;
    GetWindowRect(child, &cr);
    POINT origin{0, 0};
    ClientToScreen(main, &origin);
    EXPECT_EQ(cr.left, origin.x + 10);
    EXPECT_EQ(cr.top, origin.y + 20);

    MoveWindow(child, 15, 25, 120, 40, TRUE);
    EXPECT_EQ(g_log.back().message, WM_MOVE);
    EXPECT_EQ(Count(child, WM_SIZE), 2);
}

TEST_F(Core, CreateFailsWithoutClassOrParent) {
    EXPECT_EQ(CreateWindow("NoSuchClass", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(CreateWindow("Recording", "", WS_CHILD, 0, 0, 10, 10, 0, 0, 0, nullptr), 0);
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "recording"; // names are matched without regard to case
    EXPECT_EQ(RegisterClass(&wc), 0);
}

TEST(CoreWithoutDisplay, TopLevelWindowsFailAndChildrenNeedAParent) {
    wintest::Stop();
    setenv("SDL_VIDEODRIVER", "nonexistent", 1);
    testing::internal::CaptureStderr();
    wintest::Start();
    testing::internal::GetCapturedStderr();
    EXPECT_NE(RegisterTestClass("Headless", {.proc = RecordingProc}), 0);
    g_log.clear();
    EXPECT_EQ(CreateWindow("Headless", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, 0, nullptr),
              0);
    for (const Seen& s : g_log)
        EXPECT_NE(s.message, WM_CREATE); // the program's creation never ran
    wintest::Stop();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
}

TEST_F(Core, PaintComesAfterPostedMessagesAndOnlyWhenInvalid) {
    HWND main = Main();
    g_log.clear();
    EXPECT_EQ(wintest::Pump(), 0); // nothing invalid, nothing pending
    InvalidateRect(main, nullptr, TRUE);
    PostMessage(main, WM_USER + 1, 7, 8);
    wintest::Pump();
    std::vector<UINT> seen = MessagesOf(main);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], WM_USER + 1);
    EXPECT_EQ(seen[1], WM_PAINT);
    g_log.clear();
    wintest::Pump();
    EXPECT_TRUE(g_log.empty()); // the paint validated the window
}

TEST_F(Core, SetRedrawHoldsPaintingUntilTurnedOnAgain) {
    HWND main = Main();
    SendMessage(main, WM_SETREDRAW, FALSE, 0);
    InvalidateRect(main, nullptr, TRUE);
    g_log.clear();
    wintest::Pump();
    EXPECT_EQ(Count(main, WM_PAINT), 0);
    SendMessage(main, WM_SETREDRAW, TRUE, 0);
    wintest::Pump();
    EXPECT_EQ(Count(main, WM_PAINT), 1);
}

TEST_F(Core, DestroyGoesDownTheTreeAndLeavesStaleHandles) {
    HWND main = Main();
    HWND child = Child(main, 1, 0, 0, 50, 50);
    HWND grandchild = Child(child, 2, 0, 0, 10, 10);
    SetFocus(grandchild);
    g_log.clear();
    ASSERT_TRUE(DestroyWindow(main));
    std::vector<std::pair<HWND, UINT>> order;
    for (const Seen& s : g_log) {
        if (s.message == WM_DESTROY || s.message == WM_NCDESTROY)
            order.push_back({s.hwnd, s.message});
    }
    // The platform's order: WM_DESTROY while the children still exist, the children's own
    // destruction, the window's record last.
    std::vector<std::pair<HWND, UINT>> expected{
        {main, WM_DESTROY},         {child, WM_DESTROY},   {grandchild, WM_DESTROY},
        {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {main, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(Count(grandchild, WM_KILLFOCUS), 1);

    for (HWND stale : {main, child, grandchild}) {
        EXPECT_FALSE(IsWindow(stale));
        EXPECT_EQ(SendMessage(stale, WM_USER, 0, 0), 0);
        EXPECT_FALSE(PostMessage(stale, WM_USER, 0, 0));
        EXPECT_EQ(GetWindowLong(stale, GWL_STYLE), 0);
        EXPECT_EQ(GetWindowLong(stale, GWL_WNDPROC), 0);
        EXPECT_EQ(GetParent(stale), 0);
        EXPECT_EQ(GetDlgCtrlID(stale), 0);
        EXPECT_FALSE(ShowWindow(stale, SW_SHOW));
        EXPECT_EQ(GetDC(stale), 0);
        char text[8] = "x";
        EXPECT_EQ(GetWindowText(stale, text, sizeof text), 0);
        EXPECT_STREQ(text, "");
    }
    EXPECT_EQ(GetFocus(), 0);
    // A new window does not take an old number, so the old handles stay stale.
    HWND again = Main();
    EXPECT_NE(again, main);
    EXPECT_NE(again, child);
    EXPECT_NE(again, grandchild);
    // A handle of another kind is foreign to the window calls.
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_FALSE(IsWindow(static_cast<HWND>(brush)));
    DeleteObject(brush);
}

TEST_F(Core, TextAndStylesThroughTheRecord) {
    HWND main = Main();
    SetWindowText(main, "New title");
    char buf[6];
    EXPECT_EQ(GetWindowText(main, buf, sizeof buf), 5);
    EXPECT_STREQ(buf, "New t");
    EXPECT_EQ(GetWindowTextLength(main), 9);
    HWND child = Child(main, 3, 0, 0, 100, 100);
    LONG_PTR style = GetWindowLong(child, GWL_STYLE);
    RECT before;
    GetClientRect(child, &before);
    SetWindowLong(child, GWL_STYLE, style | WS_VSCROLL | WS_BORDER);
    RECT after;
    GetClientRect(child, &after);
    EXPECT_EQ(after.right, before.right - GetSystemMetrics(SM_CXVSCROLL) - 2);
    EXPECT_EQ(after.bottom, before.bottom - 2);
}

// AdjustWindowRect answers, without making a window, the frame that a window of each kind has.
TEST_F(Core, AdjustWindowRectGivesTheFrameOfARealWindow) {
    const DWORD styles[] = {WS_OVERLAPPEDWINDOW,
                            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME,
                            WS_POPUP | WS_DLGFRAME,
                            WS_POPUP | WS_BORDER,
                            WS_POPUP,
                            WS_POPUP | WS_CAPTION | WS_THICKFRAME};
    for (DWORD style : styles) {
        HWND hwnd = CreateWindow("Recording", "", style, 10, 20, 300, 200, 0, 0, 0, nullptr);
        ASSERT_NE(hwnd, 0);
        RECT client, outer;
        GetClientRect(hwnd, &client);
        GetWindowRect(hwnd, &outer);
        RECT r = {40, 50, 40 + client.right, 50 + client.bottom};
        AdjustWindowRect(&r, style, FALSE);
        EXPECT_EQ(r.right - r.left, outer.right - outer.left) << std::hex << style;
        EXPECT_EQ(r.bottom - r.top, outer.bottom - outer.top) << std::hex << style;
        POINT origin = {0, 0};
        ClientToScreen(hwnd, &origin);
        EXPECT_EQ(40 - r.left, origin.x - outer.left) << std::hex << style;
        EXPECT_EQ(50 - r.top, origin.y - outer.top) << std::hex << style;
        DestroyWindow(hwnd);
    }
    // A menu bar of one line adds its height above the client area.
    RECT plain = {0, 0, 100, 100}, withMenu = plain;
    AdjustWindowRect(&plain, WS_OVERLAPPEDWINDOW, FALSE);
    AdjustWindowRect(&withMenu, WS_OVERLAPPEDWINDOW, TRUE);
    EXPECT_EQ(plain.top - withMenu.top, GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(withMenu.bottom, plain.bottom);
}

WindowProcPtr g_oldProc = nullptr;
std::vector<UINT> g_subclassSaw;

LRESULT SubclassProc(HWND hwnd, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_KEYDOWN || m == WM_CHAR) g_subclassSaw.push_back(m);
    if (m == WM_KEYDOWN && wp == VK_RETURN) return 0; // swallowed here
    return CallWindowProc(g_oldProc, hwnd, m, wp, lp);
}

TEST_F(Core, SubclassSeesKeysFirstAndPassesTheRestOn) {
    HWND main = Main();
    HWND child = Child(main, 5, 0, 0, 50, 50);
    g_subclassSaw.clear();
    g_oldProc = reinterpret_cast<WindowProcPtr>(
        SetWindowLong(child, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
    EXPECT_EQ(g_oldProc, RecordingProc);
    EXPECT_EQ(GetWindowLong(child, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(SubclassProc));
    SetFocus(child);
    g_log.clear();
    wintest::Key(VK_RETURN);
    wintest::Type("x");
    wintest::Pump();
    std::vector<UINT> expectSub{WM_KEYDOWN, WM_CHAR, WM_KEYDOWN, WM_CHAR};
    EXPECT_EQ(g_subclassSaw, expectSub);
    // The original procedure got everything but the swallowed Enter key down.
    std::vector<UINT> base;
    for (UINT m : MessagesOf(child)) {
        if (m == WM_KEYDOWN || m == WM_CHAR || m == WM_KEYUP) base.push_back(m);
    }
    std::vector<UINT> expectBase{WM_CHAR, WM_KEYUP, WM_KEYDOWN, WM_CHAR, WM_KEYUP};
    EXPECT_EQ(base, expectBase);
}

TEST_F(Core, CharactersComeOnlyFromTranslateMessage) {
    HWND main = Main();
    SetFocus(main);
    for (bool translate : {false, true}) {
        g_log.clear();
        wintest::Type("aZ");
        wintest::Key(VK_RETURN);
        MSG m;
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
            if (translate) TranslateMessage(&m);
            DispatchMessage(&m);
        }
        std::string chars;
        for (const Seen& s : g_log) {
            if (s.message == WM_CHAR) chars.push_back(static_cast<char>(s.wParam));
        }
        EXPECT_EQ(chars, translate ? "aZ\r" : "") << "translate " << translate;
        EXPECT_EQ(Count(main, WM_KEYDOWN), 3);
    }
}

// Text without a key of its own (an input method, a compose key) comes as WM_CHAR in the layer's
// Latin-1: a character outside it as '?', as a malformed piece does, and control bytes not at all.
TEST_F(Core, TypedTextOutsideLatin1ComesAsQuestionMarks) {
    HWND main = Main();
    SetFocus(main);
    const struct {
        const char* utf8;
        std::string chars;
    } cases[] = {
        {"\xC3\xA9", "\xE9"},
        {"\xE2\x82\xAC", "?"},
        {"\xF0\x9F\x98\x80", "?"},
        {"\x80"
         "abc",
         "?abc"},
        {"\xC0\x80", "??"},
        {"a\x01"
         "b",
         "ab"},
    };
    testkit::EachCase(cases, [&](const auto& c) {
        g_log.clear();
        backend::PushText(win::TopLevelOf(win::GetWnd(main))->top->os, c.utf8);
        wintest::Pump();
        std::string chars;
        for (const Seen& s : g_log)
            if (s.message == WM_CHAR) chars.push_back(static_cast<char>(s.wParam));
        EXPECT_EQ(chars, c.chars) << c.utf8;
    });
    g_log.clear();
    wintest::Type("\xE9\xFF"); // the harness types the layer's characters as the OS would
    wintest::Pump();
    std::string typed;
    for (const Seen& s : g_log)
        if (s.message == WM_CHAR) typed.push_back(static_cast<char>(s.wParam));
    EXPECT_EQ(typed, "\xE9\xFF");
}

TEST_F(Core, KeyStateIsThatOfTheMessageTime) {
    HWND main = Main();
    SetFocus(main);
    wintest::KeyDown(VK_SHIFT, wintest::kShift);
    wintest::KeyDown(VK_TAB, wintest::kShift);
    wintest::KeyUp(VK_TAB, wintest::kShift);
    wintest::KeyUp(VK_SHIFT);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0); // nothing taken yet
    wintest::Pump();
    EXPECT_LT(g_shiftAtKey, 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

LRESULT HandOnProc(HWND hwnd, UINT m, WPARAM wp, LPARAM lp);
HWND g_handOnTo = 0;
LRESULT HandOnProc(HWND hwnd, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_SETFOCUS && g_handOnTo) SetFocus(g_handOnTo);
    return RecordingProc(hwnd, m, wp, lp);
}

TEST_F(Core, ActivatedAgainTheWindowGetsTheFocusToHandOn) {
    ASSERT_NE(RegisterTestClass("HandOn", {.proc = HandOnProc}), 0);
    HWND main =
        CreateWindow("HandOn", "Main", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, 0, 0, 0, nullptr);
    HWND a = Child(main, 1, 0, 0, 50, 50);
    HWND b = Child(main, 2, 60, 0, 50, 50);
    g_handOnTo = a;
    ShowWindow(main, SW_SHOW);
    wintest::Pump();
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(GetFocus(), a);
    SetFocus(b);
    g_handOnTo = b; // the program remembers the last focus, as a browser does
    g_log.clear();
    wintest::FocusLost(main);
    wintest::Pump();
    EXPECT_EQ(GetFocus(), 0);
    EXPECT_EQ(Count(b, WM_KILLFOCUS), 1);
    EXPECT_EQ(GetActiveWindow(), 0);
    g_log.clear();
    wintest::FocusGained(main);
    wintest::Pump();
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(Count(main, WM_ACTIVATE), 1);
    EXPECT_EQ(Count(main, WM_SETFOCUS), 1);
    EXPECT_EQ(GetFocus(), b);
    EXPECT_EQ(Count(b, WM_SETFOCUS), 1);
    g_handOnTo = 0;
}

TEST_F(Core, PostFromAnotherThreadWakesTheLoopAndKeepsItsPlace) {
    HWND main = Main();
    SetFocus(main);
    g_log.clear();
    std::thread poster([main] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        PostMessage(main, WM_USER + 0x3C0, 1, 2); // as an audio thread posts
    });
    MSG m;
    ASSERT_TRUE(GetMessage(&m, 0, 0, 0)); // blocks until the post arrives
    poster.join();
    EXPECT_EQ(m.message, WM_USER + 0x3C0);
    EXPECT_EQ(m.hwnd, main);

    // A post made before later input reaches the window first.
    std::thread second([main] { PostMessage(main, WM_USER + 2, 0, 0); });
    second.join();
    wintest::Click(main, 10, 10);
    wintest::Pump();
    std::vector<UINT> seen;
    for (UINT msg : MessagesOf(main)) {
        if (msg == WM_USER + 2 || msg == WM_LBUTTONDOWN) seen.push_back(msg);
    }
    std::vector<UINT> expected{WM_USER + 2, WM_LBUTTONDOWN};
    EXPECT_EQ(seen, expected);
}

long WakeUps() { // of this thread: each voluntary context switch ends a wait
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

// Waits in GetMessage while another thread does `then` after ms; *woken is how often this
// thread woke meanwhile. Answers what GetMessage did.
bool WaitWhileAnotherThread(int ms, const std::function<void()>& then, MSG* m, long* woken) {
    std::thread other([ms, &then] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        then();
    });
    long before = WakeUps();
    bool got = GetMessage(m, 0, 0, 0);
    *woken = WakeUps() - before;
    other.join();
    return got;
}

// A loop with nothing to do sleeps until a post from another thread or a due timer wakes it,
// and does not wake in between.
TEST_F(Core, AWaitingLoopSleepsUntilAPostOrATimer) {
    HWND main = Main();
    wintest::Pump();
    MSG m;
    long woken = 0;
    ASSERT_TRUE(WaitWhileAnotherThread(
        500, [main] { PostMessage(main, WM_USER + 7, 0, 0); }, &m, &woken));
    EXPECT_EQ(m.message, WM_USER + 7);
    EXPECT_LE(woken, 5) << "the loop woke " << woken << " times in half a second";

    SetTimer(main, 1, 100, nullptr);
    long before = WakeUps();
    for (int timers = 0; timers < 5;) {
        ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
        if (m.message == WM_TIMER) ++timers;
        DispatchMessage(&m);
    }
    woken = WakeUps() - before;
    EXPECT_LE(woken, 12) << "the loop woke " << woken << " times for 5 timers";
    KillTimer(main, 1);
}

// A descriptor the loop watches is one more source of its wait: the loop sleeps while it has
// nothing to say, and its procedure runs from the loop as soon as it has (here a pipe another
// program writes to; the same for a notification queue).
struct Descriptor {
    int calls = 0;
    short revents = 0;
};
void OnDescriptor(int fd, short revents, void* context) {
    auto* d = static_cast<Descriptor*>(context);
    ++d->calls;
    d->revents = revents;
    char buffer[16];
    [[maybe_unused]] ssize_t n = read(fd, buffer, sizeof buffer);
    PostMessage(0, WM_USER + 9, 0, 0); // so that the waiting GetMessage returns
}

TEST_F(Core, AWatchedDescriptorWakesTheWaitingLoopAndRunsItsProcedure) {
    Main();
    wintest::Pump();
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    Descriptor seen;
    ASSERT_TRUE(WatchDescriptor(pipe_fds[0], POLLIN, OnDescriptor, &seen));
    EXPECT_FALSE(WatchDescriptor(-1, POLLIN, OnDescriptor, &seen));
    MSG m;
    long woken = 0;
    ASSERT_TRUE(WaitWhileAnotherThread(
        300, [&] { [[maybe_unused]] ssize_t n = write(pipe_fds[1], "x", 1); }, &m, &woken));
    EXPECT_EQ(m.message, WM_USER + 9);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_TRUE(seen.revents & POLLIN);
    EXPECT_LE(woken, 5) << "the loop woke " << woken << " times in 300 ms";
    wintest::Pump();
    EXPECT_EQ(seen.calls, 1); // nothing more to say: not called again

    UnwatchDescriptor(pipe_fds[0]);
    [[maybe_unused]] ssize_t n = write(pipe_fds[1], "y", 1);
    wintest::Pump();
    EXPECT_EQ(seen.calls, 1);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
}

TEST_F(Core, QuitEndsTheLoopWithItsCode) {
    Main();
    PostQuitMessage(3);
    MSG m;
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3);
}

TEST_F(Core, MouseGoesToTheWindowUnderItOrToTheCapture) {
    HWND main = Main();
    HWND left = Child(main, 1, 0, 0, 100, 100);
    HWND right = Child(main, 2, 120, 0, 100, 100);
    g_log.clear();
    wintest::Click(right, 5, 6);
    wintest::Pump();
    ASSERT_EQ(Count(right, WM_LBUTTONDOWN), 1);
    for (const Seen& s : g_log) {
        if (s.message == WM_LBUTTONDOWN) {
            EXPECT_EQ(LOWORD(s.lParam), 5);
            EXPECT_EQ(HIWORD(s.lParam), 6);
            EXPECT_EQ(s.wParam & MK_LBUTTON, MK_LBUTTON);
        }
    }
    EXPECT_EQ(GetFocus(), main); // a click does not move the focus by itself

    g_log.clear();
    wintest::MouseDown(left, 50, 50);
    wintest::Pump();
    SetCapture(left);
    wintest::MouseMove(right, 10, 10, true);
    wintest::MouseUp(right, 10, 10);
    wintest::Pump();
    EXPECT_EQ(Count(right, WM_MOUSEMOVE) + Count(right, WM_LBUTTONUP), 0);
    EXPECT_EQ(Count(left, WM_LBUTTONUP), 1);
    EXPECT_EQ(GetCapture(), left);
    for (const Seen& s : g_log) {
        if (s.message == WM_LBUTTONUP) {
            EXPECT_EQ(static_cast<short>(LOWORD(s.lParam)), 130);
        }
    }
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(Core, DisabledWindowsGetNoInput) {
    HWND main = Main();
    HWND child = Child(main, 1, 0, 0, 100, 100);
    SetFocus(child);
    EXPECT_FALSE(EnableWindow(child, FALSE));
    EXPECT_EQ(GetFocus(), 0); // disabling took the focus away
    EXPECT_EQ(SetFocus(child), 0);
    EXPECT_EQ(GetFocus(), 0);
    EXPECT_FALSE(IsWindowEnabled(child));
    g_log.clear();
    wintest::Click(child, 10, 10);
    wintest::Pump();
    EXPECT_EQ(Count(child, WM_LBUTTONDOWN), 0);
    EXPECT_EQ(Count(main, WM_LBUTTONDOWN), 1); // the parent gets the click
    EXPECT_TRUE(EnableWindow(child, TRUE));

    // A disabled top-level (the owner of a modal dialog) gets neither mouse nor keys.
    EnableWindow(main, FALSE);
    g_log.clear();
    wintest::Click(child, 10, 10);
    wintest::CloseButton(main);
    wintest::Pump();
    EXPECT_EQ(Count(child, WM_LBUTTONDOWN) + Count(main, WM_LBUTTONDOWN), 0);
    EXPECT_EQ(Count(main, WM_SYSCOMMAND), 0);
    EXPECT_TRUE(IsWindow(main));
}

TEST_F(Core, DoubleClicksOnlyForClassesThatAskForThem) {
    HWND main = Main();
    HWND plain = Child(main, 1, 0, 0, 100, 100);
    HWND dbl = Child(main, 2, 120, 0, 100, 100, "RecordingDbl");
    g_log.clear();
    wintest::DoubleClick(plain, 10, 10);
    wintest::DoubleClick(dbl, 10, 10);
    wintest::Click(dbl, 10, 10); // a third click is a plain click again
    wintest::Pump();
    EXPECT_EQ(Count(plain, WM_LBUTTONDOWN), 2);
    EXPECT_EQ(Count(plain, WM_LBUTTONDBLCLK), 0);
    EXPECT_EQ(Count(dbl, WM_LBUTTONDOWN), 2);
    EXPECT_EQ(Count(dbl, WM_LBUTTONDBLCLK), 1);

    // Two clicks in quick succession with the first forgotten between them: two single clicks.
    wintest::Pump();
    wintest::ForgetLastClick();
    ExpectTwoSingleClicks(dbl, [] {
        wintest::Pump();
        wintest::ForgetLastClick();
    });
}

// A second click after the double-click time (500 ms) is a single click.
TEST_F(Core, AClickAfterTheDoubleClickTimeIsSingle) {
    HWND main = Main();
    HWND dbl = Child(main, 2, 0, 0, 100, 100, "RecordingDbl");
    ExpectTwoSingleClicks(dbl, [] { wintest::PumpFor(520); });
}

// The wheel goes to the window under the pointer, wherever the focus is; the default procedure
// passes it on to the parent. A disabled child hands it to its parent, a disabled top-level (the
// owner of a modal dialog) gets none.
TEST_F(Core, WheelGoesToTheWindowUnderThePointer) {
    HWND main = Main();
    HWND a = Child(main, 1, 0, 0, 100, 100);
    HWND b = Child(main, 2, 120, 0, 100, 100);
    struct Case {
        const char* what;
        HWND over;
        int x, y;
        HWND disabled;
        int toA, toB, toMain;
    } cases[] = {
        {"over the other child", b, 5, 5, 0, 0, 1, 1},
        {"over the focus", a, 5, 5, 0, 1, 0, 1},
        {"over the parent only", main, 250, 150, 0, 0, 0, 1},
        {"over a disabled child", b, 5, 5, b, 0, 0, 1},
        {"over a child of a disabled top-level", b, 5, 5, main, 0, 0, 0},
    };
    testkit::EachCase(cases, [&](const Case& c) {
        SetFocus(a);
        if (c.disabled) EnableWindow(c.disabled, FALSE);
        g_log.clear();
        wintest::Wheel(c.over, c.x, c.y, -2);
        wintest::Pump();
        EXPECT_EQ(Count(a, WM_MOUSEWHEEL), c.toA) << c.what;
        EXPECT_EQ(Count(b, WM_MOUSEWHEEL), c.toB) << c.what;
        EXPECT_EQ(Count(main, WM_MOUSEWHEEL), c.toMain) << c.what;
        for (const Seen& s : g_log) {
            if (s.message == WM_MOUSEWHEEL) {
                EXPECT_EQ(static_cast<short>(s.wParam), -240) << c.what;
            }
        }
        if (c.disabled) EnableWindow(c.disabled, TRUE);
    });
}

TEST_F(Core, CloseButtonBecomesSysCommandCloseThenDestroy) {
    HWND main = Main();
    g_log.clear();
    wintest::CloseButton(main);
    wintest::Pump();
    std::vector<UINT> seen;
    for (UINT m : MessagesOf(main)) {
        if (m == WM_SYSCOMMAND || m == WM_CLOSE || m == WM_DESTROY) seen.push_back(m);
    }
    std::vector<UINT> expected{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(IsWindow(main));
}

TEST_F(Core, TimersRepeatUntilKilled) {
    HWND main = Main();
    EXPECT_EQ(SetTimer(main, 9, 10, nullptr), 9);
    g_log.clear();
    wintest::PumpFor(80);
    int n = Count(main, WM_TIMER);
    EXPECT_GE(n, 2);
    EXPECT_TRUE(KillTimer(main, 9));
    g_log.clear();
    wintest::PumpFor(40);
    EXPECT_EQ(Count(main, WM_TIMER), 0);
    EXPECT_FALSE(KillTimer(main, 9));
}

TEST_F(Core, MaximizeAndMinimizeFollowTheWindowState) {
    HWND main = Main();
    EXPECT_FALSE(IsZoomed(main));
    ShowWindow(main, SW_SHOWMAXIMIZED);
    wintest::Pump();
    EXPECT_TRUE(IsZoomed(main));
    RECT client;
    GetClientRect(main, &client);
    EXPECT_EQ(client.right, GetSystemMetrics(SM_CXSCREEN));
    ShowWindow(main, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(main));
    RECT r;
    GetWindowRect(main, &r);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.right, 350);
    ShowWindow(main, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(main));
    ShowWindow(main, SW_RESTORE);
    EXPECT_FALSE(IsIconic(main));
}

} // namespace

namespace {

TEST(Handles, PaintingDoesNotWearOutTheWindowHandles) {
    wintest::Layer layer;
    ASSERT_NE(RegisterTestClass("H"), 0);
    HWND first = CreateWindow("H", "", WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, 0, nullptr);
    DestroyWindow(first);
    // Many more device contexts than the handle space holds never take the window's number,
    // so the window handles go round their range only with windows (and the like).
    for (int i = 0; i < 70000; ++i) {
        HDC hdc = GetDC(0);
        ASSERT_NE(hdc, first);
        ReleaseDC(0, hdc);
    }
    HWND next = CreateWindow("H", "", WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, 0, nullptr);
    EXPECT_EQ(next, first + 1);
    EXPECT_FALSE(IsWindow(first));
}

} // namespace

namespace {

ATOM RegisterNamed(const std::string& name) {
    return RegisterTestClass(name.c_str());
}

// Class atoms go round their range skipping the atoms of registered classes: more
// registrations than the range holds never give two classes one atom.
TEST(Atoms, NeverTwoRegisteredClassesWithOneAtom) {
    wintest::Layer layer;
    std::vector<ATOM> kept;
    for (int i = 0; i < 100; ++i) {
        kept.push_back(RegisterNamed("Kept" + std::to_string(i)));
        ASSERT_NE(kept.back(), 0);
    }
    for (int i = 0; i < 20000; ++i) {
        std::string name = "Passing" + std::to_string(i);
        ATOM atom = RegisterNamed(name);
        ASSERT_NE(atom, 0) << "registration " << i;
        // The atom names this class and no other (the predefined ones and those kept).
        WNDCLASS wc{};
        ASSERT_TRUE(GetClassInfo(0, MAKEINTRESOURCE(atom), &wc));
        ASSERT_EQ(wc.lpszClassName, name) << "registration " << i;
        ASSERT_TRUE(UnregisterClass(name.c_str(), 0));
    }
    for (size_t i = 0; i < kept.size(); ++i) {
        WNDCLASS wc{};
        ASSERT_TRUE(GetClassInfo(0, MAKEINTRESOURCE(kept[i]), &wc));
        EXPECT_EQ(wc.lpszClassName, "Kept" + std::to_string(i));
    }
}

// The counters belong to the layer's state: a layer started afresh hands out what the first
// one did.
TEST(Atoms, AtomsAndThreadTimerIdsStartAfreshAfterShutdown) {
    ATOM firstAtom = 0;
    UINT firstTimer = 0;
    for (int run = 0; run < 2; ++run) {
        wintest::Layer layer;
        ATOM atom = RegisterNamed("Fresh");
        UINT timer = SetTimer(0, 0, 1000, nullptr);
        for (int i = 0; i < 50; ++i) {
            RegisterNamed("More" + std::to_string(i));
            KillTimer(0, SetTimer(0, 0, 1000, nullptr));
        }
        if (run == 0) {
            firstAtom = atom;
            firstTimer = timer;
        } else {
            EXPECT_EQ(atom, firstAtom);
            EXPECT_EQ(timer, firstTimer);
        }
    }
}

} // namespace

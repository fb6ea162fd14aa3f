// Start-up, the settings file and the window layout of the browser, through its real start-up
// over a temporary Windows directory and drive D:.
#include "browser_fixture.h"
#include "tests/support/cases.h"

#include <algorithm>
#include <string>

namespace {

BROWSERSTATE& S = BrowserState;

class StartupTest : public BrowserFixture {
protected:
    // The outer size that gives the main window a client area of w x h.
    void SetClientSize(int w, int h) {
        RECT outer, client;
        GetWindowRect(main, &outer);
        GetClientRect(main, &client);
        int dx = (outer.right - outer.left) - client.right;
        int dy = (outer.bottom - outer.top) - client.bottom;
        MoveWindow(main, outer.left, outer.top, w + dx, h + dy, TRUE);
        Pump();
    }
    static void ExpectRect(HWND child, int left, int top, int width, int height) {
        RECT r = ChildRect(child);
        EXPECT_EQ(r.left, left);
        EXPECT_EQ(r.top, top);
        EXPECT_EQ(r.right - r.left, width);
        EXPECT_EQ(r.bottom - r.top, height);
    }
    static std::string Text(HWND hwnd) {
        char text[64] = "";
        GetWindowText(hwnd, text, sizeof text);
        return text;
    }
    UINT MenuState(UINT id) { return GetMenuState(GetMenu(main), id, MF_BYCOMMAND); }
    void Close() {
        wintest::CloseButton(main);
        Pump();
        EXPECT_FALSE(IsWindow(main));
        EXPECT_TRUE(quit);
        main = 0;
    }
};

TEST_F(StartupTest, WithoutSettingsFileEveryControlStandsWhereTheLayoutSays) {
    MakeDir("dos");
    Open();
    RECT outer, client;
    GetWindowRect(main, &outer);
    GetClientRect(main, &client);
    EXPECT_EQ(outer.left, 40);
    EXPECT_EQ(outer.top, 40);
    EXPECT_EQ(outer.bottom - outer.top, 400);
    const int cw = S.ColumnWidth, acw = S.AveCharWidth, bar = S.BarHeight;
    ASSERT_GT(acw, 0);
    EXPECT_EQ(cw, 20 * acw);
    EXPECT_EQ(bar, 3 * S.LineHeight / 2);
    EXPECT_EQ(client.right, 3 * cw + 4 * acw + 110); // three columns, narrow drive list, buttons
    const int h = client.bottom, listHeight = h - 2 * bar - 20;

    EXPECT_EQ(S.VisibleColumns, 3);
    EXPECT_EQ(GetDlgCtrlID(DriveList()), 20);
    EXPECT_EQ(GetWindowLong(DriveList(), GWL_STYLE) & WS_VSCROLL, 0);
    ExpectRect(DriveList(), 5, 5, 4 * acw, listHeight);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(GetDlgCtrlID(Column(k)), 21 + k);
        ExpectRect(Column(k), k * (cw + 3) + 4 * acw + 10, 5, cw, listHeight);
    }
    const int rowWidth = 3 * (cw + 3) + 4 * acw + 2;
    EXPECT_EQ(GetDlgCtrlID(S.ScrollBar), 10);
    ExpectRect(S.ScrollBar, 5, h - 2 * bar - 10, rowWidth, bar);
    EXPECT_EQ(GetDlgCtrlID(PathBox()), 11);
    ExpectRect(PathBox(), 5, h - bar - 5, rowWidth, bar);

    const char* labels[] = {"Open", "Move", "Copy", "Rename", "MkDir", "Delete"};
    const int b = std::max(std::min((h - 3) / 6 - 5, 80), static_cast<int>(bar));
    for (int n = 0; n < 6; ++n) {
        HWND button = S.Buttons[n].Handle;
        EXPECT_EQ(GetDlgCtrlID(button), 60 + n);
        EXPECT_EQ(Text(button), labels[n]);
        ExpectRect(button, client.right - 85, n * (b + 5) + 5, 80, b);
    }
    EXPECT_EQ(S.Buttons[6].Handle, 0);

    // The settings of the key table's defaults.
    EXPECT_EQ(S.Settings.Sort, 110);
    EXPECT_EQ(S.Settings.IncFlags, 6);
    EXPECT_EQ(S.Settings.DirFirst, 1);
    EXPECT_EQ(S.Settings.ConfFileDel, 1);
    EXPECT_EQ(S.Settings.ConfDirDel, 1);
    EXPECT_STREQ(S.Settings.DefaultEditor, "notepad.exe");
    EXPECT_STREQ(S.ProgramExts, "COM EXE ");
    EXPECT_TRUE(MenuState(CMD_SORTNAME) & MF_CHECKED);
    EXPECT_FALSE(MenuState(CMD_SORTEXT) & MF_CHECKED);
    // A directory is selected: Open is grayed and its button disabled.
    EXPECT_TRUE(MenuState(CMD_OPEN) & MF_GRAYED);
    EXPECT_FALSE(IsWindowEnabled(S.Buttons[0].Handle));
    EXPECT_TRUE(IsWindowEnabled(S.Buttons[1].Handle));
    EXPECT_EQ(S.FocusControl, DriveList());
    EXPECT_EQ(Selected(DriveList()), "[-d-]");
    EXPECT_EQ(PathBoxText(), "D:\\");
    EXPECT_EQ(Items(Column(0)), std::vector<std::string>{"[dos]"});
}

TEST_F(StartupTest, DestroyWritesPlacementAndSortAsTheWindowStands) {
    struct Case {
        int show;           // how the window stands when it is closed
        const char* zoom;   // Zoom written
        bool placement;     // x, y, cx, cy written
        bool nextMaximized; // the next normal start
    };
    const Case cases[] = {
        {SW_SHOWNORMAL, "0", true, false},
        {SW_SHOWMAXIMIZED, "1", false, true},
        {SW_SHOWMINIMIZED, "(none)", false, false},
    };
    testkit::EachCase(cases, [&](const Case& c) {
        SCOPED_TRACE(c.show);
        WriteWindowsFile("TAVLIX.INI", "[Tavlix]\nx=60\ny=70\ncx=500\ncy=380\nSort=112\n");
        Open();
        MoveWindow(main, 90, 80, 520, 390, TRUE);
        Pump();
        SendMessage(main, WM_COMMAND, CMD_SORTDATE, 0);
        if (c.show != SW_SHOWNORMAL) ShowWindow(main, c.show);
        Pump();
        Close();
        EXPECT_EQ(Setting("Zoom"), c.zoom);
        EXPECT_EQ(Setting("Sort"), "113");
        EXPECT_EQ(Setting("x"), c.placement ? "90" : "60");
        EXPECT_EQ(Setting("y"), c.placement ? "80" : "70");
        EXPECT_EQ(Setting("cx"), c.placement ? "520" : "500");
        EXPECT_EQ(Setting("cy"), c.placement ? "390" : "380");
        EXPECT_EQ(Setting("IncFlags"), "(none)"); // only the configuration dialog writes these

        // The next start from what was written.
        Open();
        EXPECT_EQ(IsZoomed(main) != 0, c.nextMaximized);
        EXPECT_EQ(S.Settings.Sort, 113);
        EXPECT_TRUE(MenuState(CMD_SORTDATE) & MF_CHECKED);
        if (!c.nextMaximized) {
            RECT r;
            GetWindowRect(main, &r);
            EXPECT_EQ(r.left, c.placement ? 90 : 60);
            EXPECT_EQ(r.right - r.left, c.placement ? 520 : 500);
        }
        Close();
    });
    // A show command that asks for a normal window of its own ignores nothing, but one that
    // asks for a minimized window ignores Zoom.
    WriteWindowsFile("TAVLIX.INI", "[Tavlix]\nZoom=1\n");
    Open("", SW_SHOWMINIMIZED);
    EXPECT_FALSE(IsZoomed(main));
}

TEST_F(StartupTest, SettingsOutsideTheirRangesReadAsDefaults) {
    WriteWindowsFile("TAVLIX.INI", "[Tavlix]\nNumberButtons=11\nButton2=12\nButton4=-1\n"
                                   "Button3=8\nSort=115\nx=30000\ny=-30000\n");
    Open();
    EXPECT_EQ(S.Settings.NumberButtons, 6);
    EXPECT_EQ(S.Buttons[2].Function, 2);
    EXPECT_EQ(S.Buttons[4].Function, 4);
    EXPECT_EQ(S.Settings.Sort, 110);
    EXPECT_TRUE(MenuState(CMD_SORTNAME) & MF_CHECKED);
    RECT r;
    GetWindowRect(main, &r); // a title bar off every screen: the default position
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 40);
    // Button3 = 8: the fourth button reads Config.
    EXPECT_EQ(Text(S.Buttons[3].Handle), "Config");
    EXPECT_EQ(S.Buttons[3].Function, 8);
}

// Only the hidden and system bits of IncFlags are read: a hand-edited value with other bits
// lists the folder once, files included, and the configuration dialog writes it back clean.
TEST_F(StartupTest, IncFlagsKeepsOnlyTheHiddenAndSystemBits) {
    MakeDir("dos");
    MakeFile("readme.txt", 1);
    struct Case {
        const char* stored;
        WORD read;
    } cases[] = {{"16", 0}, {"255", 6}, {"2", 2}, {"4", 4}, {"6", 6}, {"-1", 6}, {"0x10", 0}};
    for (const Case& c : cases) {
        WriteWindowsFile("TAVLIX.INI", std::string("[Tavlix]\nIncFlags=") + c.stored + "\n");
        Open();
        EXPECT_EQ(S.Settings.IncFlags, c.read) << c.stored;
        EXPECT_EQ(Items(Column(0)), (std::vector<std::string>{"[dos]", "readme.txt"})) << c.stored;
    }
}

TEST_F(StartupTest, NoDisplayEndsWithOneLineAndWritesNothing) {
    wintest::Stop();
    setenv("SDL_VIDEODRIVER", "nonexistent", 1);
    testing::internal::CaptureStderr();
    HWND window = StartBrowser(1, 0, SW_SHOWNORMAL);
    std::string error = testing::internal::GetCapturedStderr();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_EQ(window, 0);
    // The layer's own line about the display may come first; the program's is one line.
    size_t line = error.find("tavlix: cannot open its window: ");
    ASSERT_NE(line, std::string::npos) << error;
    EXPECT_TRUE(line == 0 || error[line - 1] == '\n');
    EXPECT_EQ(error.find('\n', line), error.size() - 1);
    EXPECT_FALSE(std::filesystem::exists(windir + "/TAVLIX.INI"));
}

// Client sizes through WM_SIZE: the column count, the drive list's width and scroll bar, the
// row under the columns and the buttons.
TEST_F(StartupTest, ResizesFollowTheLayoutRules) {
    for (char letter : std::string("EFGHIJKLMNOP"))
        extraDrives[letter] = drive;
    WriteWindowsFile("TAVLIX.INI", "[Tavlix]\nNumberButtons=10\n");
    MakeDir("a/b/c");
    Open("a/b/c");
    const int cw = S.ColumnWidth, acw = S.AveCharWidth, bar = S.BarHeight;
    ASSERT_EQ(S.DriveCount, 13);
    struct Case {
        const char* what;
        int w, h;
        int columns;  // on screen
        bool scrolls; // the drive list: a scroll bar, and 7 characters wide instead of 4
    };
    const int tall = 2 * bar + 20 + 13 * S.LineHeight + 40; // the drives fit
    const int low = 2 * bar + 20 + 13 * S.LineHeight - 1;   // one pixel short
    const Case cases[] = {
        {"exactly three columns", 3 * (cw + 3) + 4 * acw + 90, tall, 3, false},
        {"one pixel less: two", 3 * (cw + 3) + 4 * acw + 89, tall, 2, false},
        {"narrower than one column: still one", 50, tall, 1, false},
        {"room for fourteen: ten", 14 * (cw + 3) + 4 * acw + 90, tall, 10, false},
        // The wider drive list takes three characters from the room of the fifth column.
        {"lower: the drive list scrolls and widens", 5 * (cw + 3) + 4 * acw + 90, low, 4, true},
        {"very low: buttons keep their least height", 5 * (cw + 3) + 4 * acw + 90, 60, 4, true},
        {"back", 5 * (cw + 3) + 4 * acw + 90, tall, 5, false},
    };
    testkit::EachCase(cases, &Case::what, [&](const Case& c) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        SetClientSize(c.w, c.h);
        ASSERT_EQ(S.ClientWidth, c.w);
        ASSERT_EQ(S.ClientHeight, c.h);
        const int listHeight = std::max(c.h - 2 * bar - 20, 0);
        const bool scrolls = c.scrolls;
        const int dlw = (scrolls ? 7 : 4) * acw;
        const int fit = c.columns;
        EXPECT_EQ(S.VisibleColumns, fit);
        EXPECT_EQ((GetWindowLong(DriveList(), GWL_STYLE) & WS_VSCROLL) != 0, scrolls);
        ExpectRect(DriveList(), 5, 5, dlw, listHeight);
        for (int k = 0; k < 10; ++k) {
            if (k < fit) {
                ASSERT_TRUE(IsWindow(Column(k)));
                ExpectRect(Column(k), k * (cw + 3) + dlw + 10, 5, cw, listHeight);
            } else {
                EXPECT_EQ(Column(k), 0);
            }
        }
        const int rowWidth = std::max(fit * (cw + 3), cw) + dlw + 2;
        ExpectRect(S.ScrollBar, 5, c.h - 2 * bar - 10, rowWidth, bar);
        ExpectRect(PathBox(), 5, c.h - bar - 5, rowWidth, bar);
        const int b = std::max(std::min((c.h - 3) / 10 - 5, 80), static_cast<int>(bar));
        for (int n = 0; n < 10; ++n)
            ExpectRect(S.Buttons[n].Handle, c.w - 85, n * (b + 5) + 5, 80, b);
        // The current directory's levels always end in the right-most column.
        const int depth = 4;
        EXPECT_EQ(S.FirstVisibleLevel, std::max(depth - fit, 0));
        EXPECT_EQ(Items(Column(std::min(fit, depth) - 1)).size(), 0u); // D:\A\B\C is empty
    });
}

TEST_F(StartupTest, NoButtonsLeaveTheWidthToTheColumns) {
    WriteWindowsFile("TAVLIX.INI", "[Tavlix]\nNumberButtons=0\n");
    Open();
    const int cw = S.ColumnWidth, acw = S.AveCharWidth;
    SetClientSize(4 * (cw + 3) + 4 * acw + 10, 300);
    EXPECT_EQ(S.VisibleColumns, 4);
    EXPECT_EQ(ButtonHeight(300), 0);
    EXPECT_EQ(S.Buttons[0].Handle, 0);
}

TEST_F(StartupTest, ShrinkingDropsTheRightMostColumnAndTheFocusMovesLeft) {
    MakeDir("dos");
    Open();
    const int cw = S.ColumnWidth, acw = S.AveCharWidth;
    HWND first = Column(0), second = Column(1), third = Column(2);
    SetFocus(third);
    Pump();
    EXPECT_EQ(S.FocusControl, third);
    SetClientSize(2 * (cw + 3) + 4 * acw + 90, 400);
    EXPECT_EQ(S.VisibleColumns, 2);
    EXPECT_FALSE(IsWindow(third));
    EXPECT_EQ(Column(0), first);
    EXPECT_EQ(Column(1), second);
    EXPECT_EQ(GetFocus(), second);
    EXPECT_EQ(S.FocusControl, second);
    // Growing again creates a fresh column, subclassed and filled like the others.
    SetClientSize(3 * (cw + 3) + 4 * acw + 90, 400);
    ASSERT_EQ(S.VisibleColumns, 3);
    EXPECT_TRUE(IsWindow(Column(2)));
    EXPECT_EQ(GetWindowLong(Column(2), GWL_WNDPROC), reinterpret_cast<LONG_PTR>(S.ListSubclass));
    EXPECT_EQ(Items(Column(0)), std::vector<std::string>{"[dos]"});
}

} // namespace

// Start-up, the settings file and the window layout of the browser, through its real start-up
// over a temporary Windows directory and drive D:.
#include "browser_fixture.h"
#include "tests/support/cases.h"

#include <algorithm>
#include <string>

namespace {

BROWSERSTATE& S = BrowserState;

// The numbers below are worked out by hand from the system font the tests get, DejaVu Sans Bold
// at 12 pixels: 8 pixels wide on average, a line 15 high. So a column is 160 wide (20
// characters) and one begins every 163 (3 between), the drive list is 32 wide (4 characters)
// or 56 with its scroll bar (7), and the scroll bar and the path box are 22 high (a line and a
// half), which is also the least height of a button.
constexpr int kColumnWidth = 160, kColumnPitch = 163, kBar = 22;

class StartupTest : public BrowserFixture {
protected:
    // The metrics the numbers were worked out from.
    static testing::AssertionResult TheFontOfTheNumbers() {
        if (S.AveCharWidth == 8 && S.LineHeight == 15) return testing::AssertionSuccess();
        return testing::AssertionFailure()
               << "the numbers are worked out for a font 8 wide and 15 high a line, not "
               << S.AveCharWidth << " and " << S.LineHeight;
    }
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
    ASSERT_TRUE(TheFontOfTheNumbers());
    EXPECT_EQ(S.ColumnWidth, kColumnWidth);
    EXPECT_EQ(S.BarHeight, kBar);
    // Three columns (3 x 163), the narrow drive list (32), the margins and the buttons (110).
    EXPECT_EQ(client.right, 622);
    // 400 less the frame (4 at the top and 4 at the bottom), the caption (20) and the menu bar
    // with the line under it (21).
    ASSERT_EQ(client.bottom, 351);
    // 351 less the scroll bar, the path box and four margins.
    const int listHeight = 287;

    EXPECT_EQ(S.VisibleColumns, 3);
    EXPECT_EQ(GetDlgCtrlID(DriveList()), 20);
    EXPECT_EQ(GetWindowLong(DriveList(), GWL_STYLE) & WS_VSCROLL, 0);
    ExpectRect(DriveList(), 5, 5, 32, listHeight);
    const int columnLeft[] = {42, 205, 368};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(GetDlgCtrlID(Column(k)), 21 + k);
        ExpectRect(Column(k), columnLeft[k], 5, kColumnWidth, listHeight);
    }
    // Under the drive list and the columns: 3 x 163 + 32 + 2.
    EXPECT_EQ(GetDlgCtrlID(S.ScrollBar), 10);
    ExpectRect(S.ScrollBar, 5, 297, 523, kBar);
    EXPECT_EQ(GetDlgCtrlID(PathBox()), 11);
    ExpectRect(PathBox(), 5, 324, 523, kBar);

    // Six buttons share the height: (351 - 3) / 6 - 5 = 53 each, 5 apart, 80 wide, 5 from the
    // right edge.
    const char* labels[] = {"Open", "Move", "Copy", "Rename", "MkDir", "Delete"};
    const int buttonTop[] = {5, 63, 121, 179, 237, 295};
    for (int n = 0; n < 6; ++n) {
        HWND button = S.Buttons[n].Handle;
        EXPECT_EQ(GetDlgCtrlID(button), 60 + n);
        EXPECT_EQ(Text(button), labels[n]);
        ExpectRect(button, 537, buttonTop[n], 80, 53);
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
    testkit::EachCase(cases, [&](const Case& c) {
        WriteWindowsFile("TAVLIX.INI", std::string("[Tavlix]\nIncFlags=") + c.stored + "\n");
        Open();
        EXPECT_EQ(S.Settings.IncFlags, c.read) << c.stored;
        EXPECT_EQ(Items(Column(0)), (std::vector<std::string>{"[dos]", "readme.txt"})) << c.stored;
    });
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
    ASSERT_TRUE(TheFontOfTheNumbers());
    ASSERT_EQ(S.DriveCount, 13);
    // The widths: 3, 2, 10 and 5 columns of 163 and 122 for the drive list, the margins and the
    // buttons. The heights: the 13 drives fit in a list 195 high; with the scroll bar, the path
    // box and the margins (64) that is 259, so 299 leaves room and 258 is one pixel short.
    struct Case {
        const char* what;
        int w, h;
        int columns;    // on screen
        bool scrolls;   // the drive list: a scroll bar, and 7 characters wide instead of 4
        int driveList;  // its width
        int column;     // where the first column begins; the others follow every 163
        int listHeight; // of the drive list and the columns
        int rowWidth;   // of the scroll bar and the path box, under the lists
        int scrollTop, pathTop;
        int button; // the height of each of the ten buttons
    };
    const Case cases[] = {
        {"exactly three columns", 611, 299, 3, false, 32, 42, 235, 523, 245, 272, 24},
        {"one pixel less: two", 610, 299, 2, false, 32, 42, 235, 360, 245, 272, 24},
        {"narrower than one column: still one", 50, 299, 1, false, 32, 42, 235, 197, 245, 272, 24},
        {"room for fourteen: ten", 2404, 299, 10, false, 32, 42, 235, 1664, 245, 272, 24},
        // The wider drive list takes three characters from the room of the fifth column.
        {"lower: the drive list scrolls and widens", 937, 258, 4, true, 56, 66, 194, 710, 204, 231,
         22},
        {"very low: buttons keep their least height", 937, 60, 4, true, 56, 66, 0, 710, 6, 33, 22},
        {"back", 937, 299, 5, false, 32, 42, 235, 849, 245, 272, 24},
    };
    testkit::EachCase(cases, &Case::what, [&](const Case& c) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        SetClientSize(c.w, c.h);
        ASSERT_EQ(S.ClientWidth, c.w);
        ASSERT_EQ(S.ClientHeight, c.h);
        const int fit = c.columns;
        EXPECT_EQ(S.VisibleColumns, fit);
        EXPECT_EQ((GetWindowLong(DriveList(), GWL_STYLE) & WS_VSCROLL) != 0, c.scrolls);
        ExpectRect(DriveList(), 5, 5, c.driveList, c.listHeight);
        for (int k = 0; k < 10; ++k) {
            if (k < fit) {
                ASSERT_TRUE(IsWindow(Column(k)));
                ExpectRect(Column(k), c.column + k * kColumnPitch, 5, kColumnWidth, c.listHeight);
            } else {
                EXPECT_EQ(Column(k), 0);
            }
        }
        ExpectRect(S.ScrollBar, 5, c.scrollTop, c.rowWidth, kBar);
        ExpectRect(PathBox(), 5, c.pathTop, c.rowWidth, kBar);
        // 80 wide and 5 from the right edge, 5 apart from 5 down.
        for (int n = 0; n < 10; ++n)
            ExpectRect(S.Buttons[n].Handle, c.w - 85, 5 + n * (c.button + 5), 80, c.button);
        // The current directory's levels always end in the right-most column.
        const int depth = 4;
        EXPECT_EQ(S.FirstVisibleLevel, std::max(depth - fit, 0));
        EXPECT_EQ(Items(Column(std::min(fit, depth) - 1)).size(), 0u); // D:\A\B\C is empty
    });
}

TEST_F(StartupTest, NoButtonsLeaveTheWidthToTheColumns) {
    WriteWindowsFile("TAVLIX.INI", "[Tavlix]\nNumberButtons=0\n");
    Open();
    ASSERT_TRUE(TheFontOfTheNumbers());
    // Four columns (4 x 163), the drive list (32) and the margins (10).
    SetClientSize(694, 300);
    EXPECT_EQ(S.VisibleColumns, 4);
    EXPECT_EQ(ButtonHeight(300), 0);
    EXPECT_EQ(S.Buttons[0].Handle, 0);
}

TEST_F(StartupTest, ShrinkingDropsTheRightMostColumnAndTheFocusMovesLeft) {
    MakeDir("dos");
    Open();
    ASSERT_TRUE(TheFontOfTheNumbers());
    HWND first = Column(0), second = Column(1), third = Column(2);
    SetFocus(third);
    Pump();
    EXPECT_EQ(S.FocusControl, third);
    // Two columns (2 x 163) and the drive list, the margins and the buttons (122).
    SetClientSize(448, 400);
    EXPECT_EQ(S.VisibleColumns, 2);
    EXPECT_FALSE(IsWindow(third));
    EXPECT_EQ(Column(0), first);
    EXPECT_EQ(Column(1), second);
    EXPECT_EQ(GetFocus(), second);
    EXPECT_EQ(S.FocusControl, second);
    // Growing again creates a fresh column, subclassed and filled like the others.
    SetClientSize(611, 400); // three
    ASSERT_EQ(S.VisibleColumns, 3);
    EXPECT_TRUE(IsWindow(Column(2)));
    EXPECT_EQ(GetWindowLong(Column(2), GWL_WNDPROC), reinterpret_cast<LONG_PTR>(S.ListSubclass));
    EXPECT_EQ(Items(Column(0)), std::vector<std::string>{"[dos]"});
}

} // namespace

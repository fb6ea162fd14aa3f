// Navigation through real clicks and typed paths: the drive list, column clicks (also on the
// highlighted parent directory), the path box, and every scroll code of the scroll bar.
#include "browser_fixture.h"
#include "tests/support/cases.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

BROWSERSTATE& S = BrowserState;
using Names = std::vector<std::string>;

class NavigationTest : public BrowserFixture {
protected:
    void SetUp() override {
        BrowserFixture::SetUp();
        MakeDir("a/b/c/d");
        MakeDir("a/b2");
        MakeDir("x/y");
        MakeFile("a/b/c/notes.txt", 3);
        MakeFile("a/b/readme", 1);
        MakeFile("a/b/readme.txt", 1);
        MakeFile("a/tool.exe", 1);
        MakeFile("a/tool.xe", 1);
        MakeFile("top.txt", 1);
    }
    UINT OpenMenuState() { return GetMenuState(GetMenu(main), CMD_OPEN, MF_BYCOMMAND); }
    void ExpectDirectorySelected(const std::string& path) {
        EXPECT_EQ(CurrentDirectory(), path);
        EXPECT_STREQ(S.SelPath, path.c_str());
        EXPECT_EQ(PathBoxText(), path);
        EXPECT_EQ(S.SelIsDir, 1);
        EXPECT_TRUE(OpenMenuState() & MF_GRAYED);
        EXPECT_FALSE(IsWindowEnabled(S.Buttons[0].Handle));
    }
};

TEST_F(NavigationTest, ADirectoryInTheRightMostColumnScrollsTheRowByOne) {
    Open("a/b"); // levels 0 to 2 fill the three columns
    ASSERT_EQ(S.FirstVisibleLevel, 0);
    ClickItem(Column(2), "[c]");
    ExpectDirectorySelected("D:\\A\\B\\C");
    EXPECT_EQ(S.FirstVisibleLevel, 1);
    EXPECT_EQ(Selected(Column(0)), "[b]");
    EXPECT_EQ(Selected(Column(1)), "[c]");
    EXPECT_EQ(Items(Column(2)), (Names{"[d]", "notes.txt"}));
    int low = -1, high = -1;
    GetScrollRange(S.ScrollBar, SB_CTL, &low, &high);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(GetScrollPos(S.ScrollBar, SB_CTL), 1);
}

TEST_F(NavigationTest, ADirectoryInAMiddleColumnFillsOnlyTheNextColumn) {
    Open("a/b");
    ClickItem(Column(0), "[x]");
    EXPECT_EQ(CurrentDirectory(), "D:\\X");
    EXPECT_EQ(PathBoxText(), "D:\\X"); // the box upper-cases what it is given
    EXPECT_STREQ(S.SelPath, "d:\\x");
    EXPECT_EQ(S.SelIsDir, 1);
    EXPECT_EQ(Items(Column(1)), Names{"[y]"});
    EXPECT_EQ(Items(Column(2)), Names{});
    EXPECT_EQ(S.FirstVisibleLevel, 0);
}

TEST_F(NavigationTest, AFileEmptiesTheColumnsRightOfItAndEnablesOpen) {
    Open("a/b");
    ClickItem(Column(0), "top.txt");
    EXPECT_STREQ(S.SelPath, "d:\\top.txt");
    EXPECT_EQ(S.SelIsDir, 0);
    EXPECT_EQ(S.SelIsProgram, 0);
    EXPECT_EQ(CurrentDirectory(), "D:\\A\\B"); // a file leaves the current directory alone
    EXPECT_EQ(Items(Column(1)), Names{});
    EXPECT_EQ(Items(Column(2)), Names{});
    EXPECT_FALSE(OpenMenuState() & MF_GRAYED);
    EXPECT_TRUE(IsWindowEnabled(S.Buttons[0].Handle));
    EXPECT_EQ(PathBoxText(), "D:\\TOP.TXT");
}

TEST_F(NavigationTest, ProgramsAreFilesWhoseExtensionIsListed) {
    Open("a");
    ClickItem(Column(1), "tool.exe");
    EXPECT_EQ(S.SelIsProgram, 1);
    ClickItem(Column(1), "tool.xe");
    EXPECT_EQ(S.SelIsProgram, 0);
    struct Case {
        const char* list;
        const char* path;
        int program;
    };
    const Case cases[] = {{"COM EXE ", "d:\\a\\tool.exe", 1}, {"COM EXE ", "d:\\a\\tool.xe", 0},
                          {"COM EXE ", "d:\\a\\tool.ex", 0},  {"COM EXE ", "d:\\a.exe\\tool", 0},
                          {"COM EXE ", "d:\\a\\tool.", 0},    {"COM EXE PIF ", "D:\\X.PIF", 1},
                          {"COMX ", "d:\\a.com", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(IsProgram(c.list, c.path), c.program) << c.path;
}

TEST_F(NavigationTest, ClickingTheHighlightedParentGoesBackUp) {
    Open("a/b/c"); // four levels in three columns: levels 1 to 3 on screen
    ASSERT_EQ(S.FirstVisibleLevel, 1);
    ASSERT_EQ(Selected(Column(0)), "[b]");
    ClickItem(Column(0), "[b]");
    ExpectDirectorySelected("D:\\A\\B");
    EXPECT_EQ(S.FirstVisibleLevel, 0); // the shorter path fits: scrolled back
    EXPECT_EQ(Selected(Column(1)), "[b]");
    EXPECT_EQ(Items(Column(2)), (Names{"[c]", "readme", "readme.txt"}));
    // In an unscrolled row the same click takes a file selection back to the directory.
    ClickItem(Column(2), "readme.txt");
    ASSERT_EQ(S.SelIsDir, 0);
    ClickItem(Column(1), "[b]");
    EXPECT_EQ(S.SelIsDir, 1);
    EXPECT_STREQ(S.SelPath, "d:\\a\\b");
    EXPECT_TRUE(OpenMenuState() & MF_GRAYED);
    EXPECT_EQ(Items(Column(2)), (Names{"[c]", "readme", "readme.txt"}));
    EXPECT_EQ(Selected(Column(2)), "");
}

TEST_F(NavigationTest, AFileInAScrolledRowBecomesTheRightMostColumn) {
    Open("a/b/c");
    ASSERT_EQ(S.FirstVisibleLevel, 1);
    ClickItem(Column(1), "readme.txt"); // level 2, B's entries
    EXPECT_EQ(CurrentDirectory(), "D:\\A\\B");
    EXPECT_EQ(S.FirstVisibleLevel, 0);
    EXPECT_STREQ(S.SelPath, "D:\\A\\B\\readme.txt");
    EXPECT_EQ(S.SelIsDir, 0);
    EXPECT_EQ(Selected(Column(2)), "readme.txt");
    EXPECT_FALSE(OpenMenuState() & MF_GRAYED);
}

TEST_F(NavigationTest, TypedPaths) {
    extraDrives['E'] = TemporaryFolder("tavlix-e");
    std::filesystem::create_directories(extraDrives['E'] + "/sub");
    Open("a/b/c");
    TypePath("..");
    ExpectDirectorySelected("D:\\A\\B");

    TypePath("d:\\x\\y");
    ExpectDirectorySelected("D:\\X\\Y");

    // A drive and a colon: that drive's current directory.
    ASSERT_EQ(DosChDir("E:\\SUB"), 0);
    TypePath("e:");
    ExpectDirectorySelected("E:\\SUB");
    EXPECT_EQ(Selected(DriveList()), "[-e-]");

    // A file: highlighted in the deepest column, the selection stays its directory. An entry
    // equal to the text wins over one that only begins with it.
    TypePath("d:\\a\\b\\readme");
    ExpectDirectorySelected("D:\\A\\B");
    EXPECT_EQ(Selected(Column(2)), "readme");
    TypePath("D:\\A\\B\\README.TXT");
    EXPECT_EQ(Selected(Column(2)), "readme.txt");

    // Nothing that resolves: nothing changes.
    for (const char* bad : {"d:\\nowhere\\file", "q:\\", "d:\\..\\..", "d:\\a\\b\\missing"}) {
        SCOPED_TRACE(bad);
        TypePath(bad);
        EXPECT_EQ(CurrentDirectory(), "D:\\A\\B");
        EXPECT_STREQ(S.SelPath, "D:\\A\\B");
    }
}

TEST_F(NavigationTest, LeavingThePathBoxAppliesOnlyAnEdit) {
    Open("a/b");
    // Unchanged (the box holds the upper-cased selection of a click): nothing happens.
    ClickItem(Column(1), "[b2]");
    ASSERT_STREQ(S.SelPath, "d:\\a\\b2");
    SetFocus(PathBox());
    Pump();
    ClickItem(Column(0), "top.txt");
    EXPECT_STREQ(S.SelPath, "d:\\top.txt");
    EXPECT_EQ(CurrentDirectory(), "D:\\A\\B2");

    // After an edit the loss of focus applies it: here a click elsewhere.
    TypePath("d:\\x", false);
    wintest::Click(DriveList(), 3, 3 * BrowserState.LineHeight);
    Pump();
    EXPECT_EQ(CurrentDirectory(), "D:\\X");

    // While a dialog or message box has disabled the main window, the loss applies nothing.
    TypePath("d:\\a", false);
    EnableWindow(main, FALSE);
    SendMessage(main, WM_COMMAND, IDC_PATHBOX, MAKELPARAM(PathBox(), EN_KILLFOCUS));
    EnableWindow(main, TRUE);
    EXPECT_EQ(CurrentDirectory(), "D:\\X");
}

TEST_F(NavigationTest, DrivesFromTheDriveList) {
    extraDrives['E'] = TemporaryFolder("tavlix-e");
    std::filesystem::create_directories(extraDrives['E'] + "/only");
    extraDrives['F'] = TemporaryFolder("tavlix-f");
    Open("a/b/c");
    ASSERT_EQ(Items(DriveList()), (Names{"[-d-]", "[-e-]", "[-f-]"}));
    ClickDrive('e');
    ExpectDirectorySelected("E:\\");
    EXPECT_EQ(Items(Column(0)), Names{"[only]"});
    EXPECT_EQ(Items(Column(1)), Names{});
    int low = -1, high = -1;
    GetScrollRange(S.ScrollBar, SB_CTL, &low, &high);
    EXPECT_EQ(high, 0);
    // Back to D: its own current directory.
    ClickDrive('d');
    ExpectDirectorySelected("D:\\A\\B\\C");

    // A drive whose folder is gone: D: stays current and selected.
    std::filesystem::remove_all(extraDrives['F']);
    ClickDrive('f');
    EXPECT_EQ(DosGetDrive(), 4);
    EXPECT_EQ(Selected(DriveList()), "[-d-]");
    ExpectDirectorySelected("D:\\A\\B\\C");
}

// A letter typed into a column or the drive list reaches folders and drives as well as files,
// and the choice acts as a click on it does.
TEST_F(NavigationTest, LettersReachFoldersAndDrives) {
    extraDrives['E'] = TemporaryFolder("tavlix-e");
    std::filesystem::create_directories(extraDrives['E'] + "/only");
    Open();
    ASSERT_EQ(Items(Column(0)), (Names{"[a]", "[x]", "top.txt"}));
    SetFocus(Column(0));
    wintest::Type("x");
    Pump();
    EXPECT_EQ(CurrentDirectory(), "D:\\X");
    EXPECT_EQ(S.SelIsDir, 1);
    EXPECT_EQ(Items(Column(1)), Names{"[y]"});
    wintest::Type("t");
    Pump();
    EXPECT_EQ(Selected(Column(0)), "top.txt");
    EXPECT_EQ(S.SelIsDir, 0);
    EXPECT_EQ(PathBoxText(), "D:\\TOP.TXT");
    SetFocus(DriveList());
    wintest::Type("e");
    Pump();
    ExpectDirectorySelected("E:\\");
    EXPECT_EQ(Items(Column(0)), Names{"[only]"});
}

// The wheel scrolls the column under the pointer, whichever control has the focus.
TEST_F(NavigationTest, TheWheelScrollsTheColumnUnderThePointer) {
    for (int i = 0; i < 40; ++i)
        MakeFile("x/y/file" + std::to_string(10 + i) + ".txt");
    Open("x/y");
    SetFocus(DriveList());
    Pump();
    ASSERT_EQ(SendMessage(Column(2), LB_GETTOPINDEX, 0, 0), 0);
    wintest::Wheel(Column(2), 20, 20, -1);
    Pump();
    EXPECT_GT(SendMessage(Column(2), LB_GETTOPINDEX, 0, 0), 0);
    EXPECT_EQ(GetFocus(), DriveList());
    EXPECT_EQ(CurrentDirectory(), "D:\\X\\Y"); // only the view moved
}

// The wheel over the scroll bar under the columns moves the row a level a notch, as the bar's
// arrows do.
TEST_F(NavigationTest, TheWheelOverTheScrollBarMovesTheRow) {
    MakeDir("1/2/3/4/5/6/7");
    Open("1/2/3/4/5/6/7"); // depth 8, three columns: 0 to 5 allowed
    SetFocus(DriveList());
    Pump();
    ASSERT_EQ(S.FirstVisibleLevel, 5);
    RECT bar;
    GetClientRect(S.ScrollBar, &bar);
    wintest::Wheel(S.ScrollBar, bar.right / 2, bar.bottom / 2, 2); // away from the user: left
    Pump();
    EXPECT_EQ(S.FirstVisibleLevel, 3);
    EXPECT_EQ(GetScrollPos(S.ScrollBar, SB_CTL), 3);
    EXPECT_EQ(Selected(Column(0)), "[4]");
    wintest::Wheel(S.ScrollBar, bar.right / 2, bar.bottom / 2, -5); // past the end: the last
    Pump();
    EXPECT_EQ(S.FirstVisibleLevel, 5);
    EXPECT_EQ(GetFocus(), DriveList());
    EXPECT_EQ(CurrentDirectory(), "D:\\1\\2\\3\\4\\5\\6\\7"); // only the view moved
}

TEST_F(NavigationTest, EveryScrollCode) {
    MakeDir("1/2/3/4/5/6/7");
    Open("1/2/3/4/5/6/7"); // depth 8, three columns: 0 to 5 allowed
    ASSERT_EQ(S.FirstVisibleLevel, 5);
    struct Case {
        WORD code;
        WORD thumb;
        int first;
    };
    const Case cases[] = {
        {SB_LINEUP, 0, 4},     {SB_LINEUP, 0, 3},        {SB_LINEDOWN, 0, 4},
        {SB_PAGEUP, 0, 1},     {SB_PAGEUP, 0, 0},        {SB_PAGEDOWN, 0, 3},
        {SB_PAGEDOWN, 0, 5},   {SB_LINEDOWN, 0, 5},      {SB_THUMBPOSITION, 2, 2},
        {SB_THUMBTRACK, 4, 2}, {SB_ENDSCROLL, 0, 2},     {SB_TOP, 0, 0},
        {SB_BOTTOM, 0, 5},     {SB_THUMBPOSITION, 9, 5}, {SB_THUMBPOSITION, 0, 0},
    };
    testkit::EachCase(cases, [&](const Case& c) {
        SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.thumb));
        SendMessage(main, WM_HSCROLL, c.code, MAKELPARAM(c.thumb, S.ScrollBar));
        Pump();
        EXPECT_EQ(S.FirstVisibleLevel, c.first);
        EXPECT_EQ(GetScrollPos(S.ScrollBar, SB_CTL), c.first);
        // Each column shows its level, with the entry that leads on selected.
        char expected[16];
        std::snprintf(expected, sizeof expected, "[%d]", c.first + 1);
        EXPECT_EQ(Selected(Column(0)), expected);
        EXPECT_EQ(CurrentDirectory(), "D:\\1\\2\\3\\4\\5\\6\\7");
    });
    // The arrow of the bar, clicked: one level, and a file selection is dropped.
    MakeFile("1/2/file.txt");
    RefreshAll(main);
    SendMessage(main, WM_HSCROLL, SB_TOP, 0);
    Pump();
    ClickItem(Column(2), "file.txt");
    ASSERT_EQ(S.SelIsDir, 0);
    RECT bar;
    GetClientRect(S.ScrollBar, &bar);
    wintest::Click(S.ScrollBar, bar.right - 3, bar.bottom / 2);
    Pump();
    EXPECT_EQ(S.FirstVisibleLevel, 1);
    EXPECT_EQ(S.SelIsDir, 1);
    EXPECT_STREQ(S.SelPath, "D:\\1\\2\\3\\4\\5\\6\\7");
    EXPECT_EQ(Selected(Column(0)), "[2]");
}

TEST_F(NavigationTest, ADirectoryInTheTenthLevelBecomesCurrentUnshown) {
    MakeDir("1/2/3/4/5/6/7/8/9/10/11");
    Open("1/2/3/4/5/6/7/8/9"); // depth 10: levels 7 to 9 on screen
    ASSERT_EQ(S.FirstVisibleLevel, 7);
    ClickItem(Column(2), "[10]");
    EXPECT_EQ(CurrentDirectory(), "D:\\1\\2\\3\\4\\5\\6\\7\\8\\9\\10");
    EXPECT_EQ(S.FirstVisibleLevel, 7);
    EXPECT_EQ(Selected(Column(2)), "[10]");
    EXPECT_EQ(Items(Column(2)), Names{"[10]"});
}

TEST_F(NavigationTest, DoubleClickOnADirectoryIsItsClick) {
    Open("a");
    ClickItem(Column(1), "[b]", true);
    EXPECT_EQ(CurrentDirectory(), "D:\\A\\B");
    EXPECT_EQ(Items(Column(2)), (Names{"[c]", "readme", "readme.txt"}));
}

TEST_F(NavigationTest, AnEntryWhosePathWouldPass127CharactersIsNotSelected) {
    std::string deep;
    for (int i = 0; i < 9; ++i)
        deep += (i ? "/" : "") + std::string("abcdefgh.ijk");
    MakeDir(deep);                    // D:\ABCDEFGH.IJK\... : 119 characters
    MakeFile(deep + "/longname.txt"); // 132 characters with its directory
    MakeFile(deep + "/longnam");      // what a path cut at 127 characters would name
    MakeFile(deep + "/short");        // 125 characters
    Open(deep);
    ASSERT_EQ(CurrentDirectory().size(), 119u);
    ClickItem(Column(2), "short");
    EXPECT_EQ(std::strlen(S.SelPath), 125u);
    EXPECT_EQ(S.SelIsDir, 0);
    ClickItem(Column(2), "longname.txt");
    EXPECT_EQ(S.SelIsDir, 1); // the selection went back to the directory
    EXPECT_EQ(S.SelPath, CurrentDirectory());
    EXPECT_TRUE(GetMenuState(GetMenu(main), CMD_OPEN, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(Items(Column(2)), (Names{"longnam", "longname.txt", "short"}));
}

} // namespace

// Commands and keyboard through real clicks and keys: Open composing its command lines (checked
// by a small recording program that WIN.INI's [Host Programs] stands in for the programs
// named), the buttons, the sort orders, Exit, the Tab ring, Enter, and the focus coming back.
#include "browser_fixture.h"
#include "platform/win/modal_script.h"
#include "tests/support/cases.h"

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

BROWSERSTATE& S = BrowserState;
using Names = std::vector<std::string>;

class CommandsTest : public BrowserFixture {
protected:
    std::string records; // where the recording program leaves one file per start

    void SetUp() override {
        BrowserFixture::SetUp();
        records = TemporaryFolder("tavlix-records");
        MakeDir("dos");
        MakeFile("dos/readme.txt", 5);
        MakeFile("dos/letter.doc", 5);
        MakeFile("dos/plain", 5);
        MakeFile("dos/picture.bmp", 5);
        MakeFile("zz.txt", 1);
        WriteRecorder(Host("tool.exe"), "tool");
        WriteRecorder(records + "/editor.sh", "editor");
        WriteRecorder(records + "/viewer.sh", "viewer");
        WriteWindowsFile("WIN.INI", "[Extensions]\ntxt=viewer.exe ^.txt\ndoc=viewer.exe -print\n"
                                    "[Host Programs]\nnotepad.exe=" +
                                        records + "/editor.sh\nviewer.exe=" + records +
                                        "/viewer.sh\n");
    }

    // A program that writes its name and arguments, one a line, to a file of its own.
    void WriteRecorder(const std::string& path, const std::string& name) {
        std::ofstream(path) << "#!/bin/sh\n{ echo " << name
                            << "; for a in \"$@\"; do echo \"$a\"; done; } > '" << records
                            << "/.part.$$' && mv '" << records << "/.part.$$' '" << records
                            << "/run.$$'\n";
        chmod(path.c_str(), 0755);
    }
    // The words of the one start recorded since the last call ({} when none came in time).
    Names NextStart(int wait_ms = 5000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
        while (std::chrono::steady_clock::now() < end) {
            for (const auto& entry : std::filesystem::directory_iterator(records)) {
                std::string name = entry.path().filename();
                if (name.rfind("run.", 0) != 0) continue;
                std::ifstream in(entry.path());
                Names words;
                for (std::string line; std::getline(in, line);)
                    words.push_back(line);
                std::filesystem::remove(entry.path());
                return words;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }
    UINT MenuState(UINT id) { return GetMenuState(GetMenu(main), id, MF_BYCOMMAND); }
};

TEST_F(CommandsTest, OpenComposesTheCommandLineForTheSelection) {
    Open("dos");
    struct Case {
        const char* item; // clicked in the deepest column
        int how;          // 0 the Open button, 1 a double click, 2 Enter, 3 the menu command
        Names words;      // the recorded start
    };
    const std::string dos = drive + "/dos/";
    const Case cases[] = {
        {"readme.txt", 0, {"viewer", dos + "readme.txt"}},           // "^" is the path
        {"letter.doc", 1, {"viewer", "-print", dos + "letter.doc"}}, // no "^": blank and path
        {"plain", 2, {"editor", dos + "plain"}},                     // no extension
        {"picture.bmp", 3, {"editor", dos + "picture.bmp"}},         // no association
    };
    testkit::EachCase(cases, [&](const Case& c) {
        SCOPED_TRACE(c.item);
        ClickItem(Column(1), c.item);
        ASSERT_EQ(S.SelIsDir, 0);
        switch (c.how) {
        case 0: ClickButton(0); break;
        case 1: ClickItem(Column(1), c.item, true); break;
        case 2:
            wintest::Key(VK_RETURN);
            Pump();
            break;
        case 3: SendMessage(main, WM_COMMAND, CMD_OPEN, 0); break;
        }
        EXPECT_EQ(NextStart(), c.words);
    });
    // A program starts itself.
    ClickItem(Column(0), "tool.exe");
    ASSERT_EQ(S.SelIsProgram, 1);
    ClickButton(0);
    EXPECT_EQ(NextStart(), Names{"tool"});
    EXPECT_EQ(NextStart(200), Names{}); // exactly one start each
}

TEST_F(CommandsTest, ACommandLineLongerThan127IsNotStarted) {
    MakeDir("dos/abcdefgh/abcdefgh/abcdefgh/abcdefgh/abcdefgh/abcdefgh");
    MakeFile("dos/abcdefgh/abcdefgh/abcdefgh/abcdefgh/abcdefgh/abcdefgh/file.bmp");
    Open("dos/abcdefgh/abcdefgh/abcdefgh/abcdefgh/abcdefgh/abcdefgh");
    ClickItem(Column(2), "file.bmp");
    ASSERT_EQ(std::strlen(S.SelPath), 69u);
    struct Case {
        int filler; // the editor's own text is "notepad.exe " and this many x
        bool starts;
    };
    const Case cases[] = {{60, false}, {46, false}, {45, true}}; // 12 + 45 + 1 + 69 = 127
    testkit::EachCase(cases, &Case::filler, [this](const Case& c) {
        std::snprintf(S.Settings.DefaultEditor, TEXT_SIZE, "notepad.exe %s",
                      std::string(c.filler, 'x').c_str());
        SendMessage(main, WM_COMMAND, CMD_OPEN, 0);
        Names words = NextStart(c.starts ? 5000 : 500);
        EXPECT_EQ(words.size(), c.starts ? 3u : 0u);
    });
}

TEST_F(CommandsTest, OpenIsAvailableExactlyWhileAFileIsSelected) {
    WriteWindowsFile("TAVLIX.INI", "[Tavlix]\nNumberButtons=2\nButton0=5\nButton1=1\n");
    Open("dos");
    EXPECT_TRUE(MenuState(CMD_OPEN) & MF_GRAYED);
    EXPECT_TRUE(IsWindowEnabled(S.Buttons[0].Handle));
    // Enter on a directory: the menu item is grayed, so nothing opens.
    SetFocus(Column(1));
    wintest::Key(VK_RETURN);
    Pump();
    ClickItem(Column(1), "readme.txt");
    EXPECT_FALSE(MenuState(CMD_OPEN) & MF_GRAYED); // also when no button carries Open
    EXPECT_EQ(NextStart(200), Names{});
}

TEST_F(CommandsTest, SortOrdersMoveTheCheckAndRefillOnlyOnAChange) {
    MakeFile("dos/big.txt", 500);
    Open("dos");
    EXPECT_EQ(Items(Column(1)),
              (Names{"big.txt", "letter.doc", "picture.bmp", "plain", "readme.txt"}));
    // The current order again: nothing is rebuilt (a marker item stays).
    SendMessage(Column(1), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("marker"));
    SendMessage(main, WM_COMMAND, CMD_SORTNAME, 0);
    Pump();
    EXPECT_EQ(Items(Column(1)).back(), "marker");
    // Another order from the menu bar: the check moves and every level is refilled.
    SendMessage(main, WM_COMMAND, CMD_SORTSIZE, 0);
    Pump();
    EXPECT_EQ(S.Settings.Sort, CMD_SORTSIZE);
    EXPECT_FALSE(MenuState(CMD_SORTNAME) & MF_CHECKED);
    EXPECT_TRUE(MenuState(CMD_SORTSIZE) & MF_CHECKED);
    EXPECT_EQ(Items(Column(1)),
              (Names{"letter.doc", "picture.bmp", "plain", "readme.txt", "big.txt"}));
    EXPECT_EQ(Selected(Column(0)), "[dos]");
    EXPECT_EQ(Setting("Sort"), "(none)"); // saved only at exit
}

TEST_F(CommandsTest, ButtonsForwardTheirFunctionsAndExitCloses) {
    WriteWindowsFile("TAVLIX.INI", "[Tavlix]\nNumberButtons=4\nButton3=9\n");
    Open();
    ASSERT_NE(S.Buttons[3].Handle, 0);
    ClickButton(3); // Exit
    EXPECT_FALSE(IsWindow(main));
    EXPECT_TRUE(quit);
    EXPECT_EQ(Setting("Sort"), "110");
    main = 0;
}

// --- the keyboard -----------------------------------------------------------------------------

TEST_F(CommandsTest, TabRingBothWaysAlsoAfterNarrowing) {
    Open("dos");
    const HWND ring[] = {DriveList(), Column(0), Column(1), Column(2), PathBox()};
    SetFocus(DriveList());
    Pump();
    for (int i = 1; i <= 5; ++i) {
        wintest::Key(VK_TAB);
        Pump();
        EXPECT_EQ(GetFocus(), ring[i % 5]) << i;
        EXPECT_EQ(S.FocusControl, ring[i % 5]);
    }
    for (int i = 4; i >= 0; --i) {
        wintest::Key(VK_TAB, wintest::kShift);
        Pump();
        EXPECT_EQ(GetFocus(), ring[i]) << i;
    }
    // Two columns after a resize: the right-most one hands Tab on to the path box.
    RECT outer;
    GetWindowRect(main, &outer);
    MoveWindow(main, outer.left, outer.top, outer.right - outer.left - S.ColumnWidth - 3,
               outer.bottom - outer.top, TRUE);
    Pump();
    ASSERT_EQ(S.VisibleColumns, 2);
    SetFocus(Column(1));
    Pump();
    wintest::Key(VK_TAB);
    Pump();
    EXPECT_EQ(GetFocus(), PathBox());
    wintest::Key(VK_TAB, wintest::kShift);
    Pump();
    EXPECT_EQ(GetFocus(), Column(1));
}

TEST_F(CommandsTest, TabAndEnterTypeNothingIntoThePathBox) {
    Open("dos");
    SetFocus(PathBox());
    SendMessage(PathBox(), EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    wintest::Type("d:\\");
    wintest::Key(VK_TAB); // to the drive list
    Pump();
    EXPECT_EQ(PathBoxText(), "D:\\");
    EXPECT_EQ(GetFocus(), DriveList());
    // Enter applies the path; the text keeps no line end.
    SetFocus(PathBox());
    wintest::Key(VK_RETURN);
    Pump();
    EXPECT_EQ(PathBoxText(), "D:\\");
    EXPECT_EQ(CurrentDirectory(), "D:\\");
    // Del belongs to the Delete command, never to the text: it asks about the selection (the
    // drive root, always asked), and N answers No.
    SendMessage(PathBox(), EM_SETSEL, 0, 0);
    wintest::ModalScript answer; // once the question is up: keys typed before it never answer it
    answer.AnswerBoxes({'N'});
    answer.MayIdle();
    wintest::Key(VK_DELETE);
    Pump();
    EXPECT_EQ(PathBoxText(), "D:\\");
}

TEST_F(CommandsTest, TheFocusComesBackToTheControlThatHadIt) {
    Open("dos");
    SetFocus(PathBox());
    Pump();
    wintest::FocusLost(main);
    Pump();
    SetFocus(0);
    wintest::FocusGained(main);
    Pump();
    EXPECT_EQ(GetFocus(), PathBox());
    // A click into a column makes it the one to come back to.
    ClickItem(Column(1), "plain");
    EXPECT_EQ(S.FocusControl, Column(1));
    SendMessage(main, WM_SETFOCUS, 0, 0);
    EXPECT_EQ(GetFocus(), Column(1));
}

} // namespace

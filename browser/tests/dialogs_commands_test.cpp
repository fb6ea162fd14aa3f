// The commands 107, 108, 114 and 120 through the real main window: opened from the menu with
// the keyboard and from the buttons, the dialogs answered with real keys typed ahead. The
// Configure command's button column, layout and settings file; the attribute command's refresh
// and its failures; the information and About boxes leaving the view alone.
#include "browser_fixture.h"
#include "dialog_run.h"
#include "fileops_fixture.h"
#include "tests/support/cases.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

using dialog_run::Keys;
using dialog_run::Tabs;
using wintest::WindowText;

BROWSERSTATE& S = BrowserState;

// Tab stops of the Config template from the first one (500) to the number of buttons.
constexpr int kTabsToCount = 7;

class DialogCommands : public BrowserFixture, protected fileops_test::OperationScript {
protected:
    void TearDown() override {
        EndScript();
        BrowserFixture::TearDown();
    }

    // Starts the browser and the script that answers message boxes and runs steps from inside
    // the modal loops. The browser does not follow the disk here: what the columns show of a
    // file made meanwhile is what the commands refreshed, however long a busy machine takes.
    void Start(const std::string& relative = "") {
        EndScript();
        Open(relative);
        StopFollowingDisk();
        StartScript();
    }

    // A menu command from the keyboard: Alt with the popup's letter, then the item's letter.
    static void Menu(char popup, char item) {
        wintest::Key(popup, wintest::kAlt);
        wintest::Key(item);
    }

    // The settings file, line by line.
    std::vector<std::string> SettingsLines() {
        std::vector<std::string> lines;
        std::ifstream file(windir + "/TAVLIX.INI");
        for (std::string line; std::getline(file, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

    // The active window while a dialog of the browser is up, with the control `id`.
    static bool DialogUp(int id) {
        HWND active = GetActiveWindow();
        return active != 0 && GetDlgItem(active, id) != 0;
    }

    // Keys for the dialog that has the control `id`, typed as soon as it is up.
    void WhenUp(int id, std::function<void()> keys) {
        Then(
            "the dialog with control " + std::to_string(id), [id] { return DialogUp(id); },
            std::move(keys));
    }
};

// The keys of the settings file that the Configure command writes, in their order.
std::vector<std::string> ConfigLines(const char* incFlags, const char* buttons,
                                     std::vector<int> functions, const char* editor) {
    std::vector<std::string> lines = {"[Tavlix]",
                                      std::string("IncFlags=") + incFlags,
                                      "DirFirst=1",
                                      "ConfFileDel=1",
                                      "ConfDirDel=1",
                                      std::string("DefaultEditor=") + editor,
                                      std::string("NumberButtons=") + buttons};
    for (int n = 0; n < 10; ++n)
        lines.push_back("Button" + std::to_string(n) + "=" + std::to_string(functions[n]));
    return lines;
}

// OK without a change still writes every key, in order, with the values as they were.
TEST_F(DialogCommands, OkWithoutChangeWritesTheSettings) {
    Start();
    ASSERT_TRUE(SettingsLines().empty());
    WhenUp(505, [] { Keys({VK_RETURN}); });
    Menu('V', 'C');
    Pump();
    EXPECT_EQ(SettingsLines(),
              ConfigLines("6", "6", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "notepad.exe"));
    for (int n = 0; n < 6; ++n)
        EXPECT_NE(S.Buttons[n].Handle, 0) << n;
}

// A hand-edited IncFlags with bits of no box: the dialog shows the boxes of the bits it has and
// OK writes back only those.
TEST_F(DialogCommands, OkWritesIncFlagsWithoutBitsOfNoBox) {
    WriteWindowsFile("TAVLIX.INI", "[Tavlix]\nIncFlags=255\n");
    Start();
    UINT hidden = 9, system = 9;
    WhenUp(505, [&] {
        HWND dialog = GetActiveWindow();
        hidden = IsDlgButtonChecked(dialog, 500);
        system = IsDlgButtonChecked(dialog, 501);
        Keys({VK_RETURN});
    });
    Menu('V', 'C');
    Pump();
    EXPECT_EQ(hidden, 1u);
    EXPECT_EQ(system, 1u);
    EXPECT_EQ(SettingsLines(),
              ConfigLines("6", "6", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "notepad.exe"));
}

// Changes through the dialog reach the window and the file: fewer buttons, a function for the
// third position (its button relabelled, the others untouched), hidden files left out.
TEST_F(DialogCommands, ChangesReachTheButtonsAndTheFile) {
    Start();
    HWND second = S.Buttons[1].Handle;
    WhenUp(505, [] {
        Keys({' '}); // hidden files off
        Tabs(kTabsToCount);
        wintest::Type("4");
        Keys({VK_TAB, VK_DOWN, VK_DOWN, VK_TAB});                                       // Button 3
        Keys({VK_HOME, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN}); // Info
        Keys({VK_RETURN});
    });
    Menu('V', 'C');
    Pump();
    EXPECT_EQ(S.Settings.NumberButtons, 4);
    EXPECT_EQ(S.Settings.IncFlags, 4);
    for (int n = 4; n < 10; ++n)
        EXPECT_EQ(S.Buttons[n].Handle, 0) << n;
    ASSERT_NE(S.Buttons[2].Handle, 0);
    EXPECT_EQ(WindowText(S.Buttons[2].Handle), "Info");
    EXPECT_EQ(S.Buttons[1].Handle, second);
    EXPECT_EQ(WindowText(second), "Move");
    EXPECT_EQ(GetDlgItem(main, IDC_BUTTON0 + 4), 0);
    EXPECT_EQ(SettingsLines(),
              ConfigLines("4", "4", {0, 1, 7, 3, 4, 5, 6, 7, 8, 9}, "notepad.exe"));
}

// From no buttons to one: the button appears at the right edge, the columns give up 80 pixels
// (here a column), and the Open button follows the selection's rule.
TEST_F(DialogCommands, FromNoButtonsToOne) {
    WriteWindowsFile("TAVLIX.INI", "[Tavlix]\nNumberButtons=0\n");
    Start();
    ASSERT_EQ(S.Settings.NumberButtons, 0);
    // A client width where three columns fit without buttons and two with them.
    RECT outer, client;
    GetWindowRect(main, &outer);
    GetClientRect(main, &client);
    int width = S.DriveListWidth + 10 + 3 * (S.ColumnWidth + 3) + 5;
    MoveWindow(main, outer.left, outer.top, (outer.right - outer.left) - client.right + width,
               outer.bottom - outer.top, TRUE);
    Pump();
    ASSERT_EQ(S.ClientWidth, width);
    ASSERT_EQ(S.VisibleColumns, 3);

    WhenUp(505, [] {
        Tabs(kTabsToCount);
        wintest::Type("1");
        Keys({VK_RETURN});
    });
    Menu('V', 'C');
    Pump();
    EXPECT_EQ(S.Settings.NumberButtons, 1);
    EXPECT_EQ(S.VisibleColumns, 2);
    EXPECT_EQ(ColumnsThatFit(static_cast<short>(width)), 2);
    HWND button = S.Buttons[0].Handle;
    ASSERT_NE(button, 0);
    EXPECT_EQ(WindowText(button), "Open");
    EXPECT_EQ(ChildRect(button).left, width - 85);
    EXPECT_FALSE(IsWindowEnabled(button)); // a directory is selected
    RECT bar = ChildRect(BrowserState.ScrollBar);
    EXPECT_EQ(bar.right - bar.left, RowWidth(2));
    EXPECT_EQ(Setting("NumberButtons"), "1");
}

// Cancel, Escape and Close after changes: nothing changes and nothing is written.
TEST_F(DialogCommands, CancelChangesNothing) {
    Start();
    HWND buttons[6];
    for (int n = 0; n < 6; ++n)
        buttons[n] = S.Buttons[n].Handle;
    struct End {
        const char* how;
        std::function<void()> end;
    } ends[] = {
        {"Escape", [] { Keys({VK_ESCAPE}); }},
        {"Cancel",
         [] {
             Keys({VK_TAB, VK_TAB, VK_TAB, ' '});
         }},
        {"Close", [] { wintest::CloseButton(GetActiveWindow()); }},
    };
    testkit::EachCase(ends, &End::how, [&](const End& c) {
        WhenUp(505, [&c] {
            Keys({' '});
            Tabs(kTabsToCount);
            wintest::Type("2");
            Keys({VK_TAB, VK_END});
            c.end();
        });
        Menu('V', 'C');
        Pump();
        EXPECT_EQ(S.Settings.NumberButtons, 6);
        EXPECT_EQ(S.Settings.IncFlags, 6);
        for (int n = 0; n < 6; ++n)
            EXPECT_EQ(S.Buttons[n].Handle, buttons[n]) << n;
        EXPECT_FALSE(std::filesystem::exists(windir + "/TAVLIX.INI"));
    });
}

// The attribute command: OK refreshes the columns (a file made meanwhile shows up), Cancel and
// Escape do not.
TEST_F(DialogCommands, AttributeCommandRefreshesOnOk) {
    MakeFile("a.txt", 3);
    Start();
    ClickItem(Column(0), "a.txt");
    ASSERT_STREQ(S.SelPath, "d:\\a.txt"); // as the column shows it
    MakeFile("new.txt", 1);
    auto shown = [] {
        std::vector<std::string> items = Items(Column(0));
        return std::find(items.begin(), items.end(), "new.txt") != items.end();
    };
    uint16_t before = 0, attrib = 0;
    ASSERT_EQ(DosGetAttr("D:\\A.TXT", &before), 0);
    WhenUp(544, [] { Keys({' ', VK_ESCAPE}); });
    Menu('F', 'A');
    Pump();
    EXPECT_FALSE(shown());
    ASSERT_EQ(DosGetAttr("D:\\A.TXT", &attrib), 0);
    EXPECT_EQ(attrib, before);

    WhenUp(544, [] { Keys({' ', VK_RETURN}); }); // archive turned over
    Menu('F', 'A');
    Pump();
    EXPECT_TRUE(shown());
    ASSERT_EQ(DosGetAttr("D:\\A.TXT", &attrib), 0);
    EXPECT_EQ(attrib, before ^ DOS_ATTR_ARCHIVE);
    EXPECT_TRUE(Said().empty());
}

// A write that fails (the file went away while the dialog was open) is shown after the dialog
// has closed, with its code and the path; the refresh follows.
TEST_F(DialogCommands, FailedAttributeWriteIsShown) {
    MakeFile("gone.txt", 3);
    Start();
    ClickItem(Column(0), "gone.txt");
    const std::string host = Host("gone.txt");
    WhenUp(544, [host] {
        std::filesystem::remove(host);
        wintest::Key(VK_RETURN);
    });
    Menu('F', 'A');
    Pump();
    EXPECT_EQ(Said(), (std::vector<std::string>{"File d:\\gone.txt not found"}));
    std::vector<std::string> items = Items(Column(0));
    EXPECT_EQ(std::find(items.begin(), items.end(), "gone.txt"), items.end());
}

// The information dialog and the About box from the menu, and Info from a button: OK closes
// them, Escape does not, and the view is not rebuilt.
TEST_F(DialogCommands, InformationAndAbout) {
    MakeFile("a.txt", 1000);
    WriteWindowsFile("TAVLIX.INI", "[Tavlix]\nButton0=7\n");
    Start();
    ClickItem(Column(0), "a.txt");
    MakeFile("later.txt", 1);
    std::string size;
    WhenUp(562, [&size] {
        size = dialog_run::ItemText(GetActiveWindow(), 562);
        Keys({VK_ESCAPE, VK_RETURN});
    });
    Menu('F', 'P');
    Pump();
    EXPECT_EQ(size, "1,000 Bytes");

    ASSERT_EQ(WindowText(S.Buttons[0].Handle), "Info");
    size.clear();
    WhenUp(562, [&size] {
        size = dialog_run::ItemText(GetActiveWindow(), 562);
        Keys({VK_RETURN});
    });
    ClickButton(0);
    EXPECT_EQ(size, "1,000 Bytes");

    bool aboutUp = false;
    Then(
        "the About box",
        [] {
            HWND active = GetActiveWindow();
            return active != 0 && WindowText(active) == "About Tavlix";
        },
        [&aboutUp] {
            aboutUp = true;
            Keys({VK_ESCAPE, VK_RETURN});
        });
    Menu('H', 'A');
    Pump();
    EXPECT_TRUE(aboutUp);
    std::vector<std::string> items = Items(Column(0));
    EXPECT_EQ(std::find(items.begin(), items.end(), "later.txt"), items.end());
    EXPECT_TRUE(Modal().Done());
}

} // namespace

// The configuration dialog and the About box through DialogBox over a plain owner window, with
// real keys: what the dialog shows at first, the count box's rules when it is left and on OK,
// the position and function lists, the check boxes, the radio pair and the editor box, and that
// Cancel, Escape and Close change nothing. The Configure command itself, over the real main
// window, is tested with the main window's fixture.
#include "dialog_run.h"
#include "fileops_fixture.h"
#include "tests/support/cases.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace dialog_run; // ItemText, Keys, RunDialog, Script, Tabs

BROWSERSTATE& S = BrowserState;

// Tab stops of the Config template from the first one (500).
constexpr int kTabsToAfter = 3;  // 500, 501, 502, 503
constexpr int kTabsToEditor = 4; // 504
constexpr int kTabsToConfFile = 5;
constexpr int kTabsToCount = 7; // 508, 509, 505
constexpr int kTabsToPosition = 8;

bool IsKillFocus(UINT message, WPARAM wParam, LPARAM lParam, int id) {
    return message == WM_COMMAND && wParam == static_cast<WPARAM>(id) &&
           HIWORD(lParam) == EN_KILLFOCUS;
}

// The owner window, the temporary Windows directory and drive D: of the file operations' tests;
// the settings are the defaults.
class ConfigDialog : public fileops_test::Drives {
protected:
    void SetUp() override {
        Drives::SetUp(); // the settings at their defaults: six buttons carrying functions 0 to 5
        S.Instance = 1;
    }

    int RunConfig(Script& run) {
        run.proc = reinterpret_cast<FARPROC>(CONFIGDLGPROC);
        return RunDialog("Config", owner_, run);
    }

    // A run that types `keys` and records the count box each time it is left.
    int RunCount(std::function<void(HWND)> keys) {
        Script run;
        run.keys = std::move(keys);
        run.after = [this](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
            if (IsKillFocus(message, wParam, lParam, 505)) shown.push_back(ItemText(dialog, 505));
        };
        return RunConfig(run);
    }

    std::vector<std::string> shown;
};

// The dialog opens with the settings and the first position's function; Escape leaves it.
TEST_F(ConfigDialog, ShowsTheSettings) {
    S.Settings.IncFlags = 0x04 | 0x01; // system files only; bit 0 is not the dialog's
    S.Settings.DirFirst = 0;
    S.Settings.ConfFileDel = 0;
    S.Settings.NumberButtons = 3;
    S.Buttons[0].Function = 8;
    std::strcpy(S.Settings.DefaultEditor, "ed & co.exe");

    std::vector<std::string> positions, functions;
    int positionSel = -1, functionSel = -1;
    UINT checks[10] = {};
    std::string editor, count, caption;
    Script run;
    run.keys = [](HWND) { wintest::Key(VK_ESCAPE); };
    run.after = [&](HWND dialog, UINT message, WPARAM, LPARAM) {
        if (message != WM_INITDIALOG) return;
        for (int id = 500; id <= 509; ++id)
            checks[id - 500] = IsDlgButtonChecked(dialog, id);
        editor = ItemText(dialog, 504);
        count = ItemText(dialog, 505);
        char text[64];
        GetWindowText(dialog, text, sizeof text);
        caption = text;
        for (int i = 0; i < SendDlgItemMessage(dialog, 506, CB_GETCOUNT, 0, 0); ++i) {
            SendDlgItemMessage(dialog, 506, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            positions.push_back(text);
        }
        for (int i = 0; i < SendDlgItemMessage(dialog, 507, CB_GETCOUNT, 0, 0); ++i) {
            SendDlgItemMessage(dialog, 507, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            functions.push_back(text);
        }
        positionSel = static_cast<int>(SendDlgItemMessage(dialog, 506, CB_GETCURSEL, 0, 0));
        functionSel = static_cast<int>(SendDlgItemMessage(dialog, 507, CB_GETCURSEL, 0, 0));
    };
    EXPECT_EQ(RunConfig(run), 0);
    EXPECT_EQ(caption, "Tavlix");
    EXPECT_EQ(checks[0], 0u); // hidden
    EXPECT_EQ(checks[1], 1u); // system
    EXPECT_EQ(checks[2], 0u); // before files
    EXPECT_EQ(checks[3], 1u); // after files
    EXPECT_EQ(checks[8], 0u); // confirm on file delete
    EXPECT_EQ(checks[9], 1u); // confirm on directory delete
    EXPECT_EQ(editor, "ed & co.exe");
    EXPECT_EQ(count, "3");
    EXPECT_EQ(positions, (std::vector<std::string>{"Button 1", "Button 2", "Button 3", "Button 4",
                                                   "Button 5", "Button 6", "Button 7", "Button 8",
                                                   "Button 9", "Button 10"}));
    EXPECT_EQ(functions, (std::vector<std::string>{"Open", "Move", "Copy", "Rename", "MkDir",
                                                   "Delete", "Attrib", "Info", "Config", "Exit"}));
    EXPECT_EQ(positionSel, 0);
    EXPECT_EQ(functionSel, 8);
    EXPECT_EQ(S.Settings.NumberButtons, 3);
}

// Leaving the count box: above 10 gives 10, a non-number (a minus sign included, or nothing)
// the last accepted count, 0 to 10 stays; OK then takes the box.
TEST_F(ConfigDialog, CountBoxWhenLeft) {
    int result = RunCount([](HWND) {
        Tabs(kTabsToCount);
        // Each typed over the whole box (coming back by Shift+Tab selects it), then the box left
        // and entered again; the empty one is the box emptied.
        for (const char* typed : {"12", "-3", "7", "x", ""}) {
            if (*typed)
                wintest::Type(typed);
            else
                Keys({VK_BACK});
            Keys({VK_TAB});
            wintest::Key(VK_TAB, wintest::kShift);
        }
        wintest::Type("0");
        Keys({VK_TAB, VK_RETURN});
    });
    EXPECT_EQ(result, 1);
    ASSERT_GE(shown.size(), 6u);
    EXPECT_EQ(shown[0], "10");
    EXPECT_EQ(shown[1], "10"); // -3: the last accepted count
    EXPECT_EQ(shown[2], "7");
    EXPECT_EQ(shown[3], "7"); // x
    EXPECT_EQ(shown[4], "7"); // empty
    EXPECT_EQ(shown[5], "0");
    EXPECT_EQ(S.Settings.NumberButtons, 0);
}

// OK from the keyboard while the count box still has the focus: the same rules hold.
TEST_F(ConfigDialog, CountBoxOnOk) {
    const struct {
        const char* typed;
        WORD buttons;
    } cases[] = {{"99", 10}, {"11", 10}, {"10", 10}, {"4", 4}, {"0", 0}, {"x", 6}, {"-", 6}};
    testkit::EachCase(cases, [&](const auto& c) {
        S.Settings.NumberButtons = 6;
        std::string typed = c.typed;
        int result = RunCount([typed](HWND) {
            Tabs(kTabsToCount);
            wintest::Type(typed.c_str());
            Keys({VK_RETURN});
        });
        EXPECT_EQ(result, 1) << c.typed;
        EXPECT_EQ(S.Settings.NumberButtons, c.buttons) << c.typed;
    });
}

// The third position gets "Info" and the tenth (beyond the count) "Open"; only the existing
// button whose function changed is relabelled, and nothing changes before OK.
TEST_F(ConfigDialog, PositionAndFunctionLists) {
    HWND buttons[3];
    const char* labels[3] = {"kept 0", "kept 1", "Copy"};
    for (int n = 0; n < 3; ++n) {
        buttons[n] =
            CreateWindow("button", labels[n], WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 500,
                         10 + 30 * n, 80, 25, owner_, static_cast<HMENU>(60 + n), 1, nullptr);
        S.Buttons[n].Handle = buttons[n];
    }
    S.Buttons[9].Function = 9;
    S.Buttons[4].Function = 1; // a position whose function differs from its number

    std::vector<int> functionShown; // 507's choice after each change of 506
    bool unchangedBeforeOk = false;
    Script run;
    run.keys = [](HWND) {
        Tabs(kTabsToPosition);
        Keys({VK_DOWN, VK_DOWN, VK_TAB, VK_HOME});  // Button 3, then "Open"...
        Keys({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN}); // ...
        Keys({VK_DOWN, VK_DOWN, VK_DOWN});          // ... down to "Info"
        wintest::Key(VK_TAB, wintest::kShift);      // back to the positions
        Keys({VK_DOWN, VK_DOWN});                   // Button 5: its function shows
        Keys({VK_END, VK_TAB, VK_HOME, VK_RETURN}); // Button 10: "Open"; OK
    };
    run.after = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_COMMAND && wParam == 506 && HIWORD(lParam) == CBN_SELCHANGE)
            functionShown.push_back(
                static_cast<int>(SendDlgItemMessage(dialog, 507, CB_GETCURSEL, 0, 0)));
    };
    run.before = [&](HWND, UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_COMMAND && wParam == IDOK)
            unchangedBeforeOk = S.Buttons[2].Function == 2 && S.Buttons[9].Function == 9;
    };
    EXPECT_EQ(RunConfig(run), 1);
    EXPECT_TRUE(unchangedBeforeOk);
    EXPECT_EQ(functionShown, (std::vector<int>{1, 2, 3, 1, 9}));
    const WORD expected[MAX_BUTTONS] = {0, 1, 7, 3, 1, 5, 6, 7, 8, 0};
    for (int n = 0; n < MAX_BUTTONS; ++n)
        EXPECT_EQ(S.Buttons[n].Function, expected[n]) << "position " << n;
    char text[32];
    GetWindowText(buttons[2], text, sizeof text);
    EXPECT_STREQ(text, "Info");
    GetWindowText(buttons[0], text, sizeof text);
    EXPECT_STREQ(text, "kept 0"); // unchanged positions are not touched
    GetWindowText(buttons[1], text, sizeof text);
    EXPECT_STREQ(text, "kept 1");
}

// The check boxes, the radio pair and the editor box from the keyboard; OK stores them, keeps
// the bits of IncFlags that are not the dialog's, and takes at most 79 characters of the editor.
TEST_F(ConfigDialog, ChecksRadioAndEditor) {
    S.Settings.IncFlags = 0x16; // hidden, system and a bit of no box
    const std::string longName(85, 'e');
    Script run;
    run.keys = [&longName](HWND) {
        Keys({' '}); // hidden off
        Tabs(kTabsToAfter);
        Keys({' '});                        // after files
        Tabs(kTabsToEditor - kTabsToAfter); // the editor box, its text selected
        wintest::Type(longName.c_str());
        Tabs(kTabsToConfFile - kTabsToEditor);
        Keys({' ', VK_RETURN}); // file delete confirmation off; OK
    };
    EXPECT_EQ(RunConfig(run), 1);
    EXPECT_EQ(S.Settings.IncFlags, 0x14);
    EXPECT_EQ(S.Settings.DirFirst, 0);
    EXPECT_EQ(S.Settings.ConfFileDel, 0);
    EXPECT_EQ(S.Settings.ConfDirDel, 1);
    EXPECT_EQ(std::string(S.Settings.DefaultEditor), std::string(79, 'e'));
    EXPECT_EQ(S.Settings.NumberButtons, 6);

    // ... and back: the radio buttons check each other out, the boxes go on again.
    UINT afterChecked = 2;
    run.keys = [](HWND) {
        Keys({' ', VK_TAB, ' ', VK_TAB, ' ', VK_TAB, VK_TAB}); // hidden on, system off, before
        wintest::Type("vi");
        Keys({VK_TAB, ' ', VK_RETURN});
    };
    run.before = [&afterChecked](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_COMMAND && wParam == IDOK) afterChecked = IsDlgButtonChecked(dialog, 503);
    };
    EXPECT_EQ(RunConfig(run), 1);
    EXPECT_EQ(S.Settings.IncFlags, 0x12);
    EXPECT_EQ(S.Settings.DirFirst, 1);
    EXPECT_EQ(afterChecked, 0u);
    EXPECT_EQ(S.Settings.ConfFileDel, 1);
    EXPECT_STREQ(S.Settings.DefaultEditor, "vi");
}

// Cancel, Escape and the close button after changes leave every setting as it was.
TEST_F(ConfigDialog, CancelEscapeCloseChangeNothing) {
    enum class End { Escape, CancelButton, Close };
    for (End end : {End::Escape, End::CancelButton, End::Close}) {
        const SETTINGS before = S.Settings;
        WORD functions[MAX_BUTTONS];
        for (int n = 0; n < MAX_BUTTONS; ++n)
            functions[n] = S.Buttons[n].Function;
        Script run;
        run.keys = [end](HWND dialog) {
            Keys({' '}); // hidden files off
            Tabs(kTabsToAfter);
            Keys({' '});
            Tabs(kTabsToCount - kTabsToAfter);
            wintest::Type("9");
            Keys({VK_TAB, VK_DOWN, VK_TAB, VK_END}); // Button 2 gets "Exit"
            if (end == End::Escape) Keys({VK_ESCAPE});
            if (end == End::CancelButton) {
                wintest::Key(VK_TAB);
                wintest::Key(VK_TAB);
                Keys({' '});
            }
            if (end == End::Close) wintest::CloseButton(dialog);
        };
        EXPECT_EQ(RunConfig(run), 0) << static_cast<int>(end);
        EXPECT_EQ(std::memcmp(&before, &S.Settings, sizeof before), 0) << static_cast<int>(end);
        for (int n = 0; n < MAX_BUTTONS; ++n)
            EXPECT_EQ(S.Buttons[n].Function, functions[n]) << static_cast<int>(end);
    }
}

// The About box: the program's icon, no system menu, Escape leaves it open and OK closes it
// with 1.
TEST_F(ConfigDialog, AboutBoxKeys) {
    std::vector<WPARAM> commands;
    DWORD style = 0;
    std::string caption;
    HICON icon = 0;
    Script run;
    run.proc = reinterpret_cast<FARPROC>(ABOUTDLGPROC);
    run.keys = [](HWND) { Keys({VK_ESCAPE, VK_ESCAPE, VK_RETURN}); };
    run.before = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_COMMAND) commands.push_back(wParam);
        if (message == WM_INITDIALOG) {
            style = static_cast<DWORD>(GetWindowLong(dialog, GWL_STYLE));
            char text[64];
            GetWindowText(dialog, text, sizeof text);
            caption = text;
            icon = static_cast<HICON>(
                SendMessage(GetWindow(dialog, GW_CHILD), STM_GETICON, 0, 0)); // the first control
        }
    };
    EXPECT_EQ(RunDialog("About", owner_, run), 1);
    EXPECT_NE(icon, 0);
    EXPECT_EQ(icon, LoadIcon(1, "Tavlix"));
    EXPECT_EQ(commands, (std::vector<WPARAM>{IDCANCEL, IDCANCEL, IDOK}));
    EXPECT_EQ(style & WS_SYSMENU, 0u);
    EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
    EXPECT_EQ(caption, "About Tavlix");
    EXPECT_FALSE(run.initAnswer);
}

} // namespace

// The Copy, Move, Rename, Make Directory and Delete commands through the real main window, its
// keys and menu, the real CopyRen and MkDir dialogs and the message boxes, with real input;
// every folder they touch is a temporary one mapped as a drive.
#include "browser_fixture.h"
#include "fileops_fixture.h"
#include "platform/dos/dos_host.h"

#include <sys/stat.h>

namespace fileops_test {
namespace {

using Names = std::vector<std::string>;

int NoRoom(const char*, uint64_t* bytes) {
    *bytes = 0;
    return 0;
}

class Commands : public BrowserFixture, protected OperationScript {
protected:
    void SetUp() override {
        BrowserFixture::SetUp();
        MakeDir("work/sub");
        D().createFile("work/a.txt", "alpha");
        D().createFile("work/sub/b.txt", "beta");
        D().createFile("other.txt", "other");
        E(); // mapped from the first start on
    }
    void TearDown() override {
        doshost::SetHostFreeBytes(nullptr);
        EndScript(kEveryStepRun);
        BrowserFixture::TearDown();
    }
    // Starts the browser in D:\<relative> with a fresh script running.
    void Start(const std::string& relative = "") {
        EndScript(kEveryStepRun);
        Open(relative);
        StartScript();
    }
    testkit::TestDir& D() { return Drive('D'); }
    testkit::TestDir& E() { return Drive('E'); }
    // Selects an entry of a column by a click, as the user does.
    void Select(int column, const std::string& item) {
        ClickItem(Column(column), item);
        ASSERT_EQ(Selected(Column(column)), item);
    }
    void Press(int vk, unsigned mods = wintest::kNone) {
        wintest::Key(vk, mods);
        Pump();
    }
    // Del, its question answered with `key`: what the boxes said.
    Names DeleteAnswering(int key) {
        Answer({key});
        Press(VK_DELETE);
        return Said();
    }

    // --- inside the dialogs -----------------------------------------------------------------

    // The active window when it is a dialog with a control of that id.
    static HWND DialogWith(int id) {
        HWND active = GetActiveWindow();
        return active && GetDlgItem(active, id) && wintest::MessageBoxText(active).empty() ? active
                                                                                           : 0;
    }
    static std::string Text(HWND dialog, int id) {
        char text[256] = "";
        GetDlgItemText(dialog, id, text, sizeof text);
        return text;
    }
    // Once the dialog with control `id` is up: act on it.
    void OnDialog(int id, std::function<void(HWND)> act) {
        Then(
            "the dialog with control " + std::to_string(id), [id] { return DialogWith(id) != 0; },
            [id, act] { act(DialogWith(id)); });
    }
    // Replaces the text of the dialog's edit box by typing, and presses Enter when asked. The
    // focus comes first (the box puts its caret after the text then), the selection after.
    void TypeInto(int editId, const std::string& text, bool enter = true) {
        OnDialog(editId, [editId](HWND dialog) { SetFocus(GetDlgItem(dialog, editId)); });
        OnDialog(editId, [editId, text, enter](HWND dialog) {
            HWND edit = GetDlgItem(dialog, editId);
            SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
            wintest::Type(text.c_str());
            if (enter) wintest::Key(VK_RETURN);
        });
    }
    // File, Make Directory: the menu by the keyboard (its "M" belongs to Move, which comes
    // first), and File, Rename by its mnemonic.
    void MenuMakeDirectory() {
        wintest::Key('F', wintest::kAlt);
        for (int i = 0; i < 5; ++i)
            wintest::Key(VK_DOWN);
        Press(VK_RETURN);
    }
    void MenuRename() {
        wintest::Key('F', wintest::kAlt);
        Press('N');
    }
    // A click (or two) on an item of one of the CopyRen dialog's lists.
    void ClickListItem(int listId, const std::string& item, bool twice = false) {
        OnDialog(listId, [listId, item, twice](HWND dialog) {
            HWND list = GetDlgItem(dialog, listId);
            LRESULT index = SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(item.c_str()));
            ASSERT_NE(index, LB_ERR) << item;
            SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
            int top = static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0));
            int row = BrowserState.LineHeight; // the lists' rows are lines of the system font
            int y = (static_cast<int>(index) - top) * row + row / 2;
            if (twice)
                wintest::DoubleClick(list, 5, y);
            else
                wintest::Click(list, 5, y);
        });
    }
    void ClickControl(int id) {
        OnDialog(id, [id](HWND dialog) {
            RECT r;
            GetClientRect(GetDlgItem(dialog, id), &r);
            wintest::Click(GetDlgItem(dialog, id), 4, r.bottom / 2);
        });
    }
    void PressInDialog(int id, int vk) {
        OnDialog(id, [vk](HWND) { wintest::Key(vk); });
    }
    // Reads what a dialog shows, once it is up.
    void Look(int id, std::function<void(HWND)> look) { OnDialog(id, std::move(look)); }
    static Names ListOf(HWND dialog, int id) { return Items(GetDlgItem(dialog, id)); }
};

// ---------------------------------------------------------------------------------------------
// The CopyRen dialog
// ---------------------------------------------------------------------------------------------

TEST_F(Commands, TheDialogOpensOnTheSelectionsDirectory) {
    Start("work");
    Select(1, "a.txt");
    std::string heading, source, edit;
    Names drives, dirs, files;
    bool boxVisible = false;
    UINT boxChecked = 1;
    Look(523, [&](HWND d) {
        heading = Text(d, 520);
        source = Text(d, 521);
        edit = Text(d, 523);
        drives = ListOf(d, 525);
        dirs = ListOf(d, 526);
        files = ListOf(d, 527);
        boxVisible = IsWindowVisible(GetDlgItem(d, 524));
        boxChecked = IsDlgButtonChecked(d, 524);
        EXPECT_EQ(GetFocus(), GetDlgItem(d, 523));
    });
    PressInDialog(523, VK_ESCAPE);
    Press(VK_F8);
    EXPECT_EQ(heading, "Copy File:");
    EXPECT_EQ(source, "d:\\work\\a.txt"); // the selection as the lists name it
    EXPECT_EQ(edit, "D:\\WORK");
    EXPECT_EQ(drives, (Names{"[-d-]", "[-e-]"}));
    EXPECT_EQ(dirs, (Names{"[..]", "[sub]"}));
    EXPECT_EQ(files, (Names{"a.txt"}));
    EXPECT_TRUE(boxVisible);
    EXPECT_EQ(boxChecked, 0u);
    EXPECT_EQ(CurrentDirectory(), "D:\\WORK");
    EXPECT_EQ(Said(), Names{});

    // A directory, for Rename: the check box is hidden, the edit box holds the directory.
    Select(1, "[sub]");
    Look(523, [&](HWND d) {
        heading = Text(d, 520);
        edit = Text(d, 523);
        boxVisible = IsWindowVisible(GetDlgItem(d, 524));
    });
    PressInDialog(523, VK_ESCAPE);
    MenuRename(); // File, Rename
    EXPECT_EQ(heading, "Rename Directory:");
    EXPECT_EQ(edit, "D:\\WORK\\SUB");
    EXPECT_FALSE(boxVisible);
}

TEST_F(Commands, AFileInARootProposesTheRootNotTheDrive) {
    Start("work");
    Select(0, "other.txt");
    std::string edit;
    Names files;
    Look(523, [&](HWND d) {
        edit = Text(d, 523);
        files = ListOf(d, 527);
    });
    PressInDialog(523, VK_ESCAPE);
    Press(VK_F8);
    EXPECT_EQ(edit, "D:\\");
    EXPECT_EQ(files, (Names{"other.txt"})); // the root's files, not D:\WORK's
}

TEST_F(Commands, CopyAFileWithF8ToATypedDestination) {
    Start("work");
    Select(1, "a.txt");
    TypeInto(523, "E:\\");
    Press(VK_F8);
    EXPECT_EQ(E().read("a.txt"), "alpha");
    EXPECT_EQ(D().read("work/a.txt"), "alpha");
    EXPECT_EQ(Said(), Names{});
    EXPECT_EQ(CurrentDirectory(), "D:\\WORK"); // the dialog gave back the directory
}

TEST_F(Commands, OkAtOnceIsACopyOntoItself) {
    Start("work");
    Select(1, "a.txt");
    PressInDialog(523, VK_RETURN);
    Press(VK_F8);
    EXPECT_EQ(Said(), Names{"Source and Destination names cannot be the same"});
    EXPECT_EQ(D().read("work/a.txt"), "alpha");

    // For a directory the dialog itself refuses and stays open.
    Select(1, "[sub]");
    PressInDialog(523, VK_RETURN);
    bool stillOpen = false;
    Then(
        "the dialog again after the refusal",
        [this] { return DialogWith(523) != 0 && Modal().Boxes().size() == 1; },
        [&] { stillOpen = true; });
    PressInDialog(523, VK_ESCAPE);
    Press(VK_F8);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(Said(), Names{"Source and Destination names cannot be the same"});
    EXPECT_EQ(D().read("work/sub/b.txt"), "beta");
}

TEST_F(Commands, TypedTextIsCompletedAgainstTheListsDirectory) {
    Start();
    Select(0, "other.txt");
    ClickListItem(526, "[work]", true); // the lists move to D:\WORK
    TypeInto(523, "new.txt");
    Press(VK_F8);
    EXPECT_EQ(D().read("work/new.txt"), "other");
    EXPECT_EQ(CurrentDirectory(), "D:\\"); // given back after the lists moved

    // Typed text that climbs above the root is refused; the dialog stays.
    TypeInto(523, "..\\..");
    PressInDialog(523, VK_ESCAPE);
    Press(VK_F8);
    EXPECT_EQ(Said(), Names{"Path ..\\.. not found"});
}

TEST_F(Commands, ListClicksProposeDoubleClicksMoveOrAccept) {
    Start("work");
    Select(1, "a.txt");
    std::string afterDriveClick, afterDirClick, afterParent;
    Names filesAfterDriveClick;
    ClickListItem(525, "[-e-]");
    Look(523, [&](HWND d) {
        afterDriveClick = Text(d, 523);
        filesAfterDriveClick = ListOf(d, 527);
    });
    ClickListItem(526, "[sub]");
    Look(523, [&](HWND d) { afterDirClick = Text(d, 523); });
    ClickListItem(526, "[..]");
    Look(523, [&](HWND d) { afterParent = Text(d, 523); });
    // A double click on a file accepts it at once: the copy writes over it.
    ClickListItem(526, "[sub]", true);
    ClickListItem(527, "b.txt", true);
    Press(VK_F8);
    EXPECT_EQ(afterDriveClick, "E:\\");
    EXPECT_EQ(filesAfterDriveClick, (Names{"a.txt"})); // the lists did not move
    EXPECT_EQ(afterDirClick, "D:\\WORK\\SUB");
    EXPECT_EQ(afterParent, "D:\\");
    EXPECT_EQ(D().read("work/sub/b.txt"), "alpha");
    EXPECT_EQ(Said(), Names{});
}

// A file without extension is proposed with the dot that ends its name, and a copy onto it
// lands on that file, not on one with an extension added; a letter reaches a directory in the
// directory list.
TEST_F(Commands, AFileWithoutExtensionAndLettersInTheLists) {
    D().createFile("work/sub/makefile", "rules");
    Start("work");
    Select(1, "a.txt");
    std::string proposed, afterLetter;
    ClickListItem(526, "[sub]", true);
    ClickListItem(527, "makefile");
    Look(523, [&](HWND d) { proposed = Text(d, 523); });
    OnDialog(526, [](HWND d) {
        SetFocus(GetDlgItem(d, 526));
        wintest::Type(".");
    });
    Look(523, [&](HWND d) { afterLetter = Text(d, 523); });
    ClickListItem(527, "makefile", true);
    Press(VK_F8);
    EXPECT_EQ(proposed, "D:\\WORK\\SUB\\MAKEFILE.");
    EXPECT_EQ(afterLetter, "D:\\WORK"); // "." chose [..], the parent
    EXPECT_EQ(D().read("work/sub/makefile"), "alpha");
    EXPECT_EQ(D().list("work/sub").size(), 2u); // b.txt and makefile, nothing new
    EXPECT_EQ(Said(), Names{});
}

TEST_F(Commands, CancelAndCloseGiveBackTheDriveAndDirectory) {
    Start("work");
    Select(1, "a.txt");
    ClickListItem(525, "[-e-]", true); // the lists move to drive E
    PressInDialog(523, VK_ESCAPE);
    Press(VK_F8);
    EXPECT_EQ(CurrentDirectory(), "D:\\WORK");
    ClickListItem(525, "[-e-]", true);
    OnDialog(523, [](HWND d) { wintest::CloseButton(d); });
    Press(VK_F7);
    EXPECT_EQ(CurrentDirectory(), "D:\\WORK");
    EXPECT_FALSE(E().exists("a.txt"));
    EXPECT_EQ(Said(), Names{});
}

TEST_F(Commands, TabBackIntoTheEditBoxLeavesTheCaretAfterTheText) {
    Start("work");
    Select(1, "a.txt");
    DWORD selection = 0;
    PressInDialog(523, VK_TAB); // to the check box
    Then(
        "the focus in the check box",
        [] { return DialogWith(523) && GetFocus() == GetDlgItem(DialogWith(523), 524); },
        [] { wintest::Key(VK_TAB, wintest::kShift); });
    Then(
        "the focus back in the edit box",
        [] { return DialogWith(523) && GetFocus() == GetDlgItem(DialogWith(523), 523); }, [] {});
    Look(523, [&](HWND d) {
        selection = static_cast<DWORD>(SendDlgItemMessage(d, 523, EM_GETSEL, 0, 0));
    });
    PressInDialog(523, VK_ESCAPE);
    Press(VK_F8);
    EXPECT_EQ(LOWORD(selection), 7); // "D:\WORK": nothing selected, the caret at the end
    EXPECT_EQ(HIWORD(selection), 7);
}

// ---------------------------------------------------------------------------------------------
// Copy and Move
// ---------------------------------------------------------------------------------------------

TEST_F(Commands, MoveAFileAcrossDrivesAndAMoveWhoseCopyFails) {
    Start("work");
    Select(1, "a.txt");
    TypeInto(523, "E:\\");
    Press(VK_F7);
    EXPECT_EQ(E().read("a.txt"), "alpha");
    EXPECT_FALSE(D().exists("work/a.txt"));
    EXPECT_EQ(Said(), Names{});

    Select(0, "other.txt");
    doshost::SetHostFreeBytes(NoRoom);
    TypeInto(523, "E:\\");
    Press(VK_F7);
    EXPECT_EQ(Said(), Names{"No room on disk for "});
    EXPECT_EQ(D().read("other.txt"), "other");
    EXPECT_FALSE(E().exists("other.txt"));
}

TEST_F(Commands, MoveADirectoryWithItsSubdirectories) {
    MakeDir("work/sub/deeper");
    D().createFile("work/sub/deeper/c.txt", "gamma");
    Start();
    Select(0, "[work]");
    ClickControl(524); // Include Subdirectories
    TypeInto(523, "E:\\MOVED");
    Press(VK_F7);
    EXPECT_EQ(Said(), Names{});
    EXPECT_EQ(E().read("moved/a.txt"), "alpha");
    EXPECT_EQ(E().read("moved/sub/deeper/c.txt"), "gamma");
    EXPECT_FALSE(D().exists("work"));
}

// A Move takes a link inside the tree along as a link and deletes exactly what it copied: a
// file that arrives in the source while it runs stays, and so does the folder that holds it.
TEST_F(Commands, MoveTakesLinksAlongAndKeepsWhatArrivedMeanwhile) {
    testkit::TestDir outside("tavlix-outside");
    outside.createFile("keep.txt", "outside");
    std::filesystem::create_symlink(outside.str(), D().host("work/linkdir"));
    Start();
    Select(0, "[work]");
    ClickControl(524); // Include Subdirectories
    TypeInto(523, "E:\\MOVED");
    doshost::SetHostFreeBytes(FreeSpaceWithHook);
    TheFreeSpaceHook() = [this] { D().createFile("work/late.txt", "late"); };
    Press(VK_F7);
    TheFreeSpaceHook() = nullptr;
    EXPECT_EQ(Said(), Names{"Access denied to d:\\work"});
    EXPECT_EQ(E().read("moved/a.txt"), "alpha");
    EXPECT_EQ(E().read("moved/sub/b.txt"), "beta");
    ASSERT_TRUE(std::filesystem::is_symlink(E().host("moved/linkdir")));
    EXPECT_EQ(std::filesystem::read_symlink(E().host("moved/linkdir")), outside.str());
    EXPECT_FALSE(E().exists("moved/late.txt"));
    EXPECT_EQ(D().read("work/late.txt"), "late");
    EXPECT_FALSE(D().exists("work/a.txt"));
    EXPECT_FALSE(D().exists("work/sub"));
    EXPECT_FALSE(D().exists("work/linkdir"));
    EXPECT_EQ(outside.read("keep.txt"), "outside");
}

TEST_F(Commands, CopyADirectoryIntoItselfIsRefused) {
    Start();
    Select(0, "[work]");
    ClickControl(524);
    TypeInto(523, "D:\\WORK\\SUB\\COPY");
    Press(VK_F8);
    EXPECT_EQ(Said(), Names{"Cannot copy a directory into itself"});
    EXPECT_FALSE(D().exists("work/sub/copy"));
}

// ---------------------------------------------------------------------------------------------
// Rename
// ---------------------------------------------------------------------------------------------

TEST_F(Commands, RenameFilesAndDirectories) {
    Start("work");
    Select(1, "a.txt");
    TypeInto(523, "RENAMED.TXT");
    MenuRename();
    EXPECT_EQ(D().read("work/renamed.txt"), "alpha");
    EXPECT_FALSE(D().exists("work/a.txt"));

    struct Case {
        const char* to;
        const char* said;
    } refused[] = {
        {"E:\\RENAMED.TXT", "Not same device"},
        {"D:\\OTHER.TXT", "Access denied to d:\\work\\renamed.txt"},
        {"D:\\NONE\\X.TXT", "Path d:\\work\\renamed.txt not found"},
    };
    testkit::EachCase(refused, &Case::to, [this](const Case& c) {
        Select(1, "renamed.txt");
        TypeInto(523, c.to);
        MenuRename();
        EXPECT_EQ(Said(), Names{c.said});
        EXPECT_EQ(D().read("work/renamed.txt"), "alpha");
    });
    EXPECT_EQ(D().read("other.txt"), "other");

    // A directory: renamed, and current under its new name.
    Select(1, "[sub]");
    TypeInto(523, "D:\\WORK\\SUBNEW");
    MenuRename();
    EXPECT_EQ(Said(), Names{});
    EXPECT_EQ(D().read("work/subnew/b.txt"), "beta");
    EXPECT_EQ(CurrentDirectory(), "D:\\WORK\\SUBNEW");
    EXPECT_EQ(PathBoxText(), "D:\\WORK\\SUBNEW");

    // Across drives a directory reports the rename's own code and its old name.
    TypeInto(523, "E:\\SUBNEW");
    MenuRename();
    EXPECT_EQ(Said(), Names{"Not same device"});
    EXPECT_TRUE(D().exists("work/subnew/b.txt"));
}

// A rename that fails leaves the selection and the current directory where they were.
TEST_F(Commands, AFailedRenameKeepsTheSelection) {
    MakeDir("work/taken");
    Start("work");
    Select(1, "[sub]");
    TypeInto(523, "D:\\WORK\\TAKEN");
    MenuRename();
    EXPECT_EQ(Said(), Names{"Access denied to d:\\work\\sub"});
    EXPECT_TRUE(D().exists("work/sub/b.txt"));
    EXPECT_EQ(CurrentDirectory(), "D:\\WORK\\SUB");
    EXPECT_EQ(PathBoxText(), "D:\\WORK\\SUB");
}

// ---------------------------------------------------------------------------------------------
// Make Directory
// ---------------------------------------------------------------------------------------------

TEST_F(Commands, MakeDirectoryFromTheMenu) {
    D().createFile("work/file", "a file");
    Start("work");
    struct Case {
        const char* typed;
        const char* made; // host folder that exists afterwards, or nullptr
        const char* said; // nullptr: no message
    } cases[] = {
        {"NEW", "work/new", nullptr},
        {"D:\\ABS", "abs", nullptr},
        {"E:\\ONE", nullptr, nullptr},
        {"", nullptr, "The directory: D:\\WORK already exists."},
        {"SUB", nullptr, "The directory: D:\\WORK\\SUB already exists."},
        {"NONE\\DEEPER", nullptr, "Path D:\\WORK\\NONE\\DEEPER not found"},
        {"FILE", nullptr, "Access denied to D:\\WORK\\FILE"},
    };
    testkit::EachCase(cases, &Case::typed, [this](const Case& c) {
        std::string shown;
        Look(580, [&](HWND d) { shown = Text(d, 581); });
        TypeInto(580, c.typed);
        MenuMakeDirectory();
        EXPECT_EQ(lstrcmpi(shown.c_str(), "D:\\WORK"), 0) << shown; // the selection
        EXPECT_EQ(Said(), c.said ? Names{c.said} : Names{});
        if (c.made) {
            EXPECT_TRUE(std::filesystem::is_directory(D().host(c.made)));
        }
        EXPECT_EQ(CurrentDirectory(), "D:\\WORK");
        ClickItem(Column(0), "[work]");
    });
    EXPECT_TRUE(std::filesystem::is_directory(E().host("one")));
    EXPECT_EQ(D().read("work/file"), "a file");
    // Cancel makes nothing.
    PressInDialog(580, VK_ESCAPE);
    MenuMakeDirectory();
    EXPECT_EQ(Said(), Names{});
}

// ---------------------------------------------------------------------------------------------
// Delete
// ---------------------------------------------------------------------------------------------

TEST_F(Commands, DeleteAsksAsTheSettingsSay) {
    D().createFile("work/b.txt", "b");
    Start("work");
    Select(1, "a.txt");
    EXPECT_EQ(DeleteAnswering('N'), Names{"Do you wish to delete the file:\nd:\\work\\a.txt"});
    EXPECT_TRUE(D().exists("work/a.txt"));
    EXPECT_EQ(DeleteAnswering('Y'), Names{"Do you wish to delete the file:\nd:\\work\\a.txt"});
    EXPECT_FALSE(D().exists("work/a.txt"));

    BrowserState.Settings.ConfFileDel = 0;
    Select(1, "b.txt");
    Press(VK_DELETE);
    EXPECT_EQ(Said(), Names{});
    EXPECT_FALSE(D().exists("work/b.txt"));

    // A read-only file is refused.
    D().createFile("work/ro.txt", "r");
    chmod(D().host("work/ro.txt").c_str(), 0444);
    ClickItem(Column(0), "[work]");
    Select(1, "ro.txt");
    Press(VK_DELETE);
    EXPECT_EQ(Said(), Names{"Access denied to d:\\work\\ro.txt"});
    chmod(D().host("work/ro.txt").c_str(), 0644);
}

TEST_F(Commands, DeleteTheCurrentDirectoryAndADriveRoot) {
    Start("work");
    Select(1, "[sub]");
    ASSERT_EQ(CurrentDirectory(), "D:\\WORK\\SUB");
    EXPECT_EQ(DeleteAnswering('Y'), Names{"Do you wish to delete the directory:\nd:\\work\\sub"});
    EXPECT_FALSE(D().exists("work/sub"));
    EXPECT_EQ(CurrentDirectory(), "D:\\WORK");
    EXPECT_EQ(PathBoxText(), "D:\\WORK");

    // A drive root is always asked about, whatever the setting says, and emptied on Yes.
    BrowserState.Settings.ConfDirDel = 0;
    E().createFile("e.txt", "e");
    ClickDrive('e');
    ASSERT_EQ(PathBoxText(), "E:\\");
    EXPECT_EQ(DeleteAnswering('N'), Names{"Do you wish to delete the directory:\nE:\\"});
    EXPECT_TRUE(E().exists("e.txt"));
    EXPECT_EQ(DeleteAnswering('Y'), Names{"Do you wish to delete the directory:\nE:\\"});
    EXPECT_FALSE(E().exists("e.txt"));
    EXPECT_TRUE(E().exists(""));
}

TEST_F(Commands, KeysInThePathBoxActOnTheSelectionOfTheirMoment) {
    Start("work");
    Select(1, "a.txt");
    // An edit in the path box, not applied: Del and F8 still mean the selected file.
    TypePath("D:\\WORK\\SUB", false);
    ASSERT_EQ(GetFocus(), PathBox());
    std::string source;
    Look(523, [&](HWND d) { source = Text(d, 521); });
    TypeInto(523, "E:\\");
    Press(VK_F8);
    EXPECT_EQ(source, "d:\\work\\a.txt");
    EXPECT_EQ(E().read("a.txt"), "alpha");

    D().createFile("work/a.txt", "alpha"); // the copy's refresh made D:\WORK the selection: again
    ClickItem(Column(0), "[work]");
    Select(1, "a.txt");
    TypePath("D:\\WORK\\SUB", false);
    EXPECT_EQ(DeleteAnswering('Y'), Names{"Do you wish to delete the file:\nd:\\work\\a.txt"});
    EXPECT_FALSE(D().exists("work/a.txt"));
    EXPECT_TRUE(D().exists("work/sub/b.txt"));
}

TEST_F(Commands, TheButtonsReachEveryCommand) {
    Start("work");
    Select(1, "a.txt");
    struct Case {
        int row; // the default button rows: Move, Copy, Rename, MkDir, Delete
        int control;
        const char* heading;
    } cases[] = {{1, 520, "Move File:"},
                 {2, 520, "Copy File:"},
                 {3, 520, "Rename File:"},
                 {4, 581, nullptr}};
    testkit::EachCase(cases, &Case::row, [this](const Case& c) {
        std::string heading;
        Look(c.control, [&](HWND d) { heading = Text(d, c.control); });
        PressInDialog(c.control, VK_ESCAPE);
        ClickButton(c.row);
        EXPECT_EQ(heading, c.heading ? c.heading : "d:\\work\\a.txt");
    });
    // The Make Directory dialog refuses a name that climbs above the root and asks again.
    TypeInto(580, "..\\..\\..");
    bool stillOpen = false;
    Then(
        "the dialog again after the refusal",
        [this] { return DialogWith(580) != 0 && Modal().Boxes().size() == 1; },
        [&] { stillOpen = true; });
    PressInDialog(580, VK_ESCAPE);
    ClickButton(4);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(Said(), Names{"Path ..\\..\\.. not found"});
    Answer({'N'});
    ClickButton(5);
    EXPECT_EQ(Said(), Names{"Do you wish to delete the file:\nd:\\work\\a.txt"});
    EXPECT_TRUE(D().exists("work/a.txt"));
}

} // namespace
} // namespace fileops_test

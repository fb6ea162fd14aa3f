// The columns follow the disk: what another program changes in a folder on screen shows after
// a quiet moment, through the real message loop (the layer's notification wakes it), with the
// selection and the first visible row kept where their entries still exist; a selection or a
// current directory that is gone moves up; nothing is rebuilt while a command runs.
#include "browser_fixture.h"

#include <filesystem>
#include <functional>

#include "platform/dos/dos_watch.h"

namespace fs = std::filesystem;

namespace {

class Follow : public BrowserFixture {
protected:
    // The loop of the browser for a while, as it runs when the user does nothing.
    void PumpFor(int ms) {
        wintest::PumpFor(
            ms, [this] { Pump(); }, 5);
    }
    // Until the browser has followed the change: the quiet moment, then its rebuild (on a busy
    // machine the loop may come round late). Where notification is off, the user's activation
    // of the window is what rebuilds.
    void Settle() {
        int before = FollowRebuilds();
        PumpFor(FOLLOW_QUIET_MS + 50);
        if (!DosWatchTrusted()) {
            SendMessage(main, WM_ACTIVATE, WA_ACTIVE, 0);
            Pump();
        }
        for (int waited = 0; FollowRebuilds() == before && waited < 3000; waited += 50)
            PumpFor(50);
        EXPECT_GT(FollowRebuilds(), before) << "no rebuild followed the change";
    }
    static int Top(HWND list) { return static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0)); }
};

struct Case {
    const char* what;
    std::function<void(const std::string& work)> act;
    std::string selected;  // in column 1 afterwards ("" none)
    std::string pathBox;   // afterwards
    std::string topItem;   // the first visible row of column 1 afterwards
    std::string firstItem; // and its first item
};

TEST_F(Follow, ChangesOfAnotherProgramShowWithTheSelectionAndTheFirstRowKept) {
    const Case cases[] = {
        {"a file made above the selection",
         [](const std::string& w) { std::ofstream(w + "/a.txt") << "a"; }, "f30.txt",
         "D:\\WORK\\F30.TXT", "f10.txt", "a.txt"},
        {"a file renamed", [](const std::string& w) { fs::rename(w + "/f01.txt", w + "/z.txt"); },
         "f30.txt", "D:\\WORK\\F30.TXT", "f10.txt", "f02.txt"},
        {"a file replaced by a folder of the same name",
         [](const std::string& w) {
             fs::remove(w + "/f01.txt");
             fs::create_directory(w + "/f01.txt");
         },
         "f30.txt", "D:\\WORK\\F30.TXT", "f10.txt", "[f01.txt]"},
        {"the first visible row deleted", [](const std::string& w) { fs::remove(w + "/f10.txt"); },
         "f30.txt", "D:\\WORK\\F30.TXT", "f11.txt", "f01.txt"},
        {"the selected file deleted: the selection moves up to its folder",
         [](const std::string& w) { fs::remove(w + "/f30.txt"); }, "", "D:\\WORK", "f01.txt",
         "f01.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Host("work"));
        MakeDir("work");
        for (int i = 1; i <= 40; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "work/f%02d.txt", i);
            MakeFile(name, 1);
        }
        Open("work");
        ClickItem(Column(1), "f30.txt");
        SendMessage(Column(1), LB_SETTOPINDEX, 9, 0); // f10.txt first
        Pump();
        ASSERT_EQ(ItemText(Column(1), Top(Column(1))), "f10.txt");
        c.act(Host("work"));
        Settle();
        EXPECT_EQ(Selected(Column(1)), c.selected);
        EXPECT_EQ(PathBoxText(), c.pathBox);
        EXPECT_EQ(ItemText(Column(1), Top(Column(1))), c.topItem);
        EXPECT_EQ(ItemText(Column(1), 0), c.firstItem);
    }
}

TEST_F(Follow, ACurrentDirectoryThatIsGoneMovesToItsNearestExistingAncestor) {
    MakeDir("work/deep/er");
    MakeFile("work/deep/er/x.txt");
    Open("work/deep/er");
    ASSERT_EQ(PathBoxText(), "D:\\WORK\\DEEP\\ER");
    fs::remove_all(Host("work/deep"));
    Settle();
    EXPECT_EQ(PathBoxText(), "D:\\WORK");
    char current[DOS_PATH_SIZE];
    ASSERT_EQ(DosGetCurDir(0, current, sizeof current), 0);
    EXPECT_STREQ(current, "D:\\WORK");
    EXPECT_EQ(Selected(Column(0)), "[work]");
}

TEST_F(Follow, NothingIsRebuiltWhileACommandRunsAndOnceAfterIt) {
    MakeDir("work");
    MakeFile("work/b.txt");
    Open("work");
    EnableWindow(main, FALSE); // as while a dialog or a file operation runs
    MakeFile("work/a.txt");
    PumpFor(FOLLOW_QUIET_MS + 250);
    if (DosWatchTrusted()) {
        EXPECT_EQ(Items(Column(1)), std::vector<std::string>{"b.txt"});
    }
    EnableWindow(main, TRUE);
    Settle();
    EXPECT_EQ(Items(Column(1)), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(Follow, TheDriveListFollowsADrivesFolder) {
    std::string e = TemporaryFolder("follow-e");
    extraDrives['E'] = e;
    Open();
    ASSERT_EQ(Items(DriveList()), (std::vector<std::string>{"[-d-]", "[-e-]"}));
    fs::remove_all(e);
    // The drive's folder is not one the browser shows: the list follows at the next rebuild.
    MakeFile("new.txt");
    Settle();
    EXPECT_EQ(Items(DriveList()), std::vector<std::string>{"[-d-]"});
    EXPECT_EQ(Selected(DriveList()), "[-d-]");
}

} // namespace

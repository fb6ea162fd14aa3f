// The layer follows the host: changes other programs make to folders it keeps are news and are
// seen by the next search, its own changes are not news, and where notification cannot be
// trusted (a link on the way, no watches left, a queue that overflowed) it says so. The same
// tests run once more with notification turned off: then nothing is news, nothing is trusted,
// and every search still shows the disk as it is.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <unistd.h>

#include "dos.h"
#include "dos_watch.h"
#include "drive_fixture.h"

namespace fs = std::filesystem;

namespace {

bool Watching() {
    const char* off = std::getenv(DOS_NOWATCH_ENV);
    return !(off && *off && std::strcmp(off, "0") != 0);
}

class DosWatch : public dostest::DriveFixture {
protected:
    DosWatch() : DriveFixture({{'D', "d"}}, "dos-watch") {}
    void SetUp() override {
        for (const char* folder : {"d/sub", "d/t/in", "d/other"})
            drives_.root().createDir(folder);
        Touch("d/a.txt", "aaa");
        Touch("d/t/in/x.txt");
        Touch("d/other/y.txt");
        fs::create_directory_symlink("t/in", Host("d/lnk"));
        StartIn("d");
        DosWatchDrain(0); // whatever earlier tests left in the queue
    }
    void TearDown() override {
        doswatch::SetWatchOps(doswatch::HostWatchOps());
        for (const char* left : {"/d/sub", "/d/other/inner", "/elsewhere"}) // by a failing test
            umount2((root_ + left).c_str(), MNT_DETACH);
        DosStartup();
    }
    // Every entry of a search of pattern: name -> "attrib:size".
    std::map<std::string, std::string> List(const std::string& pattern) {
        std::map<std::string, std::string> out;
        DosFindData f{};
        int rc = DosFindFirst(pattern.c_str(), 0x37, &f);
        while (rc == 0) {
            if (std::strcmp(f.Name, ".") != 0 && std::strcmp(f.Name, "..") != 0)
                out[f.Name] = std::to_string(f.Attrib & 0x10) + ":" + std::to_string(f.Size);
            rc = DosFindNext(&f);
        }
        return out;
    }
};

// What another program does, and what a search of the folder shows afterwards.
struct OutsideChange {
    const char* what;
    const char* folder; // the DOS folder listed before and after
    std::function<void(const std::string& root)> act;
    std::map<std::string, std::string> after;
    bool trusted; // notification covers the folder
};

TEST_F(DosWatch, ChangesOfOtherProgramsAreNewsAndShowInTheNextSearch) {
    const OutsideChange cases[] = {
        {"a file made",
         "D:\\",
         [](const std::string& r) { std::ofstream(r + "/d/new.txt") << "n"; },
         {{"A.TXT", "0:3"},
          {"LNK", "16:0"},
          {"NEW.TXT", "0:1"},
          {"OTHER", "16:0"},
          {"SUB", "16:0"},
          {"T", "16:0"}},
         true},
        {"a file deleted",
         "D:\\",
         [](const std::string& r) { fs::remove(r + "/d/a.txt"); },
         {{"LNK", "16:0"}, {"OTHER", "16:0"}, {"SUB", "16:0"}, {"T", "16:0"}},
         true},
        {"a file renamed",
         "D:\\OTHER\\",
         [](const std::string& r) { fs::rename(r + "/d/other/y.txt", r + "/d/other/z.txt"); },
         {{"Z.TXT", "0:0"}},
         true},
        {"a file written",
         "D:\\OTHER\\",
         [](const std::string& r) { std::ofstream(r + "/d/other/y.txt") << "12345"; },
         {{"Y.TXT", "0:5"}},
         true},
        {"a file replaced by a folder of the same name",
         "D:\\OTHER\\",
         [](const std::string& r) {
             fs::remove(r + "/d/other/y.txt");
             fs::create_directory(r + "/d/other/y.txt");
         },
         {{"Y.TXT", "16:0"}},
         true},
        {"a link re-pointed",
         "D:\\LNK\\",
         [](const std::string& r) {
             fs::create_directory_symlink("other", r + "/d/lnk.new");
             fs::rename(r + "/d/lnk.new", r + "/d/lnk");
         },
         {{"Y.TXT", "0:0"}},
         false},
        {"the parent of a link's target renamed",
         "D:\\LNK\\",
         [](const std::string& r) { fs::rename(r + "/d/t", r + "/d/t2"); },
         {},
         false},
    };
    for (const OutsideChange& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root_ + "/d");
        SetUp();
        std::string pattern = std::string(c.folder) + "*.*";
        List(pattern);
        EXPECT_EQ(DosWatchTrusted(), Watching() && c.trusted ? 1 : 0);
        c.act(root_);
        EXPECT_EQ(DosWatchDrain(0), Watching() ? 1 : 0);
        EXPECT_EQ(List(pattern), c.after);
        EXPECT_EQ(DosWatchDrain(0), 0); // told once
    }
}

TEST_F(DosWatch, TheLayersOwnChangesAreNoNews) {
    List("D:\\*.*");
    List("D:\\SUB\\*.*");
    uint16_t h;
    uint32_t n;
    ASSERT_EQ(DosMkDir("D:\\SUB\\MADE"), 0);
    ASSERT_EQ(DosCreate("D:\\SUB\\NEW.TXT", 0, &h), 0);
    ASSERT_EQ(DosWrite(h, "abc", 3, &n), 0);
    ASSERT_EQ(DosClose(h), 0);
    ASSERT_EQ(DosRename("D:\\SUB\\NEW.TXT", "D:\\SUB\\OLD.TXT"), 0);
    ASSERT_EQ(DosSetAttr("D:\\SUB\\OLD.TXT", DOS_ATTR_READONLY), 0);
    ASSERT_EQ(DosSetAttr("D:\\SUB\\OLD.TXT", 0), 0);
    ASSERT_EQ(DosDelete("D:\\A.TXT"), 0);
    ASSERT_EQ(DosRmDir("D:\\SUB\\MADE"), 0);
    EXPECT_EQ(DosWatchDrain(0), 0);
    EXPECT_EQ(DosWatchTrusted(), Watching() ? 1 : 0);
    // And what another program does in the same folders right after is news.
    Touch("d/sub/theirs.txt");
    EXPECT_EQ(DosWatchDrain(0), Watching() ? 1 : 0);
    EXPECT_EQ(List("D:\\SUB\\*.*"),
              (std::map<std::string, std::string>{{"OLD.TXT", "0:3"}, {"THEIRS.TXT", "0:0"}}));
}

// The watch limit and the queue's overflow, through the seam.
int NoWatchesLeft(int, const char*, uint32_t) {
    errno = ENOSPC;
    return -1;
}

ssize_t Overflowed(int fd, void* buffer, size_t size) {
    static bool told = false;
    if (told) {
        told = false;
        return read(fd, buffer, size); // and what really came
    }
    told = true;
    inotify_event e{};
    e.wd = -1;
    e.mask = IN_Q_OVERFLOW;
    std::memcpy(buffer, &e, sizeof e);
    return sizeof e;
}

TEST_F(DosWatch, WithoutWatchesOrAfterAnOverflowTheLayerSaysSoAndStillShowsTheDisk) {
    struct Seam {
        const char* what;
        doswatch::WatchOps ops;
        int news; // what the drain says after another program's change
    };
    const Seam seams[] = {
        {"no watches left", {NoWatchesLeft, doswatch::HostWatchOps().read}, 0},
        {"the queue overflowed", {doswatch::HostWatchOps().add, Overflowed}, 1},
    };
    for (const Seam& s : seams) {
        SCOPED_TRACE(s.what);
        doswatch::SetWatchOps(s.ops);
        DosStartup();
        List("D:\\OTHER\\*.*");
        Touch("d/other/y.txt", "1234");
        Touch("d/other/w.txt");
        EXPECT_EQ(DosWatchDrain(0), Watching() ? s.news : 0);
        EXPECT_EQ(DosWatchTrusted(), 0);
        EXPECT_EQ(List("D:\\OTHER\\*.*"),
                  (std::map<std::string, std::string>{{"W.TXT", "0:0"}, {"Y.TXT", "0:4"}}));
        doswatch::SetWatchOps(doswatch::HostWatchOps());
    }
}

TEST_F(DosWatch, AFileSystemMountedOnAShownFolderIsNewsAndIsShown) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting needs root";
    Touch("d/sub/under.txt");
    EXPECT_EQ(List("D:\\SUB\\*.*"), (std::map<std::string, std::string>{{"UNDER.TXT", "0:0"}}));
    ASSERT_EQ(mount("tmpfs", Host("d/sub").c_str(), "tmpfs", 0, "size=64k"), 0) << strerror(errno);
    Touch("d/sub/onit.txt", "xy");
    EXPECT_EQ(DosWatchDrain(0), Watching() ? 1 : 0);
    EXPECT_EQ(List("D:\\SUB\\*.*"), (std::map<std::string, std::string>{{"ONIT.TXT", "0:2"}}));
    ASSERT_EQ(umount2(Host("d/sub").c_str(), MNT_DETACH), 0);
    EXPECT_EQ(DosWatchDrain(0), Watching() ? 1 : 0);
    EXPECT_EQ(List("D:\\SUB\\*.*"), (std::map<std::string, std::string>{{"UNDER.TXT", "0:0"}}));
}

// The mount table is the whole machine's: a file system mounted and unmounted where the layer
// keeps no folder (another program's, a stick plugged in) is no news; one inside a kept folder is.
TEST_F(DosWatch, OnlyMountsAtKeptFoldersAreNews) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting needs root";
    fs::create_directories(Host("elsewhere"));
    fs::create_directories(Host("d/other/inner"));
    List("D:\\*.*");
    List("D:\\OTHER\\*.*");
    ASSERT_EQ(mount("tmpfs", Host("elsewhere").c_str(), "tmpfs", 0, "size=64k"), 0)
        << strerror(errno);
    EXPECT_EQ(DosWatchDrain(0), 0) << "a mount outside the drive";
    ASSERT_EQ(umount2(Host("elsewhere").c_str(), MNT_DETACH), 0);
    EXPECT_EQ(DosWatchDrain(0), 0) << "an unmount outside the drive";
    ASSERT_EQ(mount("tmpfs", Host("d/other/inner").c_str(), "tmpfs", 0, "size=64k"), 0)
        << strerror(errno);
    EXPECT_EQ(DosWatchDrain(0), Watching() ? 1 : 0) << "a mount inside a kept folder";
    ASSERT_EQ(umount2(Host("d/other/inner").c_str(), MNT_DETACH), 0);
    EXPECT_EQ(DosWatchDrain(0), Watching() ? 1 : 0) << "its unmount";
}

TEST_F(DosWatch, TheLoopWaitsOnTheDescriptorsOnlyWhileWatching) {
    DosWatchDescriptor fds[4];
    int n = DosWatchDescriptors(fds, 4);
    if (!Watching()) {
        EXPECT_EQ(n, 0);
        return;
    }
    ASSERT_EQ(n, 2);
    EXPECT_EQ(fds[0].events, POLLIN);
    EXPECT_EQ(fds[1].events, POLLPRI);
    List("D:\\*.*");
    pollfd p{fds[0].fd, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 0), 0); // nothing to say: the loop sleeps
    Touch("d/late.txt");
    EXPECT_EQ(poll(&p, 1, 0), 1);
    EXPECT_EQ(DosWatchDrain(0), 1);
    EXPECT_EQ(poll(&p, 1, 0), 0);
}

} // namespace

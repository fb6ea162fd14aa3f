// TestDir and TestDrives: files made with their data and time, a link removed and never what it
// names, the drive table and the Windows directory of one call, drives laid out in one folder by
// their paths, the working directory given back.
#include "tests/support/test_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(TestDir, MakesReadsAndRemovesByRelativePaths) {
    testkit::TestDir dir("testdir");
    ASSERT_TRUE(dir.createFile("a/b/c.txt", "hello", 946684800));
    EXPECT_EQ(dir.read("a/b/c.txt"), "hello");
    struct stat st {};
    ASSERT_EQ(stat(dir.host("a/b/c.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 946684800);
    ASSERT_TRUE(dir.createDir("a/empty"));
    EXPECT_EQ(dir.list("a"), (std::vector<std::string>{"b", "empty"}));

    // A link to the file goes; the file stays.
    fs::create_symlink(dir.host("a/b/c.txt"), dir.host("link"));
    EXPECT_TRUE(dir.removeFile("link"));
    EXPECT_FALSE(dir.exists("link"));
    EXPECT_EQ(dir.read("a/b/c.txt"), "hello");
    EXPECT_TRUE(dir.removeFile("a/b/c.txt"));
    EXPECT_FALSE(dir.exists("a/b/c.txt"));
    EXPECT_FALSE(dir.removeFile("a/b/c.txt"));
}

TEST(TestDrives, MapsItsDrivesAndGivesTheDirectoryBack) {
    char before[PATH_MAX];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    std::string windows, d;
    {
        testkit::TestDrives drives("DE");
        windows = drives.windows().str();
        d = drives.drive('D').str();
        EXPECT_STREQ(std::getenv("CLASSIC_WINDIR"), windows.c_str());
        testkit::TestDir& f = drives.drive('F'); // added later: the table is written again
        drives.writeDriveTable("G=/nowhere\n");
        EXPECT_EQ(drives.windows().read("DRIVES.INI"), "[Drives]\nD=" + d +
                                                           "\nE=" + drives.drive('E').str() +
                                                           "\nF=" + f.str() + "\nG=/nowhere\n");
        ASSERT_EQ(chdir(d.c_str()), 0);
    }
    char after[PATH_MAX];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(after, before);
    EXPECT_FALSE(fs::exists(windows));
    EXPECT_FALSE(fs::exists(d));
}

TEST(TestDrives, MapsFoldersOfOneFolderByTheirPaths) {
    std::string root;
    {
        testkit::TestDrives drives({{'D', "d"}, {'F', "d/sub"}, {'E', "e"}}, "nested");
        root = drives.root().str();
        EXPECT_EQ(drives.root().list(), (std::vector<std::string>{"d", "e"}));
        EXPECT_EQ(drives.root().list("d"), std::vector<std::string>{"sub"});
        EXPECT_EQ(drives.windows().read("DRIVES.INI"),
                  "[Drives]\nD=" + root + "/d\nE=" + root + "/e\nF=" + root + "/d/sub\n");
        EXPECT_THROW(drives.drive('F'), std::invalid_argument); // it is root()'s "d/sub"
        testkit::TestDir& g = drives.drive('G');                // a folder of its own
        EXPECT_EQ(drives.driveTable(), "[Drives]\nD=" + root + "/d\nE=" + root + "/e\nF=" + root +
                                           "/d/sub\nG=" + g.str() + "\n");
    }
    EXPECT_FALSE(fs::exists(root));
}

} // namespace

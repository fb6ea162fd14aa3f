// The tree walks over a fixture tree with hidden and read-only files, a deeper level, and links
// to a folder and a file outside the tree whose content must stay untouched.
#include "fileops/fileops.h"
#include "fileops_fixture.h"

#include <sys/mount.h>
#include <sys/stat.h>

namespace fileops_test {
namespace {

// Runs the tree operations against real host files. SetUp rebuilds a small source tree under
// e/src, Copy and Delete pass DOS paths such as E:\SRC to CopyTree and DeleteTree, and the tests
// then compare the return value, the messages and what is left on the host. Said() hands over the
// messages gathered since its previous call, so a test with several steps has to call it after
// each failure. Links in the tree lead to the outside folder, which shows whether a walk followed
// one.
class Trees : public Drives {
protected:
    void SetUp() override {
        Drives::SetUp();
        Write("e/src/a.txt", "A");
        Write("e/src/.hidden", "H");
        Write("e/src/sub/b.txt", "B");
        Write("e/src/sub/deeper/c.txt", "C");
        Write("outside/keep.txt", "outside");
        // The link text is the full string Host returns; the copy test compares it letter for
        // letter.
        fs::create_symlink(Host("outside"), Host("e/src/linkdir"));
        fs::create_symlink(Host("outside/keep.txt"), Host("e/src/linkfile"));
    }
    void TearDown() override {
        // Must come before the base teardown. MNT_DETACH lets go even of a busy mount, and the
        // result is ignored because normally nothing is mounted.
        umount2(Host("e/src/mnt").c_str(), MNT_DETACH); // left mounted by a failing test
        Drives::TearDown();
    }
    void ExpectOutsideUntouched() {
        EXPECT_EQ(List("outside"), std::vector<std::string>{"keep.txt"});
        EXPECT_EQ(Read("outside/keep.txt"), "outside");
    }
    // CopyTree takes writable buffers, so the literals are copied into PathBuffers first. The
    // comparisons afterwards catch a walk that leaves a child's name appended.
    int Copy(const char* destination, const char* source, int subdirectories) {
        PathBuffer d(destination), s(source);
        int result = CopyTree(owner_, d.text, s.text, subdirectories);
        EXPECT_STREQ(d.text, destination); // the buffers come back as they were
        EXPECT_STREQ(s.text, source);
        return result;
    }
    int Delete(const char* directory, int subdirectories) {
        PathBuffer p(directory);
        int result = DeleteTree(owner_, p.text, subdirectories);
        EXPECT_STREQ(p.text, directory);
        return result;
    }
};

// Links inside a tree are copied as links with the same target text, never followed.
TEST_F(Trees, CopyWithSubdirectoriesTakesEverythingAndLinksAsLinks) {
    ASSERT_EQ(Copy("D:\\DST", "E:\\SRC", 1), 1);
    EXPECT_EQ(Said(), std::vector<std::string>{});
    std::vector<std::string> top = List("d/dst");
    // .hidden is listed because IncFlags still has its starting value here; the next test sets it
    // to 0 and the file drops out.
    EXPECT_EQ(top, (std::vector<std::string>{".hidden", "a.txt", "linkdir", "linkfile", "sub"}));
    EXPECT_EQ(Read("d/dst/a.txt"), "A");
    ASSERT_TRUE(fs::is_symlink(Host("d/dst/linkfile")));
    EXPECT_EQ(fs::read_symlink(Host("d/dst/linkfile")), Host("outside/keep.txt"));
    ASSERT_TRUE(fs::is_symlink(Host("d/dst/linkdir")));
    EXPECT_EQ(fs::read_symlink(Host("d/dst/linkdir")), Host("outside"));
    EXPECT_EQ(Read("d/dst/sub/b.txt"), "B");
    EXPECT_EQ(Read("d/dst/sub/deeper/c.txt"), "C");
    EXPECT_EQ(Read("d/dst/.hidden"), "H"); // under its own name
    ExpectOutsideUntouched();

    // Into an existing directory it adds and overwrites; into a drive root as well.
    Write("e/src/a.txt", "A2");
    // The destination now also holds linkdir and linkfile, so this run covers copying a link over
    // an existing one.
    ASSERT_EQ(Copy("D:\\DST", "E:\\SRC", 1), 1);
    EXPECT_EQ(Read("d/dst/a.txt"), "A2");
    // The contents of SUB land directly in the root, without a SUB level: b.txt becomes d/b.txt.
    ASSERT_EQ(Copy("D:\\", "E:\\SRC\\SUB", 1), 1);
    EXPECT_EQ(Read("d/b.txt"), "B");
    EXPECT_EQ(Read("d/deeper/c.txt"), "C");
    EXPECT_EQ(Said(), std::vector<std::string>{});
}

TEST_F(Trees, CopyWithoutSubdirectoriesOrHiddenFiles) {
    BrowserState.Settings.IncFlags = 0;
    ASSERT_EQ(Copy("D:\\FLAT", "E:\\SRC", 0), 1);
    // A link to a folder counts as a subdirectory and is left out, while a link to a file counts
    // as a file and is copied.
    EXPECT_EQ(List("d/flat"), (std::vector<std::string>{"a.txt", "linkfile"}));
    EXPECT_EQ(Said(), std::vector<std::string>{});
}

TEST_F(Trees, CopyFailureTwoLevelsDownIsShownOnce) {
    Write("d/dst/sub/deeper/c.txt", "old");
    chmod(Host("d/dst/sub/deeper/c.txt").c_str(), 0444);
    EXPECT_EQ(Copy("D:\\DST", "E:\\SRC", 1), 0);
    // The message names the destination file that refused the write, and the levels above it,
    // DEEPER, SUB and DST, add none of their own.
    EXPECT_EQ(Said(), std::vector<std::string>{"Access denied to D:\\DST\\SUB\\DEEPER\\C.TXT"});
    EXPECT_EQ(Read("d/dst/sub/deeper/c.txt"), "old");
    // A file where the walk needs a directory is refused before anything lands in it.
    Write("d/other/sub", "a file");
    EXPECT_EQ(Copy("D:\\OTHER", "E:\\SRC", 1), 0);
    EXPECT_EQ(Said(), std::vector<std::string>{"File already exists"});
    EXPECT_EQ(Read("d/other/sub"), "a file");
}

TEST_F(Trees, CopyRefusals) {
    Write("d/file.txt", "mine");
    const char* itself = "Cannot copy a directory into itself";
    // Each row is destination, source and expected message. The lower-case row shows that the
    // check for a copy into itself ignores case, and the NOPE row that a missing parent of the
    // destination is not created.
    ExpectRefusals(
        {
            {"D:\\FILE.TXT", "E:\\SRC", "File already exists"},
            {"E:\\SRC", "E:\\SRC", itself},
            {"E:\\SRC\\SUB\\NEW", "E:\\SRC", itself},
            {"e:\\src\\sub", "E:\\SRC", itself},
            {"D:\\DST", "E:\\NONE", "Path E:\\NONE not found"},
            {"D:\\NOPE\\DST", "E:\\SRC", "Path D:\\NOPE\\DST not found"},
        },
        [this](const char* destination, const char* source) {
            return Copy(destination, source, 1);
        });
    EXPECT_EQ(Read("d/file.txt"), "mine");
    // The refusal must come before the destination directory is made, or NEW would be left behind
    // inside the source.
    EXPECT_FALSE(Exists("e/src/sub/new"));
    EXPECT_EQ(List("e/src/sub"), (std::vector<std::string>{"b.txt", "deeper"}));
}

TEST_F(Trees, APathTooLongForItsBufferFailsItsStep) {
    std::string rel = "e/deep";
    // Sixteen names of eight characters, separator included, add 128 to the 7 of E:\DEEP: 135
    // characters before \END.TXT adds 8 more.
    for (int i = 0; i < 16; ++i)
        rel += "/level" + std::to_string(10 + i);
    Write(rel + "/end.txt", "end");
    EXPECT_EQ(Copy("D:\\COPY", "E:\\DEEP", 1), 0);
    std::vector<std::string> said = Said();
    ASSERT_EQ(said.size(), 1u);
    // Comparing just the first 16 characters keeps the test independent of the level at which the
    // path stops fitting.
    EXPECT_EQ(said[0].substr(0, 16), "Path E:\\DEEP\\LEV"); // the source's path grows first
    EXPECT_EQ(Delete("E:\\DEEP", 1), 0);
    said = Said();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].substr(0, 16), "Path E:\\DEEP\\LEV");
}

TEST_F(Trees, DeleteRemovesTheTreeAndLinksButNotWhatTheyPointTo) {
    ASSERT_EQ(Delete("E:\\SRC", 1), 1);
    EXPECT_EQ(Said(), std::vector<std::string>{});
    EXPECT_FALSE(Exists("e/src"));
    ExpectOutsideUntouched();
}

TEST_F(Trees, DeleteFailures) {
    // A read-only file two levels down: its own message, once.
    chmod(Host("e/src/sub/deeper/c.txt").c_str(), 0444);
    EXPECT_EQ(Delete("E:\\SRC", 1), 0);
    EXPECT_EQ(Said(), std::vector<std::string>{"Access denied to E:\\SRC\\SUB\\DEEPER\\C.TXT"});
    EXPECT_TRUE(Exists("e/src/sub/deeper/c.txt"));
    // Writable again, so that the hidden file is the one obstacle left for the second delete.
    chmod(Host("e/src/sub/deeper/c.txt").c_str(), 0644);

    // Hidden files left out: the directory cannot go.
    Write("e/src/.hidden", "H");
    BrowserState.Settings.IncFlags = 0;
    EXPECT_EQ(Delete("E:\\SRC", 1), 0);
    EXPECT_EQ(Said(), std::vector<std::string>{"Access denied to E:\\SRC"});
    // A failed delete is not rolled back: the other entries, links included, are gone.
    EXPECT_EQ(List("e/src"), std::vector<std::string>{".hidden"});
    ExpectOutsideUntouched();
}

TEST_F(Trees, DeleteWithoutSubdirectoriesKeepsThemAndTheDirectory) {
    // The plain files go, but sub and linkdir stay, so the directory is not empty and its own
    // removal is what fails.
    EXPECT_EQ(Delete("E:\\SRC", 0), 0);
    EXPECT_EQ(Said(), std::vector<std::string>{"Access denied to E:\\SRC"});
    EXPECT_EQ(List("e/src"), (std::vector<std::string>{"linkdir", "sub"}));
    EXPECT_EQ(Read("e/src/sub/deeper/c.txt"), "C");
}

TEST_F(Trees, DeleteOfTheCurrentDirectoryLeavesItsParentCurrent) {
    ASSERT_EQ(DosChDir("E:\\SRC\\SUB"), 0);
    ASSERT_EQ(Delete("E:\\SRC\\SUB", 1), 1);
    EXPECT_FALSE(Exists("e/src/sub"));
    char current[PATH_SIZE];
    // Drive 5 is E, counting from A as 1.
    ASSERT_EQ(DosGetCurDir(5, current, sizeof current), 0);
    EXPECT_STREQ(current, "E:\\SRC");
    ASSERT_EQ(DosChDir("E:\\SRC"), 0);
    ASSERT_EQ(Delete("E:\\SRC", 1), 1);
    ASSERT_EQ(DosGetCurDir(5, current, sizeof current), 0);
    EXPECT_STREQ(current, "E:\\");
    EXPECT_EQ(Said(), std::vector<std::string>{});
}

TEST_F(Trees, DeleteOfARootEmptiesIt) {
    // A root cannot itself be removed, so emptying it already counts as success.
    ASSERT_EQ(Delete("E:\\", 1), 1);
    EXPECT_EQ(List("e"), std::vector<std::string>{});
    EXPECT_TRUE(Exists("e"));
    ExpectOutsideUntouched();
}

TEST_F(Trees, DeleteOfALinkedFolderRemovesTheLinkOnly) {
    ASSERT_EQ(Delete("E:\\SRC\\LINKDIR", 1), 1);
    EXPECT_FALSE(Exists("e/src/linkdir"));
    ExpectOutsideUntouched();
}

TEST_F(Trees, DeleteNeverEntersAnotherFileSystem) {
    if (!MountSmallDisk("e/src/mnt"))
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    Write("e/src/mnt/other.txt", "on another disk");
    // The result and the file are taken while the disk is mounted, since other.txt exists only
    // there. The checks wait until after the unmount, so a failing one leaves no mount behind.
    int result = Delete("E:\\SRC", 1);
    std::string kept = Read("e/src/mnt/other.txt");
    umount(Host("e/src/mnt").c_str());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Said(), std::vector<std::string>{"Access denied to E:\\SRC\\MNT"});
    EXPECT_EQ(kept, "on another disk");
}

// The host's root is refused by the planner, which neither deletes nor writes anything, so
// the walk over a drive mapped to "/" never runs: the plan is the whole test.
TEST_F(Trees, TheHostRootIsNeverEmptied) {
    // Maps C to the host's root; DosStartup then has to run for the new table to take effect.
    WriteDriveTable("[Drives]\nC=/\nD=" + Host("d") + "\n");
    DosStartup();
    fs::create_symlink("/", Host("d/toroot"));
    // Three ways to reach the root: directly, by climbing out of a folder, and through a link.
    const char* const roots[] = {"C:\\", "C:\\TMP\\..", "D:\\TOROOT"};
    testkit::EachCase(roots, [](const char* path) {
        SCOPED_TRACE(path);
        PLAN plan;
        EXPECT_EQ(PlanDeleteTree(&plan, path, 1), 0);
        EXPECT_EQ(plan.Refusal, DOS_ERR_ACCESS_DENIED);
        EXPECT_EQ(plan.RefusalPath, path);
        EXPECT_TRUE(plan.Steps.empty());
        // A move would delete its source afterwards, so it is refused just as the delete is.
        EXPECT_EQ(PlanCopyTree(&plan, "D:\\MOVED", path, 1, 1), 0); // a Move
        EXPECT_EQ(plan.Refusal, DOS_ERR_ACCESS_DENIED);
    });
    // A link to the root is a link: a delete through the command's routine keeps it.
    EXPECT_EQ(Delete("D:\\TOROOT", 1), 0);
    EXPECT_EQ(Said(), std::vector<std::string>{"Access denied to D:\\TOROOT"});
    EXPECT_TRUE(fs::is_symlink(Host("d/toroot")));
}

TEST_F(Trees, DeleteOneFileAndMakeDirectory) {
    // A file that is already missing counts as deleted: the result is 1 and no message appears.
    EXPECT_EQ(DeleteOneFile(owner_, "E:\\SRC\\NONE.TXT"), 1);
    Write("e/ro.txt", "r");
    chmod(Host("e/ro.txt").c_str(), 0444);
    EXPECT_EQ(DeleteOneFile(owner_, "E:\\RO.TXT"), 0);
    EXPECT_EQ(Said(), std::vector<std::string>{"Access denied to E:\\RO.TXT"});
    EXPECT_EQ(DeleteOneFile(owner_, "E:\\SRC\\LINKFILE"), 1);
    ExpectOutsideUntouched();
    EXPECT_EQ(DeleteOneFile(owner_, "e:\\src\\a.txt"), 1);
    EXPECT_FALSE(Exists("e/src/a.txt"));

    EXPECT_EQ(MakeDirectory("E:\\NEW"), 1);
    EXPECT_TRUE(fs::is_directory(Host("e/new")));
    EXPECT_EQ(MakeDirectory("E:\\NEW"), 0);
    // MakeDirectory shows no message itself and leaves the reason in LastDosError: 5 (access
    // denied) for a name already there, 3 (path not found) for a missing parent.
    EXPECT_EQ(LastDosError(), 5);
    EXPECT_EQ(MakeDirectory("E:\\NONE\\NEW"), 0);
    EXPECT_EQ(LastDosError(), 3);
    EXPECT_EQ(Said(), std::vector<std::string>{});
}

} // namespace
} // namespace fileops_test

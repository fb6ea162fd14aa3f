// The services a file copy stands on: the free space of the file system that holds a folder,
// same-file detection, putting a finished copy in place, and its permission bits. Over
// temporary folders mapped as drives D: and E:, E: being a folder of D:'s.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "dos.h"
#include "dos_host.h"
#include "drive_fixture.h"
#include "tests/support/cases.h"

namespace fs = std::filesystem;

namespace {

// Each test builds real files and folders on the host with Touch, chmod or symlink, calls the
// layer by DOS path or handle, and then checks both the returned code and what the host now holds.
// The free-space tests put an answer function of their own between the layer and the host, and it
// reports through a global. The later tests work from an open folder handle: a lookup gives an
// entry's device and inode, and opening or deleting by name must present the same pair. Teardown
// takes back what could outlast a test, the answer function and a mount.
class CopyServices : public dostest::DriveFixture {
protected:
    CopyServices() : DriveFixture({{'D', "d"}, {'E', "d/work"}}, "dos-copy-test") {}
    void SetUp() override {
        // This folder is where the tmpfs is mounted, so it must exist before a test starts;
        // unmounted, it serves as a plain folder in the listing and refusal cases.
        drives_.root().createDir("d/work/ram");
        StartIn("");
    }
    void TearDown() override {
        // The answer function is set outside the fixture object, so without this reset the next
        // test, which needs the host's real figure, would still get a made-up one.
        doshost::SetHostFreeBytes(nullptr);
        // The result is ignored because usually nothing is mounted and the call just fails.
        // MNT_DETACH takes the mount out of the tree even while something still holds it open.
        umount2(Host("d/work/ram").c_str(), MNT_DETACH); // left mounted by a failing test
    }
};

// An answer function has no parameter for test data, so the folder it was asked about comes back
// through this global.
std::string g_askedFor;
int AnswerSeven(const char* dir, uint64_t* bytes) {
    g_askedFor = dir;
    *bytes = 7;
    return 0;
}
int AnswerHuge(const char*, uint64_t* bytes) {
    *bytes = uint64_t(1) << 40;
    return 0;
}
// Leaves *bytes untouched: the error number alone has to decide the result.
int AnswerEio(const char*, uint64_t*) {
    return EIO;
}

// Components that do not exist are dropped from the end until a folder remains:
// D:\WORK\NONE\DEEPER\B.TXT loses three and is asked of d/work. The recorded host folder proves
// this, since the figure 7 is the same for every path.
TEST_F(CopyServices, FreeBytesAreAskedOfTheDeepestFolderThatExists) {
    doshost::SetHostFreeBytes(AnswerSeven);
    uint32_t bytes = 0;
    struct Case {
        const char* path;
        std::string folder;
    } cases[] = {
        {"D:\\", Host("d")},
        {"D:\\WORK", Host("d/work")},
        {"D:\\WORK\\NEW.TXT", Host("d/work")},
        {"D:\\WORK\\NONE\\DEEPER\\B.TXT", Host("d/work")},
        {"E:\\RAM", Host("d/work/ram")},
    };
    testkit::EachCase(cases, &Case::path, [&](const Case& c) {
        // Cleared for each case, or the 7 left by the case before would hide a call that writes
        // nothing.
        bytes = 0;
        EXPECT_EQ(DosGetFolderFreeBytes(c.path, &bytes), 0) << c.path;
        EXPECT_EQ(bytes, 7u) << c.path;
        EXPECT_EQ(g_askedFor, c.folder) << c.path;
    });
    // A file's own folder answers for it.
    Touch("d/work/a.txt", "x");
    EXPECT_EQ(DosGetFolderFreeBytes("D:\\WORK\\A.TXT", &bytes), 0);
    EXPECT_EQ(g_askedFor, Host("d/work"));

    // The code is both returned and kept for DosExtendedError, so the two must agree.
    EXPECT_EQ(DosGetFolderFreeBytes("Q:\\", &bytes), DOS_ERR_INVALID_DRIVE);
    EXPECT_EQ(DosExtendedError(), DOS_ERR_INVALID_DRIVE);
    // 2^40 does not fit the 32-bit result. Cut to its low 32 bits it would be 0, a full disk, so
    // the layer has to cap it instead.
    doshost::SetHostFreeBytes(AnswerHuge);
    EXPECT_EQ(DosGetFolderFreeBytes("D:\\", &bytes), 0);
    EXPECT_EQ(bytes, 0xFFFFFFFEu); // never the "invalid drive" value
    doshost::SetHostFreeBytes(AnswerEio);
    EXPECT_EQ(DosGetFolderFreeBytes("D:\\", &bytes), DOS_ERR_NOT_READY);
}

TEST_F(CopyServices, FreeBytesOfAFolderOnAnotherFileSystem) {
    // Mounting needs privileges that an ordinary user lacks, hence the skip. The size option makes
    // the expected figure exact: 64 * 1024 = 65536 bytes for an empty tmpfs.
    if (mount("none", Host("d/work/ram").c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    uint32_t inRam = 0, beside = 0;
    // X.TXT exists in neither folder; only the folder that would hold it matters, as for the
    // target of a copy.
    EXPECT_EQ(DosGetFolderFreeBytes("D:\\WORK\\RAM\\X.TXT", &inRam), 0);
    EXPECT_EQ(DosGetFolderFreeBytes("D:\\WORK\\X.TXT", &beside), 0);
    umount(Host("d/work/ram").c_str());
    EXPECT_EQ(inRam, 64u * 1024);
    EXPECT_NE(beside, inRam);
}

TEST_F(CopyServices, SameFileByWhatThePathsResolveTo) {
    Touch("d/work/Long Name.txt", "x");
    Touch("d/work/b.txt", "y");
    EXPECT_EQ(DosSameFile("D:\\WORK\\B.TXT", "d:\\work\\b.txt"), 1);
    EXPECT_EQ(DosSameFile("D:\\WORK\\B.TXT", "E:\\B.TXT"), 1); // two letters over one folder
    // The 8.3 name of "Long Name.txt" drops the space and keeps six letters before ~1, and it
    // matches in either case through both drives.
    EXPECT_EQ(DosSameFile("D:\\WORK\\LONGNA~1.TXT", "E:\\longna~1.txt"), 1);
    EXPECT_EQ(DosSameFile("D:\\WORK\\B.TXT", "D:\\WORK\\LONGNA~1.TXT"), 0);
    // A path that does not exist gives 0, the same answer as for two different files, not an error
    // code.
    EXPECT_EQ(DosSameFile("D:\\WORK\\B.TXT", "D:\\WORK\\NONE.TXT"), 0);
    ASSERT_EQ(symlink(Host("d/work/b.txt").c_str(), Host("d/link.txt").c_str()), 0);
    EXPECT_EQ(DosSameFile("D:\\LINK.TXT", "E:\\B.TXT"), 1);
}

TEST_F(CopyServices, ReplaceFilePutsTheNewFileInPlace) {
    Touch("d/work/Notes.TXT", "old");
    Touch("d/work/t1.tmp", "new content");
    // The target is found by its DOS name but keeps the spelling it has on the host, Notes.TXT.
    ASSERT_EQ(DosReplaceFile("D:\\WORK\\T1.TMP", "D:\\WORK\\NOTES.TXT"), 0);
    EXPECT_EQ(Read("d/work/Notes.TXT"), "new content"); // the old host name stays
    EXPECT_FALSE(fs::exists(Host("d/work/t1.tmp")));
    DosFindData f{};
    EXPECT_EQ(DosFindFirst("D:\\WORK\\T1.TMP", 0x37, &f), DOS_ERR_FILE_NOT_FOUND);

    Touch("d/work/t2.tmp", "fresh");
    // With no file to replace, the host name is made from the DOS name in lower case, which is why
    // the next check reads fresh.txt.
    ASSERT_EQ(DosReplaceFile("D:\\WORK\\T2.TMP", "D:\\WORK\\FRESH.TXT"), 0);
    EXPECT_EQ(Read("d/work/fresh.txt"), "fresh");
    EXPECT_EQ(DosFindFirst("D:\\WORK\\FRESH.TXT", 0x37, &f), 0);

    Touch("d/work/t3.tmp", "z");
    Touch("d/work/ro.txt", "keep");
    // A host rename looks at the permissions of the folder, not of the file it replaces, so the
    // refusal for this file has to come from the layer itself.
    ASSERT_EQ(chmod(Host("d/work/ro.txt").c_str(), 0444), 0);
    struct Case {
        const char* to;
        int code;
    } refused[] = {
        {"D:\\WORK\\RO.TXT", DOS_ERR_ACCESS_DENIED},
        {"D:\\WORK\\RAM", DOS_ERR_ACCESS_DENIED},
        {"D:\\NONE\\X.TXT", DOS_ERR_PATH_NOT_FOUND},
        {"E:\\X.TXT", DOS_ERR_NOT_SAME_DEVICE},
        {"D:\\", DOS_ERR_ACCESS_DENIED},
    };
    // One source serves all the cases, so each refusal must leave t3.tmp where it is. E:\X.TXT is
    // refused although E: is the very folder that holds the source: the drive letters decide, not
    // the host file system.
    testkit::EachCase(refused, &Case::to, [&](const Case& c) {
        EXPECT_EQ(DosReplaceFile("D:\\WORK\\T3.TMP", c.to), c.code) << c.to;
    });
    EXPECT_EQ(Read("d/work/ro.txt"), "keep");
    EXPECT_EQ(Read("d/work/t3.tmp"), "z");
}

TEST_F(CopyServices, HostModeTakesReadAndExecuteBitsOnly) {
    Touch("d/run.sh", "#!/bin/sh\n");
    Touch("d/copy.sh", "#!/bin/sh\n");
    // The source's 0555 added to the target's 0600 gives 0755. Taking over the mode whole would
    // give 0555 and leave the copy read-only.
    ASSERT_EQ(chmod(Host("d/run.sh").c_str(), 0555), 0);
    ASSERT_EQ(chmod(Host("d/copy.sh").c_str(), 0600), 0);
    uint16_t from = 0, to = 0;
    ASSERT_EQ(DosOpen("D:\\RUN.SH", DOS_OPEN_READ, &from), 0);
    ASSERT_EQ(DosOpen("D:\\COPY.SH", DOS_OPEN_READWRITE, &to), 0);
    EXPECT_EQ(DosCopyHostMode(from, to), 0);
    // Closed here so that the second call below meets a dead handle while the other one is still
    // good.
    DosClose(to);
    struct stat st;
    ASSERT_EQ(stat(Host("d/copy.sh").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u); // executable, and still writable: not read-only
    EXPECT_EQ(DosCopyHostMode(from, to), DOS_ERR_INVALID_HANDLE); // to is closed
    DosClose(from);
}

TEST_F(CopyServices, AWritePastTheFileSizeLimitIsAShortWrite) {
    // The layer ignores the signal the kernel sends for it, so the write just comes back short.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The limit is lowered in a child because it holds for the whole process, and a lowered
        // hard limit cannot be raised again without privileges. Of the 4000 bytes offered, 1000
        // fit.
        struct rlimit limit = {1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        uint16_t h = 0;
        if (DosCreate("D:\\BIG.BIN", 0, &h) != 0) _exit(2);
        static char data[4000];
        uint32_t done = 0;
        int rc = DosWrite(h, data, sizeof data, &done);
        DosClose(h);
        // A short write counts as success with a smaller count, so both values are checked. Exit
        // code 2 means the file could not be created, 3 that the write or its count was wrong.
        _exit(rc == 0 && done == 1000 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Paths are compared after links and drive letters are resolved, and by whole components: D:\WORKS
// merely begins with the text of D:\WORK and is outside it. The inner path need not exist, and an
// outer path that does not exist contains nothing.
TEST_F(CopyServices, WhereATreeWalkMustStop) {
    fs::create_directories(Host("d/work/sub/deeper"));
    fs::create_directories(Host("d/other"));
    ASSERT_EQ(symlink(Host("d/work/sub").c_str(), Host("d/other/tosub").c_str()), 0);
    struct Case {
        const char* inner;
        const char* outer;
        int within;
    } cases[] = {
        {"D:\\WORK", "D:\\WORK", 1},
        {"D:\\WORK\\SUB", "D:\\WORK", 1},
        {"d:\\work\\sub\\deeper\\new\\newer", "D:\\WORK", 1}, // not there yet
        {"E:\\SUB", "D:\\WORK", 1},                           // another letter
        {"D:\\OTHER\\TOSUB\\X", "D:\\WORK", 1},               // through a link
        {"D:\\WORKS", "D:\\WORK", 0},
        {"D:\\OTHER", "D:\\WORK", 0},
        {"D:\\", "D:\\WORK", 0},
        {"D:\\WORK", "D:\\WORK\\SUB", 0},
        {"D:\\WORK", "D:\\NONE", 0},
    };
    testkit::EachCase(cases, &Case::inner, [&](const Case& c) {
        EXPECT_EQ(DosIsWithin(c.inner, c.outer), c.within) << c.inner << " in " << c.outer;
    });

    EXPECT_EQ(DosIsHostRoot("D:\\"), 0);
    EXPECT_EQ(DosIsHostRoot("D:\\WORK"), 0);
    WriteTable("[Drives]\nC=/\nD=" + root_ + "/d\n");
    DosStartup();
    EXPECT_EQ(DosIsHostRoot("C:\\"), 1);
    EXPECT_EQ(DosIsHostRoot("C:\\TMP\\.."), 1);
    EXPECT_EQ(DosIsHostRoot("C:\\TMP"), 0);

    // These checks come before the mount, so they still run where mounting is not permitted and
    // the test ends as skipped.
    EXPECT_EQ(DosIsMountPoint("D:\\WORK\\RAM"), 0);
    EXPECT_EQ(DosIsMountPoint("D:\\OTHER\\TOSUB"), 0);
    EXPECT_EQ(DosIsMountPoint("D:\\"), 0);
    if (mount("none", Host("d/work/ram").c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    // Kept in a variable so that the unmount comes before the check.
    int mounted = DosIsMountPoint("D:\\WORK\\RAM");
    umount(Host("d/work/ram").c_str());
    EXPECT_EQ(mounted, 1);
}

// ---------------------------------------------------------------------------------------------
// Folder handles
// ---------------------------------------------------------------------------------------------

std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    // A directory iterator gives its entries in no fixed order, and the lists are compared as a
    // whole.
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(CopyServices, AFolderIsListedByHostNamesWithWholeSizes) {
    Touch("d/work/My Notes.txt", "notes");
    Touch("d/work/a.txt", "a");
    fs::create_symlink("a.txt", Host("d/work/link"));
    { std::ofstream big(Host("d/work/big.bin")); }
    // A size held in 32 bits would come out as 5 here.
    fs::resize_file(Host("d/work/big.bin"), (uint64_t(1) << 32) + 5); // sparse
    uint16_t folder = 0;
    ASSERT_EQ(DosOpenFolder("D:\\WORK", &folder), 0);
    DosEntry self;
    ASSERT_EQ(DosFolderInfo(folder, &self), 0);
    std::vector<std::string> seen;
    DosEntry e;
    // Any code but 0 ends the loop, an error as well as the end of the folder; the comparison with
    // the full list below shows whether it stopped too soon.
    while (DosReadFolder(folder, 0x16, &e) == 0) {
        seen.push_back(std::string(e.Host) + "=" + e.Name + "/" + std::to_string(e.Kind));
        EXPECT_EQ(e.MountId, self.MountId) << e.Host;
        if (std::string(e.Host) == "big.bin") {
            EXPECT_EQ(e.Size, (uint64_t(1) << 32) + 5);
        }
        if (std::string(e.Host) == "link") {
            EXPECT_EQ(e.LinkTo, DOS_KIND_FILE);
        }
    }
    // The entries are compared unsorted, so their order is checked too: by byte value, which puts
    // the capital M before the small a.
    EXPECT_EQ(seen, (std::vector<std::string>{"My Notes.txt=MYNOTE~1.TXT/0", "a.txt=A.TXT/0",
                                              "big.bin=BIG.BIN/0", "link=LINK/2", "ram=RAM/1"}));
    // By 8.3 name and by host name; a link followed or not.
    ASSERT_EQ(DosLookupAt(folder, "MYNOTE~1.TXT", 0, 0, &e), 0);
    EXPECT_STREQ(e.Host, "My Notes.txt");
    // The first 1 says that the name is a host name, the second that a link is followed, so the
    // entry describes a.txt and not the link.
    ASSERT_EQ(DosLookupAt(folder, "link", 1, 1, &e), 0);
    EXPECT_EQ(e.Kind, DOS_KIND_FILE);
    EXPECT_EQ(DosLookupAt(folder, "none", 1, 0, &e), DOS_ERR_FILE_NOT_FOUND);
    uint16_t child = 0;
    EXPECT_EQ(DosOpenFolderAt(folder, "link", &child), DOS_ERR_ACCESS_DENIED); // never a link
    // An existing folder is accepted by this call, but a file of that name is refused.
    EXPECT_EQ(DosMakeFolderAt(folder, "a.txt", &child), DOS_ERR_ACCESS_DENIED);
    ASSERT_EQ(DosMakeFolderAt(folder, "ram", &child), 0); // an existing folder is taken
    EXPECT_EQ(DosCloseFolder(child), 0);
    EXPECT_EQ(DosCloseFolder(child), DOS_ERR_INVALID_HANDLE);
    EXPECT_EQ(DosCloseFolder(folder), 0);
}

TEST_F(CopyServices, ACopysNewFileHasNoNameUntilItIsPutInPlace) {
    Touch("d/work/src.txt", "new content");
    Touch("d/work/old.txt", "old");
    Touch("d/work/ro.txt", "read-only");
    chmod(Host("d/work/ro.txt").c_str(), 0444);
    Touch("d/target.txt", "what a link points to");
    fs::create_symlink(Host("d/target.txt"), Host("d/work/link.txt"));
    // Taken once, before the first temporary file. Replacing old.txt or link.txt leaves the set of
    // names as it was, but "Brand New.txt" adds one, so that case has to stay last.
    auto before = Names(Host("d/work"));
    uint16_t folder = 0, in = 0;
    ASSERT_EQ(DosOpenFolder("D:\\WORK", &folder), 0);
    DosEntry src;
    ASSERT_EQ(DosLookupAt(folder, "src.txt", 1, 0, &src), 0);
    // The device and inode from the lookup tie the open to that very file: one that took over the
    // name in between has another inode and is refused.
    EXPECT_EQ(DosOpenFileAt(folder, "src.txt", src.Device, src.Inode + 1, &in), DOS_ERR_READ_FAULT);
    ASSERT_EQ(DosOpenFileAt(folder, "src.txt", src.Device, src.Inode, &in), 0);
    struct Case {
        const char* onto;
        int code;
    } cases[] = {{"ro.txt", DOS_ERR_ACCESS_DENIED},
                 {"ram", DOS_ERR_ACCESS_DENIED},
                 {"old.txt", 0},
                 {"link.txt", 0},
                 {"Brand New.txt", 0}};
    testkit::EachCase(cases, &Case::onto, [&](const Case& c) {
        uint16_t out = 0;
        ASSERT_EQ(DosCreateTempAt(folder, in, &out), 0);
        char buffer[32];
        uint32_t n = 0, put = 0;
        // All cases read through the same handle, which stands at the end after the first; without
        // the seek the later copies would be empty. n takes the position here and the byte count
        // in the read.
        ASSERT_EQ(DosSeek(in, 0, DOS_SEEK_SET, &n), 0);
        ASSERT_EQ(DosRead(in, buffer, sizeof buffer, &n), 0);
        ASSERT_EQ(DosWrite(out, buffer, n, &put), 0);
        EXPECT_EQ(Names(Host("d/work")), before) << c.onto; // nothing shows while it is written
        // The handle stands for the new file, as there is no name to give. After a refusal it is
        // still open and has to be discarded, while after a success it is closed like any other
        // file.
        EXPECT_EQ(DosReplaceFileAt(out, folder, c.onto), c.code) << c.onto;
        if (c.code == 0) {
            EXPECT_EQ(DosClose(out), 0);
            EXPECT_EQ(Read("d/work/" + std::string(c.onto)), "new content") << c.onto;
        } else {
            EXPECT_EQ(DosDiscardTemp(out), 0);
        }
    });
    EXPECT_FALSE(fs::is_symlink(Host("d/work/link.txt"))); // the link itself was replaced
    EXPECT_EQ(Read("d/target.txt"), "what a link points to");
    EXPECT_EQ(Read("d/work/ro.txt"), "read-only");
    EXPECT_EQ(DosClose(in), 0);

    // A link is copied with its target text; a delete checks what it deletes.
    fs::create_symlink("../somewhere/else", Host("d/work/rel"));
    uint16_t top = 0;
    ASSERT_EQ(DosOpenFolder("D:\\", &top), 0);
    // The target text leads nowhere from either folder, so the copy works only if the text is
    // taken as it stands and never resolved.
    ASSERT_EQ(DosCopyLinkAt(folder, "rel", top, "rel copy"), 0);
    EXPECT_EQ(fs::read_symlink(Host("d/rel copy")), "../somewhere/else");
    DosEntry old;
    // Looked up only now because the loop above put a new file under this name, and with it
    // another inode.
    ASSERT_EQ(DosLookupAt(folder, "old.txt", 1, 0, &old), 0);
    EXPECT_EQ(DosDeleteAt(folder, "old.txt", old.Device, old.Inode + 1), DOS_ERR_READ_FAULT);
    EXPECT_TRUE(fs::exists(Host("d/work/old.txt")));
    EXPECT_EQ(DosDeleteAt(folder, "old.txt", old.Device, old.Inode), 0);
    EXPECT_FALSE(fs::exists(Host("d/work/old.txt")));
    // A folder is refused here even though it is empty.
    EXPECT_EQ(DosDeleteAt(folder, "ram", 0, 0), DOS_ERR_ACCESS_DENIED);
    EXPECT_EQ(DosCloseFolder(top), 0);
    EXPECT_EQ(DosCloseFolder(folder), 0);
}

} // namespace

// The copy of one file and the entry lookup, over temporary folders mapped as drives: what
// arrives, how many passes it takes, where it lands, and that no failure ever damages an old
// destination or the source.
#include "fileops_fixture.h"
#include "platform/dos/dos_host.h"
#include "platform/win/kernel.h"

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace fileops_test {
namespace {

// Each byte depends on its position and on the seed. The i * 131 part alone repeats every 256
// bytes; i / 251 breaks that, so the byte at 49152 is 195 more (modulo 256) than the one at 0, and
// a block written twice or out of order shows up.
std::string Pattern(size_t size, int seed) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>((i * 131 + seed * 7 + i / 251) & 0xFF);
    return s;
}

uint64_t g_free = 0;
std::function<void()> g_beforeOpen; // runs where the copy asks for the free space
// Installed through SetHostFreeBytes. The hook runs before g_free is read, so a test can change
// the disk between the lookup of the source's size and the reading of its content.
int FakeFree(const char*, uint64_t* bytes) {
    if (g_beforeOpen) g_beforeOpen();
    *bytes = g_free;
    return 0;
}

// Sources live in e/doc and copies land in d/work, two folders mapped as two drives. A copy
// returns 1 for success and 0 for failure, and its message is fetched with Said(), which also
// empties the list.
class CopyOne : public Drives {
protected:
    void SetUp() override {
        Drives::SetUp();
        fs::create_directories(Host("d/work"));
        fs::create_directories(Host("e/doc"));
    }
    // The faults and the free space hook are global, so one that a test left unused would hit the
    // next test. g_beforeOpen may also hold a pointer to this fixture, which must not outlive it.
    void TearDown() override {
        doshost::SetHostFreeBytes(nullptr);
        g_beforeOpen = nullptr;
        DiscardNextLocks(0);
        FailNextReAllocations(0);
        FailNextAllocations(0);
        Drives::TearDown();
    }
    int Copy(const char* destination, const char* source) {
        return CopyOneFile(owner_, destination, source);
    }
    // No temporary file left behind in a host folder.
    void ExpectNoLeftovers(const std::string& rel) {
        for (const std::string& name : List(rel))
            EXPECT_EQ(name.find("~tvx"), std::string::npos) << rel << "/" << name;
    }
};

TEST_F(CopyOne, SizesArriveWholeInPassesOf48K) {
    // The sizes sit around 49152, which is 48K: that many bytes fit one pass and one more needs a
    // second. 100000 is two full passes and 1696 bytes in a third. An empty file needs no pass at
    // all.
    struct Case {
        size_t size;
        int passes;
    } cases[] = {{0, 0}, {1, 1}, {49152, 1}, {49153, 2}, {100000, 3}};
    testkit::EachCase(cases, &Case::size, [this](const Case& c) {
        std::string content = Pattern(c.size, int(c.size));
        Write("e/doc/a.txt", content);
        // Every pass finds the block discarded and obtains it again: the count tells the passes.
        DiscardNextLocks(10);
        EXPECT_EQ(Copy("D:\\WORK", "E:\\DOC\\A.TXT"), 1);
        // DiscardNextLocks returns how many discards were still waiting and sets the new number.
        // With 100000 bytes, 7 of the 10 are left, which gives 3 passes.
        EXPECT_EQ(10 - DiscardNextLocks(0), c.passes);
        EXPECT_TRUE(SameBytes(Read("d/work/a.txt"), content));
        EXPECT_TRUE(SameBytes(Read("e/doc/a.txt"), content));
    });
    EXPECT_EQ(Said(), std::vector<std::string>{});
    ExpectNoLeftovers("d/work");
}

TEST_F(CopyOne, TheBlockIsAtMost48KAndNeverLargerThanTheFile) {
    Write("e/doc/small.txt", Pattern(1000, 1));
    Write("e/doc/big.txt", Pattern(60000, 2));
    // Taken before both copies, so that the comparison at the end proves each transfer block was
    // given back.
    int blocks = GlobalBlockCount();
    FailNextAllocations(1, 1000); // a request of more than the file would fail
    EXPECT_EQ(Copy("D:\\WORK", "E:\\DOC\\SMALL.TXT"), 1);
    // The second argument is the largest request that still succeeds. 0xC000 is 49152, so asking
    // for the whole 60000 bytes would fail here while a block of exactly 48K is granted.
    FailNextAllocations(1, 0xC000);
    EXPECT_EQ(Copy("D:\\WORK", "E:\\DOC\\BIG.TXT"), 1);
    // Neither copy should have used up its fault, so it is still armed and has to be taken back.
    FailNextAllocations(0);
    EXPECT_TRUE(SameBytes(Read("d/work/big.txt"), Pattern(60000, 2)));
    EXPECT_EQ(GlobalBlockCount(), blocks);
    EXPECT_EQ(Said(), std::vector<std::string>{});
}

TEST_F(CopyOne, WhereTheCopyLands) {
    Write("e/doc/a.txt", "alpha");
    // The old file is longer than "alpha" on purpose: a copy that wrote over it without cutting it
    // off would leave a tail that the comparison finds.
    Write("d/work/b.txt", "old b, longer than the new content");
    struct Case {
        const char* destination;
        const char* lands; // host file that holds the copy afterwards
        const char* said;  // nullptr: success
    } cases[] = {
        {"D:\\WORK", "d/work/a.txt", nullptr},
        {"D:\\WORK\\", "d/work/a.txt", nullptr},
        {"D:\\", "d/a.txt", nullptr},
        {"D:\\WORK\\B.TXT", "d/work/b.txt", nullptr},
        {"D:\\WORK\\NEW.TXT", "d/work/new.txt", nullptr},
        {"D:\\NONE\\B.TXT", nullptr, "Path D:\\NONE\\B.TXT not found"},
        {"D:\\NONE\\", nullptr, "Path D:\\NONE\\ not found"},
        {"Q:\\X.TXT", nullptr, "Not a proper Disk"},
    };
    testkit::EachCase(cases, &Case::destination, [this](const Case& c) {
        int result = Copy(c.destination, "E:\\DOC\\A.TXT");
        // Kept in a variable because reading the messages clears them; every case then starts with
        // an empty list.
        std::vector<std::string> said = Said();
        if (c.said) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(said, std::vector<std::string>{c.said});
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(said, std::vector<std::string>{});
            EXPECT_EQ(Read(c.lands), "alpha");
            // Three destinations name a folder or root and several cases share one landing place.
            // Without the removal, a copy left by an earlier case could pass for the result of the
            // next.
            fs::remove(Host(c.lands));
        }
    });
    // A destination in a missing folder is refused, and the folder is not created on the way.
    EXPECT_FALSE(Exists("d/none"));
    ExpectNoLeftovers("d");
    ExpectNoLeftovers("d/work");
}

TEST_F(CopyOne, FailuresOfTheLookupOpenAndCreate) {
    Write("e/doc/a.txt", "alpha");
    Write("e/doc/secret.txt", "s");
    chmod(Host("e/doc/secret.txt").c_str(), 0);
    Write("d/work/ro.txt", "read-only");
    // A rename over a read-only file succeeds on the host, since only the folder's permissions
    // count there. The refusal expected below therefore has to come from a check of the file
    // itself, and it is expected for root too.
    chmod(Host("d/work/ro.txt").c_str(), 0444);
    fs::create_directories(Host("d/work/a.txt.d"));
    // A folder already has the name the copy would take, so D:\DIR is a good destination but
    // D:\DIR\A.TXT cannot be written.
    fs::create_directories(Host("d/dir/a.txt"));
    ExpectRefusals(
        {
            {"D:\\WORK", "E:\\DOC\\NONE.TXT", "File E:\\DOC\\NONE.TXT not found"},
            {"D:\\WORK", "E:\\NODIR\\A.TXT", "Path E:\\NODIR\\A.TXT not found"},
            {"D:\\WORK\\RO.TXT", "E:\\DOC\\A.TXT", "Access denied to D:\\WORK\\RO.TXT"},
            {"D:\\DIR", "E:\\DOC\\A.TXT", "Access denied to D:\\DIR\\A.TXT"},
        },
        [this](const char* destination, const char* source) { return Copy(destination, source); });
    EXPECT_EQ(Read("d/work/ro.txt"), "read-only");
    ExpectNoLeftovers("d/work");
    ExpectNoLeftovers("d/dir");
    if (geteuid() != 0) { // root reads whatever the permissions say
        EXPECT_EQ(Copy("D:\\WORK", "E:\\DOC\\SECRET.TXT"), 0);
        EXPECT_EQ(Said(), std::vector<std::string>{"Access denied to E:\\DOC\\SECRET.TXT"});
    }
}

TEST_F(CopyOne, FreeSpaceEqualIsEnoughOneByteLessIsNot) {
    Write("e/doc/a.txt", Pattern(5000, 3));
    doshost::SetHostFreeBytes(FakeFree);
    // One byte less than the 5000 of the source. The check comes before anything is created, so
    // the folder must still be empty after the refusal.
    g_free = 4999;
    EXPECT_EQ(Copy("D:\\WORK", "E:\\DOC\\A.TXT"), 0);
    EXPECT_EQ(Said(), std::vector<std::string>{"No room on disk for "});
    EXPECT_EQ(List("d/work"), std::vector<std::string>{}); // nothing was created
    g_free = 5000;
    EXPECT_EQ(Copy("D:\\WORK", "E:\\DOC\\A.TXT"), 1);
    EXPECT_TRUE(SameBytes(Read("d/work/a.txt"), Pattern(5000, 3)));
    // Overwriting gives no space back in the test: a larger old file does not help.
    Write("d/work/a.txt", Pattern(9000, 4));
    g_free = 4999;
    EXPECT_EQ(Copy("D:\\WORK", "E:\\DOC\\A.TXT"), 0);
    EXPECT_EQ(Said(), (std::vector<std::string>{"No room on disk for "}));
    EXPECT_TRUE(SameBytes(Read("d/work/a.txt"), Pattern(9000, 4)));
}

TEST_F(CopyOne, OntoItselfIsRefusedBeforeAnythingIsOpened) {
    // F: is mapped to the folder that is also D:\WORK, so one file has two different DOS names.
    // Comparing the two paths as text would miss that.
    WriteDriveTable("[Drives]\nD=" + Host("d") + "\nE=" + Host("e") + "\nF=" + Host("d/work") +
                    "\n");
    // Started again so that the new drive table takes effect.
    DosStartup();
    Write("d/work/a.txt", "precious");
    Write("d/work/Long File Name.txt", "also precious");
    const char* same = "Source and Destination names cannot be the same";
    ExpectRefusals(
        {
            {"D:\\WORK", "D:\\WORK\\A.TXT", same},
            {"D:\\WORK\\A.TXT", "d:\\work\\a.txt", same},
            {"D:\\WORK\\LONGFI~1.TXT", "D:\\WORK\\LONGFI~1.TXT", same},
            {"F:\\", "D:\\WORK\\A.TXT", same},
            {"F:\\A.TXT", "D:\\WORK\\A.TXT", same},
        },
        [this](const char* destination, const char* source) { return Copy(destination, source); });
    EXPECT_EQ(Read("d/work/a.txt"), "precious");
    EXPECT_EQ(Read("d/work/Long File Name.txt"), "also precious");
    ExpectNoLeftovers("d/work");
}

// Each way a copy can fail after the destination was opened, over an old destination file that
// must keep its content byte for byte.
class CopyOverOld : public CopyOne {
protected:
    // The source takes three passes, so a fault can strike after part of it was written. Old and
    // new content differ in seed and length, so a mixture of the two cannot pass for either.
    void SetUp() override {
        CopyOne::SetUp();
        Write("e/doc/a.txt", Pattern(100000, 5));
        Write("d/work/a.txt", old_);
    }
    void ExpectUnharmed() {
        EXPECT_TRUE(SameBytes(Read("d/work/a.txt"), old_));
        EXPECT_TRUE(SameBytes(Read("e/doc/a.txt"), Pattern(100000, 5)));
        ExpectNoLeftovers("d/work");
    }
    // With the fault set up, the copy runs out of memory: it fails with that message, gives
    // every block back and leaves the old destination unharmed.
    void ExpectOutOfMemory(const std::function<void()>& fault) {
        // Counted before the fault is set up, so the comparison covers everything the copy itself
        // takes.
        int blocks = GlobalBlockCount();
        fault();
        EXPECT_EQ(Copy("D:\\WORK", "E:\\DOC\\A.TXT"), 0);
        EXPECT_EQ(Said(), std::vector<std::string>{"Not enough memory"});
        EXPECT_EQ(GlobalBlockCount(), blocks);
        ExpectUnharmed();
    }
    const std::string old_ = Pattern(70000, 9);
};

// The limit by hand, not through testkit::FileSizeLimit: that one sets the signal aside itself,
// and here the layer must do so (the copy survives SIGXFSZ on its own).
TEST_F(CopyOverOld, AFileSizeLimitIsAFullDisk) {
    struct rlimit was;
    getrlimit(RLIMIT_FSIZE, &was);
    // 60000 lies inside the second pass: the first 49152 bytes fit and the next write goes over
    // the limit. Only the soft limit changes; the hard one stays, or the old value could not be
    // restored without privileges.
    struct rlimit limit = {60000, was.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    int result = Copy("D:\\WORK", "E:\\DOC\\A.TXT");
    // The limit holds for the whole process, so it is lifted before any check can write output to
    // a file.
    setrlimit(RLIMIT_FSIZE, &was);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Said(), std::vector<std::string>{"No room on disk for "});
    ExpectUnharmed();
}

TEST_F(CopyOverOld, AFullFileSystem) {
    if (!MountSmallDisk("d/work/ram"))
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    Write("d/work/ram/a.txt", "old on the small disk");
    // The disk says it has room, then fills up while the copy is written.
    doshost::SetHostFreeBytes(FakeFree);
    g_free = 1 << 30;
    int result = Copy("D:\\WORK\\RAM", "E:\\DOC\\A.TXT");
    // The content and the list are read before the unmount, because the files on the small disk
    // disappear with it. The list also shows that no temporary file stayed behind.
    std::string after = Read("d/work/ram/a.txt");
    std::vector<std::string> left = List("d/work/ram");
    umount2(Host("d/work/ram").c_str(), MNT_DETACH);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Said(), std::vector<std::string>{"No room on disk for "});
    EXPECT_EQ(after, "old on the small disk");
    EXPECT_EQ(left, std::vector<std::string>{"a.txt"});
}

TEST_F(CopyOverOld, ASourceThatShrinks) {
    doshost::SetHostFreeBytes(FakeFree);
    g_free = 1 << 30;
    // The copy has already noted 100000 bytes when the file is cut to 60000. The first pass is
    // still full, but the second finds only 10848 bytes where 49152 are due, and that counts as a
    // read error, not as the end of the file.
    g_beforeOpen = [this] { fs::resize_file(Host("e/doc/a.txt"), 60000); };
    EXPECT_EQ(Copy("D:\\WORK", "E:\\DOC\\A.TXT"), 0);
    EXPECT_EQ(Said(), std::vector<std::string>{"File Read fault"});
    EXPECT_TRUE(SameBytes(Read("d/work/a.txt"), old_));
    // ExpectUnharmed does not fit here, as the test itself shortened the source.
    EXPECT_TRUE(SameBytes(Read("e/doc/a.txt"), Pattern(100000, 5).substr(0, 60000)));
    ExpectNoLeftovers("d/work");
}

TEST_F(CopyOverOld, NoTransferBlock) {
    ExpectOutOfMemory([] { FailNextAllocations(1); });
}

TEST_F(CopyOverOld, ABlockDiscardedBetweenPassesComesBackOrFails) {
    // The second argument lets one lock through first, so the block is lost at the start of the
    // second pass. The copy goes to B.TXT to keep the old A.TXT intact for the second half of the
    // test.
    DiscardNextLocks(1, 1);
    EXPECT_EQ(Copy("D:\\WORK\\B.TXT", "E:\\DOC\\A.TXT"), 1);
    EXPECT_EQ(DiscardNextLocks(0), 0); // the second pass found it discarded
    EXPECT_TRUE(SameBytes(Read("d/work/b.txt"), Pattern(100000, 5)));

    // The same loss, but now the block cannot be obtained again. One full pass has been written by
    // then, and still nothing of it may show in the old destination.
    ExpectOutOfMemory([] {
        DiscardNextLocks(1, 1);
        FailNextReAllocations(1);
    });
}

TEST_F(CopyOne, TheCopyKeepsExecuteBitsButIsNeverReadOnly) {
    Write("e/doc/run.sh", "#!/bin/sh\n");
    // The source has no write permission for anyone. Were that carried over, the copy would itself
    // be read-only and a later copy onto it would be refused, as with RO.TXT above.
    chmod(Host("e/doc/run.sh").c_str(), 0555);
    EXPECT_EQ(Copy("D:\\WORK", "E:\\DOC\\RUN.SH"), 1);
    struct stat st;
    ASSERT_EQ(stat(Host("d/work/run.sh").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0111, 0111u);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
}

TEST_F(CopyOne, EntryOfARootAFileAndNothing) {
    // A writable buffer, since GetEntryInfo takes a path it could change; the check after the call
    // shows that the root comes back as it was.
    char root[PATH_SIZE] = "D:\\";
    ENTRYINFO info;
    ASSERT_EQ(GetEntryInfo(root, &info), 0);
    EXPECT_STREQ(info.Name, "Drive D");
    EXPECT_EQ(info.Attrib, 8);
    EXPECT_EQ(info.Date, 1);
    EXPECT_EQ(info.Time, 0);
    // For a root, Size carries the free space of the drive. Drives count from 1 for A, so D is 4
    // and Q is 17.
    EXPECT_EQ(info.Size, DiskFreeBytes(4));
    EXPECT_STREQ(root, "D:\\");

    WriteDriveTable("[Drives]\nD=" + Host("d") + "\nE=" + Host("e") + "\n[Labels]\nE=archive\n");
    DosStartup();
    char labelled[PATH_SIZE] = "E:\\";
    ASSERT_EQ(GetEntryInfo(labelled, &info), 0);
    // A label replaces the "Drive D" form of the name and appears in capitals, although the table
    // has it in small letters.
    EXPECT_STREQ(info.Name, "ARCHIVE");
    EXPECT_EQ(info.Attrib, 8);
    EXPECT_STREQ(labelled, "E:\\");

    Write("d/work/sized.txt", std::string(1234, 'x'));
    char file[PATH_SIZE] = "d:\\work\\sized.txt";
    ASSERT_EQ(GetEntryInfo(file, &info), 0);
    EXPECT_STREQ(info.Name, "SIZED.TXT");
    EXPECT_EQ(info.Size, 1234u);
    EXPECT_EQ(info.Attrib & DOS_ATTR_DIRECTORY, 0);
    char dir[PATH_SIZE] = "D:\\WORK";
    ASSERT_EQ(GetEntryInfo(dir, &info), 0);
    EXPECT_EQ(info.Attrib & DOS_ATTR_DIRECTORY, DOS_ATTR_DIRECTORY);
    EXPECT_EQ(info.Size, 0u);

    char none[PATH_SIZE] = "D:\\WORK\\NONE.TXT";
    // The two errors tell a missing file in an existing folder from a missing folder. The lookup
    // only returns them: no message box appears, as the last check confirms.
    EXPECT_EQ(GetEntryInfo(none, &info), DOS_ERR_FILE_NOT_FOUND);
    char nodir[PATH_SIZE] = "D:\\NONE\\X.TXT";
    EXPECT_EQ(GetEntryInfo(nodir, &info), DOS_ERR_PATH_NOT_FOUND);
    EXPECT_EQ(DiskFreeBytes(17), 0xFFFFFFFFu); // Q: is not mapped
    EXPECT_EQ(Said(), std::vector<std::string>{});
}

int g_paints = 0;
int g_keys = 0;
LRESULT CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint marks the window as painted. Without it WM_PAINT would keep coming and the
        // count would mean nothing.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        ++g_paints;
        return 0;
    }
    if (message == WM_KEYDOWN) ++g_keys;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// SetCursor returns the cursor it replaces, so the current one is read by setting another for a
// moment and putting it back.
HCURSOR CurrentCursor() {
    HCURSOR now = SetCursor(LoadCursor(0, IDC_ARROW));
    SetCursor(now);
    return now;
}

// Keys typed while an operation runs never act: not during it (the window is disabled), and not
// after it (BusyEnd drops what is left).
TEST_F(CopyOne, ALongOperationShowsTheWaitCursorKeepsPaintingAndDropsInput) {
    WNDCLASS wc = {};
    wc.lpfnWndProc = CountingProc;
    wc.lpszClassName = "Counting";
    RegisterClass(&wc);
    HWND window =
        CreateWindow("Counting", "Busy", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0, 0, 0, nullptr);
    ShowWindow(window, SW_SHOW);
    SetFocus(window);
    // The first paint and the focus messages are handled here, before the counters are cleared, so
    // that only what happens during the operation is counted.
    wintest::Pump();
    HCURSOR before = CurrentCursor();
    g_paints = g_keys = 0;

    ProgressBegin(window, "", nullptr); // the operation begins
    EXPECT_TRUE(ProgressBytes(0));
    InvalidateRect(window, nullptr, TRUE);
    wintest::Key('A');
    EXPECT_TRUE(ProgressBytes(0));
    EXPECT_EQ(g_paints, 0); // a short operation is left alone
    EXPECT_EQ(CurrentCursor(), LoadCursor(0, IDC_WAIT));
    // Long enough for the operation to stop counting as short; the next ProgressBytes then handles
    // the paint that has been waiting since InvalidateRect.
    usleep(600 * 1000);
    wintest::Key(VK_DELETE);
    EXPECT_TRUE(ProgressBytes(0));
    EXPECT_GE(g_paints, 1);
    EXPECT_EQ(g_keys, 0);
    // Typed after the last ProgressBytes, so only ProgressEnd can drop it. The Pump below would
    // deliver the key if it were still in the queue.
    wintest::Key(VK_RETURN);
    ProgressEnd();
    EXPECT_EQ(CurrentCursor(), before);
    wintest::Pump();
    EXPECT_EQ(g_keys, 0);
    EXPECT_TRUE(IsWindowEnabled(window));
    // Also proves that the zero counts above mean something: the window has its focus back and its
    // procedure does see keys.
    wintest::Key('B'); // after the operation keys act again
    wintest::Pump();
    EXPECT_EQ(g_keys, 1);
}

} // namespace
} // namespace fileops_test

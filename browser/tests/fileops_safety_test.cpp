// The file operations attacked as a hostile user would: copies into their own parents, bind
// mounts, aliases that two host names share, sources that change while they are copied, long
// destination folders, files of 4 GiB and more, and kill -9 in the middle of a copy. Each case
// checks the disk byte for byte afterwards.
#include "fileops_fixture.h"
#include "platform/dos/dos_host.h"

#include <csignal>
#include <fcntl.h>
#include <map>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace fileops_test {
namespace {

using Names = std::vector<std::string>;

// Every file below a host folder with its content (links as "-> target"), for byte-for-byte
// comparisons of whole trees.
std::map<std::string, std::string> Snapshot(const std::string& top) {
    std::map<std::string, std::string> out;
    for (auto it = fs::recursive_directory_iterator(top); it != fs::end(it); ++it) {
        std::string rel = fs::relative(it->path(), top).string();
        if (it->is_symlink()) {
            out[rel] = "-> " + fs::read_symlink(it->path()).string();
        } else if (it->is_regular_file()) {
            std::ifstream f(it->path(), std::ios::binary);
            out[rel] = std::string(std::istreambuf_iterator<char>(f), {});
        } else {
            out[rel + "/"] = "";
        }
    }
    return out;
}

class Safety : public Drives {
protected:
    void TearDown() override {
        doshost::SetHostFreeBytes(nullptr);
        TheFreeSpaceHook() = nullptr;
        umount2(Host("e/src/mnt").c_str(), MNT_DETACH); // left mounted by a failing test
        Drives::TearDown();
    }
    int Copy(const char* destination, const char* source, int subdirectories = 1) {
        PathBuffer d(destination), s(source);
        return CopyTree(owner_, d.text, s.text, subdirectories);
    }
    int Delete(const char* directory) {
        PathBuffer p(directory);
        return DeleteTree(owner_, p.text, 1);
    }
};

// A copy whose destination lies at or below the source at any level of the walk is refused
// before anything is written, whichever level it is.
TEST_F(Safety, ACopyIntoItsOwnParentIsRefusedAtEveryLevel) {
    struct Case {
        const char* destination;
        const char* source;
        std::vector<std::pair<const char*, const char*>> files; // below d/
    } cases[] = {
        // B holds a folder B: the copy's B\B would be the source itself.
        {"D:\\A", "D:\\A\\B", {{"a/b/x.txt", "B's x"}, {"a/b/b/x.txt", "B\\B's x"}}},
        // Two levels up: C's B\C is C again.
        {"D:\\A", "D:\\A\\B\\C", {{"a/b/c/x.txt", "C's x"}, {"a/b/c/b/c/x.txt", "deep x"}}},
        // The plain case: into a folder below the source.
        {"D:\\A\\B\\NEW", "D:\\A", {{"a/b/x.txt", "x"}}},
    };
    testkit::EachCase(cases, &Case::source, [this](const Case& c) {
        fs::remove_all(Host("d/a"));
        for (auto& [rel, content] : c.files)
            Write("d/" + std::string(rel), content);
        auto before = Snapshot(Host("d"));
        EXPECT_EQ(Copy(c.destination, c.source), 0) << c.destination;
        EXPECT_EQ(Said(), Names{"Cannot copy a directory into itself"});
        EXPECT_EQ(Snapshot(Host("d")), before) << c.destination;
    });
}

// The rule is one of mounts, not of devices: a folder of the same file system bound inside the
// tree is another mount, and a delete never enters it.
TEST_F(Safety, DeleteNeverEntersABindMount) {
    Write("e/src/a.txt", "A");
    Write("outside/keep.txt", "outside");
    fs::create_directories(Host("e/src/mnt"));
    if (mount(Host("outside").c_str(), Host("e/src/mnt").c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "cannot bind-mount here: " << std::strerror(errno);
    int result = Delete("E:\\SRC");
    Names kept = List("outside");
    umount2(Host("e/src/mnt").c_str(), MNT_DETACH);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Said(), Names{"Access denied to E:\\SRC\\MNT"});
    EXPECT_EQ(kept, Names{"keep.txt"});
    EXPECT_EQ(Read("outside/keep.txt"), "outside");
    EXPECT_EQ(Read("e/src/a.txt"), "A"); // refused before anything was deleted
}

// A copy that keeps an entry's DOS name keeps its host name, and lands on the destination entry
// of that host name, never on another file that happens to have the same alias there.
TEST_F(Safety, AliasesNeverPickTheTarget) {
    Write("d/src/longname2.txt", "two");
    Write("d/src/My Notes.txt", "notes");
    Write("d/src/Plain.TXT", "plain, new");
    Write("e/longname1.txt", "one");
    Write("e/plain.txt", "plain, old");
    struct Case {
        const char* source;
        const char* lands;
        const char* content;
    } cases[] = {
        {"D:\\SRC\\LONGNA~1.TXT", "e/longname2.txt", "two"}, // E:'s LONGNA~1.TXT is another file
        {"D:\\SRC\\MYNOTE~1.TXT", "e/My Notes.txt", "notes"},
        {"D:\\SRC\\PLAIN.TXT", "e/plain.txt", "plain, new"}, // a name that is its own 8.3 name
    };
    testkit::EachCase(cases, &Case::source, [this](const Case& c) {
        EXPECT_EQ(CopyOneFile(owner_, "E:\\", c.source), 1);
        EXPECT_EQ(Read(c.lands), c.content);
    });
    EXPECT_EQ(Read("e/longname1.txt"), "one");
    EXPECT_EQ(List("e"), (Names{"My Notes.txt", "longname1.txt", "longname2.txt", "plain.txt"}));

    // A tree keeps the names of all its entries.
    Write("d/tree/Sub Folder/Long Name.txt", "long");
    Write("d/tree/longname2.txt", "two again");
    ASSERT_EQ(Copy("E:\\", "D:\\TREE"), 1);
    EXPECT_EQ(Read("e/Sub Folder/Long Name.txt"), "long");
    EXPECT_EQ(Read("e/longname2.txt"), "two again");
    EXPECT_EQ(Read("e/longname1.txt"), "one");
    EXPECT_EQ(Said(), Names{});
}

// The source grows or is replaced between its lookup and its copy: the step fails as a read
// fault, and the old destination keeps its content.
TEST_F(Safety, ASourceThatChangesWhileItIsCopiedFails) {
    std::string old(30000, 'o');
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"grows",
         [this] { std::ofstream(Host("e/doc/a.txt"), std::ios::app) << std::string(100000, 'g'); }},
        {"is renamed over", // by a longer one: its first bytes would pass for the copy
         [this] {
             Write("e/doc/other.txt", std::string(200000, 'x'));
             fs::rename(Host("e/doc/other.txt"), Host("e/doc/a.txt"));
         }},
    };
    testkit::EachCase(cases, &Case::what, [&](const Case& c) {
        Write("e/doc/a.txt", std::string(70000, 's'));
        Write("d/work/a.txt", old);
        doshost::SetHostFreeBytes(FreeSpaceWithHook);
        TheFreeSpaceHook() = c.change;
        EXPECT_EQ(CopyOneFile(owner_, "D:\\WORK", "E:\\DOC\\A.TXT"), 0);
        EXPECT_EQ(Said(), Names{"File Read fault"});
        EXPECT_TRUE(SameBytes(Read("d/work/a.txt"), old));
        EXPECT_EQ(List("d/work"), Names{"a.txt"});
    });
}

// A destination folder whose DOS path is 115 to 126 characters long takes a file whose own path
// fits 127; one that does not fit is refused with its whole path in the message.
TEST_F(Safety, LongDestinationFolders) {
    std::string host = "d", dos = "D:";
    for (int i = 0; i < 12; ++i) {
        host += "/folder" + std::to_string(10 + i);
        dos += "\\FOLDER" + std::to_string(10 + i);
    }
    host += "/abcde";
    dos += "\\ABCDE";
    fs::create_directories(Host(host));
    ASSERT_EQ(dos.size(), 116u);
    Write("e/a.txt", "alpha");
    Write("e/longname.txt", "longer");
    ASSERT_EQ(CopyOneFile(owner_, dos.c_str(), "E:\\A.TXT"), 1);
    EXPECT_EQ(Read(host + "/a.txt"), "alpha");
    EXPECT_EQ(List(host), Names{"a.txt"});
    std::string tooLong = dos + "\\LONGNAME.TXT";
    ASSERT_GT(tooLong.size(), 127u);
    EXPECT_EQ(CopyOneFile(owner_, dos.c_str(), "E:\\LONGNAME.TXT"), 0);
    EXPECT_EQ(Said(), Names{"Path " + tooLong + " not found"});
    EXPECT_EQ(List(host), Names{"a.txt"});
}

// A file of 4 GiB and more copies whole (the free space is compared in 64 bits).
TEST_F(Safety, FilesOf4GiBAndMoreCopyWhole) {
    const off_t size = (off_t(1) << 32) + 7;
    std::error_code ec;
    if (fs::space(Host("d"), ec).available < uint64_t(size) + (uint64_t(1) << 30))
        GTEST_SKIP() << "less than 5 GiB free for the copy";
    {
        int fd = open(Host("e/big.bin").c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, size - 7), 0);
        ASSERT_EQ(pwrite(fd, "the end", 7, size - 7), 7);
        close(fd);
    }
    int result = CopyOneFile(owner_, "D:\\", "E:\\BIG.BIN");
    struct stat st {};
    stat(Host("d/big.bin").c_str(), &st);
    char tail[8] = "";
    int fd = open(Host("d/big.bin").c_str(), O_RDONLY);
    if (fd >= 0) {
        if (pread(fd, tail, 7, size - 7) != 7) tail[0] = 0;
        close(fd);
    }
    fs::remove(Host("d/big.bin"));
    fs::remove(Host("e/big.bin"));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Said(), Names{});
    EXPECT_EQ(st.st_size, size);
    EXPECT_STREQ(tail, "the end");
}

// Whether process pid holds a descriptor on a file inside host folder dir.
bool WritesInto(pid_t pid, const std::string& dir) {
    std::error_code ec;
    for (auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::string target = fs::read_symlink(e.path(), ec).string();
        if (target.compare(0, dir.size() + 1, dir + "/") == 0) return true;
    }
    return false;
}

// kill -9 in the middle of a copy leaves nothing in the destination but what was there.
TEST_F(Safety, KillDuringACopyLeavesNothingBehind) {
    Write("e/big.bin", std::string(size_t(256) << 20, 'b'));
    Write("d/work/old.txt", "old");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CopyOneFile(0, "D:\\WORK", "E:\\BIG.BIN");
        _exit(0);
    }
    std::string dir = fs::canonical(Host("d/work")).string();
    bool caught = false;
    for (int i = 0; i < 20000 && !caught; ++i) {
        caught = WritesInto(child, dir);
        if (!caught) usleep(100);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(caught) << "the copy was over before it could be killed";
    EXPECT_EQ(List("d/work"), Names{"old.txt"});
    EXPECT_EQ(Read("d/work/old.txt"), "old");
}

} // namespace
} // namespace fileops_test

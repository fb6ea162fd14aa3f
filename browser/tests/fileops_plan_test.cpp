// The planner by tables (what each operation plans, and what it refuses before anything is
// written), and the executor's Cancel at a few points, each checked on disk byte for byte.
#include "fileops/fileops.h"
#include "fileops_fixture.h"

#include <map>
#include <sys/mount.h>

namespace fileops_test {
namespace {

using Names = std::vector<std::string>;

// A plan's steps as lines: "make D:\DST", "copy E:\SRC\A.TXT", "link ...", "delete ...",
// "remove ...".
Names Lines(const PLAN& plan) {
    Names out;
    for (const PLANSTEP& s : plan.Steps) {
        switch (s.Kind) {
        case STEP_MAKEFOLDER: out.push_back("make " + PlanTargetPath(&plan, s.Folder, "")); break;
        case STEP_COPYFILE:
            out.push_back("copy " + PlanSourcePath(&plan, s.Folder, s.Name) + " " + s.TargetHost);
            break;
        case STEP_COPYLINK: out.push_back("link " + PlanSourcePath(&plan, s.Folder, s.Name)); break;
        case STEP_DELETEFILE:
            out.push_back("delete " + PlanSourcePath(&plan, s.Folder, s.Name));
            break;
        case STEP_REMOVEFOLDER:
            out.push_back("remove " + PlanSourcePath(&plan, s.Folder, ""));
            break;
        }
    }
    return out;
}

class Plans : public Drives {
protected:
    void SetUp() override {
        Drives::SetUp();
        Write("e/src/a.txt", "A");
        Write("e/src/Long Name.txt", "L");
        Write("e/src/sub/b.txt", "B");
        Write("outside/keep.txt", "outside");
        fs::create_symlink(Host("outside"), Host("e/src/linkdir"));
    }
    void TearDown() override {
        umount2(Host("e/src/mnt").c_str(), MNT_DETACH); // left mounted by a failing test
        SetCancelCheck(nullptr);
        Drives::TearDown();
    }
};

TEST_F(Plans, StepsInTheOrderOfTheSearch) {
    struct Case {
        const char* what;
        std::function<int(PLAN*)> plan;
        Names lines;
    } cases[] = {
        {"copy with subdirectories",
         [](PLAN* p) { return PlanCopyTree(p, "D:\\DST", "E:\\SRC", 1, 0); },
         {"make D:\\DST", "copy E:\\SRC\\LONGNA~1.TXT Long Name.txt", "copy E:\\SRC\\A.TXT a.txt",
          "link E:\\SRC\\LINKDIR", "make D:\\DST\\SUB", "copy E:\\SRC\\SUB\\B.TXT b.txt"}},
        {"copy without",
         [](PLAN* p) { return PlanCopyTree(p, "D:\\DST", "E:\\SRC", 0, 0); },
         {"make D:\\DST", "copy E:\\SRC\\LONGNA~1.TXT Long Name.txt", "copy E:\\SRC\\A.TXT a.txt"}},
        {"move: the copies, then the deletes of exactly what was copied",
         [](PLAN* p) { return PlanCopyTree(p, "D:\\DST", "E:\\SRC", 1, 1); },
         {"make D:\\DST", "copy E:\\SRC\\LONGNA~1.TXT Long Name.txt", "copy E:\\SRC\\A.TXT a.txt",
          "link E:\\SRC\\LINKDIR", "make D:\\DST\\SUB", "copy E:\\SRC\\SUB\\B.TXT b.txt",
          "delete E:\\SRC\\LONGNA~1.TXT", "delete E:\\SRC\\A.TXT", "delete E:\\SRC\\LINKDIR",
          "delete E:\\SRC\\SUB\\B.TXT", "remove E:\\SRC\\SUB", "remove E:\\SRC"}},
        {"delete",
         [](PLAN* p) { return PlanDeleteTree(p, "E:\\SRC", 1); },
         {"delete E:\\SRC\\LONGNA~1.TXT", "delete E:\\SRC\\A.TXT", "delete E:\\SRC\\LINKDIR",
          "delete E:\\SRC\\SUB\\B.TXT", "remove E:\\SRC\\SUB", "remove E:\\SRC"}},
        {"delete of a root keeps it",
         [](PLAN* p) { return PlanDeleteTree(p, "E:\\", 1); },
         {"delete E:\\SRC\\LONGNA~1.TXT", "delete E:\\SRC\\A.TXT", "delete E:\\SRC\\LINKDIR",
          "delete E:\\SRC\\SUB\\B.TXT", "remove E:\\SRC\\SUB", "remove E:\\SRC"}},
        {"one file onto a typed name",
         [](PLAN* p) { return PlanCopyFile(p, "D:\\NEW.TXT", "E:\\SRC\\LONGNA~1.TXT", 1); },
         {"copy E:\\SRC\\LONGNA~1.TXT new.txt", "delete E:\\SRC\\LONGNA~1.TXT"}},
    };
    testkit::EachCase(cases, &Case::what, [](const Case& c) {
        PLAN plan;
        ASSERT_EQ(c.plan(&plan), 1) << "refused with " << plan.Refusal << " " << plan.RefusalPath;
        EXPECT_EQ(Lines(plan), c.lines);
    });
    // Planning wrote nothing.
    EXPECT_FALSE(Exists("d/dst"));
    EXPECT_EQ(List("e/src"), (Names{"Long Name.txt", "a.txt", "linkdir", "sub"}));
}

TEST_F(Plans, RefusalsBeforeAnythingIsWritten) {
    Write("d/file.txt", "mine");
    Write("d/dst/sub", "a file where a folder must go");
    Write("d/ro/a.txt", "read-only");
    chmod(Host("d/ro/a.txt").c_str(), 0444);
    struct Case {
        std::function<int(PLAN*)> plan;
        int code;
        const char* path;
    } cases[] = {
        {[](PLAN* p) { return PlanCopyTree(p, "E:\\SRC\\SUB\\NEW", "E:\\SRC", 1, 0); }, REFUSE_TEXT,
         ""},
        {[](PLAN* p) { return PlanCopyTree(p, "D:\\FILE.TXT", "E:\\SRC", 1, 0); }, 80, ""},
        {[](PLAN* p) { return PlanCopyTree(p, "D:\\DST", "E:\\SRC", 1, 0); }, 80, ""},
        {[](PLAN* p) { return PlanCopyTree(p, "D:\\NONE\\DST", "E:\\SRC", 1, 0); }, 3,
         "D:\\NONE\\DST"},
        {[](PLAN* p) { return PlanCopyTree(p, "D:\\X", "E:\\NONE", 1, 0); }, 3, "E:\\NONE"},
        {[](PLAN* p) { return PlanCopyFile(p, "D:\\RO", "E:\\SRC\\A.TXT", 0); }, 5,
         "D:\\RO\\A.TXT"},
        {[](PLAN* p) { return PlanCopyFile(p, "E:\\SRC", "E:\\SRC\\A.TXT", 0); }, REFUSE_TEXT, ""},
        {[](PLAN* p) { return PlanCopyFile(p, "Q:\\X.TXT", "E:\\SRC\\A.TXT", 0); }, 15, ""},
    };
    auto before = List("d");
    testkit::EachCase(cases, [](const Case& c) {
        PLAN plan;
        EXPECT_EQ(c.plan(&plan), 0);
        EXPECT_EQ(plan.Refusal, c.code) << plan.RefusalPath;
        EXPECT_EQ(plan.RefusalPath, c.path);
        EXPECT_TRUE(plan.Steps.empty());
    });
    EXPECT_EQ(List("d"), before);
    EXPECT_EQ(Read("d/dst/sub"), "a file where a folder must go");
}

// A tree that holds a bind mount of a folder of the same file system is refused for a delete
// and a move, without any seam: the planner deletes nothing whatever it finds.
TEST_F(Plans, ATreeHoldingABindMountIsRefused) {
    fs::create_directories(Host("e/src/mnt"));
    if (mount(Host("outside").c_str(), Host("e/src/mnt").c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "cannot bind-mount here: " << std::strerror(errno);
    PLAN deletion, move, copy;
    int deleted = PlanDeleteTree(&deletion, "E:\\SRC", 1);
    int moved = PlanCopyTree(&move, "D:\\DST", "E:\\SRC", 1, 1);
    int copied = PlanCopyTree(&copy, "D:\\DST", "E:\\SRC", 1, 0);
    umount2(Host("e/src/mnt").c_str(), MNT_DETACH);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(deletion.RefusalPath, "E:\\SRC\\MNT");
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(move.RefusalPath, "E:\\SRC\\MNT");
    EXPECT_EQ(copied, 1); // a copy may read through it
}

// Cancel at a few points: what was completed stays, the file being written is discarded (an
// old destination keeps its content), a Move keeps the source of every entry not completed.
int g_cancelAt = -1;        // the step at which to cancel
uint64_t g_cancelBytes = 0; // once this many bytes of it are written
BOOL CancelAtPoint(int step, uint64_t bytes) {
    return step == g_cancelAt && bytes >= g_cancelBytes;
}

TEST_F(Plans, CancelAtAFewPoints) {
    const std::string big(100000, 'n'), old(70000, 'o');
    struct Case {
        const char* what;
        int move;
        int step;       // steps: make, copy big, copy small, make sub, copy b (a Move: deletes)
        uint64_t bytes; // into the step
        std::map<std::string, std::string> d; // the destination afterwards
        Names source;                         // what stays in e/src
    } cases[] = {
        {"before anything", 0, 0, 0, {{"big.txt", old}}, {"big.txt", "small.txt", "sub"}},
        {"within the first file", 0, 1, 49152, {{"big.txt", old}}, {"big.txt", "small.txt", "sub"}},
        {"after the first file", 0, 2, 0, {{"big.txt", big}}, {"big.txt", "small.txt", "sub"}},
        {"a Move within its copies",
         1,
         4,
         0,
         {{"big.txt", big}, {"small.txt", "s"}},
         {"big.txt", "small.txt", "sub"}},
        {"a Move within its deletes",
         1,
         6,
         0,
         {{"big.txt", big}, {"small.txt", "s"}, {"sub/b.txt", "b"}},
         {"small.txt", "sub"}},
    };
    testkit::EachCase(cases, &Case::what, [&](const Case& c) {
        fs::remove_all(Host("d/dst"));
        fs::remove_all(Host("e/src"));
        Write("e/src/big.txt", big);
        Write("e/src/small.txt", "s");
        Write("e/src/sub/b.txt", "b");
        Write("d/dst/big.txt", old);
        PLAN plan;
        ASSERT_EQ(PlanCopyTree(&plan, "D:\\DST", "E:\\SRC", 1, c.move), 1);
        g_cancelAt = c.step;
        g_cancelBytes = c.bytes;
        SetCancelCheck(CancelAtPoint);
        int result = ExecutePlan(owner_, &plan, "Copy");
        SetCancelCheck(nullptr);
        EXPECT_EQ(result, EXEC_CANCELLED);
        EXPECT_EQ(Said(), Names{}); // no further question, no message
        std::map<std::string, std::string> got;
        for (auto it = fs::recursive_directory_iterator(Host("d/dst")); it != fs::end(it); ++it)
            if (it->is_regular_file())
                got[fs::relative(it->path(), Host("d/dst")).string()] =
                    Read("d/dst/" + fs::relative(it->path(), Host("d/dst")).string());
        EXPECT_EQ(got.size(), c.d.size());
        for (auto& [name, content] : c.d)
            EXPECT_TRUE(SameBytes(got[name], content)) << name;
        EXPECT_EQ(List("e/src"), c.source);
        if (Exists("e/src/big.txt")) {
            EXPECT_TRUE(SameBytes(Read("e/src/big.txt"), big));
        }
    });
}

} // namespace
} // namespace fileops_test

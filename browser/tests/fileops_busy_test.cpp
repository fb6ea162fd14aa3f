// The busy state of a file operation covers its planning too: while the planner walks the tree,
// the wait cursor shows and the main window takes no input, and keys typed meanwhile answer
// neither the question nor the refusal that follows. Through the real main window, its
// accelerators and real keys; the planner is watched from the DOS layer's attribute reads, which
// it makes for the entries of the tree it walks.
#include "browser_fixture.h"
#include "platform/dos/dos_host.h"
#include "platform/win/modal_script.h"

#include <filesystem>
#include <string>

namespace {

// What the planner saw at the first attribute read of a command.
struct Planning {
    bool watching = false, seen = false;
    bool waitCursor = false, ownerEnabled = true;
    HWND main = 0;
} g_planning;

ssize_t WatchedGet(const char* path, const char* name, void* value, size_t size) {
    if (g_planning.watching && !g_planning.seen) {
        g_planning.seen = true;
        HCURSOR now = SetCursor(0);
        SetCursor(now);
        g_planning.waitCursor = now == LoadCursor(0, IDC_WAIT);
        g_planning.ownerEnabled = IsWindowEnabled(g_planning.main) != FALSE;
    }
    return doshost::HostXattrOps().get(path, name, value, size);
}

constexpr int kCopyDestination = 523; // the Copy dialog's destination box

class BusyPlanning : public BrowserFixture {
protected:
    void SetUp() override {
        BrowserFixture::SetUp();
        for (int i = 0; i < 20; ++i)
            MakeFile("tree/sub/file" + std::to_string(i) + ".txt", 10);
        MakeFile("top.txt", 1);
    }
    void TearDown() override {
        doshost::SetXattrOps(doshost::HostXattrOps());
        BrowserFixture::TearDown();
    }
    // Starts in D:\ with the tree selected and the planner watched.
    void OpenOnTree() {
        Open();
        ClickItem(Column(0), "[tree]");
        ASSERT_STREQ(BrowserState.SelPath, "d:\\tree");
        g_planning = Planning{};
        g_planning.main = main;
        g_planning.watching = true;
        doshost::SetXattrOps({WatchedGet, doshost::HostXattrOps().set});
    }
    static bool BoxSays(const char* text) {
        return wintest::MessageBoxText(GetActiveWindow()).starts_with(text);
    }
};

// Delete typed with Y right after it, as a hurried hand does: the tree is planned under the wait
// cursor with the window taking no input, and the Y typed before the question came answers
// nothing: the question waits for its answer.
TEST_F(BusyPlanning, NoKeyTypedWhileATreeIsPlannedAnswersTheDeleteQuestion) {
    ASSERT_NO_FATAL_FAILURE(OpenOnTree());
    wintest::ModalScript script;
    script.Then(
        "the question", [] { return BoxSays("Do you wish to delete the directory:"); },
        [] { wintest::Key('N'); });
    wintest::Key(VK_DELETE);
    wintest::Key('Y');
    Pump();
    EXPECT_EQ(script.Failure(), "");
    EXPECT_TRUE(script.Done());
    ASSERT_TRUE(g_planning.seen);
    EXPECT_TRUE(g_planning.waitCursor);
    EXPECT_FALSE(g_planning.ownerEnabled);
    EXPECT_TRUE(std::filesystem::exists(Host("tree/sub/file19.txt"))); // answered N
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(GetActiveWindow(), main);
}

// A copy of the tree into a folder of its own, confirmed with Enter twice: refused, and the
// second Enter, typed before the refusal came, does not take it away unread.
TEST_F(BusyPlanning, NoKeyTypedBeforeARefusalAnswersIt) {
    ASSERT_NO_FATAL_FAILURE(OpenOnTree());
    wintest::ModalScript script;
    script.Then(
        "the Copy dialog", [] { return GetDlgItem(GetActiveWindow(), kCopyDestination) != 0; },
        [] {
            HWND destination = GetDlgItem(GetActiveWindow(), kCopyDestination);
            SetWindowText(destination, "D:\\TREE\\SUB");
            SetFocus(destination);
            wintest::Key(VK_RETURN);
            wintest::Key(VK_RETURN);
        });
    script.Then(
        "the refusal", [] { return BoxSays("Cannot copy a directory into itself"); },
        [] { wintest::Key(VK_RETURN); });
    wintest::Key(VK_F8); // Copy
    Pump();
    EXPECT_EQ(script.Failure(), "");
    EXPECT_TRUE(script.Done());
    EXPECT_FALSE(std::filesystem::exists(Host("tree/sub/tree")));
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(GetActiveWindow(), main);
}

} // namespace

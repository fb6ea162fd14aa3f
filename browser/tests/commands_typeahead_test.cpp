// Commands typed ahead through the real main window, its menu and accelerators: bursts of keys
// pushed at once, as from a fast typist or a macro tool, never open two modal windows at once
// (the command a menu posts is taken before the keys typed after it, and no command reaches the
// main window while a dialog has disabled it).
#include "browser_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Watches from inside whatever modal loop runs: the most windows on screen at once besides the
// main window, and once they have stood still a while, closes the newest (N for a question,
// Escape for a dialog or a menu), so that every burst unwinds.
struct Watch {
    HWND main = 0;
    size_t most = 0;
    int still = 0;
    std::vector<std::string> seen; // captions and box texts, in order of appearance
    HWND last = 0;
} g_watch;

LRESULT WatchProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_TIMER) return DefWindowProc(hwnd, message, wParam, lParam);
    std::vector<HWND> up = wintest::TopLevelWindows();
    up.erase(std::remove(up.begin(), up.end(), g_watch.main), up.end());
    g_watch.most = std::max(g_watch.most, up.size());
    HWND active = GetActiveWindow();
    if (up.empty()) {
        g_watch.still = 0;
        return 0;
    }
    if (active != g_watch.last && active != g_watch.main) {
        std::string box = wintest::MessageBoxText(active);
        char caption[64] = "";
        GetDlgItemText(active, 520, caption, sizeof caption); // the Copy dialog's heading
        g_watch.seen.push_back(!box.empty() ? box.substr(0, box.find('\n')) : caption);
        g_watch.last = active;
    }
    if (++g_watch.still >= 8) {
        g_watch.still = 0;
        HWND newest = up.back();
        if (active != newest) SetActiveWindow(newest); // a menu, or a window left behind
        wintest::Key(wintest::MessageBoxText(newest).empty() ? VK_ESCAPE : 'N');
    }
    return 0;
}

class CommandsTypedAhead : public BrowserFixture {
protected:
    void SetUp() override {
        BrowserFixture::SetUp();
        MakeDir("dos");
        MakeFile("dos/readme.txt", 5);
    }
    void StartWatch() {
        g_watch = Watch{};
        g_watch.main = main;
        WNDCLASS wc = {};
        wc.lpfnWndProc = WatchProc;
        wc.lpszClassName = "TypedAheadWatch";
        RegisterClass(&wc);
        HWND watcher = CreateWindow("TypedAheadWatch", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 1, nullptr);
        SetTimer(watcher, 1, 10, nullptr);
    }
};

struct Key {
    int vk;
    unsigned mods = wintest::kNone;
};
struct Burst {
    const char* keys;
    std::vector<Key> burst;
    const char* first; // what came up first
};

TEST_F(CommandsTypedAhead, ABurstOfCommandsOpensOneModalWindowAtATime) {
    const Burst bursts[] = {
        {"alt+f n F8", {{'F', wintest::kAlt}, {'N'}, {VK_F8}}, "Rename Directory:"},
        {"alt+f d F8",
         {{'F', wintest::kAlt}, {'D'}, {VK_F8}},
         "Do you wish to delete the directory:"},
        {"alt+f c F7", {{'F', wintest::kAlt}, {'C'}, {VK_F7}}, "Copy Directory:"},
        {"alt+f n Del", {{'F', wintest::kAlt}, {'N'}, {VK_DELETE}}, "Rename Directory:"},
        {"F7 alt+f d", {{VK_F7}, {'F', wintest::kAlt}, {'D'}}, "Move Directory:"},
        {"F8 alt+f n", {{VK_F8}, {'F', wintest::kAlt}, {'N'}}, "Copy Directory:"},
        {"alt+f d alt+f n F8",
         {{'F', wintest::kAlt}, {'D'}, {'F', wintest::kAlt}, {'N'}, {VK_F8}},
         "Do you wish to delete the directory:"},
    };
    for (const Burst& b : bursts) {
        SCOPED_TRACE(b.keys);
        Open("dos");
        StartWatch();
        SetFocus(Column(0));
        Pump();
        for (const Key& k : b.burst)
            wintest::Key(k.vk, k.mods);
        Pump();
        EXPECT_EQ(g_watch.most, 1u);
        ASSERT_FALSE(g_watch.seen.empty());
        EXPECT_EQ(g_watch.seen.front(), b.first);
        EXPECT_TRUE(IsWindowEnabled(main));
        EXPECT_TRUE(std::filesystem::exists(Host("dos/readme.txt")));
    }
}

} // namespace

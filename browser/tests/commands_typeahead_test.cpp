// Commands typed ahead through the real main window, its menu and accelerators: bursts of keys
// pushed at once, as from a fast typist or a macro tool, never open two modal windows at once
// (the command a menu posts is taken before the keys typed after it, and no command reaches the
// main window while a dialog has disabled it).
#include "browser_fixture.h"
#include "platform/win/modal_script.h"
#include "tests/support/cases.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// Watches from inside whatever modal loop runs (the layer's modal script, on every tick): the
// most windows on screen at once besides the main window, and once they have stood still a
// while, closes the newest (N for a question, Escape for a dialog or a menu), so that every
// burst unwinds.
struct Watch {
    HWND main = 0;
    size_t most = 0;
    int still = 0;
    std::vector<std::string> seen; // captions and box texts, in order of appearance
    HWND last = 0;

    bool Tick() {
        std::vector<HWND> up = wintest::TopLevelWindows();
        up.erase(std::remove(up.begin(), up.end(), main), up.end());
        most = std::max(most, up.size());
        HWND active = GetActiveWindow();
        if (up.empty()) {
            still = 0;
            return false;
        }
        if (active != last && active != main) {
            std::string box = wintest::MessageBoxText(active);
            char caption[64] = "";
            GetDlgItemText(active, 520, caption, sizeof caption); // the Copy dialog's heading
            seen.push_back(!box.empty() ? box.substr(0, box.find('\n')) : caption);
            last = active;
        }
        if (++still >= 8) {
            still = 0;
            HWND newest = up.back();
            if (active != newest) SetActiveWindow(newest); // a menu, or a window left behind
            wintest::Key(wintest::MessageBoxText(newest).empty() ? VK_ESCAPE : 'N');
            return true;
        }
        return false;
    }
};

class CommandsTypedAhead : public BrowserFixture {
protected:
    void SetUp() override {
        BrowserFixture::SetUp();
        MakeDir("dos");
        MakeFile("dos/readme.txt", 5);
    }
    void TearDown() override {
        script.reset(); // before the layer stops
        BrowserFixture::TearDown();
    }
    // Starts the browser in D:\<relative> with a fresh watch.
    void Start(const std::string& relative) {
        script.reset();
        Open(relative);
        watch = Watch{};
        watch.main = main;
        script.emplace(5000, 10);
        script->MayIdle();
        script->OnTick([this] { return watch.Tick(); });
    }
    Watch watch;
    std::optional<wintest::ModalScript> script;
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
    testkit::EachCase(bursts, &Burst::keys, [this](const Burst& b) {
        Start("dos");
        SetFocus(Column(0));
        Pump();
        for (const Key& k : b.burst)
            wintest::Key(k.vk, k.mods);
        Pump();
        EXPECT_EQ(watch.most, 1u);
        ASSERT_FALSE(watch.seen.empty());
        EXPECT_EQ(watch.seen.front(), b.first);
        EXPECT_TRUE(IsWindowEnabled(main));
        EXPECT_TRUE(std::filesystem::exists(Host("dos/readme.txt")));
    });
}

} // namespace

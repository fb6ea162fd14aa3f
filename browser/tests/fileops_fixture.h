// What the tests of the file operations share: temporary folders mapped as drives D: and E:
// and a fresh Windows directory (testkit::TestDrives), the browser's resources and its default
// settings, a plain owner window, and a script that acts from inside the modal loops while an
// operation runs: it answers message boxes with real keys and records what they said, and runs
// steps (typing, clicks) in dialogs as soon as they are up.
#pragma once

#include "fileops/progress.h"
#include "platform/win/testing.h"
#include "tavlix.h"
#include "tests/support/test_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fileops_test {

namespace fs = std::filesystem;

// A message box as the user saw it.
struct Box {
    std::string caption;
    std::string text;
};

// One step of a script: it waits until ready() holds, then act() runs (from a timer, inside
// whatever modal loop is running).
struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
};

struct Script {
    std::vector<Box> boxes;  // every message box shown, in order
    std::deque<int> answers; // keys that answer the next boxes (Enter when empty)
    std::deque<Step> steps;  // dialog steps, run in order
    HWND answered = 0;       // the box a key was sent to last
    std::string stuck;       // set when something waited too long and was closed
    std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();
};

inline Script& TheScript() {
    static Script script;
    return script;
}

inline std::string TextOf(HWND hwnd) {
    char text[256] = "";
    GetWindowText(hwnd, text, sizeof text);
    return text;
}

inline void Tick() {
    Script& s = TheScript();
    auto now = std::chrono::steady_clock::now();
    HWND active = GetActiveWindow();
    std::string boxText = wintest::MessageBoxText(active);
    bool isBox = !boxText.empty();
    if (!s.steps.empty() && !isBox) {
        Step& step = s.steps.front();
        if (!step.ready || step.ready()) {
            Step taken = std::move(step);
            s.steps.pop_front();
            s.since = now;
            if (taken.act) taken.act();
            return;
        }
    } else if (isBox && active != s.answered) {
        s.boxes.push_back({TextOf(active), boxText});
        s.answered = active;
        s.since = now;
        int key = VK_RETURN;
        if (!s.answers.empty()) {
            key = s.answers.front();
            s.answers.pop_front();
        }
        wintest::Key(key);
        return;
    }
    // Nothing to do for 5 s while something modal is up: close it, so the test can report. The
    // progress window of a long operation waits for nothing.
    if (now - s.since > std::chrono::seconds(5) && active != 0 && IsWindowEnabled(active) &&
        GetWindow(active, GW_OWNER) != 0 && !GetDlgItem(active, IDC_PROGRESS_BAR)) {
        s.stuck += "closed a window that waited: " + TextOf(active) + "; ";
        s.since = now;
        wintest::Key(VK_ESCAPE);
    }
}

inline LRESULT ScriptProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) {
        Tick();
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A fresh script and the hidden window whose timer runs it (after every start of the layer).
inline HWND StartScript() {
    TheScript() = Script{};
    WNDCLASS wc = {};
    wc.lpfnWndProc = ScriptProc;
    wc.lpszClassName = "FileOpsScript";
    RegisterClass(&wc);
    HWND helper = CreateWindow("FileOpsScript", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    SetTimer(helper, 1, 5, nullptr);
    return helper;
}

// The texts of the message boxes shown so far (each captioned "Tavlix"), and forgets them.
inline std::vector<std::string> Said() {
    std::vector<std::string> out;
    for (const Box& b : TheScript().boxes) {
        EXPECT_EQ(b.caption, "Tavlix") << b.text;
        out.push_back(b.text);
    }
    TheScript().boxes.clear();
    return out;
}
// Keys that answer the next message boxes, in order ('Y', 'N', VK_RETURN...).
inline void Answer(std::initializer_list<int> keys) {
    for (int k : keys)
        TheScript().answers.push_back(k);
}
inline void Then(std::function<bool()> ready, std::function<void()> act) {
    TheScript().steps.push_back({std::move(ready), std::move(act)});
}

// A free-space answer for doshost::SetHostFreeBytes that runs TheFreeSpaceHook() once, at the
// moment a copy asks for the free space: after its plan, before it opens the source. Plenty of
// room is answered.
inline std::function<void()>& TheFreeSpaceHook() {
    static std::function<void()> hook;
    return hook;
}
inline int FreeSpaceWithHook(const char*, uint64_t* bytes) {
    if (auto hook = std::move(TheFreeSpaceHook())) {
        TheFreeSpaceHook() = nullptr;
        hook();
    }
    *bytes = uint64_t(1) << 40;
    return 0;
}

class Drives : public ::testing::Test {
protected:
    void SetUp() override {
        wintest::Start();
        ASSERT_EQ(chdir(Host("d").c_str()), 0);
        DosStartup();
        RegisterBrowserResources(0);
        BrowserState = BROWSERSTATE{};
        ReadSettings(); // no TAVLIX.INI yet: every setting at its default
        helper_ = StartScript();
        owner_ = CreateWindow("FileOpsScript", "Owner", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, 0, 0,
                              0, nullptr);
        ShowWindow(owner_, SW_SHOW);
        wintest::Pump();
    }
    void TearDown() override {
        EXPECT_EQ(TheScript().stuck, "");
        ProgressEnd(); // safe when no operation left its busy state on
        wintest::Stop();
    }
    // DRIVES.INI anew, as text.
    void WriteDriveTable(const std::string& text) {
        drives_.windows().createFile("DRIVES.INI", text);
    }
    // The host path of rel: "d/..." and "e/..." lie on the drives, "win/..." in the Windows
    // directory, anything else in a folder of its own that no drive maps.
    std::string Host(const std::string& rel) const {
        auto under = [&rel](const char* top) {
            size_t n = std::strlen(top);
            return rel.compare(0, n, top) == 0 && (rel.size() == n || rel[n] == '/');
        };
        auto rest = [&rel](size_t n) { return rel.size() > n ? rel.substr(n + 1) : std::string(); };
        if (under("d")) return drives_.drive('D').host(rest(1));
        if (under("e")) return drives_.drive('E').host(rest(1));
        if (under("win")) return drives_.windows().host(rest(3));
        return outside_.host(rel);
    }
    void Write(const std::string& rel, const std::string& content) {
        fs::create_directories(fs::path(Host(rel)).parent_path());
        std::ofstream(Host(rel), std::ios::binary) << content;
    }
    std::string Read(const std::string& rel) const {
        std::ifstream f(Host(rel), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    bool Exists(const std::string& rel) const {
        std::error_code ec;
        return fs::exists(fs::symlink_status(Host(rel), ec));
    }
    // The names in a host folder, sorted.
    std::vector<std::string> List(const std::string& rel) const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(Host(rel)))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    mutable testkit::TestDrives drives_{"DE"}; // gives the working directory back at the end
    testkit::TestDir outside_{"tavlix-fileops"};
    HWND helper_ = 0;
    HWND owner_ = 0;
};

// Whether two contents are the same; tells the sizes and the first difference, never the bytes.
inline ::testing::AssertionResult SameBytes(const std::string& got, const std::string& want) {
    if (got == want) return ::testing::AssertionSuccess();
    size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i])
        ++i;
    return ::testing::AssertionFailure() << got.size() << " bytes where " << want.size()
                                         << " were expected, first difference at " << i;
}

// A buffer of PATH_SIZE holding text, as the callers of the walks hand them.
struct PathBuffer {
    char text[PATH_SIZE];
    explicit PathBuffer(const char* s) {
        std::memset(text, 0, sizeof text);
        std::strncpy(text, s, sizeof text - 1);
    }
};

} // namespace fileops_test

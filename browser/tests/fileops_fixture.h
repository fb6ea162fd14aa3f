// What the tests of the file operations share: temporary folders mapped as drives D: and E:
// and a fresh Windows directory (testkit::TestDrives), the browser's resources and its default
// settings, a plain owner window, and a script that acts from inside the modal loops while an
// operation runs (the layer's modal script): it answers message boxes with real keys and
// records what they said, and runs steps (typing, clicks) in dialogs as soon as they are up.
#pragma once

#include "fileops/progress.h"
#include "platform/win/modal_script.h"
#include "platform/win/testing.h"
#include "tavlix.h"
#include "tests/support/cases.h"
#include "tests/support/test_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace fileops_test {

namespace fs = std::filesystem;

// The script of a test of the operations, the layer's modal script (wintest::ModalScript) made
// to live through the whole test: it answers every message box with real keys (Enter unless
// Answer said otherwise) and records what they said, and runs steps (typing, clicks) in dialogs
// as soon as they are up. Idle between commands is no failure; a dialog or box that waits 5 s
// for a step that never comes is, and is closed so that the test can report it.
class OperationScript {
protected:
    // A fresh script, after every start of the layer; EndScript before the layer stops.
    void StartScript() {
        script_.emplace(5000, 5);
        script_->AnswerBoxes();
        script_->MayIdle(Waiting);
        script_->OnStuck([] {
            if (Waiting()) wintest::Key(VK_ESCAPE);
        });
    }
    static constexpr bool kEveryStepRun = true;
    void EndScript(bool everyStepRun = false) {
        if (!script_) return;
        EXPECT_EQ(script_->Failure(), "") << "waited too long";
        if (everyStepRun) {
            EXPECT_TRUE(script_->Done()) << "steps left: " << script_->Remaining();
        }
        script_.reset();
    }
    const wintest::ModalScript& Modal() const { return *script_; }

    // The texts of the message boxes shown so far (each captioned "Tavlix"), and forgets them.
    std::vector<std::string> Said() {
        std::vector<std::string> out;
        for (const wintest::ModalScript::Box& b : script_->TakeBoxes()) {
            EXPECT_EQ(b.caption, "Tavlix") << b.text;
            out.push_back(b.text);
        }
        return out;
    }
    // Keys that answer the next message boxes, in order ('Y', 'N', VK_RETURN...).
    void Answer(std::initializer_list<int> keys) { script_->AnswerBoxes(keys); }
    // A step: once ready() holds (and no box is up), act() runs from inside the modal loop.
    void Then(std::string what, std::function<bool()> ready, std::function<void()> act) {
        script_->Then(std::move(what), std::move(ready), std::move(act));
    }

private:
    // A window waits for the test: a dialog or a box that takes input (the progress window of
    // a long operation waits for nothing).
    static bool Waiting() {
        HWND active = GetActiveWindow();
        return active != 0 && IsWindowEnabled(active) && GetWindow(active, GW_OWNER) != 0 &&
               !GetDlgItem(active, IDC_PROGRESS_BAR);
    }
    std::optional<wintest::ModalScript> script_;
};

// A copy that is refused before anything is written: where to, from where, and the one
// message it shows.
struct Refusal {
    const char* destination;
    const char* source;
    const char* said;
};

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

class Drives : public ::testing::Test, protected OperationScript {
protected:
    void SetUp() override {
        wintest::Start();
        ASSERT_EQ(chdir(Host("d").c_str()), 0);
        DosStartup();
        RegisterBrowserResources(0);
        BrowserState = BROWSERSTATE{};
        ReadSettings(); // no TAVLIX.INI yet: every setting at its default
        StartScript();
        WNDCLASS wc = {};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "FileOpsOwner";
        RegisterClass(&wc);
        owner_ = CreateWindow("FileOpsOwner", "Owner", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, 0, 0, 0,
                              nullptr);
        ShowWindow(owner_, SW_SHOW);
        wintest::Pump();
    }
    void TearDown() override {
        EndScript();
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
    // Each refusal through copy(destination, source): it answers 0 and shows its one message;
    // a failure names the row.
    template <class CopyFunction>
    void ExpectRefusals(const std::vector<Refusal>& rows, CopyFunction copy) {
        testkit::EachCase(rows, &Refusal::destination, [&](const Refusal& r) {
            EXPECT_EQ(copy(r.destination, r.source), 0);
            EXPECT_EQ(Said(), std::vector<std::string>{r.said});
        });
    }
    // A small disk (a tmpfs of 64 KiB) mounted on the folder rel, made first; false, with errno
    // set, where this machine lets no test mount.
    bool MountSmallDisk(const std::string& rel) {
        fs::create_directories(Host(rel));
        return mount("none", Host(rel).c_str(), "tmpfs", 0, "size=64k") == 0;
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

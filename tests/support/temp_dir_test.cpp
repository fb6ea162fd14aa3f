// TempDir: made under TMPDIR, gone after its scope however its subfolders were left.
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Sets TMPDIR for one scope and puts back what was there.
class TmpdirSetting {
public:
    explicit TmpdirSetting(const std::string& value) {
        // The old value is copied before setenv, which may invalidate the pointer that getenv
        // gave.
        if (const char* old = std::getenv("TMPDIR")) old_ = old;
        setenv("TMPDIR", value.c_str(), 1);
    }
    ~TmpdirSetting() {
        if (old_)
            setenv("TMPDIR", old_->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    // Empty means TMPDIR was unset, which differs from set to an empty string; the destructor
    // unsets it in that case.
    std::optional<std::string> old_;
};

TEST(TempDir, IsMadeUnderTmpdirWithItsStem) {
    testkit::TempDir outer("outer");
    // Declared after outer and before dir, so on leaving, dir goes first, then TMPDIR is put back,
    // then outer is removed.
    TmpdirSetting setting(outer.str());
    testkit::TempDir dir("stem");
    EXPECT_EQ(dir.path().parent_path(), outer.path());
    EXPECT_EQ(dir.path().filename().string().rfind("stem-", 0), 0u) << dir.str();
    EXPECT_TRUE(fs::is_directory(dir.path()));
    // The same stem again: only the suffix chosen by mkdtemp keeps the two folders apart.
    testkit::TempDir other("stem");
    EXPECT_NE(other.path(), dir.path());
}

TEST(TempDir, IsRemovedWithReadOnlyAndNonSearchableSubfolders) {
    fs::path kept;
    {
        testkit::TempDir dir("removal");
        kept = dir.path();
        fs::create_directories(dir / "ro/inner");
        fs::create_directories(dir / "closed/deep/deeper");
        std::ofstream(dir / "ro/inner/file") << "x";
        std::ofstream(dir / "closed/deep/deeper/file") << "y";
        std::ofstream(dir / "file") << "z";
        fs::create_directory_symlink("/", dir / "root-link"); // removed, never followed
        // Permissions are taken away from the inside out. Once closed has lost its search
        // permission, an ordinary user could no longer reach closed/deep to change it.
        fs::permissions(dir / "ro/inner", fs::perms::owner_read | fs::perms::owner_exec);
        fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
        fs::permissions(dir / "closed/deep", fs::perms::none);
        fs::permissions(dir / "closed", fs::perms::owner_read);
    }
    // symlink_status looks at the path itself, so even a dangling link left there would count as a
    // remainder.
    EXPECT_FALSE(fs::exists(fs::symlink_status(kept))) << kept;
    EXPECT_TRUE(fs::exists("/tmp"));
}

TEST(TempDir, AFolderThatCannotBeMadeIsAnError) {
    // No folder exists at this path, so the constructor fails either while finding the temporary
    // folder or in mkdtemp; both throw filesystem_error.
    TmpdirSetting setting("/proc/no-such-folder");
    EXPECT_THROW(testkit::TempDir("x"), fs::filesystem_error);
}

} // namespace

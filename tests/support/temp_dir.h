// A temporary folder for one test: made under $TMPDIR (or /tmp) when the object is made, and
// removed with everything inside when it goes out of scope, read-only and non-searchable
// subfolders included.
//
//   testkit::TempDir dir("dos-test");   // $TMPDIR/dos-test-XXXXXX
//   std::ofstream(dir.str() + "/a.txt") << "x";
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace testkit {

class TempDir {
public:
    // Throws std::filesystem::filesystem_error when the folder cannot be made (TMPDIR names no
    // folder, say).
    explicit TempDir(std::string_view stem = "test");
    TempDir(const std::filesystem::path& parent, std::string_view stem); // under parent instead
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::filesystem::path& rel) const { return path_ / rel; }

private:
    std::filesystem::path path_;
};

// Removes path and everything below it, first giving its owner access to every folder on the way
// (a test may leave a folder read-only or non-searchable). Symbolic links are removed, never
// followed. Answers false when something was left.
bool RemoveTree(const std::filesystem::path& path);

} // namespace testkit

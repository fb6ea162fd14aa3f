// TempDir: mkdtemp under std::filesystem's temporary folder: $TMPDIR, /tmp when it is unset.
#include "temp_dir.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace testkit {
namespace fs = std::filesystem;

namespace {

// Gives the owner read, write and search permission on every folder at or below dir.
void OpenUp(const fs::path& dir) {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (it->symlink_status(kind).type() == fs::file_type::directory) OpenUp(it->path());
    }
}

} // namespace

TempDir::TempDir(std::string_view stem) : TempDir(fs::temp_directory_path(), stem) {}

TempDir::TempDir(const fs::path& parent, std::string_view stem) {
    std::string pattern = (parent / (std::string(stem) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw fs::filesystem_error("cannot make a temporary folder", pattern,
                                   std::error_code(errno, std::generic_category()));
    path_ = pattern;
}

TempDir::~TempDir() {
    RemoveTree(path_);
}

bool RemoveTree(const fs::path& path) {
    std::error_code ec;
    if (fs::symlink_status(path, ec).type() == fs::file_type::directory) OpenUp(path);
    fs::remove_all(path, ec);
    return !ec && !fs::exists(fs::symlink_status(path, ec));
}

} // namespace testkit

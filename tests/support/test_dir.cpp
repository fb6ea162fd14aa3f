// The helpers of test_dir.h over std::filesystem.
#include "tests/support/test_dir.h"

#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace testkit {

namespace fs = std::filesystem;

std::string TestDir::host(const std::string& rel) const {
    return rel.empty() ? str() : str() + "/" + rel;
}

bool TestDir::createFile(const std::string& rel, const std::string& data, time_t modified) {
    std::error_code ec;
    fs::create_directories(fs::path(host(rel)).parent_path(), ec);
    {
        std::ofstream out(host(rel), std::ios::binary);
        if (!(out << data)) return false;
    }
    return modified == 0 || setTime(rel, modified);
}

bool TestDir::createDir(const std::string& rel) {
    std::error_code ec;
    fs::create_directories(host(rel), ec);
    return fs::is_directory(host(rel), ec);
}

bool TestDir::removeFile(const std::string& rel) {
    std::error_code ec;
    return fs::remove(host(rel), ec);
}

bool TestDir::setTime(const std::string& rel, time_t modified) {
    struct timeval times[2] = {{modified, 0}, {modified, 0}};
    return utimes(host(rel).c_str(), times) == 0;
}

std::string TestDir::read(const std::string& rel) const {
    std::ifstream in(host(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool TestDir::exists(const std::string& rel) const {
    std::error_code ec;
    return fs::exists(fs::symlink_status(host(rel), ec));
}

std::vector<std::string> TestDir::list(const std::string& rel) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(host(rel), ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TestDrives::TestDrives(std::string_view letters) {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd)) previousDirectory_ = cwd;
    setenv("CLASSIC_WINDIR", windows_.str().c_str(), 1);
    for (char letter : letters)
        drives_[letter] = &folders_.emplace_back(std::string("drive-") + letter);
    writeDriveTable();
}

TestDrives::~TestDrives() {
    if (!previousDirectory_.empty() && chdir(previousDirectory_.c_str()) != 0) {}
}

TestDir& TestDrives::drive(char letter) {
    auto found = drives_.find(letter);
    if (found != drives_.end()) return *found->second;
    TestDir& made = folders_.emplace_back(std::string("drive-") + letter);
    drives_[letter] = &made;
    writeDriveTable();
    return made;
}

void TestDrives::writeDriveTable(const std::string& more) {
    std::string table = "[Drives]\n";
    for (const auto& [letter, folder] : drives_)
        table += std::string(1, letter) + "=" + folder->str() + "\n";
    windows_.createFile("DRIVES.INI", table + more);
}

} // namespace testkit

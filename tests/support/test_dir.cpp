// The helpers of test_dir.h over std::filesystem.
#include "tests/support/test_dir.h"

#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testkit {

namespace fs = std::filesystem;

// Turns paths relative to a temporary folder into host paths and does the file work there,
// reporting most failures as a bool or an empty result instead of throwing. TestDrives builds on
// this: it keeps a map from letters to host folders and writes it as DRIVES.INI into a fresh
// Windows folder, which CLASSIC_WINDIR names. Adding a drive updates the map first and then writes
// the table again.
std::string TestDir::host(const std::string& rel) const {
    return rel.empty() ? str() : str() + "/" + rel;
}

bool TestDir::createFile(const std::string& rel, const std::string& data, time_t modified) {
    std::error_code ec;
    // The error is not looked at here: without the parent folder, opening the file below fails and
    // gives false.
    fs::create_directories(fs::path(host(rel)).parent_path(), ec);
    {
        // The inner scope closes the stream before the time is set; a later flush would move the
        // modification time again.
        std::ofstream out(host(rel), std::ios::binary);
        if (!(out << data)) return false;
    }
    // Zero means no time was asked for, so 1970-01-01 00:00:00 itself can only be set through
    // setTime.
    return modified == 0 || setTime(rel, modified);
}

bool TestDir::createDir(const std::string& rel) {
    std::error_code ec;
    fs::create_directories(host(rel), ec);
    // Asks for the result, because create_directories also returns false when the folder was
    // already there.
    return fs::is_directory(host(rel), ec);
}

bool TestDir::removeFile(const std::string& rel) {
    std::error_code ec;
    return fs::remove(host(rel), ec);
}

bool TestDir::setTime(const std::string& rel, time_t modified) {
    // utimes takes the access time first, then the modification time.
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
    // A folder that cannot be opened gives an end iterator, so the list is empty.
    for (const auto& entry : fs::directory_iterator(host(rel), ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

std::string WorkingDirectory() {
    char cwd[PATH_MAX];
    return getcwd(cwd, sizeof cwd) ? cwd : "";
}

} // namespace

TestDrives::TestDrives(std::string_view letters)
    : root_("drives"), previousDirectory_(WorkingDirectory()) {
    setenv("CLASSIC_WINDIR", windows_.str().c_str(), 1);
    for (char letter : letters)
        drive(letter);
}

TestDrives::TestDrives(const Folders& inRoot, std::string_view stem)
    : root_(stem), previousDirectory_(WorkingDirectory()) {
    setenv("CLASSIC_WINDIR", windows_.str().c_str(), 1);
    for (const auto& [letter, folder] : inRoot) {
        root_.createDir(folder);
        folders_[letter] = root_.host(folder);
    }
    writeDriveTable();
}

TestDrives::~TestDrives() {
    // Runs before the members are destroyed, so the process has left the temporary folders by the
    // time they are removed.
    if (!previousDirectory_.empty() && chdir(previousDirectory_.c_str()) != 0) {}
}

TestDir& TestDrives::drive(char letter) {
    // own_ is searched first because its letters are in folders_ too; the other way round, a
    // second call for the same drive would throw.
    auto found = own_.find(letter);
    if (found != own_.end()) return *found->second;
    if (folders_.count(letter))
        throw std::invalid_argument(std::string(1, letter) + ": is a folder of root()");
    // A std::list never moves its elements, so the pointers in own_ and the references handed out
    // stay valid as drives are added.
    TestDir& made = ownFolders_.emplace_back(std::string("drive-") + letter);
    own_[letter] = &made;
    folders_[letter] = made.str();
    writeDriveTable();
    return made;
}

std::string TestDrives::driveTable() const {
    std::string table = "[Drives]\n";
    for (const auto& [letter, folder] : folders_)
        table += std::string(1, letter) + "=" + folder + "\n";
    return table;
}

void TestDrives::writeDriveTable(const std::string& more) {
    // The file is replaced whole, so lines passed as more are lost once drive() adds another
    // letter.
    windows_.createFile("DRIVES.INI", driveTable() + more);
}

} // namespace testkit

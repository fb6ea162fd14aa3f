// The tests' one test-folder fixture: a temporary folder (TempDir) with helpers that make,
// read and remove what lies in it by paths relative to it, and TestDrives, which makes a fresh
// Windows directory and folders mapped as drives in one call.
//
//   testkit::TestDir dir("names");
//   dir.createFile("dos/readme.txt", "hello", 946684800); // parents made; modified 2000-01-01
//   dir.createDir("empty");
//   dir.removeFile("dos/readme.txt");
//
//   testkit::TestDrives drives("DE");       // CLASSIC_WINDIR is a fresh folder with DRIVES.INI
//   drives.drive('D').createFile("a.txt");  // mapping D: and E: to fresh folders
//
//   testkit::TestDrives nested({{'D', "d"}, {'F', "d/sub"}}); // folders of one temporary folder
//   nested.root().createFile("d/sub/a.txt");                   // F:\A.TXT, and D:\SUB\A.TXT
//
// Everything a test writes, deletes or overwrites through these lies inside temporary folders.
#pragma once

#include "tests/support/temp_dir.h"

#include <ctime>
#include <filesystem>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testkit {

class TestDir : public TempDir {
public:
    explicit TestDir(std::string_view stem = "test") : TempDir(stem) {}

    // The host path of rel ("" for the folder itself).
    std::string host(const std::string& rel) const;
    // A file holding data (its folders made first); with a time (seconds since 1970), its
    // modification time. Answers false when it could not be written.
    bool createFile(const std::string& rel, const std::string& data = "", time_t modified = 0);
    bool createDir(const std::string& rel);                // with its parents
    bool removeFile(const std::string& rel);               // a file or a link, never followed
    bool setTime(const std::string& rel, time_t modified); // modification and access time
    std::string read(const std::string& rel) const;        // "" when there is none
    bool exists(const std::string& rel) const;             // a link counts, whatever it names
    std::vector<std::string> list(const std::string& rel = "") const; // names, sorted
};

// A fresh Windows directory ($CLASSIC_WINDIR while the object lives) and one fresh folder for
// each drive letter asked for, mapped in its DRIVES.INI. The process's working directory is
// given back when the object goes.
class TestDrives {
public:
    explicit TestDrives(std::string_view letters = "D");
    // Drives that are folders of one temporary folder (root(), named after stem), each given by
    // its path there: side by side, one inside another, beside folders that no drive maps.
    using Folders = std::vector<std::pair<char, std::string>>;
    TestDrives(const Folders& inRoot, std::string_view stem);
    explicit TestDrives(const Folders& inRoot) : TestDrives(inRoot, "drives") {}
    ~TestDrives();
    TestDrives(const TestDrives&) = delete;
    TestDrives& operator=(const TestDrives&) = delete;

    TestDir& windows() { return windows_; }
    const TestDir& windows() const { return windows_; }
    // The folder of the drives given by their paths (a folder of its own when there are none).
    TestDir& root() { return root_; }
    const TestDir& root() const { return root_; }
    // A letter not asked for is added (DRIVES.INI written again). A drive given by its path in
    // root() has no TestDir of its own: asking for it throws std::invalid_argument.
    TestDir& drive(char letter);
    // The [Drives] section that maps every drive made so far.
    std::string driveTable() const;
    // DRIVES.INI anew: every drive made so far, then the lines of `more` (other mappings).
    void writeDriveTable(const std::string& more = "");

private:
    TestDir windows_{"windows"};
    TestDir root_;
    std::map<char, std::string> folders_; // the host folder of each drive
    std::map<char, TestDir*> own_;        // the drives that have a folder of their own
    std::list<TestDir> ownFolders_;
    std::string previousDirectory_;
};

} // namespace testkit

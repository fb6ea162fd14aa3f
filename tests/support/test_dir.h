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
// Everything a test writes, deletes or overwrites through these lies inside temporary folders.
#pragma once

#include "tests/support/temp_dir.h"

#include <ctime>
#include <filesystem>
#include <list>
#include <map>
#include <string>
#include <string_view>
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
    ~TestDrives();
    TestDrives(const TestDrives&) = delete;
    TestDrives& operator=(const TestDrives&) = delete;

    TestDir& windows() { return windows_; }
    TestDir& drive(char letter); // a letter not asked for is added (DRIVES.INI written again)
    // DRIVES.INI anew: every drive made so far, then the lines of `more` (other mappings).
    void writeDriveTable(const std::string& more = "");

private:
    TestDir windows_{"windows"};
    std::map<char, TestDir*> drives_;
    std::list<TestDir> folders_;
    std::string previousDirectory_;
};

} // namespace testkit

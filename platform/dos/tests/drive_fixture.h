// What the DOS layer's tests share: drives mapped to folders of one temporary folder, laid out
// by their paths in it (testkit::TestDrives), the files a test makes and reads there on the
// host, and the layer started afresh from a working directory among them.
//
//   class Copies : public dostest::DriveFixture {
//   protected:
//       Copies() : DriveFixture({{'D', "d"}, {'E', "d/work"}}, "dos-copy") {}
//       void SetUp() override { StartIn("d"); }
//   };
//   TEST_F(Copies, ...) { Touch("d/work/a.txt", "abc"); ... Read("d/work/a.txt") ... }
#pragma once

#include "dos.h"
#include "tests/support/test_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <unistd.h>

namespace dostest {

class DriveFixture : public ::testing::Test {
protected:
    // The drive table is written in lower case, "drives.ini": the layer finds it without regard
    // to case.
    DriveFixture(const testkit::TestDrives::Folders& drives, std::string_view stem)
        : drives_(drives, stem) {
        WriteTable(drives_.driveTable());
    }

    // The drive table anew, as text.
    void WriteTable(const std::string& text) {
        drives_.windows().removeFile("DRIVES.INI");
        drives_.windows().createFile("drives.ini", text);
    }
    std::string TablePath() const { return drives_.windows().host("drives.ini"); }

    // The layer started afresh, with the host's working directory at rel.
    void StartIn(const std::string& rel) {
        ASSERT_EQ(chdir(Host(rel).c_str()), 0) << rel;
        DosStartup();
    }

    // Host paths by their paths in the temporary folder ("" for the folder itself).
    std::string Host(const std::string& rel) const { return drives_.root().host(rel); }
    void Touch(const std::string& rel, const std::string& content = "") {
        drives_.root().createFile(rel, content);
    }
    std::string Read(const std::string& rel) const { return drives_.root().read(rel); }

    testkit::TestDrives drives_; // gives the working directory back before its folders go
    const std::string root_ = drives_.root().str();
};

} // namespace dostest

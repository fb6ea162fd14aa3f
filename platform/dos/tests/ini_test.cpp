// The drive table's file as other systems and editors write it: DRIVES.INI with LF, CR LF or CR
// alone ending its lines, read by the layer at start.
#include "dos_ini.h"
#include "drive_fixture.h"
#include "tests/support/cases.h"

#include <filesystem>
#include <string>

namespace {

class DriveTable : public dostest::DriveFixture {
protected:
    DriveTable() : DriveFixture({{'D', "d"}, {'E', "e"}}, "dos-ini") {}
};

TEST_F(DriveTable, EveryLineEndOfAnySystemIsALineEnd) {
    struct Case {
        const char* name;
        std::string eol;
    } cases[] = {{"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}};
    testkit::EachCase(cases, &Case::name, [&](const Case& c) {
        std::string table;
        const std::string lines[] = {"; drives of this machine", "[Drives]", "D=" + Host("d"),
                                     "E = " + Host("e"),         "[Labels]", "D=work"};
        for (const std::string& line : lines)
            table += line + c.eol;
        WriteTable(table);
        StartIn("d");
        // Read as one line, the whole table is the comment: C: is the host's root then.
        EXPECT_EQ(DosGetDrive(), 4);
        EXPECT_EQ(DosDriveType(3), 0);
        EXPECT_NE(DosDriveType(5), 0);
        char host[4096];
        ASSERT_EQ(DosHostPath("E:\\", host, sizeof host), 0);
        EXPECT_EQ(std::filesystem::path(host), std::filesystem::path(Host("e")));
        DosFindData f{};
        ASSERT_EQ(DosFindFirst("D:\\*.*", DOS_ATTR_VOLUME, &f), 0);
        EXPECT_STREQ(f.Name, "WORK");
        DosFindClose(&f);
    });
    // The reader on its own: the last line needs no end, and CR before CR LF is two ends.
    std::vector<IniSection> ini = IniParse("[A]\rx=1\r\r\ny=2\r\n\rz=3");
    ASSERT_EQ(ini.size(), 1u);
    EXPECT_EQ(ini[0].entries.size(), 3u);
    const std::string* z = IniFind(ini, "a", "Z");
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(*z, "3");
}

} // namespace

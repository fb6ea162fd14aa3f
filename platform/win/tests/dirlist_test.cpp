// Directory lists and file handles over a temporary folder mapped as drive D: LB_DIR with the
// flags the programs use, DlgDirList making the listed directory current and rewriting its text,
// DlgDirSelect's forms, OpenFile's modes and codes, and a short write reported as such.
#include "layer_fixture.h"
#include "platform/dos/dos.h"
#include "tests/support/cases.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace layer_fixture;

class DirListTest : public LayerTest {
protected:
    void SetUp() override {
        root = rootDir.str();
        windir = windirDir.str();
        setenv("CLASSIC_WINDIR", windir.c_str(), 1);
        // E: is mapped to a folder that is not there.
        std::ofstream(windir + "/DRIVES.INI")
            << "[Drives]\nC=/\nD=" << root << "\nE=" << root << "/gone\n";
        mkdir((root + "/work").c_str(), 0755);
        mkdir((root + "/work/sub").c_str(), 0755);
        std::ofstream(root + "/readme.txt") << "hello";
        std::ofstream(root + "/NOTES.DOC") << "x";
        std::ofstream(root + "/work/a.txt") << "a";
        std::ofstream(root + "/work/makefile") << "all:";
        std::ofstream(root + "/.hidden") << "h"; // a dot-name is hidden
        ASSERT_EQ(DosStartup(), 0);
        LayerTest::SetUp();
        RegisterTestClass("DirListHost");
        host =
            CreateWindow("DirListHost", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, 0, 0, 0, nullptr);
        list = CreateWindow("listbox", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 0, 0, 200, 200, host,
                            static_cast<HMENU>(527), 0, nullptr);
        path = CreateWindow("static", "", WS_CHILD | WS_VISIBLE, 0, 210, 200, 20, host,
                            static_cast<HMENU>(530), 0, nullptr);
    }
    void TearDown() override { LayerTest::TearDown(); }
    std::vector<std::string> Items() {
        std::vector<std::string> items;
        int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char text[64];
            SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            items.push_back(text);
        }
        return items;
    }
    bool Has(const std::string& item) {
        for (const std::string& s : Items())
            if (s == item) return true;
        return false;
    }
    std::string Select(const std::string& item, BOOL* isDir) {
        SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                    reinterpret_cast<LPARAM>(item.c_str()));
        char out[128] = "junk";
        *isDir = DlgDirSelect(host, out, 527);
        return out;
    }
    testkit::TempDir rootDir{"dirlist-drive"}, windirDir{"dirlist-windir"};
    std::string root, windir;
    HWND host = 0, list = 0, path = 0;
};

TEST_F(DirListTest, ListsFilesDirectoriesAndDrivesAsTheFlagsSay) {
    char spec[128] = "D:\\";
    ASSERT_TRUE(DlgDirList(host, spec, 527, 530, DDL_READONLY | DDL_HIDDEN | DDL_SYSTEM));
    EXPECT_STREQ(spec, "*.*"); // the text handed in is rewritten to the pattern
    EXPECT_TRUE(Has("readme.txt"));
    EXPECT_TRUE(Has("notes.doc"));
    EXPECT_FALSE(Has("[work]")); // no directories without DDL_DIRECTORY
    char text[64];
    GetWindowText(path, text, sizeof text);
    EXPECT_STREQ(text, "d:\\");

    std::strcpy(spec, "D:\\WORK");
    ASSERT_TRUE(DlgDirList(host, spec, 527, 0, DDL_EXCLUSIVE | DDL_DIRECTORY));
    EXPECT_EQ(Items(), (std::vector<std::string>{"[..]", "[sub]"}));
    char current[128];
    ASSERT_EQ(DosGetCurDir(0, current, sizeof current), 0);
    EXPECT_STREQ(current, "D:\\WORK"); // the listed directory is current now
    EXPECT_EQ(DosGetDrive(), 4);

    std::strcpy(spec, "D:\\");
    ASSERT_TRUE(DlgDirList(host, spec, 527, 0, DDL_EXCLUSIVE | DDL_DRIVES));
    EXPECT_EQ(Items(), (std::vector<std::string>{"[-c-]", "[-d-]"}));

    // LB_DIR with a pattern: the files and directories it matches.
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    DosChDir("D:\\");
    LRESULT last = SendMessage(list, LB_DIR, DDL_DIRECTORY, reinterpret_cast<LPARAM>("*.TXT"));
    EXPECT_EQ(last, SendMessage(list, LB_GETCOUNT, 0, 0) - 1);
    EXPECT_TRUE(Has("readme.txt"));
    EXPECT_FALSE(Has("[work]"));
    EXPECT_FALSE(Has("notes.doc"));

    // A directory that is not there: nothing changes.
    std::strcpy(spec, "D:\\NOWHERE\\*.*");
    int before = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    EXPECT_FALSE(DlgDirList(host, spec, 527, 0, 0));
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), before);
}

TEST_F(DirListTest, SelectionFormsForDrivesDirectoriesAndFiles) {
    char spec[128] = "D:\\WORK";
    ASSERT_TRUE(DlgDirList(host, spec, 527, 0, DDL_DIRECTORY | DDL_DRIVES));
    struct Case {
        const char* item;
        const char* text;
        BOOL isDir;
    } cases[] = {{"[-d-]", "d:", TRUE},
                 {"[..]", "..\\", TRUE},
                 {"[sub]", "sub\\", TRUE},
                 {"a.txt", "a.txt", FALSE},
                 {"makefile", "makefile.", FALSE}}; // a file without extension keeps its dot
    testkit::EachCase(cases, [&](const Case& c) {
        BOOL isDir = -1;
        EXPECT_EQ(Select(c.item, &isDir), c.text) << c.item;
        EXPECT_EQ(isDir, c.isDir) << c.item;
    });
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    char out[16] = "junk";
    EXPECT_FALSE(DlgDirSelect(host, out, 527));
    EXPECT_STREQ(out, "");
}

// LB_DIR matches directories against the pattern as it does files; DlgDirList lists the files
// the pattern matches and then every directory, by a pass of its own over all names. DDL_DRIVES
// alone lists the drives only. The pattern comes back in upper case.
TEST_F(DirListTest, PatternsForFilesAndDirectories) {
    mkdir((root + "/work/wdir").c_str(), 0755);
    for (const char* name : {"w1.c", "wide.c", "b.txt"})
        std::ofstream(root + "/work/" + name) << "x";
    using Names = std::vector<std::string>;
    const Names files = {"a.txt", "b.txt", "makefile", "w1.c", "wide.c"};
    const Names dirs = {"[..]", "[sub]", "[wdir]"};
    const Names drives = {"[-c-]", "[-d-]"};
    auto join = [](std::initializer_list<Names> parts) {
        Names all;
        for (const Names& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        std::sort(all.begin(), all.end());
        return all;
    };
    struct Case {
        bool dlgDirList; // else LB_DIR in D:\WORK
        const char* spec;
        UINT attrs;
        Names items;
        const char* specAfter; // DlgDirList: the text written back
    } cases[] = {
        {false, "*.badtxt", DDL_DIRECTORY, {}, nullptr},
        {false, "w*.c", DDL_DIRECTORY, {"w1.c", "wide.c"}, nullptr},
        {false, "w*", DDL_DIRECTORY, {"[wdir]"}, nullptr},
        {false, "w*", DDL_DIRECTORY | DDL_EXCLUSIVE, {"[wdir]"}, nullptr},
        {false, "*.*", DDL_DIRECTORY, join({files, dirs}), nullptr},
        {false, "*.*", DDL_DIRECTORY | DDL_EXCLUSIVE, dirs, nullptr},
        {true, "D:\\WORK\\w*.c", DDL_DIRECTORY, join({{"w1.c", "wide.c"}, dirs}), "W*.C"},
        {true, "d:\\work\\*.badtxt", DDL_DIRECTORY, dirs, "*.BADTXT"},
        {true, "D:\\WORK\\W*.C", DDL_DIRECTORY | DDL_EXCLUSIVE, dirs, "W*.C"},
        {true, "D:\\WORK\\W*.C", 0, {"w1.c", "wide.c"}, "W*.C"},
        {true, "d:\\work\\w*.c", DDL_DRIVES, drives, "W*.C"},
        {true, "D:\\WORK\\W*.C", DDL_DRIVES | DDL_EXCLUSIVE, drives, "W*.C"},
        {true, "D:\\WORK\\W*.C", DDL_DRIVES | DDL_DIRECTORY,
         join({{"w1.c", "wide.c"}, dirs, drives}), "W*.C"},
        {true, "D:\\WORK", DDL_DIRECTORY, join({files, dirs}), "*.*"},
    };
    testkit::EachCase(cases, [&](const Case& c) {
        ASSERT_EQ(DosSetDrive(4), 0);
        ASSERT_EQ(DosChDir("D:\\WORK"), 0);
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        char spec[128];
        std::strcpy(spec, c.spec);
        if (c.dlgDirList) {
            EXPECT_TRUE(DlgDirList(host, spec, 527, 0, c.attrs)) << c.spec << " " << c.attrs;
            EXPECT_STREQ(spec, c.specAfter) << c.spec << " " << c.attrs;
        } else {
            SendMessage(list, LB_DIR, c.attrs, reinterpret_cast<LPARAM>(spec));
        }
        Names got = Items();
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.items) << c.spec << " " << c.attrs;
    });
}

// A path that is neither a folder nor a pattern (a file, or nothing) answers 0 and changes
// nothing, so that a program can take the text for the name of a file; so does a folder that
// cannot be made current.
TEST_F(DirListTest, NeitherAFolderNorAPatternChangesNothing) {
    for (const char* given : {"D:\\INVALID$$DIR", "D:\\README.TXT", "work\\a.txt", "nothing",
                              "C:\\NO-SUCH-FOLDER-HERE\\*.*", "D:\\NOWHERE\\*.*"}) {
        ASSERT_EQ(DosSetDrive(4), 0);
        ASSERT_EQ(DosChDir("D:\\"), 0);
        char spec[128] = "D:\\WORK";
        ASSERT_TRUE(DlgDirList(host, spec, 527, 530, DDL_DIRECTORY));
        ASSERT_EQ(DosChDir("D:\\"), 0);
        SetWindowText(path, "before");
        std::vector<std::string> before = Items();
        std::strcpy(spec, given);
        EXPECT_FALSE(DlgDirList(host, spec, 527, 530, DDL_DIRECTORY)) << given;
        EXPECT_STREQ(spec, given);
        EXPECT_EQ(Items(), before) << given;
        char current[128];
        EXPECT_EQ(DosGetDrive(), 4) << given;
        ASSERT_EQ(DosGetCurDir(0, current, sizeof current), 0);
        EXPECT_STREQ(current, "D:\\") << given;
        char text[32];
        GetWindowText(path, text, sizeof text);
        EXPECT_STREQ(text, "before") << given;
    }
}

TEST_F(DirListTest, FileHandlesAndDriveTypes) {
    OFSTRUCT of = {};
    HFILE f = OpenFile("D:\\NEW.DAT", &of, OF_CREATE);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 0);
    EXPECT_EQ(_lwrite(f, "0123456789", 10), 10u);
    EXPECT_EQ(_lclose(f), 0);
    f = OpenFile("d:\\new.dat", &of, OF_READ);
    ASSERT_NE(f, HFILE_ERROR);
    char buffer[32] = {};
    EXPECT_EQ(_lread(f, buffer, sizeof buffer), 10u);
    EXPECT_STREQ(buffer, "0123456789");
    EXPECT_EQ(_lread(f, buffer, sizeof buffer), 0u);
    _lclose(f);
    EXPECT_EQ(_lclose(f), HFILE_ERROR); // closed already

    struct Case {
        const char* path;
        UINT style;
        WORD code;
    } failures[] = {{"D:\\MISSING.TXT", OF_READ, 2},
                    {"D:\\NODIR\\X.TXT", OF_CREATE, 3},
                    {"D:\\WORK", OF_READ, 5},
                    {"Q:\\X.TXT", OF_READ, 15}};
    testkit::EachCase(failures, [&](const Case& c) {
        EXPECT_EQ(OpenFile(c.path, &of, c.style), HFILE_ERROR) << c.path;
        EXPECT_EQ(of.nErrCode, c.code) << c.path;
    });
    EXPECT_NE(OpenFile("D:\\NEW.DAT", &of, OF_EXIST), HFILE_ERROR);
    EXPECT_NE(OpenFile("D:\\NEW.DAT", &of, OF_DELETE | OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 0);
    EXPECT_EQ(OpenFile("D:\\NEW.DAT", &of, OF_DELETE | OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 2);

    EXPECT_EQ(GetDriveType(2), static_cast<UINT>(DRIVE_FIXED)); // C:
    EXPECT_EQ(GetDriveType(3), static_cast<UINT>(DRIVE_FIXED)); // D:
    EXPECT_EQ(GetDriveType(25), 0u);                            // Z: is not mapped
}

TEST_F(DirListTest, DriveListAndDriveTypeAgree) {
    SendMessage(list, LB_DIR, DDL_EXCLUSIVE | DDL_DRIVES, reinterpret_cast<LPARAM>("*.*"));
    for (int drive = 0; drive < 26; ++drive) {
        std::string item = std::string("[-") + static_cast<char>('a' + drive) + "-]";
        EXPECT_EQ(Has(item), GetDriveType(drive) != 0) << item;
    }
    EXPECT_TRUE(Has("[-d-]"));
    EXPECT_EQ(GetDriveType(4), 0u); // E: has no folder: neither lists it
}

// The results go into the caller's buffer as text and terminator only: a buffer smaller than a
// path (80 bytes, a neighbour right behind it) is not written past.
TEST_F(DirListTest, ResultsFitTheCallersBuffer) {
    struct Buffers {
        char text[80];
        char neighbour[48];
    } b;
    std::memset(&b, '#', sizeof b);
    std::strcpy(b.text, "D:\\WORK\\*.TXT");
    ASSERT_TRUE(DlgDirList(host, b.text, 527, 0, DDL_DIRECTORY));
    EXPECT_STREQ(b.text, "*.TXT");
    const size_t used = std::strlen("D:\\WORK\\*.TXT") + 1; // what the caller put there
    EXPECT_EQ(std::string(b.text + used, sizeof b.text - used),
              std::string(sizeof b.text - used, '#'));
    EXPECT_EQ(std::string(b.neighbour, sizeof b.neighbour), std::string(sizeof b.neighbour, '#'));

    SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("a.txt"));
    std::memset(&b, '#', sizeof b);
    EXPECT_FALSE(DlgDirSelect(host, b.text, 527));
    EXPECT_STREQ(b.text, "a.txt");
    EXPECT_EQ(std::string(b.neighbour, sizeof b.neighbour), std::string(sizeof b.neighbour, '#'));

    // A buffer of its own, where the address sanitizer sees every byte past its end.
    char* alone = new char[80];
    std::strcpy(alone, "D:\\WORK");
    EXPECT_TRUE(DlgDirList(host, alone, 527, 0, DDL_DIRECTORY));
    EXPECT_STREQ(alone, "*.*");
    SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("[sub]"));
    EXPECT_TRUE(DlgDirSelect(host, alone, 527));
    EXPECT_STREQ(alone, "sub\\");
    delete[] alone;
}

TEST_F(DirListTest, ShortWriteIsReported) {
    OFSTRUCT of = {};
    HFILE f = OpenFile("D:\\FULL.DAT", &of, OF_CREATE);
    ASSERT_NE(f, HFILE_ERROR);
    // A file size limit stands in for a full disk: the write stores what fits and says so.
    UINT first = 0, second = 0;
    {
        testkit::FileSizeLimit full(100);
        ASSERT_TRUE(full.held());
        std::vector<char> data(150, 'x');
        first = _lwrite(f, data.data(), 150);
        second = _lwrite(f, data.data(), 10);
    }
    EXPECT_EQ(first, 100u);
    EXPECT_NE(second, 10u);
    _lclose(f);
    struct stat st;
    ASSERT_EQ(stat((root + "/full.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 100);
}

} // namespace

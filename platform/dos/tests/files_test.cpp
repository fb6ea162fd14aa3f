// The DOS services over temporary folders mapped as drives D:, E: and F: (F: lies inside D:).
//
// Sections:
//   Drives and current directories
//   Names
//   Search
//   Attributes
//   DOS rules where Linux differs
//   Handles, sizes and free space
//   Host paths
//   Null pointers
//   Hostile entries, permissions and full disks
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utime.h>

#include "as_user.h"
#include "dos.h"
#include "dos_files.h"
#include "dos_host.h"
#include "dos_path_from_host.h"
#include "drive_fixture.h"
#include "tests/support/cases.h"

namespace fs = std::filesystem;

namespace {

class DosDrives : public dostest::DriveFixture {
protected:
    DosDrives() : DriveFixture({{'D', "d"}, {'E', "e"}, {'F', "d/sub"}}, "dos-test") {}
    void SetUp() override {
        drives_.root().createDir("outside");
        WriteTable(drives_.driveTable() + "[Labels]\nD=workdisk\n");
        StartIn("d");
    }
    void TearDown() override {
        doshost::SetXattrOps(doshost::HostXattrOps());
        umount2(Host("e/ram").c_str(), MNT_DETACH); // left mounted by a failing test
    }
    std::string CurDir(int drive = 0) {
        char buf[DOS_PATH_SIZE];
        EXPECT_EQ(DosGetCurDir(drive, buf, sizeof buf), 0);
        return buf;
    }
    // All entries of a search: name -> attribute byte.
    std::map<std::string, int> Find(const std::string& pattern, uint16_t mask, int* end = nullptr) {
        std::map<std::string, int> out;
        DosFindData f{};
        int rc = DosFindFirst(pattern.c_str(), mask, &f);
        while (rc == 0) {
            EXPECT_TRUE(out.emplace(f.Name, f.Attrib).second) << "twice: " << f.Name;
            rc = DosFindNext(&f);
        }
        if (end) *end = rc;
        return out;
    }
    DosFindData FindOne(const std::string& path, uint16_t mask = 0x37) {
        DosFindData f{};
        EXPECT_EQ(DosFindFirst(path.c_str(), mask, &f), 0) << path;
        return f;
    }
    std::string ReadDos(const std::string& path) {
        uint16_t h;
        EXPECT_EQ(DosOpen(path.c_str(), DOS_OPEN_READ, &h), 0) << path;
        char buf[256];
        uint32_t n = 0;
        EXPECT_EQ(DosRead(h, buf, sizeof buf, &n), 0);
        EXPECT_EQ(DosClose(h), 0);
        return std::string(buf, n);
    }
};

// ---------------------------------------------------------------------------------------------
// Drives and current directories
// ---------------------------------------------------------------------------------------------

TEST_F(DosDrives, StartsOnTheDriveThatHoldsTheWorkingDirectory) {
    EXPECT_EQ(DosGetDrive(), 4);
    EXPECT_EQ(CurDir(), "D:\\");
    fs::create_directories(Host("d/sub/a long folder"));
    // The longest root wins: d/sub is F:'s root as well as D:\SUB.
    ASSERT_EQ(chdir(Host("d/sub/a long folder").c_str()), 0);
    DosStartup();
    EXPECT_EQ(DosGetDrive(), 6);
    EXPECT_EQ(CurDir(), "F:\\ALONGF~1");
    // A working directory on no drive: the first drive's root, which the host follows.
    ASSERT_EQ(chdir(Host("outside").c_str()), 0);
    DosStartup();
    EXPECT_EQ(DosGetDrive(), 4);
    EXPECT_EQ(CurDir(), "D:\\");
    EXPECT_EQ(fs::current_path(), fs::path(Host("d")));
}

TEST_F(DosDrives, WithoutATableDriveCIsTheHostRoot) {
    fs::remove(TablePath());
    ASSERT_EQ(chdir(Host("d/sub").c_str()), 0);
    DosStartup();
    EXPECT_EQ(DosGetDrive(), 3);
    EXPECT_EQ(DosDriveType(3), 3);
    EXPECT_EQ(DosDriveType(4), 0);
    char buf[DOS_PATH_SIZE];
    ASSERT_EQ(DosGetCurDir(0, buf, sizeof buf), 0);
    EXPECT_EQ(buf[0], 'C');
    EXPECT_TRUE(std::string(buf).ends_with("\\D\\SUB")) << buf;
    char host[4096];
    ASSERT_EQ(DosHostPath(buf, host, sizeof host), 0);
    EXPECT_EQ(std::string(host), Host("d/sub"));
}

TEST_F(DosDrives, EachDriveKeepsItsOwnCurrentDirectory) {
    fs::create_directories(Host("e/work/deep"));
    fs::create_directories(Host("d/dos"));
    EXPECT_EQ(DosChDir("e:\\work\\deep"), 0);
    EXPECT_EQ(DosGetDrive(), 4); // changing E:'s directory leaves the current drive alone
    EXPECT_EQ(CurDir(5), "E:\\WORK\\DEEP");
    EXPECT_EQ(CurDir(), "D:\\");
    EXPECT_EQ(DosChDir("DOS"), 0);
    EXPECT_EQ(CurDir(), "D:\\DOS");
    EXPECT_EQ(fs::current_path(), fs::path(Host("d/dos")));
    EXPECT_EQ(DosSetDrive(5), 0);
    EXPECT_EQ(CurDir(), "E:\\WORK\\DEEP");
    EXPECT_EQ(fs::current_path(), fs::path(Host("e/work/deep"))); // the host follows
    EXPECT_EQ(DosChDir("D:.."), 0); // relative to D:'s own current directory
    EXPECT_EQ(CurDir(4), "D:\\");
    EXPECT_EQ(DosChDir("\\"), 0);
    EXPECT_EQ(CurDir(), "E:\\");
    EXPECT_EQ(DosSetDrive(4), 0);
    EXPECT_EQ(DosGetDrive(), 4);
    // A current directory removed outside the layer gives way to the nearest one above it.
    fs::create_directories(Host("e/work/deep/er"));
    ASSERT_EQ(DosChDir("E:\\WORK\\DEEP\\ER"), 0);
    fs::remove_all(Host("e/work/deep"));
    EXPECT_EQ(DosSetDrive(5), 0);
    EXPECT_EQ(CurDir(), "E:\\WORK");
    EXPECT_EQ(fs::current_path(), fs::path(Host("e/work")));
}

TEST_F(DosDrives, DriveAndDirectoryErrors) {
    Touch("d/file.txt");
    EXPECT_EQ(DosSetDrive(17), DOS_ERR_INVALID_DRIVE);
    EXPECT_EQ(DosExtendedError(), DOS_ERR_INVALID_DRIVE);
    EXPECT_EQ(DosGetDrive(), 4);
    EXPECT_EQ(DosChDir("missing"), DOS_ERR_PATH_NOT_FOUND);
    EXPECT_EQ(DosChDir("file.txt"), DOS_ERR_PATH_NOT_FOUND);
    EXPECT_EQ(DosChDir("Q:\\"), DOS_ERR_INVALID_DRIVE);
    EXPECT_EQ(DosExtendedError(), DOS_ERR_INVALID_DRIVE);
    char small[3];
    EXPECT_EQ(DosGetCurDir(0, small, sizeof small), DOS_ERR_INVALID_DATA);
    EXPECT_EQ(DosDriveType(0), 0);
    EXPECT_EQ(DosDriveType(27), 0);
    EXPECT_EQ(DosDriveType(4), 3);
    fs::remove_all(Host("e"));
    EXPECT_EQ(DosDriveType(5), 1);
    EXPECT_EQ(DosChDir("E:\\"), DOS_ERR_NOT_READY);
    EXPECT_EQ(DosMkDir("E:\\X"), DOS_ERR_NOT_READY);
}

TEST_F(DosDrives, FullPaths) {
    fs::create_directories(Host("d/a/b"));
    fs::create_directories(Host("e/x"));
    ASSERT_EQ(DosChDir("\\a\\b"), 0);
    ASSERT_EQ(DosChDir("E:\\x"), 0);
    std::string long126 = "D:\\" + std::string(60, 'A') + "\\" + std::string(62, 'B');
    ASSERT_EQ(long126.size(), 126u);
    struct Case {
        std::string text;
        int code;
        std::string full;
    } cases[] = {
        {"", 0, "D:\\A\\B"},
        {"x.txt", 0, "D:\\A\\B\\X.TXT"},
        {"noext.", 0, "D:\\A\\B\\NOEXT"},
        {"..", 0, "D:\\A"},
        {"..\\..", 0, "D:\\"},
        {"..\\..\\..", DOS_ERR_PATH_NOT_FOUND, ""}, // climbing above the root
        {"\\..", DOS_ERR_PATH_NOT_FOUND, ""},
        {".\\c\\..\\d", 0, "D:\\A\\B\\D"},
        {"\\y", 0, "D:\\Y"},
        {"/y/z/", 0, "D:\\Y\\Z"},                     // "/" taken as "\", no trailing backslash
        {"d:\\\\a\\\\b", DOS_ERR_PATH_NOT_FOUND, ""}, // an empty component is no name
        {"\\a\\\\b", DOS_ERR_PATH_NOT_FOUND, ""},
        {"a//b", DOS_ERR_PATH_NOT_FOUND, ""},
        {"d:\\a\\ \\b", DOS_ERR_PATH_NOT_FOUND, ""}, // nor is a blank one
        {"d:\\a\\  ", DOS_ERR_PATH_NOT_FOUND, ""},
        {"d:\\a:b\\x", DOS_ERR_PATH_NOT_FOUND, ""}, // a colon only after the drive letter
        {"e:z:", DOS_ERR_PATH_NOT_FOUND, ""},
        {"ab:", DOS_ERR_PATH_NOT_FOUND, ""},
        {"d:\\a b\\x", 0, "D:\\A B\\X"}, // a blank inside a name is the file system's matter
        {"e:", 0, "E:\\X"},              // another drive's own current directory
        {"e:z", 0, "E:\\X\\Z"},
        {"E:/p/q", 0, "E:\\P\\Q"},
        {"e:\\", 0, "E:\\"},
        {"q:\\x", DOS_ERR_INVALID_DRIVE, ""},
        {"1:\\x", DOS_ERR_INVALID_DRIVE, ""},
        {"...", DOS_ERR_PATH_NOT_FOUND, ""},
        {long126, 0, long126},
        {long126 + "C", 0, long126 + "C"}, // 127 characters fit
        {long126 + "CD", DOS_ERR_PATH_NOT_FOUND, ""},
        {std::string(200, 'x'), DOS_ERR_PATH_NOT_FOUND, ""},
        {std::string(60, 'x') + "\\" + std::string(64, 'y'), DOS_ERR_PATH_NOT_FOUND, ""},
    };
    testkit::EachCase(cases, &Case::text, [&](const Case& c) {
        char out[DOS_PATH_SIZE] = "";
        EXPECT_EQ(DosFullPath(c.text.c_str(), out, sizeof out), c.code) << c.text;
        if (c.code == 0) {
            EXPECT_EQ(std::string(out), c.full) << c.text;
        } else {
            EXPECT_EQ(DosExtendedError(), c.code) << c.text;
        }
    });
    char tiny[4];
    EXPECT_EQ(DosFullPath("x", tiny, sizeof tiny), DOS_ERR_INVALID_DATA);
}

TEST_F(DosDrives, CurrentDirectoriesNeverPass127Characters) {
    std::string dos = "D:";
    std::string host = Host("d");
    int depth = 0;
    for (;; ++depth) {
        std::string name = "DIR" + std::to_string(depth % 10) + "XXXX";
        host += "/" + name;
        fs::create_directory(host);
        std::string next = dos + "\\" + name;
        int rc = DosChDir(next.c_str());
        if (next.size() > 127) {
            EXPECT_EQ(rc, DOS_ERR_PATH_NOT_FOUND);
            char full[DOS_PATH_SIZE];
            EXPECT_EQ(DosFullPath(name.c_str(), full, sizeof full), DOS_ERR_PATH_NOT_FOUND);
            EXPECT_EQ(DosMkDir(name.c_str()), DOS_ERR_PATH_NOT_FOUND);
            break;
        }
        ASSERT_EQ(rc, 0) << next;
        dos = next;
    }
    EXPECT_EQ(CurDir(), dos);
    EXPECT_LE(dos.size(), 127u);
    // A working directory too deep for DOS starts at the drive's root.
    ASSERT_EQ(chdir(host.c_str()), 0);
    DosStartup();
    EXPECT_EQ(CurDir(), "D:\\");
}

// ---------------------------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------------------------

TEST_F(DosDrives, HostNamesAndTheirShortNames) {
    struct Case {
        const char* host;
        const char* shortName;
    } cases[] = {
        {"README.TXT", "README.TXT"},
        {"readme.txt", "README~1.TXT"}, // byte order
        {"verylongname.txt", "VERYLO~1.TXT"},
        {"verylongname2.txt", "VERYLO~2.TXT"},
        {".bashrc", "BASHRC~1"},
        {"a.b.c.txt", "ABC~1.TXT"},
        {"my file.doc", "MYFILE~1.DOC"},
        {"caf\xc3\xa9.txt", "CAF_~1.TXT"},
        {"\xff.dat", "_~1.DAT"},
        {"x+y.txt", "X_Y~1.TXT"},
        {"COMMAND.COM", "COMMAND.COM"},
        {"NoExt", "NOEXT"},
    };
    for (const Case& c : cases)
        Touch(std::string("d/") + c.host, c.host);
    std::map<std::string, int> all = Find("*.*", 0x37);
    ASSERT_EQ(all.size(), std::size(cases) + 1); // and SUB
    testkit::EachCase(cases, &Case::host, [&](const Case& c) {
        EXPECT_TRUE(all.count(c.shortName)) << c.host << " as " << c.shortName;
        // Every short name reaches its own host file, upper or lower case.
        EXPECT_EQ(ReadDos(c.shortName), c.host) << c.shortName;
        std::string lower = c.shortName;
        for (char& ch : lower)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(ReadDos("D:\\" + lower), c.host) << lower;
    });
    EXPECT_EQ(all["BASHRC~1"] & DOS_ATTR_HIDDEN, DOS_ATTR_HIDDEN); // a dot-name is hidden
    // A file added later renames nothing that was shown.
    Touch("d/verylongname0.txt", "new");
    std::map<std::string, int> again = Find("*.*", 0x37);
    EXPECT_TRUE(again.count("VERYLO~3.TXT"));
    EXPECT_EQ(ReadDos("VERYLO~1.TXT"), "verylongname.txt");
    EXPECT_EQ(ReadDos("VERYLO~3.TXT"), "new");
}

TEST_F(DosDrives, EntriesMadeThroughTheLayerAreLowerCase) {
    uint16_t h;
    ASSERT_EQ(DosCreate("NEW.TXT", 0, &h), 0);
    uint32_t n;
    ASSERT_EQ(DosWrite(h, "abc", 3, &n), 0);
    EXPECT_EQ(n, 3u);
    ASSERT_EQ(DosClose(h), 0);
    EXPECT_EQ(Read("d/new.txt"), "abc");
    ASSERT_EQ(DosMkDir("D:\\MyDir"), 0);
    EXPECT_TRUE(fs::is_directory(Host("d/mydir")));
    ASSERT_EQ(DosRename("new.txt", "mydir\\Moved.Txt"), 0);
    EXPECT_EQ(Read("d/mydir/moved.txt"), "abc");
    DosFindData f = FindOne("mydir\\moved.txt");
    EXPECT_STREQ(f.Name, "MOVED.TXT");
    EXPECT_EQ(f.Size, 3u);
    // A name kept for a case twin that is gone is free for a new entry of that name.
    Touch("d/Twin.txt", "old");
    EXPECT_EQ(FindOne("TWIN.TXT").Size, 3u);
    fs::remove(Host("d/Twin.txt"));
    ASSERT_EQ(DosCreate("TWIN.TXT", 0, &h), 0);
    DosClose(h);
    EXPECT_STREQ(FindOne("TWIN.TXT").Name, "TWIN.TXT");
    EXPECT_TRUE(fs::exists(Host("d/twin.txt")));
}

TEST_F(DosDrives, OwnChangesAndOutsideChangesBothShow) {
    // Many entries made through the layer, each looked up first as a copy does.
    for (int i = 0; i < 300; ++i) {
        std::string name = "F" + std::to_string(i) + ".TXT";
        DosFindData f{};
        ASSERT_EQ(DosFindFirst(name.c_str(), 0x37, &f), DOS_ERR_FILE_NOT_FOUND) << name;
        uint16_t h;
        ASSERT_EQ(DosCreate(name.c_str(), 0, &h), 0) << name;
        DosClose(h);
    }
    ASSERT_EQ(DosDelete("F7.TXT"), 0);
    ASSERT_EQ(DosRename("F8.TXT", "G8.TXT"), 0);
    // Made outside the layer just after its own change, in the same clock tick or not.
    Touch("d/outside.txt", "o");
    Touch("d/UPPER.TXT", "u");
    EXPECT_EQ(ReadDos("OUTSIDE.TXT"), "o");
    EXPECT_EQ(ReadDos("upper.txt"), "u");
    Touch("d/Another Long Name.txt");
    std::map<std::string, int> all = Find("*.*", 0x37);
    EXPECT_EQ(all.size(), 300u - 1 + 3 + 1); // one deleted, three from outside, SUB
    EXPECT_TRUE(all.count("ANOTHE~1.TXT"));
    EXPECT_TRUE(all.count("G8.TXT"));
    EXPECT_FALSE(all.count("F7.TXT"));
    EXPECT_FALSE(all.count("F8.TXT"));
    // Gone outside the layer.
    fs::remove(Host("d/f9.txt"));
    EXPECT_EQ(Find("*.*", 0x37).count("F9.TXT"), 0u);
}

TEST_F(DosDrives, FoldersChangedOutsideTheLayerAreFoundAnew) {
    // More folders looked into than the layer keeps open at once.
    const int kFolders = 80;
    auto sub = [](int i) { return "d/a/b" + std::to_string(i); };
    for (int i = 0; i < kFolders; ++i) {
        fs::create_directories(Host(sub(i)));
        Touch(sub(i) + "/f.txt", "old" + std::to_string(i));
    }
    for (int i = 0; i < kFolders; ++i)
        ASSERT_EQ(ReadDos("A\\B" + std::to_string(i) + "\\F.TXT"), "old" + std::to_string(i));
    uint16_t attrib, h;
    // A folder on the way renamed by another program.
    fs::rename(Host("d/a"), Host("d/z"));
    EXPECT_EQ(DosGetAttr("A\\B1\\F.TXT", &attrib), DOS_ERR_PATH_NOT_FOUND);
    EXPECT_EQ(DosOpen("A\\B70\\F.TXT", DOS_OPEN_READ, &h), DOS_ERR_PATH_NOT_FOUND);
    EXPECT_EQ(ReadDos("Z\\B1\\F.TXT"), "old1");
    EXPECT_EQ(ReadDos("Z\\B70\\F.TXT"), "old70");
    // One removed, one made again with other contents, one replaced by a link to another.
    fs::remove_all(Host("d/z/b2"));
    EXPECT_EQ(DosOpen("Z\\B2\\F.TXT", DOS_OPEN_READ, &h), DOS_ERR_PATH_NOT_FOUND);
    fs::remove_all(Host("d/z/b3"));
    fs::create_directories(Host("d/z/b3"));
    Touch("d/z/b3/f.txt", "new");
    EXPECT_EQ(ReadDos("Z\\B3\\F.TXT"), "new");
    fs::remove_all(Host("d/z/b4"));
    fs::create_directory_symlink(Host("d/z/b5"), Host("d/z/b4"));
    EXPECT_EQ(ReadDos("Z\\B4\\F.TXT"), "old5");
    // Files renamed and removed in folders the layer has looked into.
    fs::rename(Host("d/z/b6/f.txt"), Host("d/z/b6/g.txt"));
    EXPECT_EQ(DosGetAttr("Z\\B6\\F.TXT", &attrib), DOS_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(ReadDos("Z\\B6\\G.TXT"), "old6");
    fs::remove(Host("d/z/b79/f.txt"));
    EXPECT_EQ(DosDelete("Z\\B79\\F.TXT"), DOS_ERR_FILE_NOT_FOUND);
    // What the layer makes and removes lands in the folders as they are now.
    ASSERT_EQ(DosCreate("Z\\B7\\NEW.TXT", 0, &h), 0);
    DosClose(h);
    EXPECT_TRUE(fs::exists(Host("d/z/b7/new.txt")));
    EXPECT_EQ(DosDelete("Z\\B4\\F.TXT"), 0); // through the link: the file in b5
    EXPECT_FALSE(fs::exists(Host("d/z/b5/f.txt")));
    EXPECT_EQ(DosRename("Z\\B8\\F.TXT", "Z\\B8\\H.TXT"), 0);
    EXPECT_EQ(Read("d/z/b8/h.txt"), "old8");
    // The drive's own folder moved away and another put in its place.
    fs::rename(Host("d"), Host("d-old"));
    fs::create_directories(Host("d/z/b1"));
    Touch("d/z/b1/f.txt", "other");
    EXPECT_EQ(ReadDos("D:\\Z\\B1\\F.TXT"), "other");
    EXPECT_EQ(DosOpen("D:\\Z\\B9\\F.TXT", DOS_OPEN_READ, &h), DOS_ERR_PATH_NOT_FOUND);
    fs::remove_all(Host("d"));
    fs::rename(Host("d-old"), Host("d"));
}

// ---------------------------------------------------------------------------------------------
// Search
// ---------------------------------------------------------------------------------------------

TEST_F(DosDrives, SearchMaskRules) {
    Touch("d/sub/plain.txt");
    Touch("d/sub/hidden.txt");
    Touch("d/sub/system.sys");
    Touch("d/sub/readonly.txt");
    Touch("d/sub/archived.txt");
    fs::create_directories(Host("d/sub/dir"));
    fs::create_directories(Host("d/sub/hiddir"));
    ASSERT_EQ(DosSetAttr("sub\\hidden.txt", DOS_ATTR_HIDDEN), 0);
    ASSERT_EQ(DosSetAttr("sub\\system.sys", DOS_ATTR_SYSTEM), 0);
    ASSERT_EQ(DosSetAttr("sub\\readonly.txt", DOS_ATTR_READONLY), 0);
    ASSERT_EQ(DosSetAttr("sub\\plain.txt", 0), 0);
    ASSERT_EQ(DosSetAttr("sub\\hiddir", DOS_ATTR_HIDDEN | DOS_ATTR_DIRECTORY), 0);

    using Names = std::set<std::string>;
    auto names = [&](uint16_t mask) {
        Names out;
        for (auto& [n, a] : Find("D:\\SUB\\*.*", mask))
            out.insert(n);
        return out;
    };
    Names plain = {"PLAIN.TXT", "READONLY.TXT", "ARCHIVED.TXT"};
    auto with = [&](Names extra) {
        Names out = plain;
        out.insert(extra.begin(), extra.end());
        return out;
    };
    EXPECT_EQ(names(0x00), plain);
    EXPECT_EQ(names(0x01), plain); // read-only and archive bits select nothing
    EXPECT_EQ(names(0x20), plain);
    EXPECT_EQ(names(0x02), with({"HIDDEN.TXT"}));
    EXPECT_EQ(names(0x04), with({"SYSTEM.SYS"}));
    EXPECT_EQ(names(0x10), with({".", "..", "DIR"})); // files come with directories
    EXPECT_EQ(names(0x12), with({".", "..", "DIR", "HIDDIR", "HIDDEN.TXT"}));
    EXPECT_EQ(names(0x37), with({".", "..", "DIR", "HIDDIR", "HIDDEN.TXT", "SYSTEM.SYS"}));
    EXPECT_EQ(names(0x08), Names{}); // the label lives in the root only

    std::map<std::string, int> a = Find("D:\\SUB\\*.*", 0x37);
    EXPECT_EQ(a["PLAIN.TXT"], 0);
    EXPECT_EQ(a["ARCHIVED.TXT"], DOS_ATTR_ARCHIVE); // nothing stored reads as archive
    EXPECT_EQ(a["READONLY.TXT"], DOS_ATTR_READONLY);
    EXPECT_EQ(a["DIR"], DOS_ATTR_DIRECTORY);
    EXPECT_EQ(a["HIDDIR"], DOS_ATTR_DIRECTORY | DOS_ATTR_HIDDEN);
    EXPECT_EQ(a["."], DOS_ATTR_DIRECTORY);

    // "." and ".." only below a root, and first.
    EXPECT_EQ(Find("D:\\*.*", 0x10).count("."), 0u);
    DosFindData f{};
    ASSERT_EQ(DosFindFirst("sub\\*.*", 0x10, &f), 0);
    EXPECT_STREQ(f.Name, ".");
    ASSERT_EQ(DosFindNext(&f), 0);
    EXPECT_STREQ(f.Name, "..");
    DosFindClose(&f);
    // They match a pattern as names without extension do: "*.TXT" takes neither.
    struct Dots {
        const char* pattern;
        bool listed;
    } dots[] = {{"sub\\*.*", true}, {"sub\\*", true},        {"sub\\*.", true},
                {"sub\\*.?", true}, {"sub\\*.txt", false},   {"sub\\*.badtxt", false},
                {"sub\\p*", false}, {"sub\\????????.", true}};
    for (const Dots& d : dots)
        EXPECT_EQ(Find(std::string("D:\\") + d.pattern, 0x10).count(".."), d.listed ? 1u : 0u)
            << d.pattern;
}

TEST_F(DosDrives, SearchPatternsAndTheirCodes) {
    Touch("d/a.txt");
    Touch("d/ab.txt");
    Touch("d/abc.doc");
    Touch("d/noext");
    using Names = std::set<std::string>;
    auto names = [&](const std::string& p) {
        Names out;
        for (auto& [n, a] : Find(p, 0x37))
            out.insert(n);
        return out;
    };
    EXPECT_EQ(names("*.txt"), (Names{"A.TXT", "AB.TXT"}));
    EXPECT_EQ(names("A?.*"), (Names{"A.TXT", "AB.TXT"}));
    EXPECT_EQ(names("*"), (Names{"NOEXT", "SUB"}));
    EXPECT_EQ(names("*."), (Names{"NOEXT", "SUB"}));
    EXPECT_EQ(names("abc.doc"), (Names{"ABC.DOC"}));
    EXPECT_EQ(names("D:\\SUB\\..\\*.DOC"), (Names{"ABC.DOC"}));
    int end = 0;
    Find("*.xyz", 0x37, &end);
    EXPECT_EQ(end, DOS_ERR_NO_MORE_FILES); // nothing matches
    Find("*.*", 0x37, &end);
    EXPECT_EQ(end, DOS_ERR_NO_MORE_FILES); // the end of a search
    DosFindData f{};
    EXPECT_EQ(DosFindFirst("missing.txt", 0x37, &f), DOS_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(DosFindFirst("nodir\\*.*", 0x37, &f), DOS_ERR_PATH_NOT_FOUND);
    EXPECT_EQ(DosFindFirst("a.txt\\*.*", 0x37, &f), DOS_ERR_PATH_NOT_FOUND);
    EXPECT_EQ(DosExtendedError(), DOS_ERR_PATH_NOT_FOUND);
    // A record whose search is over answers 18 again, and so does a made-up one.
    EXPECT_EQ(DosFindNext(&f), DOS_ERR_NO_MORE_FILES);
    f.Search = 0x12345678;
    EXPECT_EQ(DosFindNext(&f), DOS_ERR_NO_MORE_FILES);
    // Searches that end, or that look up one name, hold no slot; others are recycled.
    EXPECT_EQ(dosfiles::OpenSearches(), 0);
    for (int i = 0; i < 300; ++i) {
        DosFindData g{};
        ASSERT_EQ(DosFindFirst("*.*", 0x37, &g), 0);
    }
    EXPECT_LE(dosfiles::OpenSearches(), 128);
}

TEST_F(DosDrives, VolumeLabelOnlyForTheVolumeMask) {
    Touch("d/file.txt");
    DosFindData f{};
    ASSERT_EQ(DosFindFirst("D:\\*.*", DOS_ATTR_VOLUME, &f), 0);
    EXPECT_STREQ(f.Name, "WORKDISK");
    EXPECT_EQ(f.Attrib, DOS_ATTR_VOLUME);
    EXPECT_EQ(f.Size, 0u);
    EXPECT_EQ(DosFindNext(&f), DOS_ERR_NO_MORE_FILES);
    EXPECT_EQ(DosFindFirst("E:\\*.*", DOS_ATTR_VOLUME, &f), DOS_ERR_NO_MORE_FILES);
    EXPECT_EQ(Find("D:\\*.*", 0x3F).count("WORKDISK"), 0u);
    WriteTable("[Drives]\nD=" + root_ + "/d\n[Labels]\nD=Eleven Char\n");
    DosStartup();
    ASSERT_EQ(DosFindFirst("D:\\*.*", DOS_ATTR_VOLUME, &f), 0);
    EXPECT_STREQ(f.Name, "ELEVEN C.HAR");
}

TEST_F(DosDrives, SearchRecordTellsLinksAndDates) {
    Touch("outside/target.txt", "12345");
    fs::create_directories(Host("outside/folder"));
    fs::create_symlink(Host("outside/target.txt"), Host("d/link.txt"));
    fs::create_symlink(Host("outside/folder"), Host("d/linkdir"));
    fs::create_symlink(Host("outside/nothing"), Host("d/broken"));
    Touch("d/dated.txt");
    struct tm tm {};
    tm.tm_year = 1999 - 1900;
    tm.tm_mon = 11;
    tm.tm_mday = 31;
    tm.tm_hour = 23;
    tm.tm_min = 58;
    tm.tm_sec = 30;
    tm.tm_isdst = -1;
    struct utimbuf times = {mktime(&tm), mktime(&tm)};
    ASSERT_EQ(utime(Host("d/dated.txt").c_str(), &times), 0);

    DosFindData f = FindOne("link.txt");
    EXPECT_EQ(f.Size, 5u); // shown as what it points to
    EXPECT_EQ(f.IsLink, 1);
    f = FindOne("linkdir");
    EXPECT_EQ(f.Attrib & DOS_ATTR_DIRECTORY, DOS_ATTR_DIRECTORY);
    EXPECT_EQ(f.IsLink, 1);
    f = FindOne("broken");
    EXPECT_EQ(f.Attrib & DOS_ATTR_DIRECTORY, 0); // a broken link reads as a file
    EXPECT_EQ(f.IsLink, 1);
    f = FindOne("sub");
    EXPECT_EQ(f.IsLink, 0);
    f = FindOne("dated.txt");
    EXPECT_EQ(f.Date, ((1999 - 1980) << 9) | (12 << 5) | 31);
    EXPECT_EQ(f.Time, (23 << 11) | (58 << 5) | 15);
}

// ---------------------------------------------------------------------------------------------
// Attributes
// ---------------------------------------------------------------------------------------------

TEST_F(DosDrives, AttributesRoundTripThroughTheExtendedAttribute) {
    Touch("d/file.txt");
    fs::create_directories(Host("d/folder"));
    uint16_t a = 0;
    ASSERT_EQ(DosGetAttr("file.txt", &a), 0);
    EXPECT_EQ(a, DOS_ATTR_ARCHIVE);
    ASSERT_EQ(DosGetAttr("folder", &a), 0);
    EXPECT_EQ(a, DOS_ATTR_DIRECTORY); // directories do not read as archive
    for (uint16_t want : {0x00, 0x01, 0x02, 0x04, 0x20, 0x27, 0x23, 0x06, 0x00}) {
        ASSERT_EQ(DosSetAttr("file.txt", want), 0) << want;
        ASSERT_EQ(DosGetAttr("file.txt", &a), 0);
        EXPECT_EQ(a, want);
        struct stat st;
        ASSERT_EQ(stat(Host("d/file.txt").c_str(), &st), 0);
        EXPECT_EQ((st.st_mode & S_IWUSR) == 0, (want & DOS_ATTR_READONLY) != 0) << want;
    }
    ASSERT_EQ(DosSetAttr("file.txt", 0x26), 0);
    char value[32] = {};
    ssize_t n = getxattr(Host("d/file.txt").c_str(), "user.DOSATTRIB", value, sizeof value);
    EXPECT_EQ(std::string(value, size_t(n > 0 ? n : 0)), "0x26"); // no terminator
    // The directory bit goes back as read; on a file, or with the volume bit, it is refused.
    ASSERT_EQ(DosSetAttr("folder", DOS_ATTR_DIRECTORY | DOS_ATTR_SYSTEM), 0);
    ASSERT_EQ(DosGetAttr("folder", &a), 0);
    EXPECT_EQ(a, DOS_ATTR_DIRECTORY | DOS_ATTR_SYSTEM);
    EXPECT_EQ(DosSetAttr("file.txt", DOS_ATTR_DIRECTORY), DOS_ERR_ACCESS_DENIED);
    EXPECT_EQ(DosSetAttr("file.txt", DOS_ATTR_VOLUME), DOS_ERR_ACCESS_DENIED);
    EXPECT_EQ(DosSetAttr("missing", 0), DOS_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(DosGetAttr("nodir\\x", &a), DOS_ERR_PATH_NOT_FOUND);
    // What Samba stores reads the same: a binary value of version 4.
    const unsigned char samba[] = {0, 4, 0, 4, 0, 0, 0, 1, 0, 0, 0, 0x06, 0, 0, 0};
    Touch("d/samba.txt");
    ASSERT_EQ(setxattr(Host("d/samba.txt").c_str(), "user.DOSATTRIB", samba, sizeof samba, 0), 0);
    ASSERT_EQ(DosGetAttr("samba.txt", &a), 0);
    EXPECT_EQ(a, DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM);
    // A dot-name is hidden whatever is stored.
    Touch("d/.profile");
    ASSERT_EQ(DosGetAttr("PROFIL~1", &a), 0);
    EXPECT_EQ(a, DOS_ATTR_HIDDEN | DOS_ATTR_ARCHIVE);
}

// The failure path through the seam: the file system refuses extended attributes.
ssize_t NoGet(const char*, const char*, void*, size_t) {
    errno = ENOTSUP;
    return -1;
}
int NoSet(const char*, const char*, const void*, size_t, int) {
    errno = ENOTSUP;
    return -1;
}

TEST_F(DosDrives, WithoutExtendedAttributesASetFailsWholly) {
    Touch("d/file.txt");
    ASSERT_EQ(DosSetAttr("file.txt", DOS_ATTR_READONLY | DOS_ATTR_ARCHIVE), 0);
    doshost::SetXattrOps({NoGet, NoSet});
    uint16_t a;
    ASSERT_EQ(DosGetAttr("file.txt", &a), 0);
    EXPECT_EQ(a, DOS_ATTR_READONLY | DOS_ATTR_ARCHIVE);
    // Clearing read-only and setting hidden: the hidden bit cannot be stored, so the file
    // must stay read-only too.
    EXPECT_EQ(DosSetAttr("file.txt", DOS_ATTR_HIDDEN | DOS_ATTR_ARCHIVE), DOS_ERR_GENERAL_FAILURE);
    EXPECT_EQ(DosExtendedError(), DOS_ERR_GENERAL_FAILURE);
    struct stat st;
    ASSERT_EQ(stat(Host("d/file.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IWUSR, 0u);
    // Only the permission changes: nothing needs storing, so that works.
    EXPECT_EQ(DosSetAttr("file.txt", DOS_ATTR_ARCHIVE), 0);
    ASSERT_EQ(stat(Host("d/file.txt").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
    EXPECT_EQ(DosSetAttr("file.txt", DOS_ATTR_SYSTEM | DOS_ATTR_READONLY), DOS_ERR_GENERAL_FAILURE);
    ASSERT_EQ(stat(Host("d/file.txt").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
}

TEST_F(DosDrives, OnAFileSystemWithoutUserAttributes) {
    // ramfs keeps no user.* attributes; mounting it needs the right to mount.
    fs::create_directories(Host("e/ram"));
    if (mount("none", Host("e/ram").c_str(), "ramfs", 0, nullptr) != 0)
        GTEST_SKIP() << "cannot mount ramfs here: " << std::strerror(errno);
    Touch("e/ram/file.txt", "x");
    if (setxattr(Host("e/ram/file.txt").c_str(), "user.probe", "1", 1, 0) == 0) {
        umount(Host("e/ram").c_str());
        GTEST_SKIP() << "ramfs keeps user attributes on this kernel";
    }
    uint16_t a = 0;
    EXPECT_EQ(DosGetAttr("E:\\RAM\\FILE.TXT", &a), 0);
    EXPECT_EQ(a, DOS_ATTR_ARCHIVE);
    EXPECT_EQ(DosSetAttr("E:\\RAM\\FILE.TXT", DOS_ATTR_HIDDEN), DOS_ERR_GENERAL_FAILURE);
    EXPECT_EQ(DosGetAttr("E:\\RAM\\FILE.TXT", &a), 0);
    EXPECT_EQ(a, DOS_ATTR_ARCHIVE);
    EXPECT_EQ(DosSetAttr("E:\\RAM\\FILE.TXT", DOS_ATTR_READONLY | DOS_ATTR_ARCHIVE), 0);
    EXPECT_EQ(DosGetAttr("E:\\RAM\\FILE.TXT", &a), 0);
    EXPECT_EQ(a, DOS_ATTR_READONLY | DOS_ATTR_ARCHIVE);
    umount(Host("e/ram").c_str());
}

// ---------------------------------------------------------------------------------------------
// DOS rules where Linux differs
// ---------------------------------------------------------------------------------------------

TEST_F(DosDrives, RemoveDirectoryRules) {
    fs::create_directories(Host("d/full/inner"));
    fs::create_directories(Host("d/empty"));
    fs::create_directories(Host("e/cur"));
    Touch("d/file.txt");
    ASSERT_EQ(DosChDir("E:\\CUR"), 0);
    ASSERT_EQ(DosChDir("D:\\SUB"), 0);
    EXPECT_EQ(DosRmDir("D:\\SUB"), DOS_ERR_CURRENT_DIR);    // current drive's directory
    EXPECT_EQ(DosRmDir("E:\\CUR"), DOS_ERR_CURRENT_DIR);    // another drive's
    EXPECT_EQ(DosRmDir("F:\\"), DOS_ERR_ACCESS_DENIED);     // a root
    EXPECT_EQ(DosRmDir("D:\\FULL"), DOS_ERR_ACCESS_DENIED); // not empty
    EXPECT_EQ(DosExtendedError(), DOS_ERR_ACCESS_DENIED);
    EXPECT_EQ(DosRmDir("D:\\FILE.TXT"), DOS_ERR_PATH_NOT_FOUND);
    EXPECT_EQ(DosRmDir("D:\\NONE"), DOS_ERR_PATH_NOT_FOUND);
    EXPECT_EQ(DosRmDir("D:\\EMPTY"), 0);
    EXPECT_FALSE(fs::exists(Host("d/empty")));
    ASSERT_EQ(DosChDir("D:\\"), 0);
    EXPECT_EQ(DosRmDir("D:\\SUB"), DOS_ERR_CURRENT_DIR); // still the current one of F:
    ASSERT_EQ(DosChDir("E:\\"), 0);
    EXPECT_EQ(DosRmDir("E:\\CUR"), 0);
    EXPECT_FALSE(fs::exists(Host("e/cur")));
}

TEST_F(DosDrives, RenameRules) {
    Touch("d/a.txt", "A");
    Touch("d/b.txt", "B");
    Touch("d/sub/c.txt", "C");
    fs::create_directories(Host("d/dir"));
    EXPECT_EQ(DosRename("a.txt", "b.txt"), DOS_ERR_ACCESS_DENIED); // onto an existing name
    EXPECT_EQ(Read("d/b.txt"), "B");
    EXPECT_EQ(Read("d/a.txt"), "A");
    EXPECT_EQ(DosRename("a.txt", "A.TXT"), DOS_ERR_ACCESS_DENIED);
    EXPECT_EQ(DosRename("a.txt", "E:\\a.txt"), DOS_ERR_NOT_SAME_DEVICE);
    // F: lies inside D: on one host file system; DOS still calls them two devices.
    EXPECT_EQ(DosRename("a.txt", "F:\\a.txt"), DOS_ERR_NOT_SAME_DEVICE);
    EXPECT_EQ(DosExtendedError(), DOS_ERR_NOT_SAME_DEVICE);
    EXPECT_EQ(DosRename("missing", "x"), DOS_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(DosRename("a.txt", "nodir\\a.txt"), DOS_ERR_PATH_NOT_FOUND);
    EXPECT_EQ(DosRename("a.txt", "dir\\moved.txt"), 0); // a file moves within its drive
    EXPECT_EQ(Read("d/dir/moved.txt"), "A");
    EXPECT_EQ(DosRename("dir", "sub\\dir"), DOS_ERR_ACCESS_DENIED); // a directory does not
    EXPECT_EQ(DosRename("dir", "folder"), 0);
    EXPECT_TRUE(fs::is_directory(Host("d/folder")));
    EXPECT_EQ(DosRename("sub\\c.txt", "sub\\d.txt"), 0);
    EXPECT_EQ(Read("d/sub/d.txt"), "C");
}

TEST_F(DosDrives, RenamingTheCurrentDirectoryKeepsItCurrent) {
    fs::create_directories(Host("d/old/deeper"));
    ASSERT_EQ(DosChDir("E:\\"), 0);
    ASSERT_EQ(DosChDir("D:\\OLD\\DEEPER"), 0);
    ASSERT_EQ(DosRename("D:\\OLD", "D:\\NEW"), 0);
    EXPECT_EQ(CurDir(), "D:\\NEW\\DEEPER");
    Touch("d/new/deeper/x.txt", "x");
    EXPECT_EQ(ReadDos("x.txt"), "x");
    EXPECT_EQ(DosRmDir("D:\\NEW\\DEEPER"), DOS_ERR_CURRENT_DIR);
}

TEST_F(DosDrives, DeleteAndMakeDirectoryRules) {
    Touch("d/ro.txt", "keep");
    Touch("d/rw.txt");
    fs::create_directories(Host("d/dir"));
    ASSERT_EQ(DosSetAttr("ro.txt", DOS_ATTR_READONLY), 0);
    // Root ignores permission bits; the layer keeps the DOS rule itself.
    EXPECT_EQ(DosDelete("ro.txt"), DOS_ERR_ACCESS_DENIED);
    EXPECT_EQ(Read("d/ro.txt"), "keep");
    EXPECT_EQ(DosDelete("dir"), DOS_ERR_ACCESS_DENIED);
    EXPECT_EQ(DosDelete("missing.txt"), DOS_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(DosDelete("nodir\\missing.txt"), DOS_ERR_PATH_NOT_FOUND);
    EXPECT_EQ(DosDelete("rw.txt"), 0);
    EXPECT_FALSE(fs::exists(Host("d/rw.txt")));
    EXPECT_EQ(DosMkDir("ro.txt"), DOS_ERR_ACCESS_DENIED); // a file of that name
    EXPECT_EQ(DosMkDir("DIR"), DOS_ERR_ACCESS_DENIED);    // a directory of that name
    EXPECT_EQ(DosMkDir("nodir\\x"), DOS_ERR_PATH_NOT_FOUND);
    EXPECT_EQ(DosMkDir("D:\\"), DOS_ERR_ACCESS_DENIED);
    EXPECT_EQ(DosMkDir("a+b"), DOS_ERR_PATH_NOT_FOUND); // not a DOS name
    EXPECT_EQ(DosMkDir("dir\\new"), 0);
    uint16_t h;
    EXPECT_EQ(DosOpen("ro.txt", DOS_OPEN_WRITE, &h), DOS_ERR_ACCESS_DENIED);
    EXPECT_EQ(DosOpen("ro.txt", DOS_OPEN_READWRITE, &h), DOS_ERR_ACCESS_DENIED);
    EXPECT_EQ(DosCreate("ro.txt", 0, &h), DOS_ERR_ACCESS_DENIED);
    EXPECT_EQ(Read("d/ro.txt"), "keep");
    EXPECT_EQ(DosCreateNew("ro.txt", 0, &h), DOS_ERR_FILE_EXISTS);
    EXPECT_EQ(DosExtendedError(), DOS_ERR_FILE_EXISTS);
    EXPECT_EQ(DosOpen("dir", DOS_OPEN_READ, &h), DOS_ERR_ACCESS_DENIED);
}

TEST_F(DosDrives, LinksAreRemovedAsLinks) {
    Touch("outside/keep.txt", "precious");
    fs::create_directories(Host("outside/tree/inner"));
    Touch("outside/tree/inner/deep.txt", "deep");
    fs::create_symlink(Host("outside/tree"), Host("d/linkdir"));
    fs::create_symlink(Host("outside/keep.txt"), Host("d/link.txt"));
    fs::create_symlink(Host("outside/none"), Host("d/broken"));
    EXPECT_EQ(DosDelete("linkdir"), DOS_ERR_ACCESS_DENIED); // shown as a directory
    ASSERT_EQ(DosChDir("linkdir\\inner"), 0);
    EXPECT_EQ(DosRmDir("\\LINKDIR"), DOS_ERR_CURRENT_DIR); // the current directory is in it
    ASSERT_EQ(DosChDir("\\"), 0);
    EXPECT_EQ(DosRmDir("linkdir"), 0); // removes the link only
    EXPECT_FALSE(fs::exists(fs::symlink_status(Host("d/linkdir"))));
    EXPECT_EQ(Read("outside/tree/inner/deep.txt"), "deep");
    EXPECT_EQ(DosDelete("link.txt"), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(Host("d/link.txt"))));
    EXPECT_EQ(Read("outside/keep.txt"), "precious");
    EXPECT_EQ(DosDelete("broken"), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(Host("d/broken"))));
}

// ---------------------------------------------------------------------------------------------
// Handles, sizes and free space
// ---------------------------------------------------------------------------------------------

TEST_F(DosDrives, FileHandles) {
    uint16_t h;
    ASSERT_EQ(DosCreate("data.bin", 0, &h), 0);
    EXPECT_GE(h, 5);
    uint32_t n = 0, pos = 0;
    ASSERT_EQ(DosWrite(h, "hello world", 11, &n), 0);
    EXPECT_EQ(n, 11u);
    ASSERT_EQ(DosSeek(h, 6, DOS_SEEK_SET, &pos), 0);
    char buf[16] = {};
    ASSERT_EQ(DosRead(h, buf, sizeof buf, &n), 0);
    EXPECT_EQ(std::string(buf, n), "world");
    ASSERT_EQ(DosSeek(h, 0, DOS_SEEK_END, &pos), 0);
    EXPECT_EQ(pos, 11u);
    ASSERT_EQ(DosRead(h, buf, sizeof buf, &n), 0);
    EXPECT_EQ(n, 0u); // the end of the file
    ASSERT_EQ(DosClose(h), 0);
    EXPECT_EQ(DosClose(h), DOS_ERR_INVALID_HANDLE);
    EXPECT_EQ(DosRead(h, buf, 1, &n), DOS_ERR_INVALID_HANDLE);
    EXPECT_EQ(DosRead(1, buf, 1, &n), DOS_ERR_INVALID_HANDLE); // the console's, not ours
    EXPECT_EQ(DosExtendedError(), DOS_ERR_INVALID_HANDLE);
    ASSERT_EQ(DosOpen("data.bin", DOS_OPEN_READ, &h), 0);
    EXPECT_EQ(DosWrite(h, "x", 1, &n), DOS_ERR_ACCESS_DENIED);
    EXPECT_EQ(DosSeek(h, 0, 7, &pos), DOS_ERR_FUNCTION);
    DosClose(h);
    EXPECT_EQ(DosOpen("data.bin", 3, &h), DOS_ERR_INVALID_ACCESS);
    // A write of no bytes sets the length to the position; writing marks the file changed.
    ASSERT_EQ(DosSetAttr("data.bin", 0), 0);
    ASSERT_EQ(DosOpen("data.bin", DOS_OPEN_READWRITE, &h), 0);
    ASSERT_EQ(DosSeek(h, 5, DOS_SEEK_SET, &pos), 0);
    ASSERT_EQ(DosWrite(h, "", 0, &n), 0);
    ASSERT_EQ(DosClose(h), 0);
    EXPECT_EQ(Read("d/data.bin"), "hello");
    uint16_t a = 0;
    ASSERT_EQ(DosGetAttr("data.bin", &a), 0);
    EXPECT_EQ(a, DOS_ATTR_ARCHIVE);
    ASSERT_EQ(DosSetAttr("data.bin", DOS_ATTR_HIDDEN), 0);
    ASSERT_EQ(DosOpen("data.bin", DOS_OPEN_READ, &h), 0); // reading changes nothing
    ASSERT_EQ(DosClose(h), 0);
    ASSERT_EQ(DosGetAttr("data.bin", &a), 0);
    EXPECT_EQ(a, DOS_ATTR_HIDDEN);
    ASSERT_EQ(DosCreate("data.bin", 0, &h), 0); // made again: the attributes asked for
    ASSERT_EQ(DosWrite(h, "more", 4, &n), 0);
    ASSERT_EQ(DosClose(h), 0);
    ASSERT_EQ(DosGetAttr("data.bin", &a), 0);
    EXPECT_EQ(a, DOS_ATTR_ARCHIVE);
    EXPECT_EQ(fs::file_size(Host("d/data.bin")), 4u);
    ASSERT_EQ(DosCreate("data.bin", 0, &h), 0); // an existing file is cut to zero
    DosClose(h);
    EXPECT_EQ(fs::file_size(Host("d/data.bin")), 0u);
    EXPECT_EQ(DosOpen("missing.bin", DOS_OPEN_READ, &h), DOS_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(DosOpen("nodir\\x.bin", DOS_OPEN_READ, &h), DOS_ERR_PATH_NOT_FOUND);
    EXPECT_EQ(DosCreate("nodir\\x.bin", 0, &h), DOS_ERR_PATH_NOT_FOUND);
    // Create with attributes.
    ASSERT_EQ(DosCreate("hid.txt", DOS_ATTR_HIDDEN | DOS_ATTR_READONLY, &h), 0);
    ASSERT_EQ(DosWrite(h, "x", 1, &n), 0); // the new handle writes even so
    DosClose(h);
    ASSERT_EQ(DosGetAttr("hid.txt", &a), 0);
    EXPECT_EQ(a, DOS_ATTR_HIDDEN | DOS_ATTR_READONLY | DOS_ATTR_ARCHIVE);
    // Running out of handles answers 4.
    std::vector<uint16_t> open;
    int rc = 0;
    for (int i = 0; i < 400 && rc == 0; ++i) {
        rc = DosOpen("data.bin", DOS_OPEN_READ, &h);
        if (rc == 0) open.push_back(h);
    }
    EXPECT_EQ(rc, DOS_ERR_TOO_MANY_OPEN);
    for (uint16_t x : open)
        DosClose(x);
}

TEST_F(DosDrives, FilesOf4GiBAndMoreAreNeverOpened) {
    for (auto [name, size] :
         {std::pair{"big.bin", 0x100000000ull}, std::pair{"huge.bin", 0x100001000ull},
          std::pair{"max.bin", 0xFFFFFFFEull}}) {
        int fd = open(Host(std::string("d/") + name).c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, off_t(size)), 0); // sparse: no space used
        close(fd);
    }
    EXPECT_EQ(FindOne("big.bin").Size, 0xFFFFFFFFu);
    EXPECT_EQ(FindOne("huge.bin").Size, 0xFFFFFFFFu);
    EXPECT_EQ(FindOne("max.bin").Size, 0xFFFFFFFEu);
    uint16_t h;
    EXPECT_EQ(DosOpen("big.bin", DOS_OPEN_READ, &h), DOS_ERR_ACCESS_DENIED);
    EXPECT_EQ(DosOpen("huge.bin", DOS_OPEN_READWRITE, &h), DOS_ERR_ACCESS_DENIED);
    ASSERT_EQ(DosOpen("max.bin", DOS_OPEN_READWRITE, &h), 0);
    uint32_t pos, n;
    ASSERT_EQ(DosSeek(h, 0, DOS_SEEK_END, &pos), 0);
    EXPECT_EQ(pos, 0xFFFFFFFEu);
    EXPECT_EQ(DosWrite(h, "xy", 2, &n), 0); // no room left below 4 GiB
    EXPECT_EQ(n, 0u);
    DosClose(h);
    EXPECT_EQ(fs::file_size(Host("d/max.bin")), 0xFFFFFFFEull);
}

TEST_F(DosDrives, FreeSpaceIsClampedBelowTheInvalidValue) {
    DosFreeSpace fsp{};
    ASSERT_EQ(DosGetFreeSpace(4, &fsp), 0);
    uint32_t product = uint32_t(fsp.BytesPerSector) * fsp.SectorsPerCluster * fsp.FreeClusters;
    EXPECT_NE(product, 0xFFFFFFFFu);
    EXPECT_EQ(fsp.BytesPerSector, 512);
    ASSERT_EQ(DosGetFreeSpace(0, &fsp), 0);
    EXPECT_EQ(DosGetFreeSpace(17, &fsp), DOS_ERR_INVALID_DRIVE);
}

// ---------------------------------------------------------------------------------------------
// Host paths
// ---------------------------------------------------------------------------------------------

TEST_F(DosDrives, HostPathsBothWays) {
    fs::create_directories(Host("d/Long Folder Name/x"));
    Touch("d/Long Folder Name/Report 2024.txt");
    char out[4096];
    ASSERT_EQ(DosHostPath("D:\\LONGFO~1\\REPORT~1.TXT", out, sizeof out), 0);
    EXPECT_EQ(std::string(out), Host("d/Long Folder Name/Report 2024.txt"));
    ASSERT_EQ(DosHostPath("D:\\LONGFO~1\\New.Txt", out, sizeof out), 0);
    EXPECT_EQ(std::string(out), Host("d/Long Folder Name/new.txt"));
    EXPECT_EQ(DosHostPath("D:\\NONE\\New.Txt", out, sizeof out), DOS_ERR_PATH_NOT_FOUND);
    EXPECT_EQ(DosHostPath("D:\\LONGFO~1", out, 5), DOS_ERR_INVALID_DATA);
    ASSERT_EQ(dostest::DosPathFromHost(Host("d/Long Folder Name/x/").c_str(), out, sizeof out), 0);
    EXPECT_EQ(std::string(out), "D:\\LONGFO~1\\X");
    ASSERT_EQ(dostest::DosPathFromHost(Host("d/sub").c_str(), out, sizeof out), 0);
    EXPECT_EQ(std::string(out), "F:\\"); // the drive with the longest root
    EXPECT_EQ(dostest::DosPathFromHost(Host("outside").c_str(), out, sizeof out),
              DOS_ERR_PATH_NOT_FOUND);
    EXPECT_EQ(dostest::DosPathFromHost("relative", out, sizeof out), DOS_ERR_PATH_NOT_FOUND);
}

// ---------------------------------------------------------------------------------------------
// Null pointers
// ---------------------------------------------------------------------------------------------

TEST_F(DosDrives, EveryServiceAnswersANullPointerAndChangesNothing) {
    Touch("d/file.txt", "abc");
    uint16_t h;
    ASSERT_EQ(DosOpen("D:\\FILE.TXT", DOS_OPEN_READWRITE, &h), 0);
    const char* none = nullptr;
    const std::string dHost = Host("d");
    char buf[DOS_PATH_SIZE];
    uint16_t attrib, handle;
    uint32_t n;
    DosFindData find{};
    struct Case {
        const char* call;
        std::function<int()> run;
        int code;
    };
    const Case cases[] = {
        {"DosChDir", [&] { return DosChDir(none); }, 3},
        {"DosMkDir", [&] { return DosMkDir(none); }, 3},
        {"DosRmDir", [&] { return DosRmDir(none); }, 3},
        {"DosDelete", [&] { return DosDelete(none); }, 3},
        {"DosRename old", [&] { return DosRename(none, "D:\\X.TXT"); }, 3},
        {"DosRename new", [&] { return DosRename("D:\\FILE.TXT", none); }, 3},
        {"DosGetAttr path", [&] { return DosGetAttr(none, &attrib); }, 3},
        {"DosGetAttr attrib", [&] { return DosGetAttr("D:\\FILE.TXT", nullptr); }, 13},
        {"DosSetAttr", [&] { return DosSetAttr(none, DOS_ATTR_READONLY); }, 3},
        {"DosGetCurDir", [&] { return DosGetCurDir(0, nullptr, DOS_PATH_SIZE); }, 13},
        {"DosGetFreeSpace", [&] { return DosGetFreeSpace(0, nullptr); }, 13},
        {"DosGetFolderFreeBytes path", [&] { return DosGetFolderFreeBytes(none, &n); }, 3},
        {"DosGetFolderFreeBytes bytes", [&] { return DosGetFolderFreeBytes("D:\\", nullptr); }, 13},
        {"DosFindFirst pattern", [&] { return DosFindFirst(none, 0x37, &find); }, 3},
        {"DosFindFirst record", [&] { return DosFindFirst("D:\\*.*", 0x37, nullptr); }, 13},
        {"DosFindNext", [&] { return DosFindNext(nullptr); }, 13},
        {"DosOpen path", [&] { return DosOpen(none, DOS_OPEN_READ, &handle); }, 3},
        {"DosOpen handle", [&] { return DosOpen("D:\\FILE.TXT", DOS_OPEN_READ, nullptr); }, 13},
        {"DosCreate path", [&] { return DosCreate(none, 0, &handle); }, 3},
        {"DosCreate handle", [&] { return DosCreate("D:\\NEW.TXT", 0, nullptr); }, 13},
        {"DosCreate existing", [&] { return DosCreate("D:\\FILE.TXT", 0, nullptr); }, 13},
        {"DosCreateNew path", [&] { return DosCreateNew(none, 0, &handle); }, 3},
        {"DosCreateNew handle", [&] { return DosCreateNew("D:\\NEW.TXT", 0, nullptr); }, 13},
        {"DosRead buffer", [&] { return DosRead(h, nullptr, 3, &n); }, 13},
        {"DosRead done", [&] { return DosRead(h, buf, 3, nullptr); }, 13},
        {"DosWrite buffer", [&] { return DosWrite(h, nullptr, 3, &n); }, 13},
        {"DosWrite done", [&] { return DosWrite(h, "xyz", 3, nullptr); }, 13},
        {"DosWrite done, no bytes", [&] { return DosWrite(h, "", 0, nullptr); }, 13},
        {"DosSeek", [&] { return DosSeek(h, 2, DOS_SEEK_SET, nullptr); }, 13},
        {"DosFullPath text", [&] { return DosFullPath(none, buf, sizeof buf); }, 3},
        {"DosFullPath out", [&] { return DosFullPath("D:\\", nullptr, DOS_PATH_SIZE); }, 13},
        {"DosHostPath path", [&] { return DosHostPath(none, buf, sizeof buf); }, 3},
        {"DosHostPath out", [&] { return DosHostPath("D:\\", nullptr, DOS_PATH_SIZE); }, 13},
        {"DosPathFromHost path", [&] { return dostest::DosPathFromHost(none, buf, sizeof buf); },
         3},
        {"DosPathFromHost out",
         [&] { return dostest::DosPathFromHost(dHost.c_str(), nullptr, DOS_PATH_SIZE); }, 13},
        {"DosReplaceFile from", [&] { return DosReplaceFile(none, "D:\\FILE.TXT"); }, 3},
        {"DosReplaceFile to", [&] { return DosReplaceFile("D:\\FILE.TXT", none); }, 3},
        {"DosSameFile a", [&] { return DosSameFile(none, "D:\\FILE.TXT"); }, 0},
        {"DosSameFile b", [&] { return DosSameFile("D:\\FILE.TXT", none); }, 0},
        {"DosIsWithin inner", [&] { return DosIsWithin(none, "D:\\"); }, 0},
        {"DosIsWithin outer", [&] { return DosIsWithin("D:\\", none); }, 0},
        {"DosIsHostRoot", [&] { return DosIsHostRoot(none); }, 0},
        {"DosIsMountPoint", [&] { return DosIsMountPoint(none); }, 0},
    };
    testkit::EachCase(cases, &Case::call, [&](const Case& c) {
        ASSERT_EQ(DosSetDrive(26), DOS_ERR_INVALID_DRIVE); // a code none of the cases gives
        EXPECT_EQ(c.run(), c.code) << c.call;
        EXPECT_EQ(DosExtendedError(), c.code ? c.code : DOS_ERR_INVALID_DRIVE) << c.call;
    });
    DosFindClose(nullptr);
    // Nothing was created, written, moved or closed.
    EXPECT_FALSE(fs::exists(Host("d/new.txt")));
    EXPECT_FALSE(fs::exists(Host("d/x.txt")));
    EXPECT_EQ(Read("d/file.txt"), "abc");
    uint32_t at = 1;
    ASSERT_EQ(DosSeek(h, 0, DOS_SEEK_CUR, &at), 0);
    EXPECT_EQ(at, 0u);
    EXPECT_EQ(DosGetAttr("D:\\FILE.TXT", &attrib), 0);
    EXPECT_FALSE(attrib & DOS_ATTR_READONLY);
    EXPECT_EQ(CurDir(), "D:\\");
    EXPECT_EQ(DosClose(h), 0);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Hostile entries, permissions and full disks
// ---------------------------------------------------------------------------------------------

namespace {

std::string Code(const char* what, int code) {
    return std::string(what) + "=" + std::to_string(code) + " ";
}

} // namespace

// A folder the user may not enter (no search permission: another user's folder of mode 700, or a
// readable one without the x bits) is never made current, so a relative path that follows can
// never act on the parent's file of the same name; a readable one never lists as empty.
TEST_F(DosDrives, AFolderThatCannotBeEnteredIsNeverMadeCurrent) {
    chmod(root_.c_str(), 0755);
    chmod(Host("d").c_str(), 0777);
    chmod(Host("e").c_str(), 0777);
    Touch("d/x.txt", "parent's");
    for (const char* dir : {"d/locked", "d/listonly", "e/locked"}) {
        fs::create_directories(Host(dir));
        Touch(std::string(dir) + "/x.txt", "own");
    }
    // No permission at all for an ordinary user, and reading without searching.
    chmod(Host("d/locked").c_str(), 0600);
    chmod(Host("e/locked").c_str(), 0600);
    chmod(Host("d/listonly").c_str(), 0644);
    std::string seen = AsOrdinaryUser([] {
        std::string s;
        for (const char* dir : {"LOCKED", "LISTONLY", "E:\\LOCKED"}) {
            int rc = DosChDir(dir);
            s += Code(dir, rc);
            if (rc == 0) DosDelete("X.TXT"); // what a program does after a good answer
        }
        char cur[DOS_PATH_SIZE] = {}, curE[DOS_PATH_SIZE] = {};
        DosGetCurDir(0, cur, sizeof cur);
        DosGetCurDir(5, curE, sizeof curE);
        DosFindData f{};
        s += Code("find", DosFindFirst("LISTONLY\\*.*", 0x16, &f));
        s += std::string("cwd=") + cur + " " + curE;
        return s;
    });
    EXPECT_EQ(seen, "LOCKED=5 LISTONLY=5 E:\\LOCKED=5 find=5 cwd=D:\\ E:\\");
    EXPECT_EQ(Read("d/x.txt"), "parent's");
    for (const char* dir : {"d/locked", "d/listonly", "e/locked"})
        chmod(Host(dir).c_str(), 0755);
    // A folder that can be entered still is, on the current drive and on another.
    ASSERT_EQ(DosChDir("LOCKED"), 0);
    EXPECT_EQ(CurDir(), "D:\\LOCKED");
    EXPECT_EQ(fs::current_path(), fs::path(Host("d/locked")));
    ASSERT_EQ(DosChDir("E:\\LOCKED"), 0);
    EXPECT_EQ(CurDir(5), "E:\\LOCKED");
    EXPECT_EQ(fs::current_path(), fs::path(Host("d/locked")));
}

// FIFOs, sockets and devices list as system entries of 0 bytes and are never opened, so that no
// call blocks and no copy reads a device without end; a write can never go to one.
TEST_F(DosDrives, EntriesThatAreNeitherFilesNorFoldersAreNeverOpened) {
    ASSERT_EQ(mkfifo(Host("d/pipe").c_str(), 0666), 0);
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", Host("d/sock").c_str());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(symlink("/dev/zero", Host("d/zero").c_str()), 0);
    ASSERT_EQ(symlink("/dev/null", Host("d/null").c_str()), 0);
    Touch("d/plain.txt", "x");
    std::map<std::string, int> all = Find("*.*", 0x16);
    for (const char* name : {"PIPE", "SOCK", "ZERO", "NULL"}) {
        EXPECT_EQ(all[name], DOS_ATTR_SYSTEM | DOS_ATTR_ARCHIVE) << name;
        EXPECT_EQ(FindOne(name).Size, 0u) << name;
        uint16_t a = 0;
        EXPECT_EQ(DosGetAttr(name, &a), 0);
        EXPECT_EQ(a, DOS_ATTR_SYSTEM | DOS_ATTR_ARCHIVE) << name;
    }
    EXPECT_EQ(all["PLAIN.TXT"], DOS_ATTR_ARCHIVE);
    EXPECT_EQ(Find("*.*", 0).count("PIPE"), 0u); // hidden from a mask without the system bit
    std::string seen = InChild([] {
        std::string s;
        for (const char* name : {"PIPE", "SOCK", "ZERO", "NULL"}) {
            uint16_t h = 0;
            for (uint16_t mode : {DOS_OPEN_READ, DOS_OPEN_WRITE, DOS_OPEN_READWRITE})
                s += Code(name, DosOpen(name, mode, &h));
            s += Code("create", DosCreate(name, 0, &h));
        }
        return s;
    });
    std::string expected;
    for (const char* name : {"PIPE", "SOCK", "ZERO", "NULL"})
        expected += Code(name, 5) + Code(name, 5) + Code(name, 5) + Code("create", 5);
    EXPECT_EQ(seen, expected);
    close(sock);
    struct stat st;
    ASSERT_EQ(lstat(Host("d/pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // A drive table that is a FIFO reads as no table.
    fs::remove(TablePath());
    ASSERT_EQ(mkfifo(TablePath().c_str(), 0666), 0);
    EXPECT_EQ(InChild([] {
                  DosStartup();
                  return Code("drive", DosGetDrive());
              }),
              "drive=3 ");
}

// A rename of a folder above a drive's current directory that would push that directory past
// 127 characters is refused; one that keeps it within takes the directory along.
// F: is D:\SUB: its current directory follows a rename made through D:, whose root lies above.
TEST_F(DosDrives, ARenameMovesTheCurrentDirectoriesOfEveryDriveInsideIt) {
    fs::create_directories(Host("d/sub/inner/deeper"));
    ASSERT_EQ(DosChDir("F:\\INNER\\DEEPER"), 0);
    ASSERT_EQ(DosChDir("D:\\SUB\\INNER"), 0);
    ASSERT_EQ(DosRename("D:\\SUB\\INNER", "D:\\SUB\\OUTER"), 0);
    EXPECT_EQ(CurDir(4), "D:\\SUB\\OUTER");
    EXPECT_EQ(CurDir(6), "F:\\OUTER\\DEEPER");
    EXPECT_EQ(DosRmDir("D:\\SUB\\OUTER\\DEEPER"), DOS_ERR_CURRENT_DIR);
    ASSERT_EQ(DosSetDrive(6), 0);
    EXPECT_EQ(fs::current_path(), fs::path(Host("d/sub/outer/deeper")));
}

TEST_F(DosDrives, ARenameNeverPushesACurrentDirectoryPast127Characters) {
    std::string host = Host("d/a");
    std::string dos = "D:\\A";
    for (int i = 0; i < 13; ++i) {
        host += "/folder" + std::to_string(10 + i);
        dos += "\\FOLDER" + std::to_string(10 + i);
    }
    ASSERT_EQ(dos.size(), 121u);
    fs::create_directories(host);
    ASSERT_EQ(DosChDir(dos.c_str()), 0);
    ASSERT_EQ(DosChDir("E:\\"), 0);
    EXPECT_EQ(DosRename("D:\\A", "D:\\ABCDEFGH.XYZ"), DOS_ERR_ACCESS_DENIED);
    EXPECT_TRUE(fs::is_directory(Host("d/a")));
    EXPECT_EQ(CurDir(), dos);
    ASSERT_EQ(DosRename("D:\\A", "D:\\ABCDEFG"), 0); // 127 characters exactly
    EXPECT_EQ(CurDir(), "D:\\ABCDEFG" + dos.substr(4));
    char buf[DOS_PATH_SIZE];
    EXPECT_EQ(DosGetCurDir(0, buf, sizeof buf), 0);
    EXPECT_EQ(fs::current_path(), fs::path(Host("d/abcdefg") + host.substr(Host("d/a").size())));
}

// Drive folders written through a link or with ".." are the same folders: the start directory
// and host paths map onto them.
TEST_F(DosDrives, DriveFoldersThroughLinksOrDotDotAreMadeCanonical) {
    ASSERT_EQ(symlink(Host("d").c_str(), Host("dlink").c_str()), 0);
    fs::create_directories(Host("d/work"));
    fs::create_directories(Host("e/notes"));
    WriteTable("[Drives]\nD=" + root_ + "/dlink/\nE=" + root_ + "/outside/../e\n");
    ASSERT_EQ(chdir(Host("d/work").c_str()), 0);
    DosStartup();
    EXPECT_EQ(DosGetDrive(), 4);
    EXPECT_EQ(CurDir(), "D:\\WORK");
    char out[DOS_PATH_SIZE];
    ASSERT_EQ(dostest::DosPathFromHost(Host("e/notes").c_str(), out, sizeof out), 0);
    EXPECT_STREQ(out, "E:\\NOTES");
    ASSERT_EQ(chdir(Host("e/notes").c_str()), 0);
    DosStartup();
    EXPECT_EQ(CurDir(), "E:\\NOTES");
}

// A seek that fails (before the start, past 4 GiB - 2) leaves the position where it was.
TEST_F(DosDrives, AFailedSeekMovesNothing) {
    Touch("d/ten.bin", "0123456789");
    uint16_t h;
    ASSERT_EQ(DosOpen("ten.bin", DOS_OPEN_READ, &h), 0);
    uint32_t pos = 0;
    ASSERT_EQ(DosSeek(h, 4, DOS_SEEK_SET, &pos), 0);
    struct Case {
        int32_t offset;
        uint8_t origin;
    } failing[] = {{-1, DOS_SEEK_SET}, {-5, DOS_SEEK_CUR}, {-11, DOS_SEEK_END}};
    testkit::EachCase(failing, &Case::offset, [&](const Case& c) {
        EXPECT_EQ(DosSeek(h, c.offset, c.origin, &pos), DOS_ERR_FUNCTION) << c.offset;
        ASSERT_EQ(DosSeek(h, 0, DOS_SEEK_CUR, &pos), 0);
        EXPECT_EQ(pos, 4u) << c.offset;
    });
    ASSERT_EQ(DosSeek(h, 0x7FFFFFFF, DOS_SEEK_SET, &pos), 0);
    ASSERT_EQ(DosSeek(h, 0x7FFFFFFF, DOS_SEEK_CUR, &pos), 0);
    EXPECT_EQ(pos, 0xFFFFFFFEu);
    EXPECT_EQ(DosSeek(h, 1, DOS_SEEK_CUR, &pos), DOS_ERR_FUNCTION);
    ASSERT_EQ(DosSeek(h, 0, DOS_SEEK_CUR, &pos), 0);
    EXPECT_EQ(pos, 0xFFFFFFFEu);
    char c = 0;
    uint32_t n = 1;
    ASSERT_EQ(DosSeek(h, 9, DOS_SEEK_SET, &pos), 0);
    ASSERT_EQ(DosRead(h, &c, 1, &n), 0);
    EXPECT_EQ(c, '9');
    DosClose(h);
}

// A full disk answers "access denied" for a create and a change of attributes and "cannot make
// directory" for a new folder, not a general failure; so does a full quota.
TEST_F(DosDrives, AFullDiskAnswersItsOwnCodes) {
    fs::create_directories(Host("e/ram"));
    if (mount("none", Host("e/ram").c_str(), "tmpfs", 0, "size=64k,nr_inodes=8") != 0)
        GTEST_SKIP() << "cannot mount tmpfs here: " << std::strerror(errno);
    int made = 0;
    for (; made < 20; ++made)
        if (mknod(Host("e/ram/f" + std::to_string(made)).c_str(), S_IFREG | 0644, 0) != 0) break;
    uint16_t h;
    EXPECT_EQ(DosCreate("E:\\RAM\\NEW.TXT", 0, &h), DOS_ERR_ACCESS_DENIED);
    EXPECT_EQ(DosMkDir("E:\\RAM\\NEWDIR"), DOS_ERR_CANNOT_MAKE);
    EXPECT_EQ(DosExtendedError(), DOS_ERR_CANNOT_MAKE);
    umount2(Host("e/ram").c_str(), MNT_DETACH);
    EXPECT_LT(made, 20);
    Touch("d/file.txt", "x");
    for (int err : {ENOSPC, EDQUOT}) {
        static int failWith;
        failWith = err;
        doshost::SetXattrOps(
            {doshost::HostXattrOps().get, [](const char*, const char*, const void*, size_t, int) {
                 errno = failWith;
                 return -1;
             }});
        EXPECT_EQ(DosSetAttr("FILE.TXT", DOS_ATTR_HIDDEN), DOS_ERR_ACCESS_DENIED) << err;
        doshost::SetXattrOps(doshost::HostXattrOps());
    }
}

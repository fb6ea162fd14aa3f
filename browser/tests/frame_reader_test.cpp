// The directory reader and the level store: a fixture directory of set names, sizes, dates and
// attributes read in the four orders with both DirFirst values, equal keys in the reverse of
// the search order, a long directory in one sorted run, and levels out of view.
#include "browser_fixture.h"
#include "tests/support/cases.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

BROWSERSTATE& S = BrowserState;
using Names = std::vector<std::string>;

time_t LocalTime(int year, int month, int day) {
    std::tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

class ReaderTest : public BrowserFixture {
protected:
    // The list texts of D:\ in the order the directory search gives them.
    Names SearchOrder(const char* pattern = "D:\\*.*") {
        Names out;
        DosFindData find = {};
        for (int r = DosFindFirst(pattern, 0x16, &find); r == 0; r = DosFindNext(&find)) {
            std::string name = find.Name;
            std::transform(name.begin(), name.end(), name.begin(), ::tolower);
            out.push_back((find.Attrib & 0x10) ? "[" + name + "]" : name);
        }
        return out;
    }
    // The given names in the reverse of the order in which the search finds them.
    Names Reversed(const Names& names) {
        Names out;
        for (const std::string& name : SearchOrder())
            if (std::find(names.begin(), names.end(), name) != names.end())
                out.insert(out.begin(), name);
        return out;
    }
    static Names Join(std::initializer_list<Names> parts) {
        Names out;
        for (const Names& part : parts)
            out.insert(out.end(), part.begin(), part.end());
        return out;
    }
    void Refill(WORD sort, WORD dirFirst) {
        S.Settings.Sort = sort;
        S.Settings.DirFirst = dirFirst;
        RefreshAll(main);
    }
};

TEST_F(ReaderTest, FourOrdersWithBothDirFirstValues) {
    MakeDir("bin");
    MakeDir("dos");
    MakeDir("zeta.d");
    SetTime("bin", LocalTime(2000, 1, 1));
    SetTime("dos", LocalTime(1995, 1, 1));
    SetTime("zeta.d", LocalTime(2010, 1, 1));
    MakeFile("autoexec.bat", 50, LocalTime(1990, 1, 1));
    MakeFile("command.com", 100, LocalTime(1991, 1, 1));
    MakeFile("readme", 10, LocalTime(1992, 1, 1));
    MakeFile("notes", 10, LocalTime(1992, 1, 1));
    MakeFile("a.txt", 300, LocalTime(2001, 1, 1));
    MakeFile("b.txt", 300, LocalTime(2001, 1, 1));
    // Equal size, date and first two letters: equal size and date keys.
    const Names reps = {"rep1.txt", "rep2.txt", "rep3.txt", "rep4.txt", "rep5.txt"};
    for (const std::string& name : reps)
        MakeFile(name, 777, LocalTime(2005, 1, 1));
    MakeFile("future.dat", 1, LocalTime(2050, 1, 1)); // past the top bit of the date number
    MakeFile("afile", 20, LocalTime(1993, 1, 1));
    MakeFile("zfile", 30, LocalTime(1994, 1, 1));
    Open();
    const Names repsFound = Reversed(reps);
    const Names plain = Reversed({"afile", "notes", "readme", "zfile"}); // empty extension keys

    struct Case {
        WORD sort;
        Names dirs, files;
    };
    std::vector<Case> cases = {
        {CMD_SORTNAME,
         {"[bin]", "[dos]", "[zeta.d]"},
         Join({{"a.txt", "afile", "autoexec.bat", "b.txt", "command.com", "future.dat", "notes",
                "readme"},
               reps,
               {"zfile"}})},
        {CMD_SORTEXT,
         {"[zeta.d]", "[bin]", "[dos]"},
         Join({plain, {"autoexec.bat", "command.com", "future.dat", "a.txt", "b.txt"}, reps})},
        {CMD_SORTSIZE,
         {"[bin]", "[dos]", "[zeta.d]"},
         Join({{"future.dat", "notes", "readme", "afile", "zfile", "autoexec.bat", "command.com",
                "a.txt", "b.txt"},
               repsFound})},
        {CMD_SORTDATE,
         {"[dos]", "[bin]", "[zeta.d]"},
         Join({{"autoexec.bat", "command.com", "notes", "readme", "afile", "zfile", "a.txt",
                "b.txt"},
               repsFound,
               {"future.dat"}})},
    };
    testkit::EachCase(cases, [&](const Case& c) {
        for (WORD dirFirst : {1, 0}) {
            SCOPED_TRACE(std::to_string(c.sort) + " DirFirst " + std::to_string(dirFirst));
            Refill(c.sort, dirFirst);
            Names expected = dirFirst ? c.dirs : c.files;
            const Names& second = dirFirst ? c.files : c.dirs;
            expected.insert(expected.end(), second.begin(), second.end());
            EXPECT_EQ(Items(Column(0)), expected);
        }
    });
}

TEST_F(ReaderTest, HiddenDirectoriesNeverAndHiddenFilesOnlyWhenAsked) {
    MakeDir(".git");      // a dot-name is hidden
    MakeFile(".profile"); // likewise
    MakeDir("dos/sub");
    MakeFile("dos/x.txt");
    MakeFile("visible.txt");
    Open("dos");
    for (WORD flags : {0, 2, 6}) {
        SCOPED_TRACE(flags);
        S.Settings.IncFlags = flags;
        RefreshAll(main);
        Names root = Items(Column(0));
        EXPECT_EQ(std::count_if(root.begin(), root.end(),
                                [](const std::string& s) { return s.find("git") != s.npos; }),
                  0);
        bool hiddenFile = std::any_of(root.begin(), root.end(), [](const std::string& s) {
            return s.find("profil") != s.npos;
        });
        EXPECT_EQ(hiddenFile, (flags & 2) != 0);
        // A subdirectory's "." and ".." are never listed.
        EXPECT_EQ(Items(Column(1)), (Names{"[sub]", "x.txt"}));
    }
}

TEST_F(ReaderTest, AFullDirectoryIsOneSortedRun) {
    // 450 names created in an order unlike their sorted one.
    Names expected;
    for (int i = 0; i < 450; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%03d.txt", (i * 7919) % 450);
        MakeFile(name, static_cast<size_t>((i * 31) % 97));
        expected.push_back(name);
    }
    std::sort(expected.begin(), expected.end());
    Open();
    EXPECT_EQ(Items(Column(0)), expected);
    // By size the sizes never fall.
    Refill(CMD_SORTSIZE, 1);
    Names bySize = Items(Column(0));
    ASSERT_EQ(bySize.size(), 450u);
    int last = -1;
    for (const std::string& name : bySize) {
        int size = static_cast<int>(std::filesystem::file_size(Host(name)));
        EXPECT_GE(size, last) << name;
        last = size;
    }
}

TEST_F(ReaderTest, EachLevelSelectsTheComponentThatLeadsOn) {
    MakeDir("longname.ext/inner");
    MakeDir("longname.ex");
    MakeFile("longname.ext/inner/file.txt");
    Open("longname.ext/inner");
    EXPECT_EQ(Selected(Column(0)), "[longname.ext]"); // twelve characters
    EXPECT_EQ(Selected(Column(1)), "[inner]");
    EXPECT_EQ(Items(Column(2)), Names{"file.txt"});
    EXPECT_EQ(LevelStore[0], std::string("[LONGNAME.EXT]"));
    EXPECT_EQ(LevelStore[1], std::string("[INNER]"));
    EXPECT_EQ(PathBoxText(), "D:\\LONGNAME.EXT\\INNER");
}

TEST_F(ReaderTest, LevelsOutOfViewKeepOnlyTheirSelection) {
    MakeDir("a/b/c/d/e");
    Open("a/b/c/d/e"); // six levels, three columns: levels 3 to 5 on screen
    ASSERT_EQ(S.VisibleColumns, 3);
    EXPECT_EQ(S.FirstVisibleLevel, 3);
    EXPECT_EQ(PathDepth(), 6);
    EXPECT_EQ(Items(Column(0)), Names{"[d]"});
    Names before[3] = {Items(Column(0)), Items(Column(1)), Items(Column(2))};

    // Left of the window: answers 0, reaches no column, but the slot follows.
    char text[SLOT_SIZE];
    GetLevelSelection(1, text);
    EXPECT_STREQ(text, "[B]");
    EXPECT_EQ(LevelSend(1, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(LevelSend(1, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("junk")), 0);
    EXPECT_EQ(LevelSend(1, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>("[a-very-long-name-indeed]")),
              0);
    GetLevelSelection(1, text);
    EXPECT_STREQ(text, "[a-very-long-na"); // cut to 15 characters
    LevelSend(1, LB_RESETCONTENT, 0, 0);
    GetLevelSelection(1, text);
    EXPECT_STREQ(text, "");
    // Right of the window likewise.
    EXPECT_EQ(LevelSend(7, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("junk")), 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(Items(Column(k)), before[k]);
    // On screen the column answers.
    EXPECT_EQ(LevelSend(4, LB_GETCOUNT, 0, 0), 1);
}

TEST_F(ReaderTest, ScrollByKeepsTheWindowOnThePath) {
    MakeDir("1/2/3/4/5/6/7/8/9/10/11");
    Open();
    ScrollBy(+3); // at a root nothing moves
    EXPECT_EQ(S.FirstVisibleLevel, 0);
    ScrollBy(-3);
    EXPECT_EQ(S.FirstVisibleLevel, 0);

    // Seven columns and a current directory eight levels deep.
    S.VisibleColumns = 7; // the rule alone; no column is touched
    ASSERT_EQ(DosChDir("D:\\1\\2\\3\\4\\5\\6\\7"), 0);
    EXPECT_EQ(PathDepth(), 8);
    ScrollBy(+5);
    EXPECT_EQ(S.FirstVisibleLevel, 1);
    ScrollBy(-5);
    EXPECT_EQ(S.FirstVisibleLevel, 0);

    // Deeper than ten levels: the window never passes the tenth.
    S.VisibleColumns = 3;
    ASSERT_EQ(DosChDir("D:\\1\\2\\3\\4\\5\\6\\7\\8\\9\\10\\11"), 0);
    EXPECT_EQ(PathDepth(), 12);
    ScrollBy(+100);
    EXPECT_EQ(S.FirstVisibleLevel, 7);
    S.VisibleColumns = 3;
    S.FirstVisibleLevel = 0;
}

TEST_F(ReaderTest, DeeperThanTenLevelsShowsTheFirstTen) {
    MakeDir("1/2/3/4/5/6/7/8/9/10/11");
    Open("1/2/3/4/5/6/7/8/9/10/11");
    EXPECT_EQ(S.FirstVisibleLevel, 7);
    // Level 9 lists the ninth directory with the tenth component selected.
    EXPECT_EQ(Items(Column(2)), Names{"[10]"});
    EXPECT_EQ(Selected(Column(2)), "[10]");
    EXPECT_EQ(PathBoxText(), "D:\\1\\2\\3\\4\\5\\6\\7\\8\\9\\10\\11");
}

TEST(SortNumber, TenDigitsForEveryValue) {
    struct Case {
        DWORD value;
        const char* text;
    };
    const Case cases[] = {{0, "0000000000"},
                          {7, "0000000007"},
                          {1234567890, "1234567890"},
                          {0xFFFFFFFF, "4294967295"}};
    testkit::EachCase(cases, &Case::value, [](const Case& c) {
        char text[12];
        std::memset(text, '#', sizeof text);
        FormatSortNumber(c.value, text);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(text[11], '#');
    });
}

} // namespace

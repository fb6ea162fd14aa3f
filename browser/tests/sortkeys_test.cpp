// The sort orders as a unit, without a window: the key of an entry in each order, how two keys
// compare, the list order a pass builds from the entries in the order the search finds them
// (entries with equal keys end up in the reverse of that order), and a level's list of folders
// and files in every order with the folders first or after, equal keys among both. Which of the
// reader's two passes comes first is FillLevel's, tested through the window
// (frame_reader_test.cpp).
#include "tavlix.h"
#include "tests/support/cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

DosFindData Entry(const char* name, uint8_t attrib = DOS_ATTR_ARCHIVE, uint32_t size = 0,
                  uint16_t date = 0, uint16_t time = 0) {
    DosFindData entry = {};
    std::strncpy(entry.Name, name, sizeof entry.Name - 1);
    entry.Attrib = attrib;
    entry.Size = size;
    entry.Date = date;
    entry.Time = time;
    return entry;
}

std::string Text(const SORTKEY& key) {
    return std::string(key.Text, strnlen(key.Text, SORT_KEY_LENGTH));
}

SORTKEY Key(const char* text) {
    SORTKEY key = {};
    std::memcpy(key.Text, text, std::min(std::strlen(text), sizeof key.Text)); // unterminated at 12
    return key;
}

TEST(SortKeys, EachOrderBuildsItsKey) {
    const DosFindData file = Entry("README.TXT", DOS_ATTR_ARCHIVE, 1234, 0x5A21, 0x6000);
    const DosFindData bare = Entry("MAKEFILE", DOS_ATTR_ARCHIVE, 7);
    const DosFindData dir = Entry("DOS", DOS_ATTR_DIRECTORY);
    const DosFindData dottedDir = Entry("A.B", DOS_ATTR_DIRECTORY);
    struct Case {
        const char* what;
        const DosFindData* entry;
        WORD sort;
        const char* key;
    } cases[] = {
        {"name", &file, CMD_SORTNAME, "README.TXT"},
        {"extension, then the name", &file, CMD_SORTEXT, ".TXTREADME.T"},
        {"a file without extension: the empty key", &bare, CMD_SORTEXT, ""},
        {"a directory without extension: its name", &dir, CMD_SORTEXT, "DOS"},
        {"a directory with extension", &dottedDir, CMD_SORTEXT, ".BA.B"},
        {"size in ten digits, then the name", &file, CMD_SORTSIZE, "0000001234RE"},
        {"a small size, padded with zeros", &bare, CMD_SORTSIZE, "0000000007MA"},
        // 0x5A21 << 16 | 0x6000 = 1512136704
        {"date and time in ten digits, then the name", &file, CMD_SORTDATE, "1512136704RE"},
        {"an unknown order sorts by name", &file, 0, "README.TXT"},
    };
    testkit::EachCase(cases, &Case::what,
                      [](const Case& c) { EXPECT_EQ(Text(BuildKey(*c.entry, c.sort)), c.key); });
    // Dates from 2044 on (year bit 15 set) are unsigned: after every earlier one.
    const DosFindData late = Entry("LATE", DOS_ATTR_ARCHIVE, 0, 0x8021, 0);
    const DosFindData early = Entry("EARLY", DOS_ATTR_ARCHIVE, 0, 0x7F21, 0);
    EXPECT_GT(CompareKeys(BuildKey(late, CMD_SORTDATE), BuildKey(early, CMD_SORTDATE)), 0);
}

TEST(SortKeys, CompareLettersWithoutCaseAndOtherBytesUnsigned) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"abc", "ABC", 0},
        {"A", "B", -1},
        {"AB", "A", 1},
        {"", "A", -1},
        {"_", "A", -1},
        {"[", "a", -1},
        {"\xE9", "Z", 1},
        {"\x80", "\x7F", 1},
        {"ABCDEFGHIJKL", "abcdefghijkl", 0},
        {"ABCDEFGHIJK1", "ABCDEFGHIJK2", -1},
    };
    testkit::EachCase(cases, &Case::a, [](const Case& c) {
        int got = CompareKeys(Key(c.a), Key(c.b));
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " against " << c.b;
        EXPECT_EQ((CompareKeys(Key(c.b), Key(c.a)) > 0) - (CompareKeys(Key(c.b), Key(c.a)) < 0),
                  -c.sign);
    });
}

// The list order of one pass: each entry, in the order found, goes where KeyPosition says.
std::vector<std::string> Pass(const std::vector<DosFindData>& found, WORD sort) {
    std::vector<SORTKEY> keys;
    std::vector<std::string> names;
    for (const DosFindData& entry : found) {
        SORTKEY key = BuildKey(entry, sort);
        int at = KeyPosition(keys.data(), static_cast<int>(keys.size()), key);
        keys.insert(keys.begin() + at, key);
        names.insert(names.begin() + at, entry.Name);
    }
    return names;
}

TEST(SortKeys, APassListsEveryOrderWithEqualKeysInReverse) {
    const std::vector<DosFindData> found = {
        Entry("B.TXT", DOS_ATTR_ARCHIVE, 30, 0x5A21, 0x0100),
        Entry("a.doc", DOS_ATTR_ARCHIVE, 10, 0x5A22, 0x0000),
        Entry("C", DOS_ATTR_ARCHIVE, 20, 0x5A21, 0x0100),
        Entry("D.TXT", DOS_ATTR_ARCHIVE, 10, 0x5A20, 0x0000),
        Entry("E", DOS_ATTR_ARCHIVE, 20, 0x5A21, 0x0100),
    };
    struct Case {
        const char* what;
        WORD sort;
        std::vector<std::string> order;
    } cases[] = {
        {"name", CMD_SORTNAME, {"a.doc", "B.TXT", "C", "D.TXT", "E"}},
        // C and E have the empty key: the one found later comes first.
        {"extension", CMD_SORTEXT, {"E", "C", "a.doc", "B.TXT", "D.TXT"}},
        {"size, then name", CMD_SORTSIZE, {"a.doc", "D.TXT", "C", "E", "B.TXT"}},
        {"date, then name", CMD_SORTDATE, {"D.TXT", "B.TXT", "C", "E", "a.doc"}},
    };
    testkit::EachCase(cases, &Case::what,
                      [&](const Case& c) { EXPECT_EQ(Pass(found, c.sort), c.order); });

    // Equal keys throughout: the reverse of the order found, in every order.
    const std::vector<DosFindData> same = {Entry("X.TXT", DOS_ATTR_ARCHIVE, 5, 1, 1),
                                           Entry("x.txt", DOS_ATTR_ARCHIVE, 5, 1, 1)};
    for (WORD sort : {CMD_SORTNAME, CMD_SORTEXT, CMD_SORTSIZE, CMD_SORTDATE})
        EXPECT_EQ(Pass(same, sort), (std::vector<std::string>{"x.txt", "X.TXT"})) << sort;
}

// A level's list as the reader fills it: one pass over the directories and one over the files
// (the search gives each its own), the directories' pass first when folders come first.
std::vector<std::string> Listing(const std::vector<DosFindData>& found, WORD sort,
                                 bool foldersFirst) {
    std::vector<DosFindData> folders, files;
    for (const DosFindData& entry : found)
        ((entry.Attrib & DOS_ATTR_DIRECTORY) ? folders : files).push_back(entry);
    std::vector<std::string> list = Pass(foldersFirst ? folders : files, sort);
    std::vector<std::string> second = Pass(foldersFirst ? files : folders, sort);
    list.insert(list.end(), second.begin(), second.end());
    return list;
}

TEST(SortKeys, EveryOrderWithFoldersFirstOrAfterAndEqualKeys) {
    const uint8_t dir = DOS_ATTR_DIRECTORY;
    // In the order the search finds them. Equal keys: DOC and DOS by size and by date (the same
    // date and first two letters); README and MAKEFILE by extension (none); REP1.TXT, README and
    // REP2.TXT by size and by date.
    const std::vector<DosFindData> found = {
        Entry("REP1.TXT", DOS_ATTR_ARCHIVE, 10, 0x5A21, 0x0100),
        Entry("DOC", dir, 0, 0x5A22),
        Entry("A.B", dir, 0, 0x5A21),
        Entry("README", DOS_ATTR_ARCHIVE, 10, 0x5A21, 0x0100),
        Entry("DOS", dir, 0, 0x5A22),
        Entry("MAKEFILE", DOS_ATTR_ARCHIVE, 5, 0x5A20),
        Entry("ZETA.D", dir, 0, 0x5A1F),
        Entry("A.DOC", DOS_ATTR_ARCHIVE, 20, 0x5A1F),
        Entry("BIN", dir, 0, 0x5A20),
        Entry("REP2.TXT", DOS_ATTR_ARCHIVE, 10, 0x5A21, 0x0100),
    };
    // Each row with the folders first and after: the folders' pass and the files' pass.
    struct Case {
        const char* what;
        WORD sort;
        std::vector<std::string> folders, files;
    };
    const auto check = [](const std::vector<DosFindData>& entries) {
        return [&entries](const Case& c) {
            for (bool foldersFirst : {true, false}) {
                SCOPED_TRACE(foldersFirst ? "folders first" : "folders after");
                std::vector<std::string> list = foldersFirst ? c.folders : c.files;
                const std::vector<std::string>& second = foldersFirst ? c.files : c.folders;
                list.insert(list.end(), second.begin(), second.end());
                EXPECT_EQ(Listing(entries, c.sort, foldersFirst), list);
            }
        };
    };
    const Case cases[] = {
        {"name",
         CMD_SORTNAME,
         {"A.B", "BIN", "DOC", "DOS", "ZETA.D"},
         {"A.DOC", "MAKEFILE", "README", "REP1.TXT", "REP2.TXT"}},
        // A folder with an extension comes before one without, which is keyed by its name.
        {"extension",
         CMD_SORTEXT,
         {"A.B", "ZETA.D", "BIN", "DOC", "DOS"},
         {"MAKEFILE", "README", "A.DOC", "REP1.TXT", "REP2.TXT"}},
        // Folders have no size: the first two letters of their names order them.
        {"size",
         CMD_SORTSIZE,
         {"A.B", "BIN", "DOS", "DOC", "ZETA.D"},
         {"MAKEFILE", "REP2.TXT", "README", "REP1.TXT", "A.DOC"}},
        {"date",
         CMD_SORTDATE,
         {"ZETA.D", "BIN", "A.B", "DOS", "DOC"},
         {"A.DOC", "MAKEFILE", "REP2.TXT", "README", "REP1.TXT"}},
    };
    testkit::EachCase(cases, &Case::what, check(found));

    // Keys equal throughout, folders' and files' alike: each pass in the reverse of the order
    // found, in every order.
    const std::vector<DosFindData> same = {
        Entry("OLD", dir, 0, 1, 1), Entry("X.TXT", DOS_ATTR_ARCHIVE, 0, 1, 1),
        Entry("old", dir, 0, 1, 1), Entry("x.txt", DOS_ATTR_ARCHIVE, 0, 1, 1)};
    const std::vector<std::string> folders = {"old", "OLD"}, files = {"x.txt", "X.TXT"};
    const Case equal[] = {
        {"equal names", CMD_SORTNAME, folders, files},
        {"equal extensions", CMD_SORTEXT, folders, files},
        {"equal sizes", CMD_SORTSIZE, folders, files},
        {"equal dates", CMD_SORTDATE, folders, files},
    };
    testkit::EachCase(equal, &Case::what, check(same));
}

} // namespace

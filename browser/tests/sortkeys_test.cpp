// The sort orders as a unit, without a window: the key of an entry in each order, how two keys
// compare, and the list order a pass builds from the entries in the order the search finds
// them (entries with equal keys end up in the reverse of that order). Folders before or after
// the files are two passes of the reader, tested through the window (frame_reader_test.cpp).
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

} // namespace

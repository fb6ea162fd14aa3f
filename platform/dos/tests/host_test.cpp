// Host side: the DOSATTRIB forms, date and time words, free space in DOS units, errno codes.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "dos_host.h"
#include "tests/support/cases.h"
#include "tests/support/temp_dir.h"

using namespace doshost;

namespace {

// Takes ints so that byte lists need no casts; each is cut to one char, and zero bytes are
// appended like the rest.
std::string Blob(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes)
        s += char(b);
    return s;
}

// Passes the size explicitly, so zero bytes inside the value reach the parser instead of ending
// it.
int Parse(const std::string& s) {
    return ParseDosAttrib(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

} // namespace

TEST(DosAttrib, TextAndSambaBinaryFormsAgree) {
    EXPECT_EQ(Parse("0x22"), 0x22);                 // the form this layer and Wine write
    // The explicit length of 4 keeps the zero byte; built from the bare literal, the string would
    // stop before it.
    EXPECT_EQ(Parse(std::string("0x6\0", 4)), 0x6); // with a terminator
    EXPECT_EQ(Parse("0X21"), 0x21);
    // Samba: hex text, terminator, version 3, level 3, valid flags, attribute word.
    EXPECT_EQ(Parse(std::string("0x27\0", 5) +
                    Blob({3, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0x27, 0, 0, 0, 0, 0, 0, 0})),
              0x27);
    // Version 4 with an empty text (as servers write it that keep no text).
    EXPECT_EQ(Parse(Blob({0, 4, 0, 4, 0, 0, 0, 1, 0, 0, 0, 0x06, 0, 0, 0})), 0x06);
    // The level aligned to four bytes.
    EXPECT_EQ(Parse(Blob({0, 5, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 0x20, 0, 0, 0})), 0x20);
    // Version 1: the attribute word comes first.
    EXPECT_EQ(Parse(Blob({0, 1, 0, 1, 0, 0, 0, 0x02, 0, 0, 0})), 0x02);
    // Failure is -1, which no attribute word in these cases can equal, so an attribute of 0 stays
    // distinct from an error.
    EXPECT_EQ(Parse(""), -1);
    EXPECT_EQ(Parse("garbage"), -1);
    EXPECT_EQ(Parse(Blob({0, 9, 0, 9, 0, 0, 0, 1, 0, 0, 0})), -1); // unknown version
    // Five bytes hold the terminator, the version and only half of the four-byte level.
    EXPECT_EQ(Parse(Blob({0, 3, 0, 3, 0})), -1);                   // cut short
    EXPECT_EQ(FormatDosAttrib(0x22), "0x22");
}

TEST(DosDateTime, LocalTimeWordsClampedTo1980And2107) {
    setenv("TZ", "UTC", 1);
    // TZ is state of the whole process, and tzset makes the C library take up the new value before
    // the next conversion.
    tzset();
    uint16_t date, time;
    DosDateTime(0, &date, &time); // 1970
    EXPECT_EQ(date, (1 << 5) | 1);
    EXPECT_EQ(time, 0);
    DosDateTime(731894400 + 13 * 3600 + 7 * 60 + 9, &date, &time); // 1993-03-12 13:07:09
    // The date word is years since 1980 shifted by 9, month by 5, then the day: 13 << 9 is 0x1A00,
    // 3 << 5 is 0x60 and 12 is 0x0C.
    EXPECT_EQ(date, 0x1A6C);
    // Seconds are stored in units of two, so 9 is rounded down to 4.
    EXPECT_EQ(time, (13 << 11) | (7 << 5) | 4);
    DosDateTime(time_t(4354819200LL), &date, &time); // 2108-01-01
    EXPECT_EQ(date, (127 << 9) | (12 << 5) | 31);
    // The latest time the words can hold is 23:59:58, as 29 stands for 58 seconds.
    EXPECT_EQ(time, (23 << 11) | (59 << 5) | 29);
    setenv("TZ", "EST5", 1);
    tzset();
    DosDateTime(731894400 + 13 * 3600, &date, &time); // 08:00 in local time
    EXPECT_EQ(time >> 11, 8);
    unsetenv("TZ");
    tzset();
}

TEST(FreeSpace, ProductNeverReachesAllBitsSet) {
    struct Case {
        uint64_t freeBytes, totalBytes;
    } cases[] = {{0, 0},
                 {512, 1 << 20},
                 {1ull << 30, 1ull << 31},
                 {0xFFFFFFFFull, 0xFFFFFFFFull},
                 {1ull << 40, 1ull << 41},
                 {(1ull << 32) - 1, 1ull << 50}};
    testkit::EachCase(cases, &Case::freeBytes, [&](const Case& c) {
        DosFreeSpace fs = FreeSpaceFromBytes(c.freeBytes, c.totalBytes);
        // Widening the first factor makes the whole product 64-bit, so an overflow shows up here
        // instead of wrapping.
        uint64_t product = uint64_t(fs.BytesPerSector) * fs.SectorsPerCluster * fs.FreeClusters;
        EXPECT_LT(product, 0xFFFFFFFFull) << c.freeBytes;
        EXPECT_LE(product, c.freeBytes) << c.freeBytes; // never more than there is
        // The same product in 32 bits, where a result of all bits set could be mistaken for an
        // error value.
        uint32_t p32 = uint32_t(fs.BytesPerSector) * fs.SectorsPerCluster * fs.FreeClusters;
        EXPECT_NE(p32, 0xFFFFFFFFu);
        // Rounding down may lose less than one cluster. With 0 bytes free this also demands a
        // cluster size above zero, even when the total is 0.
        if (c.freeBytes < 0xFFFF0000ull) { // small drives are told to within one cluster
            EXPECT_GT(product + uint64_t(fs.BytesPerSector) * fs.SectorsPerCluster, c.freeBytes);
        }
    });
    DosFreeSpace big = FreeSpaceFromBytes(1ull << 40, 1ull << 41);
    EXPECT_EQ(big.SectorsPerCluster, 128);
    // The cluster count stops at 16 bits. With 512-byte sectors, 512 * 128 * 0xFFFF is 0xFFFF0000,
    // the bound used for small drives above.
    EXPECT_EQ(big.FreeClusters, 0xFFFF);
}

TEST(ErrnoCodes, OneTable) {
    struct Case {
        // Several errno values share a code, 5 above all, so the mapping cannot be reversed.
        int err, code;
    } cases[] = {{ENOENT, 2},    {ENOTDIR, 3},    {EACCES, 5}, {EPERM, 5},  {EISDIR, 5},
                 {ENOTEMPTY, 5}, {EMFILE, 4},     {ENFILE, 4}, {EXDEV, 17}, {EROFS, 19},
                 {EIO, 21},      {ENOMEDIUM, 21}, {EBUSY, 32}, {EEXIST, 5}, {ENOTSUP, 31},
                 {EINVAL, 31},   {ENOSPC, 5},     {EDQUOT, 5}};
    testkit::EachCase(cases, &Case::err,
                      [&](const Case& c) { EXPECT_EQ(DosCodeFromErrno(c.err), c.code) << c.err; });
}

TEST(RenameNoReplace, NeverReplacesWithOrWithoutTheKernelsHelp) {
    namespace fs = std::filesystem;
    testkit::TempDir temp("dos-rename");
    std::string d = temp.str();
    // A missing file reads as an empty string, so comparing with "A" or "B" also proves that the
    // file exists.
    auto read = [](const std::string& p) {
        std::ifstream f(p);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    // Both functions must give the same results, returning 0 or the errno value itself.
    for (auto* rename : {&RenameNoReplace, &RenameNoReplaceFallback}) {
        // The temporary stream is closed at the end of the statement, so the content is on file
        // before the rename.
        std::ofstream(d + "/a") << "A";
        std::ofstream(d + "/b") << "B";
        fs::create_directories(d + "/dir/inner");
        // An empty target matters: plain POSIX rename would replace an empty directory without an
        // error.
        fs::create_directories(d + "/other");
        EXPECT_EQ(rename((d + "/a").c_str(), (d + "/b").c_str(), false), EEXIST);
        EXPECT_EQ(read(d + "/a"), "A");
        EXPECT_EQ(read(d + "/b"), "B");
        EXPECT_EQ(rename((d + "/dir").c_str(), (d + "/other").c_str(), true), EEXIST);
        EXPECT_TRUE(fs::exists(d + "/dir/inner"));
        EXPECT_EQ(rename((d + "/a").c_str(), (d + "/c").c_str(), false), 0);
        EXPECT_FALSE(fs::exists(d + "/a"));
        EXPECT_EQ(read(d + "/c"), "A");
        EXPECT_EQ(rename((d + "/dir").c_str(), (d + "/moved").c_str(), true), 0);
        EXPECT_TRUE(fs::exists(d + "/moved/inner"));
        EXPECT_EQ(rename((d + "/none").c_str(), (d + "/x").c_str(), false), ENOENT);
        EXPECT_FALSE(fs::exists(d + "/x"));
        // Clears "c" and "moved", which would make the second round's successful renames fail with
        // EEXIST. The directory itself goes too, so it is created again.
        fs::remove_all(d);
        fs::create_directories(d);
    }
}

// The texts of the information dialog, each builder over a table of inputs and expected texts.
// Every output goes into a buffer of guard bytes, so that a text longer than it claims or an
// unterminated one shows.
#include "tavlix.h"
#include "tests/support/cases.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct Guarded {
    char bytes[TEXT_SIZE + 16];
    Guarded() { std::memset(bytes, '#', sizeof bytes); }
    char* out() { return bytes + 8; }
    std::string text() const { return bytes + 8; }
    bool guardsIntact() const {
        for (int i = 0; i < 8; ++i)
            if (bytes[i] != '#' || bytes[sizeof bytes - 1 - i] != '#') return false;
        return std::memchr(bytes + 8, 0, TEXT_SIZE) != nullptr;
    }
};

// The text that `format` writes into a guarded buffer; a failure when it wrote past its end or
// left it unterminated.
template <class Format>
std::string Written(Format format) {
    Guarded g;
    format(g.out());
    EXPECT_TRUE(g.guardsIntact()) << "written past the text, or not terminated";
    return g.text();
}

TEST(InfoTexts, Size) {
    const struct {
        DWORD size;
        const char* text;
    } cases[] = {
        {0, "0 Bytes"},
        {100, "100 Bytes"},
        {999, "999 Bytes"},
        {1000, "1,000 Bytes"},
        {65536, "65,536 Bytes"},
        {1234567, "1,234,567 Bytes"},
        {2147483647u, "2,147,483,647 Bytes"},
        {2147483648u, "2,147,483,648 Bytes"}, // 2 GiB and more stay unsigned
        {3000000000u, "3,000,000,000 Bytes"},
        {4294967294u, "4,294,967,294 Bytes"},
        {0xFFFFFFFFu, "-1 Bytes"}, // the free space of a drive that cannot be read
    };
    testkit::EachCase(cases, [&](const auto& c) {
        EXPECT_EQ(Written([&](char* out) { FormatSizeText(c.size, out); }), c.text)
            << "size " << c.size;
    });
}

TEST(InfoTexts, Date) {
    auto word = [](int year, int month, int day) {
        return static_cast<WORD>(((year - 1980) << 9) | (month << 5) | day);
    };
    const struct {
        WORD date;
        const char* text;
    } cases[] = {
        {0x1A6C, "March 12,1993"},
        {1, "January 1,1980"}, // the made-up entry of a drive root
        {word(1999, 2, 28), "February 28,1999"},
        {word(2024, 4, 5), "April 5,2024"},
        {word(2001, 5, 31), "May 31,2001"},
        {word(2002, 6, 1), "June 1,2002"},
        {word(2003, 7, 4), "July 4,2003"},
        {word(2004, 8, 9), "August 9,2004"},
        {word(2005, 9, 30), "September 30,2005"},
        {word(2006, 10, 10), "October 10,2006"},
        {word(2007, 11, 11), "November 11,2007"},
        {word(2107, 12, 31), "December 31,2107"},
        {word(1990, 0, 3), "January 3,1990"},   // month field 0
        {word(1990, 13, 3), "December 3,1990"}, // 13 to 15: December
        {word(1990, 14, 3), "December 3,1990"},
        {word(1990, 15, 3), "December 3,1990"},
        {word(1990, 6, 0), "June 0,1990"}, // day 0 is written as it is
        {0xFFFF, "December 31,2107"},
    };
    testkit::EachCase(cases, [&](const auto& c) {
        EXPECT_EQ(Written([&](char* out) { FormatDateText(c.date, out); }), c.text)
            << "date word " << std::hex << c.date;
    });
}

TEST(InfoTexts, Time) {
    auto word = [](int hour, int minute, int seconds) {
        return static_cast<WORD>((hour << 11) | (minute << 5) | (seconds / 2));
    };
    const struct {
        WORD time;
        const char* text;
    } cases[] = {
        {0x68E0, "1 : 07  PM"},
        {0x63C0, "12 : 30  PM"},
        {0x00A0, "12 : 05  AM"},
        {0, "12 : 00  AM"},
        {word(11, 59, 58), "11 : 59  AM"},
        {word(23, 0, 0), "11 : 00  PM"},
        {word(9, 10, 31), "9 : 10  AM"}, // seconds are not shown
    };
    testkit::EachCase(cases, [&](const auto& c) {
        EXPECT_EQ(Written([&](char* out) { FormatTimeText(c.time, out); }), c.text)
            << "time word " << std::hex << c.time;
    });
}

TEST(InfoTexts, Flags) {
    const struct {
        WORD attrib;
        const char* text;
    } cases[] = {
        {0, ""},
        {0x10, ""}, // directory and volume bits are not listed
        {0x08, ""},
        {0x21, "Archive, Read Only"},
        {0x27, "Archive, Hidden, System, Read Only"},
        {0x3F, "Archive, Hidden, System, Read Only"},
        {0x02, "Hidden"},
        {0x05, "System, Read Only"},
        {0x12, "Hidden"},
        {0x20, "Archive"},
    };
    testkit::EachCase(cases, [&](const auto& c) {
        EXPECT_EQ(Written([&](char* out) { FormatFlagsText(c.attrib, out); }), c.text)
            << "attributes " << std::hex << c.attrib;
    });
}

TEST(InfoTexts, Type) {
    const struct {
        const char* path;
        WORD attrib;
        const char* text;
    } cases[] = {
        {"D:\\", 0x08, "Drive"},
        {"D:\\", 0x28, "Drive"},
        {"D:\\WORK", 0x10, "Directory"},
        {"D:\\TOOLS.EXE", 0x10, "Directory"}, // a directory with a program's extension
        {"D:\\WORK\\PROG.exe", 0x20, "DOS Program"},
        {"D:\\WORK\\RUN.COM", 0x00, "DOS Program"},
        {"D:\\WORK\\PICTURE.BMP", 0x00, "Bitmap"},
        {"D:\\WORK\\pic.bmp", 0x01, "Bitmap"},
        {"D:\\WORK\\README", 0x20, "File"},
        {"D:\\WORK\\NOTES.TXT", 0x20, "File"},
        {"D:\\WORK.EXE\\README", 0x20, "File"}, // the dot of a directory is not the extension
        {"D:\\WORK\\A.EXEC", 0x20, "File"},
        {"D:\\WORK\\EXE", 0x20, "File"},
    };
    testkit::EachCase(cases, [&](const auto& c) {
        EXPECT_EQ(Written([&](char* out) { FormatTypeText(c.path, c.attrib, out); }), c.text)
            << c.path << " " << std::hex << c.attrib;
    });
}

} // namespace

// ATOI, LTOA with DIV32, and LCVT over tables of cases.
#include "sinecalc/atoi.h"
#include "sinecalc/lcvt.h"
#include "sinecalc/ltoa.h"
#include "sinecalc/ltoa_internal.h"
#include "tests/support/cases.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(Atoi, Cases) {
    struct Case {
        std::string text; // followed by its NUL, a character that is no digit
        int16_t value;
        size_t next; // offset one past the character that ended the number
    };
    const Case cases[] = {
        {"30\r\n", 30, 3},
        {"  -45xyz", -45, 6},
        {"\t+12\r\n", 12, 5},
        {"+ 5", 0, 2}, // a blank after the sign ends the number
        {"--5", 0, 2},
        {"-0", 0, 3},
        {"abc", 0, 1},
        {"\r\n", 0, 1},
        {"", 0, 1},
        {"12,", 12, 3},
        {"32767", 32767, 6},
        {"32768", -32768, 6},
        {"-32768", -32768, 7},
        {"40000", -25536, 6},
        {"65535", -1, 6},
        {"65536", 0, 6},
        {"99999", -31073, 6},
        {"-40000", 25536, 7},
        {"00000000000000000000000000000042", 42, 33},
        {" \t \t7 8", 7, 6},
        {std::string("1\0"
                     "2",
                     3),
         1, 2}, // NUL ends the number
        {"\x80"
         "5",
         0, 1},          // a byte above 127 is no digit
        {"5\xb9", 5, 2}, // 0xB9 has the low bits of '9' but is no digit
        {"/:", 0, 1},    // the characters around the digits
    };
    testkit::EachCase(cases, [&](const Case& c) {
        const char* next = nullptr;
        EXPECT_EQ(ATOI(c.text.c_str(), &next), c.value) << '"' << c.text << '"';
        EXPECT_EQ(static_cast<size_t>(next - c.text.c_str()), c.next) << '"' << c.text << '"';
    });
    EXPECT_EQ(ATOI("123", nullptr), 123);
}

TEST(Div32, Cases) {
    struct Case {
        uint32_t dividend;
        uint16_t divisor;
        uint32_t quotient;
        uint16_t remainder;
    };
    const Case cases[] = {
        {0, 10, 0, 0},
        {2147483648u, 10, 214748364, 8},
        {0xFFFFFFFFu, 1, 0xFFFFFFFFu, 0},
        {0xFFFFFFFFu, 0xFFFF, 0x10001, 0},
        {0xFFFFFFFFu, 2, 0x7FFFFFFF, 1},
        {0x0001FFFFu, 3, 0xAAAA, 1}, // the high step's remainder carries into the low step
        {123456789, 36, 3429355, 9},
    };
    testkit::EachCase(cases, [&](const Case& c) {
        Div32Result r = DIV32(c.dividend, c.divisor);
        EXPECT_EQ(r.quotient, c.quotient) << c.dividend << " / " << c.divisor;
        EXPECT_EQ(r.remainder, c.remainder) << c.dividend << " / " << c.divisor;
    });
    EXPECT_EQ(DIV32(12345, 0).quotient, 12345u); // no division
}

TEST(Ltoa, Cases) {
    struct Case {
        int32_t value;
        uint16_t radix;
        const char* text;
    };
    const Case cases[] = {
        {0, 10, "0"},
        {255, 16, "FF"},
        {35, 36, "Z"},
        {36, 36, "10"},
        {-255, 2, "-11111111"},
        {INT32_MIN, 10, "-2147483648"},
        {INT32_MAX, 10, "2147483647"},
        {INT32_MIN, 2, "-10000000000000000000000000000000"},
        {-1, 16, "-1"},
        {123456789, 9, "277266780"},
        {INT32_MAX, 36, "ZIK0ZJ"},
    };
    testkit::EachCase(cases, [&](const Case& c) {
        // room in front of the area for the small radices, guards around it
        char memory[48];
        std::memset(memory, '#', sizeof memory);
        char* area = memory + 24;
        LtoaResult r = LTOA(c.value, c.radix, area);
        EXPECT_EQ(std::string(r.first, r.length), c.text) << c.value << " radix " << c.radix;
        EXPECT_EQ(r.first + r.length, area + 11) << "the text ends at the 11th character";
        EXPECT_EQ(area[11], '#');
        EXPECT_EQ(r.first[-1], '#');
    });
}

TEST(Ltoa, RadixOutsideTwoToThirtySixIsRefused) {
    for (uint16_t radix : {0, 1, 37, 65535}) {
        char memory[48];
        std::memset(memory, '#', sizeof memory);
        char* area = memory + 24;
        LtoaResult r = LTOA(-12345, radix, area);
        EXPECT_EQ(r.length, 0) << "radix " << radix;
        EXPECT_EQ(r.first, area + 11) << "radix " << radix;
        EXPECT_EQ(std::string(memory, sizeof memory), std::string(sizeof memory, '#'))
            << "radix " << radix << " wrote into the area";
    }
}

TEST(Lcvt, Cases) {
    struct Case {
        int32_t value;
        uint8_t decimals;
        uint8_t width;
        uint8_t flags;
        char fill;
        std::string field; // the width characters written
        bool ok;
    };
    const uint8_t R = LCVT_RIGHT, T = LCVT_TRUNC, P = LCVT_PLUS, F = LCVT_FILL;
    const Case cases[] = {
        // the calculator's call: 4 decimals, width 10, no flags
        {0, 4, 10, 0, 0, "0.0000    ", true},
        {5000, 4, 10, 0, 0, "0.5000    ", true},
        {175, 4, 10, 0, 0, "0.0175    ", true},
        {-175, 4, 10, 0, 0, "-0.0175   ", true},
        {10000, 4, 10, 0, 0, "1.0000    ", true},
        {-10000, 4, 10, 0, 0, "-1.0000   ", true},
        {5, 4, 10, 0, 0, "0.0005    ", true},
        // integers, point placement, leading zeros of the fraction
        {5, 0, 10, 0, 0, "5         ", true},
        {0, 0, 3, R, 0, "  0", true},
        {1234, 4, 8, 0, 0, "0.1234  ", true},
        {12345, 4, 8, 0, 0, "1.2345  ", true},
        {-9, 1, 4, R, 0, "-0.9", true},
        {7, 18, 30, 0, 0, "0.000000000000000007          ", true},
        {INT32_MAX, 18, 21, 0, 0, "0.000000002147483647 ", true},
        {-INT32_MAX, 18, 21, 0, 0, "-0.000000002147483647", true},
        {INT32_MAX, 10, 12, 0, 0, "0.2147483647", true},
        {INT32_MAX, 9, 12, 0, 0, "2.147483647 ", true},
        {INT32_MIN, 0, 11, 0, 0, "-2147483648", true},
        {INT32_MIN, 2, 12, 0, 0, "-21474836.48", true},
        // justification, sign, fill
        {123456, 2, 10, R, 0, "   1234.56", true},
        {42, 2, 8, R | F | P, '0', "000+0.42", true},
        {-42, 2, 8, R | F, '0', "000-0.42", true},
        {-7, 1, 6, R | P, 0, "  -0.7", true},
        {0, 2, 6, P, 0, "+0.00 ", true},
        {42, 0, 5, F, '_', "42___", true},
        {42, 0, 5, 0, '_', "42   ", true},      // the fill character counts only under LCVT_FILL
        {42, 0, 5, R | 0x0F, 0, "   42", true}, // the low bits are ignored
        // too long for the field
        {123456, 2, 5, 0, 0, "*****", false},
        {123456, 2, 5, T, 0, "1234.", true},
        {123456, 2, 5, T | R, 0, "1234.", true},
        {-5, 0, 1, 0, 0, "*", false},
        {-5, 0, 1, T, 0, "-", true},
        {7, 19, 5, 0, 0, "*****", false},
        {7, 255, 3, T, 0, "***", false},
    };
    testkit::EachCase(cases, [&](const Case& c) {
        char memory[300];
        std::memset(memory, '#', sizeof memory);
        char* field = memory + 8;
        LcvtResult r = LCVT(c.value, c.decimals, c.width, c.flags, c.fill, field);
        std::string what = std::to_string(c.value) + " decimals " + std::to_string(c.decimals) +
                           " width " + std::to_string(c.width) + " flags " +
                           std::to_string(c.flags);
        EXPECT_EQ(std::string(field, c.width), c.field) << what;
        EXPECT_EQ(r.ok, c.ok) << what;
        EXPECT_EQ(r.field, field) << what;
        EXPECT_EQ(r.count, c.width) << what;
        EXPECT_EQ(memory[7], '#') << what;
        EXPECT_EQ(field[c.width], '#') << what << ": nothing past the field";
    });
}

TEST(Lcvt, WidthZeroWritesNothingAndFails) {
    char field[4] = {'#', '#', '#', '#'};
    LcvtResult r = LCVT(5, 0, 0, 0, 0, field);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.field, field);
    EXPECT_EQ(std::string(field, 4), "####");
}

// The widest field is written whole, and every value of the calculator's range formats as
// a sign, a digit, the point and four decimals.
TEST(Lcvt, WidestFieldAndCalculatorRange) {
    char field[255];
    LcvtResult r = LCVT(-1, 3, 255, LCVT_RIGHT, 0, field);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.count, 255);
    EXPECT_EQ(std::string(field + 249, 6), "-0.001");
    EXPECT_EQ(std::string(field, 249), std::string(249, ' '));

    for (int32_t v = -10000; v <= 10000; ++v) {
        char out[10];
        ASSERT_TRUE(LCVT(v, 4, 10, 0, 0, out).ok);
        uint32_t magnitude = static_cast<uint32_t>(v < 0 ? -v : v);
        char expected[16];
        std::snprintf(expected, sizeof expected, "%s%u.%04u", v < 0 ? "-" : "", magnitude / 10000,
                      magnitude % 10000);
        std::string text(expected);
        text.resize(10, ' ');
        ASSERT_EQ(std::string(out, 10), text) << v;
    }
}

} // namespace

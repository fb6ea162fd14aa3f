// Character sets and case folding: one table of UTF-8 texts (well formed, malformed, truncated,
// overlong, surrogates, beyond U+10FFFF) with what each decodes to, and the PC set's glyphs.
#include "platform/text.h"
#include "tests/support/cases.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

using charset::Utf8Status;

// A decoded piece as the test writes it: the code point (0 for a bad piece) and its length.
struct Piece {
    char32_t code_point;
    size_t length;
    Utf8Status status;
    // Member-wise comparison lets EXPECT_EQ check whole vectors. The status has to take part: a
    // NUL character is {0, 1, Ok} and a stray continuation byte {0, 1, Bad}, alike in all but that
    // field.
    bool operator==(const Piece&) const = default;
};

// Splits a text by decoding at byte 0 and stepping on by each piece's length, as Utf8ToLatin1
// does. E3 81 41 gives {0, 2, Bad} and then {'A', 1, Ok}; an empty text gives no pieces.
std::vector<Piece> Pieces(std::string_view s) {
    std::vector<Piece> out;
    for (size_t i = 0; i < s.size();) {
        charset::Utf8Char c = charset::DecodeUtf8(s, i);
        out.push_back({c.code_point, c.length, c.status});
        // DecodeUtf8 reports a length of at least 1 even for a bad byte, so the loop always moves
        // on and ends.
        i += c.length;
    }
    return out;
}

// The bytes in hex for failure messages, since malformed UTF-8 would not print legibly.
std::string Show(std::string_view s) {
    std::string out;
    // Room for two digits, the space and the terminating zero.
    char hex[4];
    // The bytes must be taken as unsigned: where char is signed, C3 would reach %X as a negative
    // int, print as FFFFFFC3 and be cut to "FFF" by the buffer.
    for (unsigned char c : s) {
        std::snprintf(hex, sizeof hex, "%02X ", c);
        out += hex;
    }
    return out;
}

constexpr Utf8Status Ok = Utf8Status::Ok, Bad = Utf8Status::Bad, Short = Utf8Status::Short;

// One text with what it must become. Both converted strings hold one character for each piece, so
// their sizes equal pieces.size(). The texts are std::string so that a row can hold a NUL byte,
// which needs the explicit length: from a bare "\0" the string would be empty.
struct Utf8Case {
    const char* what;
    std::string utf8;
    std::vector<Piece> pieces;
    std::string latin1; // Utf8ToLatin1
    std::string pc;     // Cp437Of of each piece
};

TEST(Utf8, DecodesEachPieceAndConvertsIt) {
    // Rows sit on both sides of each limit: ED 9F BF is the last character before the surrogates,
    // ED A0 80 the first surrogate. Where a cut sequence is followed by "A", the literal is split
    // in two, because a hex escape takes in every hex digit after it and would swallow the A. E0
    // 80 at the end is Bad and not Short: after E0 the second byte must be at least A0, so more
    // input could not mend it.
    const Utf8Case cases[] = {
        {"ASCII", "A~", {{'A', 1, Ok}, {'~', 1, Ok}}, "A~", "A~"},
        {"NUL is a character",
         std::string("\0", 1),
         {{0, 1, Ok}},
         std::string("\0", 1),
         std::string("\0", 1)},
        {"Latin-1 letters",
         "\xC3\x84\xC3\xBF",
         {{0xC4, 2, Ok}, {0xFF, 2, Ok}},
         "\xC4\xFF",
         "\x8E\x98"},
        {"smallest two-byte form", "\xC2\x80", {{0x80, 2, Ok}}, "\x80", "?"},
        {"no-break space", "\xC2\xA0", {{0xA0, 2, Ok}}, "\xA0", "\xFF"},
        {"outside Latin-1", "\xE2\x82\xAC", {{0x20AC, 3, Ok}}, "?", "?"},
        {"largest two-byte form", "\xDF\xBF", {{0x7FF, 2, Ok}}, "?", "?"},
        {"smallest three-byte form", "\xE0\xA0\x80", {{0x800, 3, Ok}}, "?", "?"},
        {"last before the surrogates", "\xED\x9F\xBF", {{0xD7FF, 3, Ok}}, "?", "?"},
        {"first after the surrogates", "\xEE\x80\x80", {{0xE000, 3, Ok}}, "?", "?"},
        {"U+FFFD itself", "\xEF\xBF\xBD", {{0xFFFD, 3, Ok}}, "?", "?"},
        {"smallest four-byte form", "\xF0\x90\x80\x80", {{0x10000, 4, Ok}}, "?", "?"},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", {{0x10FFFF, 4, Ok}}, "?", "?"},
        {"box drawing",
         "\xE2\x95\x94\xE2\x95\x90",
         {{0x2554, 3, Ok}, {0x2550, 3, Ok}},
         "??",
         "\xC9\xCD"},
        {"full block and shades",
         "\xE2\x96\x88\xE2\x96\x91",
         {{0x2588, 3, Ok}, {0x2591, 3, Ok}},
         "??",
         "\xDB\xB0"},
        {"a control glyph is no key", "\xE2\x98\xBA", {{0x263A, 3, Ok}}, "?", "?"},
        {"stray continuation bytes", "\x80\xBF", {{0, 1, Bad}, {0, 1, Bad}}, "??", "??"},
        {"lead bytes C0 and C1", "\xC0\xC1", {{0, 1, Bad}, {0, 1, Bad}}, "??", "??"},
        {"overlong NUL", "\xC0\x80", {{0, 1, Bad}, {0, 1, Bad}}, "??", "??"},
        {"overlong slash", "\xC1\xAF", {{0, 1, Bad}, {0, 1, Bad}}, "??", "??"},
        {"overlong three-byte NUL",
         "\xE0\x80\x80",
         {{0, 1, Bad}, {0, 1, Bad}, {0, 1, Bad}},
         "???",
         "???"},
        {"overlong three-byte U+07FF",
         "\xE0\x9F\xBF",
         {{0, 1, Bad}, {0, 1, Bad}, {0, 1, Bad}},
         "???",
         "???"},
        {"overlong four-byte U+FFFF",
         "\xF0\x8F\xBF\xBF",
         {{0, 1, Bad}, {0, 1, Bad}, {0, 1, Bad}, {0, 1, Bad}},
         "????",
         "????"},
        {"high surrogate", "\xED\xA0\x80", {{0, 1, Bad}, {0, 1, Bad}, {0, 1, Bad}}, "???", "???"},
        {"low surrogate", "\xED\xBF\xBF", {{0, 1, Bad}, {0, 1, Bad}, {0, 1, Bad}}, "???", "???"},
        {"surrogate pair as two",
         "\xED\xA0\xBD\xED\xB8\x80",
         {{0, 1, Bad}, {0, 1, Bad}, {0, 1, Bad}, {0, 1, Bad}, {0, 1, Bad}, {0, 1, Bad}},
         "??????",
         "??????"},
        {"U+110000",
         "\xF4\x90\x80\x80",
         {{0, 1, Bad}, {0, 1, Bad}, {0, 1, Bad}, {0, 1, Bad}},
         "????",
         "????"},
        {"lead bytes F5 to FF", "\xF5\xF8\xFC\xFE\xFF", std::vector<Piece>(5, {0, 1, Bad}), "?????",
         "?????"},
        {"old five-byte form", "\xF8\x88\x80\x80\x80", std::vector<Piece>(5, {0, 1, Bad}), "?????",
         "?????"},
        {"two-byte cut by ASCII",
         "\xC3"
         "A",
         {{0, 1, Bad}, {'A', 1, Ok}},
         "?A",
         "?A"},
        {"three-byte cut after two",
         "\xE3\x81"
         "A",
         {{0, 2, Bad}, {'A', 1, Ok}},
         "?A",
         "?A"},
        {"four-byte cut after three",
         "\xF0\x9F\x98"
         "A",
         {{0, 3, Bad}, {'A', 1, Ok}},
         "?A",
         "?A"},
        {"cut by a new lead", "\xE2\x82\xC3\xA9", {{0, 2, Bad}, {0xE9, 2, Ok}}, "?\xE9", "?\x82"},
        {"too many continuations", "\xC3\xA9\xA9", {{0xE9, 2, Ok}, {0, 1, Bad}}, "\xE9?", "\x82?"},
        {"ends after a lead", "a\xE2", {{'a', 1, Ok}, {0, 1, Short}}, "a?", "a?"},
        {"ends inside three bytes", "\xE2\x82", {{0, 2, Short}}, "?", "?"},
        {"ends inside four bytes", "\xF0\x9F\x98", {{0, 3, Short}}, "?", "?"},
        {"overlong is bad even at the end", "\xE0\x80", {{0, 1, Bad}, {0, 1, Bad}}, "??", "??"},
    };
    testkit::EachCase(cases, &Utf8Case::what, [](const Utf8Case& c) {
        SCOPED_TRACE(Show(c.utf8));
        EXPECT_EQ(Pieces(c.utf8), c.pieces);
        EXPECT_EQ(charset::Utf8ToLatin1(c.utf8), c.latin1);
        // text.h converts to the PC set one decoded character at a time, so the whole text is put
        // together here with the same stepping as in Pieces.
        std::string pc;
        for (size_t i = 0; i < c.utf8.size();) {
            charset::Utf8Char ch = charset::DecodeUtf8(c.utf8, i);
            pc += static_cast<char>(charset::Cp437Of(ch));
            i += ch.length;
        }
        EXPECT_EQ(pc, c.pc);
    });
}

// Both ends of each encoded length, then values that are not scalar values. For 0x7FF the lead
// byte is C0 | 1F = DF and the second 80 | 3F = BF; D800, DFFF and anything above 10FFFF give a
// single '?'.
TEST(Utf8, EncodesScalarValuesOnly) {
    const struct {
        char32_t code_point;
        std::string utf8;
    } cases[] = {
        {0, std::string("\0", 1)},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xD800, "?"},
        {0xDFFF, "?"},
        {0x110000, "?"},
        {0xFFFFFFFF, "?"},
    };
    testkit::EachCase(cases, [&](const auto& c) {
        // AppendUtf8 adds to what is there, so each row starts with an empty string.
        std::string out;
        charset::AppendUtf8(out, c.code_point);
        // The cast is needed because C++20 deletes the output of char32_t to a narrow stream.
        EXPECT_EQ(out, c.utf8) << std::hex << static_cast<uint32_t>(c.code_point);
    });
}

TEST(Latin1, EveryByteGoesToUtf8AndBack) {
    std::string all;
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    std::string utf8 = charset::Latin1ToUtf8(all);
    // The 128 ASCII characters take one byte each and the 128 above them two, 384 in all.
    EXPECT_EQ(utf8.size(), 128u + 2 * 128u);
    // E9 is the 105th character after 80, so its pair starts at 128 + 2 * 105 = 338.
    EXPECT_EQ(utf8.substr(128 + 2 * (0xE9 - 0x80), 2), "\xC3\xA9");
    EXPECT_EQ(charset::Utf8ToLatin1(utf8), all);
}

// Samples of the glyph table in the direction from code to Unicode. The way back is checked for
// the upper half only, since Cp437Of turns the glyphs of the control codes into '?' on purpose.
TEST(Cp437, GlyphsOfTheTextScreen) {
    const struct {
        uint8_t ch;
        char32_t glyph;
    } cases[] = {
        {0, U' '},         {1, U'\u263A'},    {2, U'\u263B'},    {7, U'\u2022'},
        {10, U'\u25D9'},   {13, U'\u266A'},   {27, U'\u2190'},   {31, U'\u25BC'},
        {' ', U' '},       {'A', U'A'},       {'~', U'~'},       {0x7F, U'\u2302'},
        {0x80, U'\u00C7'}, {0x9E, U'\u20A7'}, {0xB0, U'\u2591'}, {0xB3, U'\u2502'},
        {0xBA, U'\u2551'}, {0xC4, U'\u2500'}, {0xC5, U'\u253C'}, {0xC9, U'\u2554'},
        {0xCD, U'\u2550'}, {0xCE, U'\u256C'}, {0xD9, U'\u2518'}, {0xDA, U'\u250C'},
        {0xDB, U'\u2588'}, {0xDF, U'\u2580'}, {0xE1, U'\u00DF'}, {0xFE, U'\u25A0'},
        {0xFF, U'\u00A0'},
    };
    testkit::EachCase(cases, [](const auto& c) {
        // As int, because a uint8_t would be streamed as a raw character.
        EXPECT_EQ(charset::Cp437ToUnicode(c.ch), c.glyph) << int(c.ch);
    });
    // The upper half reads back as its codes; every glyph there is distinct.
    for (int ch = 0x80; ch < 0x100; ++ch)
        ASSERT_EQ(charset::Cp437Of(
                      {charset::Cp437ToUnicode(static_cast<uint8_t>(ch)), 1, Utf8Status::Ok}),
                  ch)
            << ch;
}

TEST(CaseFolding, AsciiLettersOnlyWhateverTheLocale) {
    // A Latin-1 locale, where the C library folds bytes above 0x7F, where the machine has one.
    const char* locale = std::setlocale(LC_CTYPE, "de_DE.ISO-8859-1");
    // Holds the codes 1 to 255, so code c stands at index c - 1 in this string and in both folded
    // ones.
    std::string all;
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    std::string upper = charset::AsciiUpper(all), lower = charset::AsciiLower(all);
    for (int c = 1; c < 256; ++c) {
        char ch = static_cast<char>(c);
        bool small = c >= 'a' && c <= 'z', capital = c >= 'A' && c <= 'Z';
        // Only 'a' to 'z' may move, by 32: 'a' (97) becomes 'A' (65). E4 must stay E4, though
        // toupper in a Latin-1 locale would make it C4.
        EXPECT_EQ(upper[c - 1], small ? static_cast<char>(c - 32) : ch) << c;
        EXPECT_EQ(lower[c - 1], capital ? static_cast<char>(c + 32) : ch) << c;
    }
    // An array and not a pointer to the literal, as the folding writes into it. C4 and E4 are a
    // capital and its small letter in Latin-1, so folding beyond ASCII would show in either
    // direction.
    char buffer[] = "Tavlix.INI \xC4\xE4";
    charset::AsciiLowerInPlace(buffer);
    EXPECT_STREQ(buffer, "tavlix.ini \xC4\xE4");
    charset::AsciiUpperInPlace(buffer);
    EXPECT_STREQ(buffer, "TAVLIX.INI \xC4\xE4");
    // A null pointer is accepted and nothing is written; getting past this call is the check.
    charset::AsciiUpperInPlace(nullptr);
    // The locale belongs to the whole process, so it is put back for the tests that follow. A null
    // result means setlocale changed nothing. The checks above are EXPECT, not ASSERT, so a
    // failure still reaches this line.
    if (locale) std::setlocale(LC_CTYPE, "C");
}

// Rows where a different rule would give another order. '[' (5B) sorts before 'a' (61) but would
// follow 'A' (41) if letters were folded to capitals. '@' and '`' are 32 apart like a letter pair,
// yet are not letters and stay different. E4 sorts after 'a' only when bytes are compared as
// unsigned. "ab" is a prefix of "AB c" when folded, so the shorter comes first.
TEST(CaseFolding, ComparesWithoutRegardToCase) {
    const struct {
        std::string_view a, b;
        int order;
    } cases[] = {
        {"", "", 0},          {"Win.INI", "win.ini", 0}, {"a", "B", -1},
        {"b", "A", 1},        {"ab", "AB c", -1},        {"[", "a", -1}, // '[' < 'a' folded
        {"\xC4", "\xE4", -1}, {"\xE4", "a", 1},          {"Z", "z", 0},
        {"@", "`", -1},
    };
    testkit::EachCase(cases, [&](const auto& c) {
        SCOPED_TRACE(std::string(c.a) + " / " + std::string(c.b));
        EXPECT_EQ(charset::CompareNoCase(c.a, c.b), c.order);
        // Swapping the arguments must flip the sign, so each row also tests the opposite order.
        EXPECT_EQ(charset::CompareNoCase(c.b, c.a), -c.order);
        // EqualNoCase has a loop of its own, so it is held to the same answer as CompareNoCase:
        // equal exactly when the order is 0.
        EXPECT_EQ(charset::EqualNoCase(c.a, c.b), c.order == 0);
    });
}

} // namespace

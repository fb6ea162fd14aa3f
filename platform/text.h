// Character sets and case folding shared by every layer and program: the Windows-style layer's
// 8-bit characters (Latin-1) and the PC's code page 437 to and from the desktop's UTF-8, and
// ASCII case folding. Header only, so any library can include it without linking another.
//
// Decoding UTF-8. A well-formed sequence is the shortest encoding of a Unicode scalar value
// (U+0000 to U+10FFFF without the surrogates U+D800-U+DFFF). Anything else is malformed: a stray
// continuation byte, a lead byte C0, C1 or F5-FF, an overlong form (C0 80 for U+0000), an encoded
// surrogate (ED A0 80), a value above U+10FFFF (F4 90 80 80), or a sequence cut short by a byte
// that cannot continue it. Each malformed piece is the longest run of bytes that could still have
// begun a well-formed sequence, and at least one byte (the "maximal subpart" of the Unicode
// standard, which the web's decoders follow too): so E3 81 41 is one bad character and then A,
// and F0 80 80 is three. A sequence cut off by the end of the text is reported as Short, for a
// reader that waits for more bytes; a reader of a whole text treats it as one bad character.
//
// What cannot be converted becomes '?' (kReplacement): a malformed piece, a character outside
// Latin-1, a character the PC set lacks. One character in, one character out, so a text keeps its
// length and the reader sees that something stood there; '?' is ASCII, so it survives every font,
// terminal and clipboard; and it is not allowed in a DOS file name, so a converted name can never
// silently name another, existing file.
//
// Case folding is ASCII only: A-Z and a-z, every other byte unchanged. std::tolower and
// std::toupper follow the C locale (setlocale), under which a Latin-1 locale folds bytes above
// 0x7F and a UTF-8 locale does not; names (8.3 names, profile keys, class and resource names,
// extensions) must compare the same way whatever the user's locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace charset {

inline constexpr char kReplacement = '?';

// --- ASCII case folding ---

constexpr char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string AsciiUpper(std::string s) {
    for (char& c : s)
        c = AsciiUpper(c);
    return s;
}

inline std::string AsciiLower(std::string s) {
    for (char& c : s)
        c = AsciiLower(c);
    return s;
}

// In place, for a program's fixed, zero-terminated buffers.
inline void AsciiUpperInPlace(char* s) {
    for (; s && *s; ++s)
        *s = AsciiUpper(*s);
}

inline void AsciiLowerInPlace(char* s) {
    for (; s && *s; ++s)
        *s = AsciiLower(*s);
}

constexpr bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

// -1, 0 or 1 as a sorts before, with or after b, letters compared in lower case and every byte
// as unsigned.
constexpr int CompareNoCase(std::string_view a, std::string_view b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        auto ca = static_cast<unsigned char>(AsciiLower(a[i]));
        auto cb = static_cast<unsigned char>(AsciiLower(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// --- UTF-8 ---

enum class Utf8Status {
    Ok,    // code_point holds the character of length bytes
    Bad,   // length bytes (at least one) form one malformed piece
    Short, // the text ends inside a sequence that could still be well formed (length bytes)
};

struct Utf8Char {
    char32_t code_point = 0;
    size_t length = 0;
    Utf8Status status = Utf8Status::Bad;
};

// The character that starts at byte at of s (at < s.size()).
constexpr Utf8Char DecodeUtf8(std::string_view s, size_t at) {
    auto lead = static_cast<unsigned char>(s[at]);
    if (lead < 0x80) return {lead, 1, Utf8Status::Ok};
    size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    if (length == 0) return {0, 1, Utf8Status::Bad};
    // The second byte's range excludes overlong forms, surrogates and values above U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    char32_t code_point = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if (at + k >= s.size()) return {0, k, Utf8Status::Short};
        auto b = static_cast<unsigned char>(s[at + k]);
        if (b < low || b > high) return {0, k, Utf8Status::Bad};
        code_point = (code_point << 6) | (b & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return {code_point, length, Utf8Status::Ok};
}

// Appends the UTF-8 form of a Unicode scalar value; anything else appends kReplacement.
inline void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c >= 0xD800 && c <= 0xDFFF) {
        out += kReplacement;
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c <= 0x10FFFF) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += kReplacement;
    }
}

// --- Latin-1 ---

// The Latin-1 character for a decoded character: itself below U+0100, else kReplacement.
constexpr char Latin1Of(const Utf8Char& c) {
    return c.status == Utf8Status::Ok && c.code_point < 0x100 ? static_cast<char>(c.code_point)
                                                              : kReplacement;
}

inline std::string Latin1ToUtf8(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (char c : latin1)
        AppendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

// A whole text: every character, malformed piece or cut-off end is one Latin-1 character.
inline std::string Utf8ToLatin1(std::string_view utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        Utf8Char c = DecodeUtf8(utf8, i);
        out += Latin1Of(c);
        i += c.length;
    }
    return out;
}

// --- code page 437 ---

// The PC's characters as its text screen shows them: the control codes 1-31 and 127 as their
// glyphs (smileys, card suits, arrows, the house), 0 as a blank, 255 as a no-break space.
inline constexpr char32_t kCp437[256] = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ',      U'!',      U'"',      U'#',      U'$',      U'%',      U'&',      U'\'',
    U'(',      U')',      U'*',      U'+',      U',',      U'-',      U'.',      U'/',
    U'0',      U'1',      U'2',      U'3',      U'4',      U'5',      U'6',      U'7',
    U'8',      U'9',      U':',      U';',      U'<',      U'=',      U'>',      U'?',
    U'@',      U'A',      U'B',      U'C',      U'D',      U'E',      U'F',      U'G',
    U'H',      U'I',      U'J',      U'K',      U'L',      U'M',      U'N',      U'O',
    U'P',      U'Q',      U'R',      U'S',      U'T',      U'U',      U'V',      U'W',
    U'X',      U'Y',      U'Z',      U'[',      U'\\',     U']',      U'^',      U'_',
    U'`',      U'a',      U'b',      U'c',      U'd',      U'e',      U'f',      U'g',
    U'h',      U'i',      U'j',      U'k',      U'l',      U'm',      U'n',      U'o',
    U'p',      U'q',      U'r',      U's',      U't',      U'u',      U'v',      U'w',
    U'x',      U'y',      U'z',      U'{',      U'|',      U'}',      U'~',      U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

constexpr char32_t Cp437ToUnicode(uint8_t ch) {
    return kCp437[ch];
}

// The PC character for a decoded character: ASCII as itself, the characters of 128-255 as their
// codes, everything else (the control glyphs included: as keys they would be control codes)
// kReplacement.
constexpr uint8_t Cp437Of(const Utf8Char& c) {
    if (c.status != Utf8Status::Ok) return kReplacement;
    if (c.code_point < 0x80) return static_cast<uint8_t>(c.code_point);
    for (int ch = 0x80; ch < 0x100; ++ch)
        if (kCp437[ch] == c.code_point) return static_cast<uint8_t>(ch);
    return kReplacement;
}

} // namespace charset

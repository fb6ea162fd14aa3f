// Fuzzing of the character sets. The UTF-8 decoder is checked against an oracle built
// independently, by encoding every Unicode scalar value once: a well-formed piece is one of those
// encodings, a bad piece is the longest prefix of one (at least a byte). Latin-1 and the PC set go
// to UTF-8 and back unchanged, and any text converts to Latin-1 with one character a piece.
#include "platform/text.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

struct Oracle {
    std::unordered_map<std::string, char32_t> whole; // every encoding and its scalar value
    std::unordered_set<std::string> prefixes;        // every proper prefix of one

    Oracle() {
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            std::string s;
            if (c < 0x80) {
                s = {static_cast<char>(c)};
            } else if (c < 0x800) {
                s = {static_cast<char>(0xC0 + (c / 64)), static_cast<char>(0x80 + c % 64)};
            } else if (c < 0x10000) {
                s = {static_cast<char>(0xE0 + c / 4096), static_cast<char>(0x80 + c / 64 % 64),
                     static_cast<char>(0x80 + c % 64)};
            } else {
                s = {static_cast<char>(0xF0 + c / 262144), static_cast<char>(0x80 + c / 4096 % 64),
                     static_cast<char>(0x80 + c / 64 % 64), static_cast<char>(0x80 + c % 64)};
            }
            whole.emplace(s, c);
            for (size_t n = 1; n < s.size(); ++n)
                prefixes.insert(s.substr(0, n));
        }
    }
};

void Check(bool ok) {
    if (!ok) abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Oracle oracle;
    std::string_view in(reinterpret_cast<const char*>(data), size);

    // Each piece as the oracle sees it, and the Latin-1 text one character a piece.
    std::string latin1;
    for (size_t i = 0; i < in.size();) {
        charset::Utf8Char c = charset::DecodeUtf8(in, i);
        Check(c.length >= 1 && c.length <= 4 && i + c.length <= in.size());
        std::string piece(in.substr(i, c.length));
        if (c.status == charset::Utf8Status::Ok) {
            auto found = oracle.whole.find(piece);
            Check(found != oracle.whole.end() && found->second == c.code_point);
            std::string again;
            charset::AppendUtf8(again, c.code_point);
            Check(again == piece);
        } else {
            // Not a character, and no longer a prefix of one with the next byte.
            Check(!oracle.whole.count(piece));
            Check(c.length == 1 || oracle.prefixes.count(piece));
            if (c.status == charset::Utf8Status::Short)
                Check(i + c.length == in.size() && oracle.prefixes.count(piece));
            else if (i + c.length < in.size())
                Check(!oracle.prefixes.count(std::string(in.substr(i, c.length + 1))) &&
                      !oracle.whole.count(std::string(in.substr(i, c.length + 1))));
        }
        latin1 += charset::Latin1Of(c);
        i += c.length;
    }
    Check(charset::Utf8ToLatin1(in) == latin1);

    // Any bytes as Latin-1: to UTF-8 and back unchanged.
    Check(charset::Utf8ToLatin1(charset::Latin1ToUtf8(in)) == in);

    // Any bytes as PC characters (but the blank-like 0 and the control glyphs, which read back
    // as nothing a key could be): through UTF-8 and back unchanged.
    std::string utf8;
    for (unsigned char b : in)
        charset::AppendUtf8(utf8, charset::Cp437ToUnicode(b));
    size_t at = 0;
    for (unsigned char b : in) {
        charset::Utf8Char c = charset::DecodeUtf8(utf8, at);
        Check(c.status == charset::Utf8Status::Ok);
        uint8_t back = charset::Cp437Of(c);
        Check(b >= 0x20 && b != 0x7F ? back == b : back == (b == 0 ? ' ' : '?'));
        at += c.length;
    }
    Check(at == utf8.size());

    // Case folding keeps the length and touches letters only, and is undone by the other way.
    std::string s(in);
    std::string upper = charset::AsciiUpper(s), lower = charset::AsciiLower(s);
    Check(charset::EqualNoCase(upper, lower) && charset::CompareNoCase(upper, s) == 0);
    Check(charset::AsciiLower(upper) == lower && charset::AsciiUpper(lower) == upper);
    return 0;
}

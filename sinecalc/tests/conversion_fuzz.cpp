// Fuzz target for ATOI and LCVT: arbitrary text for ATOI, bounded the way the calculator bounds
// it, and arbitrary arguments for LCVT into a field of exactly its width. Each result is checked
// against a plain reading of the rules.
#include "sinecalc/atoi.h"
#include "sinecalc/lcvt.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

void CheckAtoi(const uint8_t* data, size_t size) {
    // the text and one end mark after it, on the heap at its exact size
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    const char* next = nullptr;
    int16_t value = ATOI(text.data(), &next);
    Require(next > text.data() && next <= text.data() + text.size());

    size_t i = 0;
    while (text[i] == ' ' || text[i] == '\t')
        ++i;
    bool negative = text[i] == '-';
    if (text[i] == '+' || text[i] == '-') ++i;
    uint32_t expected = 0;
    while (text[i] >= '0' && text[i] <= '9')
        expected = (expected * 10 + static_cast<uint32_t>(text[i++] - '0')) % 65536;
    if (negative) expected = (65536 - expected) % 65536;
    Require(static_cast<uint16_t>(value) == expected);
    Require(next == text.data() + i + 1);
}

void CheckLcvt(const uint8_t* data, size_t size) {
    if (size < 8) return;
    int32_t value;
    std::memcpy(&value, data, 4);
    uint8_t decimals = data[4] % 24; // mostly valid, some above 18
    uint8_t width = data[5];
    uint8_t flags = data[6];
    char fill = static_cast<char>(data[7]);

    std::vector<char> field(width);
    LcvtResult r = LCVT(value, decimals, width, flags, fill, field.data());
    Require(r.field == field.data());
    Require(r.count == width);
    if (width == 0) {
        Require(!r.ok);
        return;
    }
    bool stars = true;
    for (char c : field)
        stars = stars && c == '*';
    if (!r.ok) {
        Require(stars);
        return;
    }
    Require(decimals <= 18);

    // the text as the rules give it, in 64-bit arithmetic
    int64_t v = value;
    uint64_t magnitude = static_cast<uint64_t>(v < 0 ? -v : v);
    uint64_t scale = 1;
    for (int d = 0; d < decimals && scale <= magnitude; ++d)
        scale *= 10;
    char digits[32];
    int n = 0;
    uint64_t m = magnitude;
    do {
        digits[n++] = static_cast<char>('0' + m % 10);
        m /= 10;
    } while (m != 0);
    char text[40];
    int length = 0;
    if (v < 0)
        text[length++] = '-';
    else if (flags & LCVT_PLUS)
        text[length++] = '+';
    if (n <= decimals) {
        text[length++] = '0';
    } else {
        for (int k = n - 1; k >= decimals; --k)
            text[length++] = digits[k];
    }
    if (decimals > 0) {
        text[length++] = '.';
        for (int k = decimals - 1; k >= 0; --k)
            text[length++] = k < n ? digits[k] : '0';
    }
    Require(length <= 21);
    int shown = length;
    if (shown > width) {
        Require(flags & LCVT_TRUNC);
        shown = width;
    }
    char pad = (flags & LCVT_FILL) ? fill : ' ';
    int start = (flags & LCVT_RIGHT) ? width - shown : 0;
    for (int k = 0; k < width; ++k) {
        char want = (k >= start && k < start + shown) ? text[k - start] : pad;
        Require(field[static_cast<size_t>(k)] == want);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckAtoi(data, size);
    CheckLcvt(data, size);
    return 0;
}

// LCVT (see lcvt.h). The text is assembled backwards in a static work area of 32 characters,
// BUF1 followed by BUF2: LTOA leaves the digits in the first 11, and the finished text (at most a
// sign, "0", the point and 18 decimals: 21 characters) ends at the last character of BUF2, so it
// never reaches back into the digits it is copied from.
#include "sinecalc/lcvt.h"

#include "sinecalc/ltoa.h"

#include <cstring>

namespace {

constexpr uint8_t kMaxDecimals = 18;

char WorkArea[32];
char* const BUF1 = WorkArea;
char* const BUF2 = WorkArea + 16;

LcvtResult Stars(char* field, uint8_t width) {
    std::memset(field, '*', width);
    return {field, width, false};
}

} // namespace

LcvtResult LCVT(int32_t value, uint8_t decimals, uint8_t width, uint8_t flags, char fill,
                char* field) {
    if (width == 0) return {field, 0, false};
    if (decimals > kMaxDecimals) return Stars(field, width);

    bool negative = value < 0;
    LtoaResult digits = LTOA(value, 10, BUF1);
    if (negative) { // LTOA's sign; the digits alone are the magnitude, -2147483648 included
        ++digits.first;
        --digits.length;
    }

    char* text = BUF2 + 16; // one past the last character of BUF2
    const char* digit = digits.first + digits.length;
    for (uint16_t placed = 1; placed <= digits.length; ++placed) {
        *--text = *--digit;
        if (placed == decimals) *--text = '.';
    }
    if (digits.length == decimals) {
        *--text = '0';
    } else if (digits.length < decimals) {
        for (uint16_t i = digits.length; i < decimals; ++i)
            *--text = '0';
        *--text = '.';
        *--text = '0';
    }
    if (negative)
        *--text = '-';
    else if (flags & LCVT_PLUS)
        *--text = '+';

    uint16_t length = static_cast<uint16_t>(BUF2 + 16 - text);
    if (length > width) {
        if (!(flags & LCVT_TRUNC)) return Stars(field, width);
        length = width;
    }
    std::memset(field, (flags & LCVT_FILL) ? fill : ' ', width);
    std::memcpy((flags & LCVT_RIGHT) ? field + width - length : field, text, length);
    return {field, width, true};
}

// LTOA and its division step DIV32 (see ltoa.h).
#include "sinecalc/ltoa.h"

#include "sinecalc/ltoa_internal.h"

Div32Result DIV32(uint32_t dividend, uint16_t divisor) {
    if (divisor == 0) return {dividend, 0};
    // high word first: its remainder is below the divisor, so the second step fits 16 bits
    uint32_t high = dividend >> 16;
    uint32_t high_quotient = high / divisor;
    uint32_t r = high % divisor;
    uint32_t low = (r << 16) | (dividend & 0xFFFFu);
    uint32_t low_quotient = low / divisor;
    return {(high_quotient << 16) | low_quotient, static_cast<uint16_t>(low % divisor)};
}

LtoaResult LTOA(int32_t value, uint16_t radix, char* area) {
    // No digit exists for a radix outside 2..36 (0 and 1 would never end): nothing is written.
    if (radix < 2 || radix > 36) return {area + 11, 0};
    bool negative = value < 0;
    // the two's-complement magnitude; -2147483648 keeps its pattern and reads as 2147483648
    uint32_t magnitude =
        negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    char* p = area + 11;
    do {
        Div32Result step = DIV32(magnitude, radix);
        uint16_t digit = step.remainder;
        *--p = static_cast<char>(digit < 10 ? '0' + digit : 'A' + (digit - 10));
        magnitude = step.quotient;
    } while (magnitude != 0);
    if (negative) *--p = '-';
    return {p, static_cast<uint16_t>(area + 11 - p)};
}

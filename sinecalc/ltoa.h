// LTOA: a signed 32-bit integer as text in a radix from 2 to 36.
#pragma once

#include <cstdint>

struct LtoaResult {
    char* first;     // the first character of the text
    uint16_t length; // its number of characters
};

// Writes value backwards so that its last character is area[10], digits above 9 as upper-case
// letters and "-" in front of a negative value. Eleven characters hold every value in radix 9 and
// above; for radices 2 to 8 the caller leaves room in front of area (33 characters in all for
// radix 2). A radix outside 2 to 36 is refused: the text is empty (length 0, first = area + 11)
// and nothing is written.
LtoaResult LTOA(int32_t value, uint16_t radix, char* area);

// LCVT: a signed 32-bit fixed-point value as text in a field of fixed width.
#pragma once

#include <cstdint>

// Option flags.
enum : uint8_t {
    LCVT_RIGHT = 0x80, // right-justify the text (else left)
    LCVT_TRUNC = 0x40, // cut a text longer than the field to its width (else "*" and failure)
    LCVT_PLUS = 0x20,  // "+" before zero and positive values
    LCVT_FILL = 0x10,  // the free part of the field holds the fill character (else blanks)
};

struct LcvtResult {
    char* field;    // the caller's field, as given
    uint16_t count; // characters written: the width
    bool ok;        // false for width 0, more than 18 decimals, or a text too long for the field
};

// Writes value, with decimals digits after an implied point (0 to 18), into the width characters
// at field: the integer part ("0" when it has no digits), ".", and exactly decimals digits; no
// point when decimals is 0. A negative value always gets "-". On a failure other than width 0 the
// field holds width "*". Not re-entrant: it works in a static area.
LcvtResult LCVT(int32_t value, uint8_t decimals, uint8_t width, uint8_t flags, char fill,
                char* field);

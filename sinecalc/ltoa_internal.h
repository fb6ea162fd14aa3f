// The division step of LTOA, for its tests.
#pragma once

#include <cstdint>

struct Div32Result {
    uint32_t quotient;
    uint16_t remainder; // not produced for a divisor of 0
};

// Unsigned 32-by-16-bit division in two steps that cannot overflow. A divisor of 0 divides
// nothing: the quotient is the dividend.
Div32Result DIV32(uint32_t dividend, uint16_t divisor);

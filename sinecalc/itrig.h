// Sine and cosine of whole degrees, scaled by 10000 and rounded, in integer arithmetic from a
// quarter-wave table.
#pragma once

#include <cstdint>

// The sine of angle degrees times 10000 (-10000 to 10000), for every 16-bit angle.
int16_t SINE(int16_t angle);

// The cosine of angle degrees times 10000, for every 16-bit angle.
int16_t COSINE(int16_t angle);

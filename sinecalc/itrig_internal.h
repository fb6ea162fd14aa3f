// The quarter-wave table of itrig, for its tests.
#pragma once

#include <cstdint>

// Entry n is 10000 x sin(n degrees), rounded, for n from 0 to 90.
extern const int16_t TABLE[91];

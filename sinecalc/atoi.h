// ATOI: decimal text to a signed 16-bit integer.
#pragma once

#include <cstdint>

// Skips blanks and tabs, takes one "+" or "-", then the digits up to the first other character,
// which ends the number and is consumed. The digits accumulate modulo 65536 without notice. The
// caller guarantees a character that is no digit after the text. When next is not null it receives
// the position one past the character that ended the number.
int16_t ATOI(const char* text, const char** next);

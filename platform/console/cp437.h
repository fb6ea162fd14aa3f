// The PC character set (code page 437) and Unicode, both ways: the screen shows every one of
// the 256 characters, and a typed non-ASCII character reads as its PC code.
#pragma once

#include <cstdint>

char32_t Cp437ToUnicode(uint8_t ch);
int UnicodeToCp437(char32_t code_point); // -1 where the PC has no such character

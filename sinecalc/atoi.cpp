// ATOI: decimal text to a signed 16-bit integer (see atoi.h).
#include "sinecalc/atoi.h"

int16_t ATOI(const char* text, const char** next) {
    const char* p = text;
    char c = *p++;
    while (c == ' ' || c == '\t')
        c = *p++;
    bool negative = false;
    if (c == '+') {
        c = *p++;
    } else if (c == '-') {
        negative = true;
        c = *p++;
    }
    uint16_t value = 0; // wraps modulo 65536, as the 16-bit accumulator does
    while (c >= '0' && c <= '9') {
        value = static_cast<uint16_t>(value * 10u + (static_cast<unsigned char>(c) & 0x0F));
        c = *p++;
    }
    if (negative) value = static_cast<uint16_t>(0u - value);
    if (next) *next = p;
    return static_cast<int16_t>(value);
}

// Terminal input bytes to the keys of a PC keyboard as the BIOS delivers them: a character key
// reads as its character (PC character set), a special key as NUL followed by its scan code.
//   arrows, Home, End, PgUp, PgDn, Ins, Del, keypad 5, F1-F12 (with Shift, Ctrl and Alt),
//   Shift+Tab, Alt+letter, Alt+digit; Backspace (DEL, 127) reads as 8 like the PC's.
// A lone Escape at the end of what has arrived is the Escape key at once; a sequence cut off at
// the end waits for the rest (or for Flush). Sequences with no PC key (mouse, focus reports,
// unknown keys) are dropped whole, so they never read as stray characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class KeyDecoder {
public:
    void Feed(const uint8_t* bytes, size_t count);
    // Input has gone quiet with a sequence incomplete: take its bytes as keys of their own.
    void Flush();
    bool HasIncomplete() const { return !pending_.empty(); }

    bool HasKey() const { return !keys_.empty(); }
    uint8_t NextKey(); // 0 when none

private:
    void Decode();
    // Each returns the bytes used from pending_[at], or 0 when the sequence is incomplete.
    size_t DecodeEscape(size_t at);
    size_t DecodeCsi(size_t at);
    size_t DecodeSs3(size_t at);
    size_t DecodeUtf8(size_t at);
    void Special(uint8_t scan_code);

    std::vector<uint8_t> pending_;
    std::deque<uint8_t> keys_;
};

// typetest: a timed typing test on the text screen. Three sentences stand on the screen; the
// typist types each on the row under it while a pacer runs through them at a fixed speed and a
// metronome ticks. Typing the last character before the pacer passes it is a pass.
//
// The module's state and procedures, shared by the main block and its tests.
#pragma once

#include <cstdint>

struct ShortString {
    uint8_t Length;
    char Chars[73]; // Chars[0] is the first character
};

extern ShortString Sentences[3]; // sentences 1..3 at [0..2]
extern int32_t BeatTime;         // tick count at the last metronome beat
extern bool HighBeat;            // the next beat is the high tone
extern uint8_t PacerX;           // pacer column
extern uint8_t PacerY;           // pacer row: 1, 3 or 5 (a sentence row)
extern int32_t PacerTime;        // tick count at the pacer's last step
extern uint8_t TypistX;          // column of the typist's block cursor
extern uint8_t TypistY;          // row of the block cursor: 2, 4 or 6 (under a sentence)
extern uint16_t Errors;          // wrong keys (wraps after 65535)

void Metronome();
void Advance(uint8_t& x, uint8_t& y, uint8_t length);
void PacerStep();
void TypistStep();
[[noreturn]] void TypeTestMain(); // the main block

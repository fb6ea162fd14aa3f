// The PC text-mode services a DOS screen program relies on: the 80 x 25 text screen with a current
// colour attribute, the keyboard as the BIOS delivers it (a special key reads as NUL and then its
// scan code), the speaker and the BIOS timer tick count. The program sees plain C-style calls; the
// terminal (ncurses) and the sound device (platform/audio) stay behind them.
//
// The layer starts by itself on the first call. It gives the terminal back as it found it on every
// way out: ProgramEnd, a return from main, and the signals SIGINT, SIGTERM and SIGHUP.
#pragma once

#include <cstdint>

// Text screen: 80 columns by 25 rows, counted from 1. Colour bytes as the PC has them: low four
// bits the foreground, next three the background, top bit blink (7 light grey on black,
// 15 white on black, 112 black on light grey).
constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;

void TextAttrSet(uint8_t attr); // every following write and clear uses it
uint8_t TextAttrGet();
void ScreenClear();                   // whole screen in the current attribute, cursor to (1, 1)
void CursorGoto(int column, int row); // 1-based; a position off the screen is ignored
void WriteText(const char* text);     // zero-terminated; CR, LF, BS and BEL act as on the PC
void WriteChar(char ch);              // one character of the PC character set (219 = full block)
void WriteNumber(long value);         // decimal, in as many characters as it needs
void WriteLineEnd();                  // CR LF: column 1 of the next row, scrolling at the bottom

// Keyboard.
bool KeyWaiting(); // never waits more than about a millisecond
char KeyRead();    // one character; a special key gives NUL, then its scan code on the next read

// Speaker: a square wave until stopped. Silent where there is no sound device.
void ToneStart(unsigned frequency_hz);
void ToneStop();

// Timer ticks since local midnight at the BIOS rate of 1193182 / 65536 per second (about 18.2 a
// second). The count never runs backwards during a run: past midnight it keeps rising.
int32_t TimerTicks();

// Stops the tone, gives the terminal back and ends the process.
[[noreturn]] void ProgramEnd(int exit_code);

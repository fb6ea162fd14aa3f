// The seam between the text screen and the terminal (ncurses). Only terminal_curses.cpp knows
// the terminal; the rest of the layer works on TextCells and input bytes.
#pragma once

#include "text_cells.h"

#include <cstddef>
#include <cstdint>

// Takes the terminal: catches SIGINT, SIGTERM, SIGHUP and SIGWINCH, switches to the full screen.
// Where standard input and output are not a terminal, prints why on standard error, draws
// nothing and returns false. A terminal smaller than 80 x 25 is taken as well: it shows why,
// and TerminalFits() is false until the window has been made large enough.
bool TerminalStart();
// Whether the window holds the 80 x 25 screen, as of the last TerminalShow().
bool TerminalFits();
// Brings the terminal up to date with the cells (changed rows and the cursor).
void TerminalShow(TextCells& cells);
// Waits at most timeout_ns for input and reads what has arrived. -1 when the terminal is gone.
long TerminalRead(uint8_t* buffer, size_t capacity, uint64_t timeout_ns);
// The first of SIGINT, SIGTERM, SIGHUP caught since start, or 0.
int TerminalSignal();
// Gives the terminal back as it was. Where the terminal had switched to a screen of its own,
// the final text screen is printed on the normal screen, so the result stays visible (as it does
// on the PC once the program has ended). Safe to call more than once.
void TerminalRestore(const TextCells& final_screen, bool print_final_screen);

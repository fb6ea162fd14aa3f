// Run-time text output of the console programs: texts and numbers in fields on standard output,
// a line at a time, and the output check that ends the program with a runtime error report when a
// write has failed.
//
// A program writes the parts of a line (TextWrite, TextWriteNumber), ends it (TextWriteLn: CR LF,
// and the line goes out at once) and then calls TextIOCheck, as a compiler with I/O checking would
// after every output statement. Once a write has failed, later output is skipped until the check
// ends the program: on standard error "Runtime error CODE at FILE:LINE in FUNCTION: reason", and
// CODE as the exit code (101 for a failed write). A closed pipe counts as a failed write.
#pragma once

#include <cstdint>

// I/O error codes of the run time.
enum : int {
    TEXT_IO_OK = 0,
    TEXT_IO_WRITE_FAULT = 101, // the write failed or wrote short (disk full, closed pipe, ...)
};

// Appends a text (zero-terminated) to the current line.
void TextWrite(const char* text);

// Appends value in decimal, right-aligned with leading blanks in a field of width characters;
// a number longer than the field is written whole.
void TextWriteNumber(int32_t value, int width);

// Ends the line with CR LF and writes it to standard output.
void TextWriteLn();

// The pending I/O error code (0 when none), which the check below acts on.
int TextIOResult();

// The output check: when a write has failed, reports the run-time error with the place of the
// check and ends the program with the error code. Returns when all output so far went well.
void TextIOCheck(const char* file = __builtin_FILE(), int line = __builtin_LINE(),
                 const char* function = __builtin_FUNCTION());

// Ends the program with the exit code. Writes out a line that is still open; reports nothing.
[[noreturn]] void TextHalt(int code);

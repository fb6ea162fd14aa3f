// DOS console handles over the standard streams: write to a handle, read from a handle, end the
// program with an exit code, as a DOS console program reaches them.
//
// Reading handle 0 delivers one line per call, as the DOS console does: the line's characters, then
// its ending (LF or CR LF in the input) as CR LF, so that an empty line is exactly two characters.
// A line longer than the count comes in pieces over several reads. The ending comes with the last
// piece of its line when both of its characters fit there; when they do not (a line of exactly the
// count, or one character less), the ending is dropped rather than delivered on its own, where it
// would read as an empty line (with a count of 1 an empty line reads as CR). A read that delivers
// nothing is the end of the input.
//
// Output to handle 1 goes out at once on a terminal. Otherwise it is gathered in a buffer of the
// layer and written when the buffer is full, before the layer waits for input and when the program
// ends. A failed write of the buffer fails the write that caused it and every later one; when it
// happens before a read, that read fails as well, so a program that stops on a failed read stops
// before it takes input whose answers could no longer be shown. A closed pipe is a failed write.
#pragma once

#include <cstdint>

// The standard handles.
enum : uint16_t {
    DOS_STDIN = 0,
    DOS_STDOUT = 1,
    DOS_STDERR = 2,
};

// DOS error codes that the console services answer.
enum : uint16_t {
    DOS_ACCESS_DENIED = 5,
    DOS_INVALID_HANDLE = 6,
    DOS_WRITE_FAULT = 29,
    DOS_READ_FAULT = 30,
};

// The outcome of a service: the carry flag and AX.
struct DosResult {
    bool ok;        // the service succeeded
    uint16_t value; // characters transferred when ok, else the DOS error code
};

// Writes count characters to handle 1 or 2.
DosResult DosConsoleWrite(uint16_t handle, const void* data, uint16_t count);

// Reads at most count characters of the current line from handle 0 into buffer.
DosResult DosConsoleRead(uint16_t handle, void* buffer, uint16_t count);

// Ends the program with the exit code after the buffered output has been written.
[[noreturn]] void DosTerminate(uint8_t code);

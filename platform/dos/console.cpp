// DOS console handles over file descriptors 0, 1 and 2 (see console.h): a line reader over a
// static input buffer and a static output buffer for standard output.
#include "platform/dos/console.h"
#include "platform/fd_write.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr size_t kInputCapacity = 64 * 1024;
constexpr size_t kOutputCapacity = 64 * 1024;

struct ConsoleInput {
    unsigned char data[kInputCapacity];
    size_t pos = 0;           // next character to deliver
    size_t end = 0;           // end of the characters read from the host
    bool eof = false;         // the host reported the end of the input
    uint16_t error = 0;       // DOS code of a failure to report, 0 when none
    bool skip_ending = false; // the last read filled its count: an ending next belongs to it
};

struct ConsoleOutput {
    char data[kOutputCapacity];
    size_t used = 0;
    bool ready = false;    // SIGPIPE and SIGXFSZ set aside, the kind of output known
    bool buffered = false; // not a terminal: gather output
    uint16_t error = 0;    // DOS code of a failed buffered write; every later write fails
};

ConsoleInput in;
ConsoleOutput out;

void Prepare() {
    if (out.ready) return;
    // a write to a closed pipe or past the file-size limit fails like any other write (as on a
    // full disk) instead of killing the program
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    out.buffered = ::isatty(DOS_STDOUT) == 0;
    out.ready = true;
}

uint16_t DosCodeOf(int error, uint16_t fallback) {
    switch (error) {
    case EBADF: return DOS_INVALID_HANDLE;
    case EACCES:
    case EPERM: return DOS_ACCESS_DENIED;
    default: return fallback;
    }
}

// Writes all of data to fd; 0 or the DOS code of the failure.
uint16_t WriteAll(int fd, const char* data, size_t size) {
    int error = WriteAllToFd(fd, data, size);
    return error == 0 ? 0 : DosCodeOf(error, DOS_WRITE_FAULT);
}

// Writes out the gathered output; false when that failed (now or before).
bool FlushOutput() {
    if (out.error != 0) return false;
    size_t size = out.used;
    out.used = 0;
    if (size > 0) out.error = WriteAll(DOS_STDOUT, out.data, size);
    return out.error == 0;
}

// Reads more input from the host after the characters kept; false at the end or on a failure.
bool Refill() {
    if (in.eof || in.error != 0) return false;
    // the user must see the output so far before the program waits
    if (!FlushOutput()) {
        in.error = out.error;
        return false;
    }
    if (in.pos > 0) {
        std::memmove(in.data, in.data + in.pos, in.end - in.pos);
        in.end -= in.pos;
        in.pos = 0;
    }
    for (;;) {
        ssize_t n = ::read(DOS_STDIN, in.data + in.end, kInputCapacity - in.end);
        if (n > 0) {
            in.end += static_cast<size_t>(n);
            return true;
        }
        if (n == 0) {
            in.eof = true;
            return false;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd p{DOS_STDIN, POLLIN, 0};
            ::poll(&p, 1, -1);
            continue;
        }
        in.error = DosCodeOf(errno, DOS_READ_FAULT);
        return false;
    }
}

// The input character offset places ahead, or -1 at the end of the input.
int Peek(size_t offset) {
    while (in.pos + offset >= in.end) {
        if (!Refill()) return -1;
    }
    return in.data[in.pos + offset];
}

// The length of the line ending at the current position (LF, or CR LF), 0 when there is none.
size_t EndingHere() {
    int c = Peek(0);
    if (c == '\n') return 1;
    if (c == '\r' && Peek(1) == '\n') return 2;
    return 0;
}

DosResult ReadLine(unsigned char* buffer, uint16_t count) {
    if (count == 0) return {true, 0};
    if (in.skip_ending) {
        in.skip_ending = false;
        in.pos += EndingHere();
    }
    uint16_t k = 0;
    while (k < count && Peek(0) >= 0 && EndingHere() == 0)
        buffer[k++] = in.data[in.pos++];
    if (k == count) {
        in.skip_ending = true;
        return {true, k};
    }
    if (size_t ending = EndingHere()) {
        in.pos += ending;
        if (count - k >= 2) {
            buffer[k++] = '\r';
            buffer[k++] = '\n';
        } else if (k == 0) {
            buffer[k++] = '\r'; // a count of 1: a line is never read as nothing
        }
        return {true, k};
    }
    if (k == 0 && in.error != 0) return {false, in.error};
    return {true, k};
}

} // namespace

DosResult DosConsoleWrite(uint16_t handle, const void* data, uint16_t count) {
    Prepare();
    const char* text = static_cast<const char*>(data);
    switch (handle) {
    case DOS_STDOUT:
        if (!out.buffered) {
            uint16_t error = WriteAll(DOS_STDOUT, text, count);
            return error == 0 ? DosResult{true, count} : DosResult{false, error};
        }
        if (count > kOutputCapacity - out.used && !FlushOutput()) return {false, out.error};
        if (out.error != 0) return {false, out.error};
        std::memcpy(out.data + out.used, text, count);
        out.used += count;
        return {true, count};
    case DOS_STDERR: {
        // keep the order of the two streams on a shared screen
        FlushOutput();
        uint16_t error = WriteAll(DOS_STDERR, text, count);
        return error == 0 ? DosResult{true, count} : DosResult{false, error};
    }
    case DOS_STDIN: return {false, DOS_ACCESS_DENIED};
    default: return {false, DOS_INVALID_HANDLE};
    }
}

DosResult DosConsoleRead(uint16_t handle, void* buffer, uint16_t count) {
    Prepare();
    switch (handle) {
    case DOS_STDIN: return ReadLine(static_cast<unsigned char*>(buffer), count);
    case DOS_STDOUT:
    case DOS_STDERR: return {false, DOS_ACCESS_DENIED};
    default: return {false, DOS_INVALID_HANDLE};
    }
}

void DosTerminate(uint8_t code) {
    FlushOutput();
    std::exit(code);
}

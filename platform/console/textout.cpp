// Run-time text output: one static line buffer over file descriptor 1 (see textout.h).
#include "platform/console/textout.h"
#include "platform/fd_write.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int kStdout = 1;
constexpr int kStderr = 2;
constexpr size_t kLineCapacity = 256;

struct TextOutput {
    char line[kLineCapacity]; // the line being built
    size_t used = 0;          // characters of it so far
    int result = TEXT_IO_OK;  // pending I/O error code
    int os_error = 0;         // errno of the write that failed
    bool ready = false;       // SIGPIPE and SIGXFSZ set aside
};

TextOutput out;

// A write to a closed pipe, or past the file-size limit, must fail like any other write (a full
// disk), not kill the process.
void Prepare() {
    if (out.ready) return;
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    out.ready = true;
}

// Writes all of data to fd; false with errno set when that cannot be done.
bool WriteAll(int fd, const char* data, size_t size) {
    int error = WriteAllToFd(fd, data, size);
    if (error != 0) errno = error;
    return error == 0;
}

void Flush() {
    size_t size = out.used;
    out.used = 0;
    if (size == 0 || out.result != TEXT_IO_OK) return;
    Prepare();
    if (!WriteAll(kStdout, out.line, size)) {
        out.os_error = errno;
        out.result = TEXT_IO_WRITE_FAULT;
    }
}

void Append(const char* data, size_t size) {
    if (out.result != TEXT_IO_OK) return; // output after a failure is skipped until the check
    while (size > 0) {
        if (out.used == kLineCapacity) Flush();
        size_t part = kLineCapacity - out.used;
        if (part > size) part = size;
        std::memcpy(out.line + out.used, data, part);
        out.used += part;
        data += part;
        size -= part;
    }
}

const char* BaseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Appends text to a fixed report buffer, bounded.
void Add(char* report, size_t capacity, size_t& used, const char* text) {
    while (*text && used + 1 < capacity)
        report[used++] = *text++;
    report[used] = 0;
}

} // namespace

void TextWrite(const char* text) {
    Append(text, std::strlen(text));
}

void TextWriteNumber(int32_t value, int width) {
    char digits[12]; // "-2147483648"
    size_t first = sizeof digits;
    // the magnitude in unsigned arithmetic, so that the most negative value needs no care
    uint32_t magnitude =
        value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    do {
        digits[--first] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) digits[--first] = '-';
    int length = static_cast<int>(sizeof digits - first);
    for (int i = length; i < width; ++i)
        Append(" ", 1);
    Append(digits + first, sizeof digits - first);
}

void TextWriteLn() {
    Append("\r\n", 2);
    Flush();
}

int TextIOResult() {
    return out.result;
}

void TextIOCheck(const char* file, int line, const char* function) {
    if (out.result == TEXT_IO_OK) return;
    char number[12];
    char report[512];
    size_t used = 0;
    report[0] = 0;
    Add(report, sizeof report, used, "Runtime error ");
    std::snprintf(number, sizeof number, "%d", out.result);
    Add(report, sizeof report, used, number);
    Add(report, sizeof report, used, " at ");
    Add(report, sizeof report, used, BaseName(file));
    std::snprintf(number, sizeof number, ":%d", line);
    Add(report, sizeof report, used, number);
    Add(report, sizeof report, used, " in ");
    Add(report, sizeof report, used, function);
    Add(report, sizeof report, used, ": ");
    Add(report, sizeof report, used, std::strerror(out.os_error));
    Add(report, sizeof report, used, "\n");
    WriteAll(kStderr, report, used);
    std::exit(out.result);
}

void TextHalt(int code) {
    Flush();
    std::exit(code);
}

// The DOS console handles over real pipes and devices, each case in a process of its own (the
// layer's buffers are the process's): line reads with their CR LF endings, pieces of long lines,
// buffered output and its failures.
#include "platform/dos/console.h"

#include "console_program_runner.h"
#include "tests/support/cases.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Reads handle 0 with the given count until a read delivers nothing or fails; each delivery
// (or failure) is reported on standard error, one a line, with C escapes for the bytes.
int ReportReads(uint16_t count) {
    for (int guard = 0; guard < 100000; ++guard) {
        unsigned char buffer[300];
        std::memset(buffer, '#', sizeof buffer);
        DosResult r = DosConsoleRead(DOS_STDIN, buffer, count);
        std::string line;
        if (!r.ok) {
            line = "fail " + std::to_string(r.value);
        } else {
            line = "[";
            for (uint16_t i = 0; i < r.value; ++i) {
                unsigned char c = buffer[i];
                if (c == '\r')
                    line += "\\r";
                else if (c == '\n')
                    line += "\\n";
                else if (c < 32 || c > 126)
                    line += "\\x" + std::to_string(c);
                else
                    line += static_cast<char>(c);
            }
            line += "]";
            if (buffer[r.value] != '#') line += " past the count";
        }
        line += "\n";
        if (::write(2, line.data(), line.size()) < 0) return 0; // nowhere to report to
        if (!r.ok || r.value == 0) return 0;
    }
    return 1;
}

std::string Reads(const std::string& input, uint16_t count = 80) {
    ProgramRun run = RunInChild([&] { return ReportReads(count); }, input);
    EXPECT_EQ(run.exit_code, 0);
    return run.err;
}

TEST(DosConsoleRead, OneLineEachWithCrLf) {
    struct Case {
        std::string input;
        std::string reads;
    };
    std::string x78(78, 'x'), x79(79, 'x'), x80(80, 'x');
    const Case cases[] = {
        {"30\n-90\n", "[30\\r\\n]\n[-90\\r\\n]\n[]\n"},
        {"30\r\n-90\r\n", "[30\\r\\n]\n[-90\\r\\n]\n[]\n"},
        {"\n", "[\\r\\n]\n[]\n"},
        {"", "[]\n"},
        {"45", "[45]\n[]\n"},              // last line without ending
        {"a\rb\n", "[a\\rb\\r\\n]\n[]\n"}, // a CR on its own is a character
        {"a\r", "[a\\r]\n[]\n"},
        {"\r\r\n", "[\\r\\r\\n]\n[]\n"},
        {std::string("\0\x01\xff\n", 4), "[\\x0\\x1\\x255\\r\\n]\n[]\n"},
        // the ending comes with the last piece when both characters fit, else it is dropped
        {x78 + "\n5\n", "[" + x78 + "\\r\\n]\n[5\\r\\n]\n[]\n"},
        {x79 + "\n5\n", "[" + x79 + "]\n[5\\r\\n]\n[]\n"},
        {x80 + "\n5\n", "[" + x80 + "]\n[5\\r\\n]\n[]\n"},
        {x80 + "\r\n\n", "[" + x80 + "]\n[\\r\\n]\n[]\n"},
        {x80 + "yz\n", "[" + x80 + "]\n[yz\\r\\n]\n[]\n"},
        {x80 + x80 + "\n\n", "[" + x80 + "]\n[" + x80 + "]\n[\\r\\n]\n[]\n"},
        {x80, "[" + x80 + "]\n[]\n"},
    };
    testkit::EachCase(cases, &Case::input, [&](const Case& c) {
        EXPECT_EQ(Reads(c.input), c.reads) << "input of " << c.input.size();
    });
}

TEST(DosConsoleRead, SmallCounts) {
    EXPECT_EQ(Reads("abc\n\n", 2), "[ab]\n[c]\n[\\r\\n]\n[]\n");
    EXPECT_EQ(Reads("abc\n", 1), "[a]\n[b]\n[c]\n[]\n");
    EXPECT_EQ(Reads("\n\n", 1), "[\\r]\n[\\r]\n[]\n"); // an empty line is never nothing
}

// Many lines of every length, with both endings, across the refills of the layer's buffer.
TEST(DosConsoleRead, LongInputAcrossBuffers) {
    std::string input, expected;
    for (int i = 0; i < 6000; ++i) {
        size_t length = static_cast<size_t>(i * 7 % 170);
        std::string text(length, static_cast<char>('a' + i % 26));
        input += text + (i % 3 ? "\r\n" : "\n");
        size_t at = 0;
        for (;;) {
            size_t rest = length - at;
            if (rest >= 80) {
                expected += "[" + text.substr(at, 80) + "]\n";
                at += 80;
                if (at == length) break;
            } else {
                expected += "[" + text.substr(at) + (rest <= 78 ? "\\r\\n" : "") + "]\n";
                break;
            }
        }
    }
    expected += "[]\n";
    EXPECT_GT(input.size(), 200000u);
    EXPECT_EQ(Reads(input), expected);
}

TEST(DosConsoleRead, FailsOnAClosedInputAndOnWrongHandles) {
    ProgramRun run = RunInChild(
        [] {
            ::close(0);
            char buffer[80];
            DosResult r = DosConsoleRead(DOS_STDIN, buffer, sizeof buffer);
            DosResult out = DosConsoleRead(DOS_STDOUT, buffer, sizeof buffer);
            DosResult other = DosConsoleRead(7, buffer, sizeof buffer);
            DosResult write_in = DosConsoleWrite(DOS_STDIN, "x", 1);
            DosResult write_other = DosConsoleWrite(9, "x", 1);
            return (!r.ok && r.value == DOS_INVALID_HANDLE && !out.ok &&
                    out.value == DOS_ACCESS_DENIED && !other.ok &&
                    other.value == DOS_INVALID_HANDLE && !write_in.ok &&
                    write_in.value == DOS_ACCESS_DENIED && !write_other.ok &&
                    write_other.value == DOS_INVALID_HANDLE)
                       ? 0
                       : 1;
        },
        "");
    EXPECT_EQ(run.exit_code, 0);
}

TEST(DosConsoleWrite, OutputArrivesInOrderAtTheEnd) {
    ProgramRun run = RunInChild(
        []() -> int {
            std::string big(100000, 'b'); // more than the layer's buffer
            DosConsoleWrite(DOS_STDOUT, "one ", 4);
            DosConsoleWrite(DOS_STDOUT, big.data(), 60000);
            DosConsoleWrite(DOS_STDOUT, big.data(), 60000);
            DosConsoleWrite(DOS_STDERR, "err", 3);
            DosConsoleWrite(DOS_STDOUT, " two", 4);
            DosTerminate(3);
        },
        "");
    EXPECT_EQ(run.exit_code, 3);
    EXPECT_EQ(run.out, "one " + std::string(120000, 'b') + " two");
    EXPECT_EQ(run.err, "err");
}

// The output so far is written before the layer waits for input: the harness writes the line
// only after it has seen the prompt (else the read would wait for ever, and the test time out).
TEST(DosConsoleWrite, OutputGoesOutBeforeTheReadWaits) {
    int to_child[2], from_child[2];
    ASSERT_EQ(::pipe(to_child), 0);
    ASSERT_EQ(::pipe(from_child), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(to_child[0], 0);
        ::dup2(from_child[1], 1);
        ::close(to_child[1]);
        ::close(from_child[0]);
        DosConsoleWrite(DOS_STDOUT, "prompt", 6);
        char buffer[80];
        DosResult r = DosConsoleRead(DOS_STDIN, buffer, sizeof buffer);
        DosConsoleWrite(DOS_STDOUT, buffer, r.value);
        DosTerminate(0);
    }
    ::close(to_child[0]);
    ::close(from_child[1]);
    char seen[6];
    size_t got = 0;
    while (got < sizeof seen) {
        ssize_t n = ::read(from_child[0], seen + got, sizeof seen - got);
        ASSERT_GT(n, 0);
        got += static_cast<size_t>(n);
    }
    EXPECT_EQ(std::string(seen, 6), "prompt");
    ASSERT_EQ(::write(to_child[1], "42\n", 3), 3);
    ::close(to_child[1]);
    std::string rest;
    char chunk[64];
    ssize_t n;
    while ((n = ::read(from_child[0], chunk, sizeof chunk)) > 0)
        rest.append(chunk, static_cast<size_t>(n));
    ::close(from_child[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(rest, "42\r\n");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A buffered write that cannot be written fails from then on, and the read that had to write it
// first fails too. A closed pipe is such a failure, not a signal.
TEST(DosConsoleWrite, FailureIsReportedAndSticks) {
    for (StdoutTo target : {StdoutTo::DevFull, StdoutTo::ClosedPipe}) {
        ProgramRun run = RunInChild(
            [] {
                DosResult first = DosConsoleWrite(DOS_STDOUT, "prompt", 6); // only gathered
                char buffer[80];
                DosResult read = DosConsoleRead(DOS_STDIN, buffer, sizeof buffer);
                DosResult after = DosConsoleWrite(DOS_STDOUT, "x", 1);
                std::string report = std::to_string(first.ok) + " " + std::to_string(read.ok) +
                                     " " + std::to_string(read.value) + " " +
                                     std::to_string(after.ok) + " " + std::to_string(after.value);
                if (::write(2, report.data(), report.size()) < 0) return 1;
                return 0;
            },
            "30\n", target);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(run.err, "1 0 29 0 29");
    }
    // a write that overflows the buffer finds the failure itself
    ProgramRun run = RunInChild(
        [] {
            std::string big(40000, 'b');
            DosResult a = DosConsoleWrite(DOS_STDOUT, big.data(), 40000);
            DosResult b = DosConsoleWrite(DOS_STDOUT, big.data(), 40000);
            return a.ok && !b.ok && b.value == DOS_WRITE_FAULT ? 0 : 1;
        },
        "", StdoutTo::DevFull);
    EXPECT_EQ(run.exit_code, 0);
}

} // namespace

// The run-time text output over a real file descriptor 1: the bytes of lines with numbers in
// fields, and the output check that ends the program when a write failed.
#include "platform/console/textout.h"
#include "tests/support/cases.h"

#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs body with standard output sent to a temporary file, and gives back what it wrote.
template <typename Body>
std::string Captured(Body body) {
    char name[] = "/tmp/textout-XXXXXX";
    int file = ::mkstemp(name);
    ::unlink(name);
    std::fflush(stdout);
    int saved = ::dup(1);
    ::dup2(file, 1);
    body();
    ::dup2(saved, 1);
    ::close(saved);
    std::string text;
    char chunk[4096];
    ssize_t n;
    ::lseek(file, 0, SEEK_SET);
    while ((n = ::read(file, chunk, sizeof chunk)) > 0)
        text.append(chunk, static_cast<size_t>(n));
    ::close(file);
    return text;
}

TEST(TextOut, NumbersRightAlignedInTheirFields) {
    struct Case {
        int32_t value;
        int width;
        const char* text;
    };
    const Case cases[] = {
        {1, 5, "    1"},
        {10, 5, "   10"},
        {-42, 5, "  -42"},
        {0, 0, "0"},
        {123456, 3, "123456"},
        {7, 1, "7"},
        {-7, 2, "-7"},
        {2147483647, 0, "2147483647"},
        {INT32_MIN, 12, " -2147483648"},
    };
    testkit::EachCase(cases, [&](const Case& c) {
        std::string out = Captured([&] {
            TextWriteNumber(c.value, c.width);
            TextWriteLn();
        });
        EXPECT_EQ(out, std::string(c.text) + "\r\n") << c.value << " in " << c.width;
    });
    EXPECT_EQ(TextIOResult(), TEXT_IO_OK);
}

// Each line goes out when it ends, so a reader sees it before the program goes on.
TEST(TextOut, LineIsWrittenWhenItEnds) {
    std::string before_end, after_end;
    std::string out = Captured([&] {
        TextWrite("Second Counter :");
        TextWriteNumber(3, 5);
        off_t open_line = ::lseek(1, 0, SEEK_CUR);
        TextWriteLn();
        off_t ended = ::lseek(1, 0, SEEK_CUR);
        before_end = std::to_string(open_line);
        after_end = std::to_string(ended);
        TextIOCheck();
    });
    EXPECT_EQ(out, "Second Counter :    3\r\n");
    EXPECT_EQ(before_end, "0");
    EXPECT_EQ(after_end, "23");
}

// A line longer than the line buffer arrives whole and in order.
TEST(TextOut, LongLineArrivesWhole) {
    std::string text(1000, 'x');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + i % 26);
    std::string out = Captured([&] {
        TextWrite(text.c_str());
        TextWriteLn();
    });
    EXPECT_EQ(out, text + "\r\n");
}

TEST(TextOutDeath, FailedWriteEndsAtTheCheckWithItsPlace) {
    EXPECT_EXIT(
        {
            int full = ::open("/dev/full", O_WRONLY);
            ::dup2(full, 1);
            TextWrite("First Counter :");
            TextWriteNumber(1, 5);
            TextWriteLn();
            TextIOCheck(); // the report names this line
            TextWrite("not reached");
            std::_Exit(0);
        },
        testing::ExitedWithCode(101),
        "^Runtime error 101 at textout_test.cpp:[0-9]+ in TestBody: No space left on device\n$");
}

// After a failed write the rest of the output is skipped, and the check still ends the program.
TEST(TextOutDeath, OutputAfterFailureIsSkippedUntilTheCheck) {
    EXPECT_EXIT(
        {
            int pipe_ends[2];
            if (::pipe(pipe_ends) != 0) std::_Exit(2);
            ::close(pipe_ends[0]);
            ::dup2(pipe_ends[1], 1);
            TextWriteLn(); // EPIPE, and no SIGPIPE death
            if (TextIOResult() != TEXT_IO_WRITE_FAULT) std::_Exit(3);
            TextWrite("more");
            TextWriteLn();
            TextIOCheck();
            std::_Exit(0);
        },
        testing::ExitedWithCode(101), "^Runtime error 101 at .*: Broken pipe\n$");
}

TEST(TextOut, HaltWritesTheOpenLineAndReportsNothing) {
    int status = 0;
    std::string out = Captured([&] {
        pid_t pid = ::fork();
        if (pid == 0) {
            TextWrite("open line");
            TextHalt(7);
        }
        ::waitpid(pid, &status, 0);
    });
    EXPECT_EQ(out, "open line");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
}

} // namespace

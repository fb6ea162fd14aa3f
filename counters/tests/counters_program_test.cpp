// counters as a user runs it: the exact bytes on standard output and the exit code, and the end
// with a runtime error when standard output cannot be written.
#include "console_program_runner.h"

#include <gtest/gtest.h>
#include <string>

namespace {

std::string ExpectedOutput() {
    std::string text;
    for (int n = 1; n <= 10; ++n) {
        std::string field = std::to_string(n);
        field.insert(0, 5 - field.size(), ' ');
        text += "First Counter :" + field + "\r\n";
        text += "Second Counter :" + field + "\r\n";
    }
    return text;
}

TEST(Counters, WritesTheTwentyLinesAndEndsWithZero) {
    ProgramRun run = RunProgram(ProgramPath("counters"), "");
    EXPECT_EQ(run.out, ExpectedOutput());
    EXPECT_EQ(run.out.substr(0, 22), "First Counter :    1\r\n");
    EXPECT_EQ(run.out.substr(run.out.size() - 23), "Second Counter :   10\r\n");
    EXPECT_EQ(run.out.find("11"), std::string::npos);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exit_code, 0);
}

// A failed write ends the program at the first line with the I/O error code, whether the disk is
// full, the file would pass its size limit or the reader has gone away; no signal kills it.
TEST(Counters, FailedWriteEndsWithRuntimeError) {
    for (StdoutTo target : {StdoutTo::DevFull, StdoutTo::SizeLimitedFile, StdoutTo::ClosedPipe}) {
        ProgramRun run = RunProgram(ProgramPath("counters"), "", target);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.exit_code, 101);
        // one report, of the check after the first line
        EXPECT_EQ(run.err.rfind("Runtime error 101 at counters.cpp:", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(" in CountFirst: "), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
}

} // namespace

// Runs a built console program with given input and a chosen standard output, and collects what
// it wrote and how it ended. For the end-to-end tests of the console programs.
#pragma once

#include <functional>
#include <string>

enum class StdoutTo {
    Pipe,            // a pipe read by the runner
    DevFull,         // /dev/full: every write fails with "no space"
    ClosedPipe,      // a pipe whose reading end is closed: every write fails with EPIPE
    SizeLimitedFile, // a file under a file-size limit of 10 bytes: then writes fail with EFBIG
};

struct ProgramRun {
    std::string out;    // bytes written to standard output (Pipe only)
    std::string err;    // bytes written to standard error
    int exit_code = -1; // exit code, or -1 when a signal ended the program
    int signal = 0;     // the signal that ended it, 0 when it exited
};

// The path of a built program: $SUITE_BIN_DIR/name, else beside the tests in ../bin.
std::string ProgramPath(const char* name);

// Runs path without arguments, its input fed through a pipe that is closed after the last byte.
ProgramRun RunProgram(const std::string& path, const std::string& input,
                      StdoutTo stdout_to = StdoutTo::Pipe);

// The same for body in a forked child, which ends with body's result as its exit code. For tests
// of the layers, whose state is the process's own.
ProgramRun RunInChild(const std::function<int()>& body, const std::string& input,
                      StdoutTo stdout_to = StdoutTo::Pipe);

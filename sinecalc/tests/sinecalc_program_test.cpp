// sinecalc as a user runs it through pipes: the exact bytes it writes for the lines it reads, and
// how it ends.
#include "console_program_runner.h"
#include "tests/support/cases.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

const std::string kPrompt = "\r\n\nEnter angle:   ";

// The 10-character field of a value scaled by 10000.
std::string Field(int scaled) {
    char text[16];
    int magnitude = scaled < 0 ? -scaled : scaled;
    std::snprintf(text, sizeof text, "%s%d.%04d", scaled < 0 ? "-" : "", magnitude / 10000,
                  magnitude % 10000);
    std::string field(text);
    field.resize(10, ' ');
    return field;
}

// What one cycle writes after the prompt, for the given results.
std::string Cycle(int sine, int cosine) {
    return "\rThe sine is:   " + Field(sine) + "\r\nThe cosine is: " + Field(cosine);
}

// The same from floating point, for a whole angle.
std::string CycleOf(long degrees) {
    double radians = static_cast<double>(degrees % 360) * 3.14159265358979323846 / 180.0;
    return Cycle(static_cast<int>(std::lround(10000 * std::sin(radians))),
                 static_cast<int>(std::lround(10000 * std::cos(radians))));
}

ProgramRun Sinecalc(const std::string& input, StdoutTo stdout_to = StdoutTo::Pipe) {
    return RunProgram(ProgramPath("sinecalc"), input, stdout_to);
}

TEST(Sinecalc, TwoCyclesThenTheEmptyLineEnds) {
    ProgramRun run = Sinecalc("30\n-90\n\n");
    EXPECT_EQ(run.out, kPrompt + Cycle(5000, 8660) + kPrompt + Cycle(-10000, 0) + kPrompt);
    EXPECT_EQ(run.out.substr(0, 18), kPrompt);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exit_code, 0);
}

TEST(Sinecalc, OneLineEach) {
    struct Case {
        std::string line; // without its ending
        int sine, cosine;
    };
    const Case cases[] = {
        {"30", 5000, 8660},
        {"-90", -10000, 0},
        {"180", 0, -10000},
        {"45", 7071, 7071},
        {"  -45xyz", -7071, 7071},
        {"\t+60 degrees", 8660, 5000},
        {"abc", 0, 10000},
        {" ", 0, 10000}, // three characters with the ending: no empty line
        {"+ 5", 0, 10000},
        {"400", 6428, 7660},
        {"40000", 4067, 9135},   // wraps to -25536, which is 24 degrees
        {"99999", -9205, -3907}, // -31073, which is 247 degrees
        {"32767", 1219, 9925},
        {"-32768", -1392, 9903},
        {std::string("\0"
                     "30",
                     3),
         0, 10000}, // a NUL ends the number at once
        {std::string("3\0"
                     "0",
                     3),
         523, 9986},
        {"\x01\x7f\xff\xfe", 0, 10000},
    };
    testkit::EachCase(cases, [&](const Case& c) {
        for (const char* ending : {"\n", "\r\n"}) {
            ProgramRun run = Sinecalc(c.line + ending + "\n");
            EXPECT_EQ(run.out, kPrompt + Cycle(c.sine, c.cosine) + kPrompt) << '"' << c.line << '"';
            EXPECT_EQ(run.exit_code, 0);
        }
    });
}

// Every angle from -720 to 720 in one run, against floating point.
TEST(Sinecalc, ManyAnglesInOneRun) {
    std::string input, expected;
    for (long a = -720; a <= 720; ++a) {
        input += std::to_string(a) + "\n";
        expected += kPrompt + CycleOf(a);
    }
    ProgramRun run = Sinecalc(input + "\n");
    EXPECT_EQ(run.out, expected + kPrompt);
    EXPECT_EQ(run.exit_code, 0);
}

TEST(Sinecalc, EndsAtTheEmptyLineAndNothingAfterIt) {
    ProgramRun run = Sinecalc("30\n\n45\n");
    EXPECT_EQ(run.out, kPrompt + Cycle(5000, 8660) + kPrompt);
    EXPECT_EQ(run.exit_code, 0);
    run = Sinecalc("\r\n30\n");
    EXPECT_EQ(run.out, kPrompt);
    EXPECT_EQ(run.exit_code, 0);
}

// The end of the input ends the program like an empty line, also after a last line without an
// ending; a last line of two characters is no empty line, and what an earlier, longer line left in
// the buffer after the characters read is not taken for digits.
TEST(Sinecalc, EndOfInput) {
    struct Case {
        std::string input, out;
    };
    const Case cases[] = {
        {"", kPrompt},
        {"30\n", kPrompt + Cycle(5000, 8660) + kPrompt},
        {"30\n45", kPrompt + Cycle(5000, 8660) + kPrompt + Cycle(7071, 7071) + kPrompt},
        {"12345\n30", kPrompt + CycleOf(12345) + kPrompt + Cycle(5000, 8660) + kPrompt},
        {"12345\n3", kPrompt + CycleOf(12345) + kPrompt + CycleOf(3) + kPrompt},
    };
    testkit::EachCase(cases, [&](const Case& c) {
        ProgramRun run = Sinecalc(c.input);
        EXPECT_EQ(run.out, c.out) << '"' << c.input << '"';
        EXPECT_EQ(run.exit_code, 0);
    });
}

// Reads take at most 80 characters: a longer line is parsed in pieces, the parse of a full piece
// ends with its 80th character, and a line of exactly 80 or 79 characters is one cycle, its ending
// not taken for an empty line.
TEST(Sinecalc, LongLines) {
    // the angle that count copies of digit give, wrapped to 16 bits
    auto Digits = [](char digit, int count) {
        long value = 0;
        for (int i = 0; i < count; ++i)
            value = (value * 10 + (digit - '0')) % 65536;
        return value >= 32768 ? value - 65536 : value;
    };
    std::string ones(80, '1');
    struct Case {
        std::string input, out;
    };
    const Case cases[] = {
        {std::string(78, '0') + "30" + "12345\n\n",
         kPrompt + Cycle(5000, 8660) + kPrompt + CycleOf(12345) + kPrompt},
        {ones + "\n\n", kPrompt + CycleOf(Digits('1', 80)) + kPrompt},
        {ones + "\r\n45\n\n",
         kPrompt + CycleOf(Digits('1', 80)) + kPrompt + Cycle(7071, 7071) + kPrompt},
        {std::string(77, ' ') + "-45\n\n", kPrompt + Cycle(-7071, 7071) + kPrompt},
        {std::string(76, ' ') + "-45\n\n", kPrompt + Cycle(-7071, 7071) + kPrompt},
        {std::string(79, ' ') + "45\n\n", kPrompt + CycleOf(4) + kPrompt + CycleOf(5) + kPrompt},
        {std::string(160, '7') + "\n\n",
         kPrompt + CycleOf(Digits('7', 80)) + kPrompt + CycleOf(Digits('7', 80)) + kPrompt},
    };
    testkit::EachCase(cases, [&](const Case& c) {
        ProgramRun run = Sinecalc(c.input);
        EXPECT_EQ(run.out, c.out) << "input of " << c.input.size();
        EXPECT_EQ(run.exit_code, 0);
    });
}

// When standard output cannot be written the program ends quietly with 0, also on a closed pipe.
TEST(Sinecalc, FailedOutputEndsWithZero) {
    for (StdoutTo target : {StdoutTo::DevFull, StdoutTo::SizeLimitedFile, StdoutTo::ClosedPipe}) {
        ProgramRun run = Sinecalc("30\n45\n\n", target);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(run.err, "");
    }
    // many lines: it stops at the failure, long before the input ends
    std::string lots;
    for (int i = 0; i < 200000; ++i)
        lots += "30\n";
    ProgramRun run = Sinecalc(lots, StdoutTo::DevFull);
    EXPECT_EQ(run.exit_code, 0);
}

// Random bytes, NULs and very long lines: well-formed cycles and exit code 0, never a crash.
TEST(Sinecalc, GarbageInput) {
    std::mt19937 random(12345);
    std::string input;
    for (int i = 0; i < 300000; ++i) {
        unsigned char c = static_cast<unsigned char>(random());
        input += (c == '\n') ? 'n' : static_cast<char>(c); // no empty line that would end it
        if (random() % 50 == 0) input += '\n';
    }
    ProgramRun run = Sinecalc(input);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_code, 0);
    size_t prompts = 0, cycles = 0;
    for (size_t at = run.out.find(kPrompt); at != std::string::npos;
         at = run.out.find(kPrompt, at + 1))
        ++prompts;
    for (size_t at = run.out.find("\rThe sine is:   "); at != std::string::npos;
         at = run.out.find("\rThe sine is:   ", at + 1))
        ++cycles;
    EXPECT_GT(cycles, 1000u);
    EXPECT_EQ(prompts, cycles + 1);
    EXPECT_EQ(run.out.size(), prompts * 18 + cycles * (16 + 10 + 17 + 10));
}

} // namespace

// counters: steps two counters in turn, prints each new value on a line of its own, and ends when
// the first counter would pass the limit. Output goes through the run-time text output, and every
// line is followed by its output check.
#include "platform/console/textout.h"
#include "platform/program_options.h"

#include <cstdint>

namespace {

constexpr int16_t kLimit = 10;
constexpr int kFieldWidth = 5;

int16_t FirstCounter = 0;  // how often CountFirst has run
int16_t SecondCounter = 0; // how often CountSecond has run

void CountFirst() {
    FirstCounter = static_cast<int16_t>(FirstCounter + 1);
    if (FirstCounter > kLimit) TextHalt(0);
    TextWrite("First Counter :");
    TextWriteNumber(FirstCounter, kFieldWidth);
    TextWriteLn();
    TextIOCheck();
}

void CountSecond() {
    SecondCounter = static_cast<int16_t>(SecondCounter + 1);
    if (SecondCounter > kLimit) TextHalt(0);
    TextWrite("Second Counter :");
    TextWriteNumber(SecondCounter, kFieldWidth);
    TextWriteLn();
    TextIOCheck();
}

const ProgramUsage kUsage = {
    "counters", "Usage: counters [--help] [--version]\n"
                "Steps two counters in turn and prints each new value on a line of its\n"
                "own; ends when the first counter would pass 10.\n"};

} // namespace

int main(int argc, char** argv) {
    if (int code = HandleProgramOptions(kUsage, argc, argv, Operands::Refused); code != kGoOn)
        return code;
    for (;;) {
        CountFirst();
        CountSecond();
    }
}

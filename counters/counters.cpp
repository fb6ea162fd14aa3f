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

// One step of a counter: counts, ends the program at once when the count passes the limit, and
// otherwise writes the counter's line. Its output check is the caller's, so that a failed write
// is reported in the procedure that made it.
void Step(int16_t& counter, const char* label) {
    counter = static_cast<int16_t>(counter + 1);
    if (counter > kLimit) TextHalt(0);
    TextWrite(label);
    TextWriteNumber(counter, kFieldWidth);
    TextWriteLn();
}

void CountFirst() {
    Step(FirstCounter, "First Counter :");
    TextIOCheck();
}

void CountSecond() {
    Step(SecondCounter, "Second Counter :");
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

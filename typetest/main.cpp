// typetest's entry point.
#include "platform/program_options.h"
#include "typetest.h"

namespace {

const ProgramUsage kUsage = {
    "typetest", "Usage: typetest [--help] [--version]\n"
                "A timed typing test on an 80 x 25 text screen: type the three sentences\n"
                "faster than the highlight that runs along them. Escape ends the test.\n"};

} // namespace

int main(int argc, char** argv) {
    // Any result but kGoOn becomes the exit code, and the test never starts.
    if (int code = HandleProgramOptions(kUsage, argc, argv, Operands::Refused); code != kGoOn)
        return code;
    // Should this return, main gives 0, as the language has it for a main without a return.
    TypeTestMain();
}

// The options every program understands, whatever its platform layer: --help prints a short
// usage, --version the name and version, both to standard output with exit code 0; any other
// option is refused with one line on standard error and exit code 2. "--" ends the options.
// A program's main() asks HandleProgramOptions first and goes on only when it answers kGoOn.
#pragma once

#include <cstdio>
#include <cstring>

// The one version of the whole package, from the build (the project's version in CMake).
#ifndef SUITE_VERSION
#error "SUITE_VERSION is defined by the build"
#endif
constexpr char kPackageName[] = "classic-programs";
constexpr char kPackageVersion[] = SUITE_VERSION;

struct ProgramUsage {
    const char* name;  // the command's name, as it is installed
    const char* usage; // printed by --help: the synopsis line first, then a few lines
};

// Whether words that are not options are the program's to take (a Windows-style program gets
// them as its command line) or are refused like an unknown option.
enum class Operands { Refused, Passed };

constexpr int kGoOn = -1;

inline int RefuseArgument(const ProgramUsage& program, const char* what, const char* word) {
    std::fprintf(stderr, "%s: %s '%s' (try '%s --help')\n", program.name, what, word, program.name);
    return 2;
}

// kGoOn, or the exit code to end the program with.
inline int HandleProgramOptions(const ProgramUsage& program, int argc, char** argv,
                                Operands operands) {
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (std::strcmp(word, "--") == 0) {
            if (i + 1 < argc && operands == Operands::Refused)
                return RefuseArgument(program, "unexpected argument", argv[i + 1]);
            return kGoOn;
        }
        if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0) {
            std::fputs(program.usage, stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (std::strcmp(word, "--version") == 0) {
            std::printf("%s (%s) %s\n", program.name, kPackageName, kPackageVersion);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (word[0] == '-' && word[1] != 0) return RefuseArgument(program, "unknown option", word);
        if (operands == Operands::Refused)
            return RefuseArgument(program, "unexpected argument", word);
    }
    return kGoOn;
}

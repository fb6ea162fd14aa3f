// The program entry of the Windows-style programs: main() builds the command line and the show
// command and calls the program's WinMain, whose result is the exit code.
//
// The show command is SW_SHOWNORMAL unless the environment variable CLASSIC_SHOWCMD asks for
// another: "maximized", "minimized", "normal", or a number (an SW_ value), as a desktop's
// launcher would ask for a window that starts maximized or minimized.
//
// --help and --version are answered here, from the program's DescribeWindowsProgram (entry.h); an
// unknown option ends the program with exit code 2. Other words are the program's command line.
#include "entry.h"
#include "internal.h"
#include "menu.h"
#include "platform/text.h"
#include "session.h"
#include "windows.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int ShowCommandFromEnvironment() {
    const char* value = std::getenv("CLASSIC_SHOWCMD");
    if (!value || !*value) return SW_SHOWNORMAL;
    if (charset::EqualNoCase(value, "maximized") || charset::EqualNoCase(value, "maximize"))
        return SW_SHOWMAXIMIZED;
    if (charset::EqualNoCase(value, "minimized") || charset::EqualNoCase(value, "minimize"))
        return SW_SHOWMINIMIZED;
    char* end = nullptr;
    long n = std::strtol(value, &end, 10);
    if (end && *end == 0 && n >= 0 && n <= 10) return static_cast<int>(n);
    return SW_SHOWNORMAL;
}

// The arguments as one command line; a word with a blank in it is quoted.
std::string CommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        bool quote = std::strpbrk(argv[i], " \t") != nullptr || !*argv[i];
        if (quote) line += '"';
        line += argv[i];
        if (quote) line += '"';
    }
    return line;
}

} // namespace

int main(int argc, char** argv) {
    if (int code =
            HandleProgramOptions(DescribeWindowsProgram().usage, argc, argv, Operands::Passed);
        code != kGoOn)
        return code;
    signal(SIGXFSZ, SIG_IGN); // a write past the file-size limit fails like one to a full disk
    win::WatchSessionEnd();   // before any other thread: SIGTERM and SIGHUP close the main window
    if (!win::EnsureStarted()) return 1; // it has said why: no display
    std::string line = CommandLine(argc, argv);
    int result = WinMain(1, 0, line.data(), ShowCommandFromEnvironment());
    win::Shutdown();
    return result;
}

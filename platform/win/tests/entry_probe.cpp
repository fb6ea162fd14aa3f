// A program of the WinMain form that prints what it was started with, for the entry test.
#include "platform/win/entry.h"
#include "platform/win/windows.h"

#include <cstdio>

const WindowsProgram& DescribeWindowsProgram() {
    static const WindowsProgram probe = {{"probe", "Usage: probe [WORDS...]\n"}, "", nullptr};
    return probe;
}

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand) {
    std::printf("instance=%d previous=%d line=[%s] show=%d\n", instance != 0, previous, commandLine,
                showCommand);
    return 7;
}

// What the program entry (entry.cpp) and the build's icon tool ask of each Windows-style program
// besides WinMain: its name, version and usage, printed for --help and --version before any
// window opens, and the icon resource that stands for it on the desktop.
#pragma once

#include "platform/program_options.h"
#include "windows.h"

struct WindowsProgram {
    ProgramUsage usage;
    const char* icon;                              // the icon resource's name
    void (*registerResources)(HINSTANCE instance); // registers the program's resources
};

const WindowsProgram& DescribeWindowsProgram();

// What the program entry (entry.cpp) asks of each Windows-style program besides WinMain: its
// name, version and usage, printed for --help and --version before any window opens.
#pragma once

#include "platform/program_options.h"

const ProgramUsage& WindowsProgramUsage();

// The Windows directory: the folder that holds WIN.INI, the programs' own settings files and the
// drive table of the DOS layer. It is $CLASSIC_WINDIR when that is set and not empty, else
// $XDG_CONFIG_HOME/classic-programs/windows (XDG_CONFIG_HOME defaulting to ~/.config).
// Tests always point CLASSIC_WINDIR at a temporary folder.
#pragma once

#include <string>

#define WINDOWS_DIR_ENV "CLASSIC_WINDIR"

// The Windows directory as a host path without a trailing slash (read from the environment on
// every call). The folder is not created.
std::string WindowsDirectoryPath();

// Creates the Windows directory (and its parents) when it does not exist; true when it exists.
bool EnsureWindowsDirectory();

// The host path of the file `name` in the Windows directory, matched without regard to case
// against the names already there; a name not found is returned as given.
std::string WindowsDirectoryFile(const std::string& name);

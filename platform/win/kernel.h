// The layer's own additions to its KERNEL calls: hooks for tests and the settings that
// program start reads. Not part of the platform's interface; the programs do not use them.
#pragma once

#include "windows.h"

#include <string>
#include <vector>

// Makes the next `count` global allocations that ask for more than `largerThan` bytes fail
// (GlobalAlloc, and GlobalReAlloc when it grows a block); smaller requests pass and are not
// counted. count 0 ends an injection, a negative count fails every such request from now on.
void FailNextAllocations(int count, DWORD largerThan = 0);

// Makes `count` GlobalLock calls on a discardable block that is not locked find it discarded,
// after `after` such locks have passed, as the system may discard such a block whenever it is
// unlocked: the lock answers NULL, GlobalSize 0, and the block's contents are gone until
// GlobalReAlloc gives it memory again. Answers how many discards of the previous call were
// left unused; count 0 ends it.
int DiscardNextLocks(int count, int after = 0);
// Makes the next `count` GlobalReAlloc calls that would give a discarded block memory again
// fail (the block stays discarded).
void FailNextReAllocations(int count);

// The number of global memory blocks that are allocated now (tests check that a program frees
// what it allocated).
int GlobalBlockCount();

// Program start: the words of a command line as WinExec splits it (blanks separate, double
// quotes group and are dropped).
std::vector<std::string> SplitCommandLine(const char* commandLine);

// The host program a WinExec command names, or "" when there is none: the DOS path (or host
// path) of an executable file; else the alias of the name (without its directory) in section
// "Host Programs" of WIN.INI; else a name on PATH (as given, in lower case, then without .exe or
// .com); else the built-in alias notepad.exe = xdg-open. *extraWords receives the alias's own
// further words, which come before the command line's arguments. When there is none, *denied
// (where given) tells whether a file was found that the user may not run.
std::string FindHostProgram(const std::string& name, std::vector<std::string>* extraWords,
                            bool* denied = nullptr);

// The file operations: a planner that walks the source and answers either one refusal or a list
// of typed steps, and one executor that runs the steps.
//
// The planner has no windows and no side effects. It walks the source in the order of the
// directory search and applies every rule at every level before anything is written: no
// destination at or below the source, never the host's root, never into another mount (for a
// delete or a move), links copied as links and never followed, every path within 127
// characters, and the target of each entry found by its host name, so that a copy keeps the
// names of what it copies and an alias never picks another file that happens to share it.
//
// The executor runs the steps: each source is checked against its plan (device, inode, size and
// time), each copy is written into an unnamed new file put in place in one step, the first
// failing step is reported once and ends the operation, and a Move deletes exactly the entries
// it copied. It owns the busy state of the operation and its Cancel; the commands begin that
// state before they plan, so that walking a large tree is busy too, and the executor goes on in it.
#pragma once

#include "tavlix.h"

#include <cstdint>
#include <string>
#include <vector>

enum STEPKIND : BYTE {
    STEP_MAKEFOLDER,   // make the destination of a folder, or take the one that is there
    STEP_COPYFILE,     // copy a file of known device, inode, size and time
    STEP_COPYLINK,     // make a link with the same target text as the source's link
    STEP_DELETEFILE,   // delete a file or a link (a Move: only while it is the one copied)
    STEP_REMOVEFOLDER, // remove a source folder (or a link to one), retried from its parent
};

// A folder of the walk: the source folder and its destination.
struct PLANFOLDER {
    int Parent;             // the folder that holds it; -1 for the top
    std::string Host;       // its host name in the source (the destination takes the same)
    char Name[13];          // its 8.3 name in the source
    std::string TargetHost; // its host name in the destination
    char TargetName[13];    // and the 8.3 name shown for it there
    uint64_t Device;        // of the source folder
    uint64_t Inode;
    BYTE TargetExists; // the destination folder is there already
};

struct PLANSTEP {
    BYTE Kind;              // STEPKIND
    int Folder;             // the folder the entry lies in; the folder itself for the folder steps
    std::string Host;       // the entry's host name
    char Name[13];          // its 8.3 name
    std::string TargetHost; // the destination entry's host name
    char TargetName[13];    // and its 8.3 name
    BYTE Attrib;            // of the source entry
    uint64_t Size;          // of the source file
    uint64_t Device;        // of the source entry; 0 where the step need not check it
    uint64_t Inode;
    int64_t MTime; // of the source file, in nanoseconds
};

// What the plan refuses: nothing, a DOS code shown with a path, or a text of its own.
#define REFUSE_NONE (-1)
#define REFUSE_TEXT (-2)

struct PLAN {
    int Refusal = REFUSE_NONE;         // REFUSE_..., or the DOS code to show with RefusalPath
    std::string RefusalPath;           // the path of that code (may be empty)
    const char* RefusalText = nullptr; // REFUSE_TEXT: the message (IntoItselfText, SameNameText)
    std::string Source;                // the source folder as the caller named it
    std::string Destination;           // the destination folder as the caller named it
    std::string SourceFile; // one file's copy: the source and target as named, for messages
    std::string TargetFile;
    std::vector<PLANFOLDER> Folders;
    std::vector<PLANSTEP> Steps;
    DWORD Files = 0;    // files and links copied or deleted
    uint64_t Bytes = 0; // bytes copied
};

// planner.cpp. Each answers 1 for a plan of steps, 0 for a refusal (in plan, not shown).
// The copy of the contents of source into destination, with its subdirectories or without;
// move adds the deletes of exactly what is copied.
int PlanCopyTree(PLAN* plan, const char* destination, const char* source, int subdirectories,
                 int move);
// The copy of one file into a folder or onto a file name (move: and its delete).
int PlanCopyFile(PLAN* plan, const char* destination, const char* source, int move);
// The delete of a folder's contents (its subdirectories too, or not) and of the folder itself.
int PlanDeleteTree(PLAN* plan, const char* directory, int subdirectories);
// The full DOS path of a plan's folder (source or destination side) and entry name (may be
// empty), as the messages show it.
std::string PlanSourcePath(const PLAN* plan, int folder, const char* name);
std::string PlanTargetPath(const PLAN* plan, int folder, const char* name);

// executor.cpp
#define EXEC_FAILED 0    // a step failed and has been shown
#define EXEC_DONE 1      // every step is done
#define EXEC_CANCELLED 2 // the user cancelled: what was done stays, nothing more is asked
// Shows the refusal of a plan (once).
void ShowRefusal(HWND owner, const PLAN* plan);
// Runs the steps of a plan (a refused plan is shown and fails); caption names the operation
// ("Copy", "Move", "Delete") for the progress window.
int ExecutePlan(HWND owner, const PLAN* plan, LPCSTR caption);
// Where the executor asks whether to go on (before each step and after each block it writes):
// a check that answers TRUE cancels as the Cancel button does. Tests put one in place; 0 takes
// it away. Answers the check before.
typedef BOOL (*CANCELCHECK)(int step, uint64_t bytesOfStep);
CANCELCHECK SetCancelCheck(CANCELCHECK check);

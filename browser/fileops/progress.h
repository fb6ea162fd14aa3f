// The busy state of one file operation and its progress window.
//
// The file operations are the callers: a command calls ProgressBegin before it plans (walking a
// large tree takes a while), and the executor calls it again when the steps start, then
// ProgressStep for each step, ProgressBytes after each block written, ProgressStepDone when a
// step is complete, ProgressSuspend/ProgressResume around any message box or question in the
// middle of an operation, and ProgressEnd when it is over or refused; a command that asks its
// question between the plan and the steps (Delete) ends the planning's busy state first.
//
// While the busy state lasts the owner is disabled, so input meant for it is dropped (keys typed
// during an operation never act afterwards), and the wait cursor shows. An operation that runs
// longer than half a second opens the progress window: modal and transient for the owner, with
// caption "Tavlix", the operation's heading, the current step's line, files done of the total,
// bytes done of the total, a bar and Cancel (Escape or a click; Enter and Space never cancel, so
// keys typed ahead do not). The windows are painted and answered every 50 ms at most, as often
// as Step and Bytes are called.
#pragma once

#include "windows.h"

// Totals of one operation, from its plan.
struct PROGRESSTOTALS {
    DWORD Files;     // files (and links) the operation copies or deletes
    DWORDLONG Bytes; // bytes it copies (0 for a delete)
};

// Starts the busy state. caption is the heading shown above the step line ("Copy Directory:",
// "Delete"...; may be NULL or empty); the window's own caption is "Tavlix". totals may be NULL
// or 0 where they are not known: the window then counts without "of". A Begin while the busy
// state lasts takes the new heading and totals and goes on.
void ProgressBegin(HWND owner, LPCSTR caption, const PROGRESSTOTALS* totals);

// A new step begins; what is its line ("Copying D:\SRC\A.TXT to E:\DST"). Answers FALSE once
// the user has cancelled or the session is ending (SIGTERM): the executor then stops.
BOOL ProgressStep(LPCSTR what);

// bytes more were written in the current step. Cheap enough to call after every block.
// Answers FALSE as ProgressStep does.
BOOL ProgressBytes(DWORD bytes);

// The current step is complete: files done + 1.
void ProgressStepDone();

// Around a message box or a question in the middle of an operation: the progress window is
// hidden while the box is open, and every key typed before the box appeared is dropped, so none
// answers it. Pairs nest.
void ProgressSuspend();
void ProgressResume();

// Ends the busy state: closes the window, enables the owner and gives it the focus back,
// restores the cursor, drops the input typed during the operation. Safe to call when
// ProgressBegin was not called.
void ProgressEnd();

// Whether the busy state lasts, and whether it has been cancelled (by the user or the end of
// the session).
BOOL ProgressActive();
BOOL ProgressCancelled();

// The progress window's procedure (template "Progress").
BOOL PROGRESSDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Control ids of the template "Progress".
#define IDC_PROGRESS_HEADING 540
#define IDC_PROGRESS_STEP 541
#define IDC_PROGRESS_FILES 542
#define IDC_PROGRESS_BYTES 543
#define IDC_PROGRESS_BAR 544
#define PROGRESS_BAR_CLASS "TavlixBar"

// The texts of the window (into buffers of at least 64 bytes): "3 of 120 files" (without a
// total: "3 files"), "1,234,567 of 9,876,543 bytes" (without a total: "1,234,567 bytes"; a
// delete, which copies no bytes: ""); and the bar's filled part in thousandths.
void FormatProgressFiles(DWORD done, DWORD total, char* out);
void FormatProgressBytes(DWORDLONG done, DWORDLONG total, DWORD totalFiles, char* out);
int ProgressPermille(DWORD filesDone, DWORDLONG bytesDone, const PROGRESSTOTALS* totals);

// The end of the session: SIGTERM and SIGHUP close the program's main window as a click on its
// close box would, so that the program ends its own way (tavlix saves its placement).
//
// WatchSessionEnd, called by the program entry before any other thread exists, blocks the two
// signals in every thread and takes them in one thread of its own (sigwait), which only sets the
// request and wakes the message loop. The loop (PumpOsEvents) then calls CloseForSessionEnd on
// the thread that owns the windows. While the main window is disabled by a modal dialog or a
// message box, that window on top is closed first; the request stays until the main window is
// gone.
#pragma once

namespace win {

void WatchSessionEnd();
bool SessionEndRequested();
void CloseForSessionEnd();
// Tests: the request as the signal thread sets it, and its end (after the test).
void RequestSessionEnd();
void ForgetSessionEnd();

} // namespace win

// The dialog manager's internals shared by dialog.cpp, msgbox.cpp and the tests: dialog units,
// and running a dialog from a template that is not in the registry (message boxes build theirs).
#pragma once

#include "resources.h"
#include "windows.h"

// The base units of dialogs: the average character width and the character height of the
// system font (dialog units are a quarter and an eighth of them: win::DluToPixelsX/Y).
void DialogBaseUnits(int* width_px, int* height_px);

// Runs a modal dialog from a template; -1 when it cannot be created. clientPx, when given, is
// the client size in pixels in place of the template's size in dialog units.
int RunDialogTemplate(const DialogTemplate* dialog, HWND owner, DialogProcPtr proc,
                      LPARAM initParam, const POINT* clientPx);

// Presses a button as a click would: a check box or radio button of the automatic kinds changes
// its check first; the dialog gets WM_COMMAND with BN_CLICKED.
void ClickDialogButton(HWND button);

// The keyboard focus moves from or to control, a child of a dialog, and goes to focus: the
// default frame goes to the push button that Enter presses now (the focus if it is a push
// button, else the dialog's default button). Push buttons call it as they gain and lose the
// focus, so the frame follows the focus however it moved: Tab, a click, the program's SetFocus.
// A focus that leaves the dialog leaves the frame where it is.
void DefaultFrameFollowsFocus(HWND control, HWND focus);

// A message box's text as lines no wider than width pixels (in the DC's font): its own line
// breaks kept, long lines broken between words, a word longer than a line between characters.
#include <string>
#include <vector>
std::vector<std::string> WrapMessageText(HDC dc, const std::string& text, int width);

// The text of the message box box; false when box is no message box.
bool MessageBoxTextOf(HWND box, std::string* text);

// The window class of dialogs.
#define DIALOG_CLASS "#32770"

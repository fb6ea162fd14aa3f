// The one way the browser shows a failure of a DOS service: the code's text from the string
// table (identifier 200 + code), the path put in place of its "%s", in a message box captioned
// "Tavlix" with one OK button. Code 53 is never shown; a code without a text reads
// "DOS Error %x". The message holds a whole path of any length the browser composes (a path
// that was refused for being too long included), and is cut to its buffer, never overrun.
#include "tavlix.h"

#include <cstdio>

#define DOS_ERROR_STRINGS 200 // string-table identifier of code 0
#define SILENT_CODE 53        // a failure the user is never told about
#define MESSAGE_SIZE 320      // a text and a path of any length the browser composes

namespace {

// The text with its first "%s" replaced by path, cut to fit size bytes.
void ComposeMessage(char* out, int size, const char* text, const char* path) {
    int n = 0;
    bool placed = false;
    for (const char* p = text; *p && n < size - 1; ++p) {
        if (!placed && p[0] == '%' && p[1] == 's') {
            for (const char* q = path; *q && n < size - 1; ++q)
                out[n++] = *q;
            placed = true;
            ++p;
            continue;
        }
        out[n++] = *p;
    }
    out[n] = 0;
}

} // namespace

WORD LastDosError() {
    return DosExtendedError();
}

void ReportDosError(HWND owner, WORD code, const char* path) {
    if (code == SILENT_CODE) return;
    char text[64];
    char message[MESSAGE_SIZE];
    if (LoadString(BrowserState.Instance, DOS_ERROR_STRINGS + code, text, sizeof text) > 0)
        ComposeMessage(message, sizeof message, text, path ? path : "");
    else
        std::snprintf(message, sizeof message, "DOS Error %x", code);
    MessageBox(owner, message, TAVLIX_CAPTION, MB_OK);
}

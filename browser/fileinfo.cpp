// tavlix: the file information dialog. It shows the selection's name, a type word, the size
// with thousands separators, the date and time in words and the attribute flags in words; a
// drive root is shown as the drive. It only reports: nothing changes, nothing is refreshed.
//
// The template is created hidden and shown once its fields are filled. It has no Cancel
// button, and Escape does not close it: only OK and the system menu's Close do.
#include "platform/text.h"
#include "tavlix.h"

#include <cstdio>
#include <cstring>

namespace {

const char MonthNames[12][10] = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December",
};

// The free space of a drive that cannot be read comes as all bits set.
const DWORD kUnknownSize = 0xFFFFFFFF;

// The extension of the name part of path, upper case, dot included; empty without one.
void UpperExtension(const char* path, char* out, size_t size) {
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    }
    const char* dot = std::strrchr(name, '.');
    size_t n = 0;
    for (const char* p = dot; p && *p && n + 1 < size; ++p)
        out[n++] = charset::AsciiUpper(*p);
    out[n] = 0;
}

void AppendFlag(char* out, const char* word) {
    if (*out) std::strcat(out, ", ");
    std::strcat(out, word);
}

BOOL OnInitDialog(HWND dialog) {
    ENTRYINFO info = {};
    int code = GetEntryInfo(BrowserState.SelPath, &info);
    if (code != 0) {
        ReportDosError(dialog, static_cast<WORD>(code), BrowserState.SelPath);
        return FALSE;
    }
    char text[TEXT_SIZE];
    SetDlgItemText(dialog, 560, info.Name);
    FormatTypeText(BrowserState.SelPath, info.Attrib, text);
    SetDlgItemText(dialog, 561, text);
    FormatSizeText(info.Size, text);
    SetDlgItemText(dialog, 562, text);
    FormatDateText(info.Date, text);
    SetDlgItemText(dialog, 563, text);
    FormatTimeText(info.Time, text);
    SetDlgItemText(dialog, 564, text);
    FormatFlagsText(info.Attrib, text);
    SetDlgItemText(dialog, 565, text);
    return TRUE;
}

} // namespace

void FormatTypeText(const char* path, WORD attrib, char* out) {
    char extension[TEXT_SIZE];
    UpperExtension(path, extension, sizeof extension);
    const char* type = "File";
    if (attrib & DOS_ATTR_VOLUME)
        type = "Drive";
    else if (attrib & DOS_ATTR_DIRECTORY)
        type = "Directory";
    else if (std::strcmp(extension, ".COM") == 0 || std::strcmp(extension, ".EXE") == 0)
        type = "DOS Program";
    else if (std::strcmp(extension, ".BMP") == 0)
        type = "Bitmap";
    std::strcpy(out, type);
}

// Sizes are unsigned (a file of 3,000,000,000 bytes is shown as such); only the "cannot be
// read" value reads -1.
void FormatSizeText(DWORD size, char* out) {
    char digits[16];
    if (size == kUnknownSize)
        std::strcpy(digits, "-1");
    else
        std::snprintf(digits, sizeof digits, "%lu", static_cast<unsigned long>(size));
    size_t length = std::strlen(digits);
    size_t n = 0;
    for (size_t i = 0; i < length; ++i) {
        if (i != 0 && (length - i) % 3 == 0) out[n++] = ',';
        out[n++] = digits[i];
    }
    std::strcpy(out + n, " Bytes");
}

void FormatDateText(WORD date, char* out) {
    int month = (date >> 5) & 0x0F;
    if (month > 12) month = 12;
    if (month == 0) month = 1;
    int day = date & 0x1F;
    int year = ((date >> 9) & 0x7F) + 1980;
    std::snprintf(out, TEXT_SIZE, "%.9s %d,%d", MonthNames[month - 1], day, year);
}

void FormatTimeText(WORD time, char* out) {
    int hour = (time >> 11) & 0x1F;
    int minute = (time >> 5) & 0x3F;
    const char* suffix = "  AM";
    if (hour >= 12) {
        suffix = "  PM";
        if (hour > 12) hour -= 12;
    }
    if (hour == 0) hour = 12;
    std::snprintf(out, TEXT_SIZE, "%d : %02d%s", hour, minute, suffix);
}

void FormatFlagsText(WORD attrib, char* out) {
    out[0] = 0;
    if (attrib & DOS_ATTR_ARCHIVE) AppendFlag(out, "Archive");
    if (attrib & DOS_ATTR_HIDDEN) AppendFlag(out, "Hidden");
    if (attrib & DOS_ATTR_SYSTEM) AppendFlag(out, "System");
    if (attrib & DOS_ATTR_READONLY) AppendFlag(out, "Read Only");
}

BOOL InformationBoxMessage(HWND dialog, UINT message, WPARAM wParam) {
    switch (message) {
    case WM_COMMAND:
        if (wParam != IDOK) return FALSE; // Escape's IDCANCEL leaves the box open
        EndDialog(dialog, 1);
        return TRUE;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    }
    return FALSE;
}

BOOL FILEINFODLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    if (message == WM_INITDIALOG) return OnInitDialog(dialog);
    return InformationBoxMessage(dialog, message, wParam);
}

void InfoCommand(HWND window) {
    DialogBox(BrowserState.Instance, "FileInfo", window, BrowserState.DialogProcs[DLG_FILEINFO]);
}

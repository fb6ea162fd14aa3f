// The directory reader and the sort orders.
//
// FillLevel lists one directory into one level in two passes, directories and files, in the
// order DirFirst sets. The lists sort nothing themselves: every entry is inserted at a position
// computed from its sort key, directly after the last entry of its pass with a smaller key, so
// that entries with equal keys end up in the reverse of the order in which the search found
// them. A pass is one sorted run however many entries it holds (the keys are no fixed ring that
// a large directory would overrun); the position is found by binary search over the keys of the
// pass, kept in list order beside it (KeyPosition).
//
// Sort keys (names are upper case 8.3 names as the directory search gives them):
//   name       the name
//   extension  the name from its last dot on, then the whole name when that part is not empty
//              or the entry is a directory (a file without extension has the empty key)
//   size       the size as ten decimal digits, then the first 7 characters of the name
//   date       date word * 65536 + time word as ten decimal digits (unsigned, so dates from
//              2044 on sort after every earlier one), then the first 7 characters of the name
// Keys are compared over their first 12 characters: A to Z as a to z, other bytes by their
// unsigned value, a key that ends first being the smaller.
#include "platform/text.h"
#include "tavlix.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

BROWSERSTATE& S = BrowserState;

// The name as a list shows it: lower case, a directory in square brackets.
void DisplayText(const DosFindData& entry, char* out, size_t size) {
    const char* format = (entry.Attrib & DOS_ATTR_DIRECTORY) ? "[%s]" : "%s";
    std::snprintf(out, size, format, entry.Name);
    charset::AsciiLowerInPlace(out);
}

// The next entry of a search; a directory pass skips everything that is not a directory.
int NextEntry(int result, bool directories, DosFindData* find) {
    while (result == 0 && directories && !(find->Attrib & DOS_ATTR_DIRECTORY))
        result = DosFindNext(find);
    return result;
}

} // namespace

int CompareKeys(const SORTKEY& a, const SORTKEY& b) {
    for (int i = 0; i < SORT_KEY_LENGTH; ++i) {
        auto x = static_cast<unsigned char>(charset::AsciiLower(a.Text[i]));
        auto y = static_cast<unsigned char>(charset::AsciiLower(b.Text[i]));
        if (x != y) return x < y ? -1 : 1; // the terminator of a shorter key is the smaller
        if (x == 0) return 0;
    }
    return 0;
}

SORTKEY BuildKey(const DosFindData& entry, WORD sort) {
    char text[20] = "";
    const char* name = entry.Name;
    switch (sort) {
    case CMD_SORTEXT: {
        const char* dot = std::strrchr(name, '.');
        if (dot)
            std::snprintf(text, sizeof text, "%s%s", dot, name);
        else if (entry.Attrib & DOS_ATTR_DIRECTORY)
            std::snprintf(text, sizeof text, "%s", name);
        break;
    }
    case CMD_SORTSIZE:
        FormatSortNumber(entry.Size, text);
        std::snprintf(text + 10, sizeof text - 10, "%.7s", name);
        break;
    case CMD_SORTDATE:
        FormatSortNumber(static_cast<DWORD>(entry.Date) << 16 | entry.Time, text);
        std::snprintf(text + 10, sizeof text - 10, "%.7s", name);
        break;
    default: std::snprintf(text, sizeof text, "%s", name); break;
    }
    SORTKEY key;
    std::memcpy(key.Text, text, SORT_KEY_LENGTH); // the rest of text is zeros
    return key;
}

int KeyPosition(const SORTKEY* pass, int count, const SORTKEY& key) {
    const SORTKEY* at =
        std::lower_bound(pass, pass + count, key,
                         [](const SORTKEY& a, const SORTKEY& b) { return CompareKeys(a, b) < 0; });
    return static_cast<int>(at - pass);
}

void FormatSortNumber(DWORD value, char* out) {
    for (int i = 9; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out[10] = 0;
}

int ReadEntries(int level, WORD mask, const char* pattern) {
    const int start = static_cast<int>(LevelSend(level, LB_GETCOUNT, 0, 0));
    const bool directories = (mask & DOS_ATTR_DIRECTORY) != 0;
    const bool onScreen = LevelOnScreen(level);
    DosFindData find = {};
    int result = NextEntry(DosFindFirst(pattern, mask, &find), directories, &find);
    // The keys of this pass in list order: entry i of the pass stands at list index start + i.
    std::vector<SORTKEY> pass;
    while (result == 0) {
        char text[SLOT_SIZE + 4];
        DisplayText(find, text, sizeof text);
        if (std::strcmp(text, "[.]") != 0 && std::strcmp(text, "[..]") != 0) {
            SORTKEY key = BuildKey(find, S.Settings.Sort);
            int offset = KeyPosition(pass.data(), static_cast<int>(pass.size()), key);
            LRESULT index = LevelSend(level, LB_INSERTSTRING, static_cast<WPARAM>(start + offset),
                                      reinterpret_cast<LPARAM>(text));
            // A level off screen keeps no entries; the keys stay in step with what the list
            // holds, also when it refuses an entry.
            if (onScreen && index >= 0) pass.insert(pass.begin() + offset, key);
        }
        result = NextEntry(DosFindNext(&find), directories, &find);
    }
    DosFindClose(&find);
    return result;
}

void FillLevel(HWND /*window*/, const char* directory, int level) {
    WORD fileMask = static_cast<WORD>(S.Settings.IncFlags | DOS_ATTR_ARCHIVE);
    LevelSend(level, LB_RESETCONTENT, 0, 0);
    LevelSend(level, WM_SETREDRAW, FALSE, 0);
    // A level off screen keeps no entries: its directory is not searched at all.
    char pattern[PATH_SIZE];
    if (LevelOnScreen(level) &&
        std::snprintf(pattern, sizeof pattern, "%s*.*", directory) < PATH_SIZE) {
        if (S.Settings.DirFirst != 0) {
            ReadEntries(level, DOS_ATTR_DIRECTORY, pattern);
            ReadEntries(level, fileMask, pattern);
        } else {
            ReadEntries(level, fileMask, pattern);
            ReadEntries(level, DOS_ATTR_DIRECTORY, pattern);
        }
    }
    LevelSend(level, WM_SETREDRAW, TRUE, 0);
    if (LevelOnScreen(level)) InvalidateRect(LevelColumn(level), nullptr, TRUE);
}

int FillPath(HWND window, int level, char* path, int offset) {
    // The directory this level lists: the path up to and with the backslash at offset.
    char kept = path[offset + 1];
    path[offset + 1] = 0;
    FillLevel(window, path, level);
    path[offset + 1] = kept;

    // The component behind that backslash, selected in this level.
    const char* component = path + offset + 1;
    int length = static_cast<int>(std::strcspn(component, "\\"));
    if (length == 0) return 1; // a root: nothing to select
    char bracketed[SLOT_SIZE];
    std::snprintf(bracketed, sizeof bracketed, "[%.*s]", std::min(length, 12), component);
    LevelSend(level, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(bracketed));

    if (level + 1 > LEVEL_COUNT - 1) return 1;
    if (component[length] == '\\') return FillPath(window, level + 1, path, offset + 1 + length);
    // The deepest level lists the current directory itself.
    size_t end = std::strlen(path);
    if (end + 1 < PATH_SIZE) {
        path[end] = '\\';
        path[end + 1] = 0;
        FillLevel(window, path, level + 1);
    }
    return 1;
}

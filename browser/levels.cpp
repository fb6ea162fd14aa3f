// The level store and the column window.
//
// Level 0 lists the drive's root, level k the directory selected in level k - 1. Only the levels
// FirstVisibleLevel to FirstVisibleLevel + VisibleColumns - 1 are on screen, level L in column
// L - FirstVisibleLevel. Every other part speaks to levels through LevelSend, never to columns;
// LevelStore keeps each level's selected item whether it is on screen or not, so that the full
// path of a selection can be rebuilt when the left part of the path is scrolled out of view.
#include "tavlix.h"

#include <algorithm>
#include <cstring>

namespace {

BROWSERSTATE& S = BrowserState;

void CopySlot(int level, const char* text) {
    std::strncpy(LevelStore[level], text ? text : "", SLOT_SIZE - 1);
    LevelStore[level][SLOT_SIZE - 1] = 0;
}

// Highlights an item of a column: an item equal to the text wins over one that only begins
// with it ("readme" must not land on readme.txt when readme exists).
LRESULT SelectInColumn(HWND column, LPARAM text) {
    LRESULT exact = SendMessage(column, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), text);
    if (exact != LB_ERR) return SendMessage(column, LB_SETCURSEL, static_cast<WPARAM>(exact), 0);
    return SendMessage(column, LB_SELECTSTRING, static_cast<WPARAM>(-1), text);
}

} // namespace

bool LevelOnScreen(int level) {
    return level >= S.FirstVisibleLevel && level < S.FirstVisibleLevel + S.VisibleColumns &&
           level - S.FirstVisibleLevel < MAX_COLUMNS;
}

HWND LevelColumn(int level) {
    return LevelOnScreen(level) ? S.Columns[level - S.FirstVisibleLevel] : 0;
}

LRESULT LevelSend(int level, UINT message, WPARAM wParam, LPARAM lParam) {
    if (level < 0 || level >= LEVEL_COUNT) return 0;
    if (message == LB_RESETCONTENT) LevelStore[level][0] = 0;
    if (message == LB_SELECTSTRING) CopySlot(level, reinterpret_cast<const char*>(lParam));
    if (!LevelOnScreen(level)) return 0;
    if (message == LB_SELECTSTRING) return SelectInColumn(LevelColumn(level), lParam);
    return SendMessage(LevelColumn(level), message, wParam, lParam);
}

void GetLevelSelection(int level, char* out) {
    out[0] = 0;
    if (level < 0 || level >= LEVEL_COUNT) return;
    if (LevelOnScreen(level)) {
        HWND column = LevelColumn(level);
        LRESULT index = SendMessage(column, LB_GETCURSEL, 0, 0);
        if (index != LB_ERR &&
            SendMessage(column, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0) < SLOT_SIZE) {
            SendMessage(column, LB_GETTEXT, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(LevelStore[level]));
        }
    }
    std::memcpy(out, LevelStore[level], SLOT_SIZE);
}

void ScrollBy(int amount) {
    int deepest = std::min(PathDepth(), static_cast<int>(LEVEL_COUNT));
    int first = std::max(S.FirstVisibleLevel + amount, 0);
    int limit = std::max(deepest - S.VisibleColumns, 0);
    S.FirstVisibleLevel = static_cast<short>(std::min(first, limit));
}

int PathDepth() {
    char current[PATH_SIZE];
    if (DosGetCurDir(0, current, sizeof current) != 0) return 1;
    if (IsRootPath(current)) return 1;
    return 1 + static_cast<int>(std::count(current, current + std::strlen(current), '\\'));
}

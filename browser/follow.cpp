// Following the disk: what another program changes in a folder on screen shows by itself.
//
// The DOS layer watches the folders it keeps (dos_watch.h); its descriptors are sources the
// message loop waits on, so nothing runs while nothing changes. News starts a quiet moment of
// FOLLOW_QUIET_MS, which every further piece of news starts again, so that a burst of changes
// is one rebuild. The rebuild refills the levels on screen, keeping each level's selection and
// first visible row where their entries still exist; a selection that is gone moves up to its
// folder as a click there would, a current directory that is gone moves to its nearest existing
// ancestor, and the drive list follows drives whose folders go or come. While a command of the
// browser runs (a dialog, a file operation) nothing is rebuilt: the rebuild comes after it.
// Where the layer cannot trust its notification, the levels are rebuilt each time the window is
// activated as well.
#include "dos_watch.h"
#include "platform/text.h"
#include "tavlix.h"

#include <cstdio>
#include <cstring>
#include <poll.h>

namespace {

BROWSERSTATE& S = BrowserState;

HWND Followed = 0;      // the main window, once it follows the disk
int MountsFd = -1;      // the layer's descriptor of the mount table
bool Pending = false;   // news arrived while a command ran: a rebuild follows it
bool Scheduled = false; // the quiet moment's timer runs
int Rebuilds = 0;       // FollowDisk calls so far

bool Busy(HWND window) {
    return !IsWindowEnabled(window);
}

void Schedule(HWND window) {
    if (Busy(window)) {
        Pending = true;
        return;
    }
    Scheduled = SetTimer(window, IDT_FOLLOW, FOLLOW_QUIET_MS, nullptr) != 0;
}

void OnDescriptor(int fd, short revents, void* /*context*/) {
    bool mounts = fd == MountsFd && (revents & (POLLPRI | POLLERR));
    if (DosWatchDrain(mounts ? 1 : 0) && Followed) Schedule(Followed);
}

// The drive list again, when the drives whose folders are there are not the ones it lists.
void FollowDrives() {
    char listed[27] = "", present[27] = "";
    LRESULT count = SendMessage(S.DriveList, LB_GETCOUNT, 0, 0);
    int n = 0;
    for (LRESULT i = 0; i < count && i < 26; ++i) {
        char item[16] = "";
        if (SendMessage(S.DriveList, LB_GETTEXTLEN, i, 0) < 16)
            SendMessage(S.DriveList, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item));
        listed[n++] = item[2];
    }
    n = 0;
    for (int drive = 0; drive < 26; ++drive)
        if (GetDriveType(drive) != 0) present[n++] = static_cast<char>('a' + drive);
    if (std::strcmp(listed, present) == 0) return;
    SendMessage(S.DriveList, LB_RESETCONTENT, 0, 0);
    SendMessage(S.DriveList, LB_DIR, DDL_DRIVES | DDL_EXCLUSIVE, reinterpret_cast<LPARAM>("*.*"));
    char item[] = "[---]";
    item[2] = static_cast<char>('a' + DosGetDrive() - 1);
    SendMessage(S.DriveList, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                reinterpret_cast<LPARAM>(item));
}

// Makes the nearest existing ancestor of directory (a DOS path) current and shows it.
void MoveUpTo(HWND window, char* directory) {
    while (!IsRootPath(directory) && !CanRead(directory))
        CutAtLastBackslash(directory);
    DosChDir(directory);
    RefreshAll(window);
}

} // namespace

void StartFollowingDisk(HWND window) {
    Followed = window;
    DosWatchDescriptor fds[4];
    int n = DosWatchDescriptors(fds, 4);
    for (int i = 0; i < n; ++i) {
        if (fds[i].events & POLLPRI) MountsFd = fds[i].fd;
        WatchDescriptor(fds[i].fd, fds[i].events, OnDescriptor, nullptr);
    }
}

void StopFollowingDisk() {
    DosWatchDescriptor fds[4];
    int n = DosWatchDescriptors(fds, 4);
    for (int i = 0; i < n; ++i)
        UnwatchDescriptor(fds[i].fd);
    Followed = 0;
}

void OnFollowTimer(HWND window) {
    KillTimer(window, IDT_FOLLOW);
    Scheduled = false;
    if (Busy(window)) {
        Pending = true;
        return;
    }
    FollowDisk(window);
}

void OnFollowEnable(HWND window, BOOL enabled) {
    // The command that disabled the window has ended (and refreshed what it changed): the news
    // that came meanwhile is shown after it.
    if (enabled && Pending) {
        Pending = false;
        Schedule(window);
    }
}

void OnFollowActivate(HWND window, WORD state) {
    if (state != WA_INACTIVE && !Busy(window) && !DosWatchTrusted()) FollowDisk(window);
}

int FollowRebuilds() {
    return Rebuilds;
}

void FollowDisk(HWND window) {
    ++Rebuilds;
    DosWatchDrain(0); // what came since: shown by this rebuild
    FollowDrives();

    // A current directory that is gone: its nearest existing ancestor.
    char current[PATH_SIZE];
    if (DosGetCurDir(0, current, sizeof current) != 0) return;
    if (!CanRead(current)) {
        MoveUpTo(window, current);
        return;
    }

    // The levels on screen, each from the selections of the levels before it.
    char directory[PATH_SIZE];
    std::snprintf(directory, sizeof directory, "%.2s\\", current);
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        char selected[SLOT_SIZE];
        GetLevelSelection(level, selected);
        if (LevelOnScreen(level)) {
            HWND column = LevelColumn(level);
            LRESULT top = SendMessage(column, LB_GETTOPINDEX, 0, 0);
            char topItem[SLOT_SIZE + 4] = "";
            if (top != LB_ERR && SendMessage(column, LB_GETTEXTLEN, top, 0) < SLOT_SIZE + 4)
                SendMessage(column, LB_GETTEXT, top, reinterpret_cast<LPARAM>(topItem));
            bool hadSelection = SendMessage(column, LB_GETCURSEL, 0, 0) != LB_ERR;
            if (!CanRead(directory)) {
                CutAtLastBackslash(directory);
                MoveUpTo(window, directory);
                return;
            }
            FillLevel(window, directory, level);
            if (hadSelection && selected[0]) {
                LRESULT at = SendMessage(column, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(selected));
                if (at == LB_ERR) {
                    // The selected entry is gone: the selection moves up to its folder.
                    size_t n = std::strlen(directory);
                    if (n > 3) directory[n - 1] = 0; // the trailing backslash, but a root's
                    DosChDir(directory);
                    RefreshAll(window);
                    return;
                }
                LevelSend(level, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>(selected));
            } else {
                selected[0] = 0; // nothing selected here: nothing deeper is shown
            }
            // The first visible row stays the entry it was, or the row it was when that is gone.
            if (topItem[0]) {
                LRESULT at = SendMessage(column, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(topItem));
                if (at != LB_ERR) top = at;
            }
            if (top != LB_ERR) SendMessage(column, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
        } // off screen, the level's slot alone leads on
        if (!IsBracketed(selected)) break;
        size_t n = std::strlen(directory);
        if (n + std::strlen(selected) >= PATH_SIZE) break;
        std::snprintf(directory + n, PATH_SIZE - n, "%.*s\\",
                      static_cast<int>(std::strlen(selected) - 2), selected + 1);
    }
}

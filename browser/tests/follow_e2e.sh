#!/usr/bin/env bash
# tavlix follows the disk, end to end: the real binary under Xvfb, open on D:\WORK, while another
# process creates, renames and deletes files and a folder there. Each change shows within a
# second (the entry is where the list's order puts it, found by a double click that opens it in
# the recording editor), and the selection stays on its entry wherever that entry moves (Enter
# opens it). A folder made outside is entered by a click; removed outside while current, the
# browser moves up to its parent. With WATCH_SHOTS=FOLDER it writes watch-before.png and
# watch-after.png there.
# Usage: follow_e2e.sh TAVLIX TAVLIX_METRICS XWD2PNG
set -euo pipefail
. "$(dirname "$0")/tavlix_x11.sh"
tavlix_e2e_begin "$@" --shots WATCH_SHOTS

win=$tmp/windows
d=$tmp/d
work=$d/work
mkdir -p "$win" "$work"
printf '[Drives]\nD=%s\n' "$d" >"$win/DRIVES.INI"
recording_editor "$win"
echo keep >"$work/keep.txt"
echo m >"$work/m.txt"
export CLASSIC_WINDIR=$win

tavlix_layout

start_tavlix "$work"

# Each change shows within a second: the tests of the editor's call wait two, those of the
# directory one. The selection is what Enter opens.
expect_selected() {
    xdotool key Return
    expect_opened "$1" "$2: the selection" 20
}
# Another process changes the folder; the browser has a second to show it (the clicks that
# check it come 0.6 s after the change and land by the order the change must give).
outside() {
    (cd "$work" && eval "$1")
    sleep 0.6
}

# Column 1 lists D:\WORK: keep.txt, m.txt. keep.txt is selected.
click_item 1 0
expect_selected "$work/keep.txt" "keep.txt clicked"
shot "$main" watch-before.png

outside 'echo a >a.txt' # a.txt, keep.txt, m.txt
expect_selected "$work/keep.txt" "a file made above the selection"
double_click_item 1 0
expect_opened "$work/a.txt" "the new file in the first row" 20

outside 'mv m.txt z.txt' # a.txt, keep.txt, z.txt
expect_selected "$work/a.txt" "a file renamed below the selection"
double_click_item 1 2
expect_opened "$work/z.txt" "the renamed file in the third row" 20

outside 'rm keep.txt' # a.txt, z.txt
expect_selected "$work/z.txt" "a file deleted above the selection"
double_click_item 1 1
expect_opened "$work/z.txt" "z.txt in the second row once keep.txt is gone" 20

outside 'mkdir newdir' # [newdir], a.txt, z.txt
expect_selected "$work/z.txt" "a folder made"
shot "$main" watch-after.png
click_item 1 0
expect_dir "$work/newdir" "the new folder clicked" 10

# The current directory removed by another process: its parent becomes current.
outside 'rmdir newdir'
expect_dir "$work" "the current directory removed outside" 10

xdotool key alt+F4
program_ends Alt+F4
echo "ok: made, renamed and deleted files and a folder shown within a second, the selection kept"

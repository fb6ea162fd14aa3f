#!/usr/bin/env bash
# tavlix end to end: the built program on an X server of its own (Xvfb), driven by
# xdotool with the mouse and the keyboard as a user drives it, over two temporary folders mapped
# as drives C: and D: in a temporary Windows directory. It changes drives in the drive list, goes
# three levels down by clicks (the row of columns scrolls), back up by a click on the highlighted
# parent, types a directory and a file path into the path box, opens a file (the default editor
# is a recording script, through [Host Programs] of WIN.INI), changes the sort order from the
# menu, makes the window wider, and ends through File, Exit; TAVLIX.INI must then hold the new
# size and sort order. The browser keeps its current directory as the process's working
# directory, which the test reads to follow every move.
# With TAVLIX_SHOTS=FOLDER it writes tavlix-start.png, tavlix-deep.png and tavlix-file.png there.
# Usage: tavlix_e2e.sh TAVLIX TAVLIX_METRICS XWD2PNG
set -euo pipefail
. "$(dirname "$0")/tavlix_x11.sh"
tavlix_e2e_begin "$@"

# --- the drives, the Windows directory and the editor that records what it is asked to open ---
win=$tmp/windows
c=$tmp/c
d=$tmp/d
mkdir -p "$win" "$c" "$d/archive/letters/2025/scans/pages" "$d/games" "$d/tools" "$d/archive/photos"
printf '[Drives]\nC=%s\nD=%s\n' "$c" "$d" >"$win/DRIVES.INI"
recording_editor "$win"
echo "c drive" >"$c/readme.txt"
for f in autoexec.bat command.com config.sys readme.txt; do echo "$f" >"$d/$f"; done
echo index >"$d/archive/index.txt"
echo plan >"$d/archive/letters/plan.doc"
# Sizes chosen so that the name order and the size order of the files differ.
year=$d/archive/letters/2025
head -c 300 /dev/zero >"$year/agenda.txt"
head -c 5000 /dev/zero >"$year/invoice.dat"
head -c 10 /dev/zero >"$year/note.ini"
head -c 100 /dev/zero >"$year/report.doc"
for i in 1 2 3; do echo "$i" >"$year/scans/pages/page$i.txt"; done
export CLASSIC_WINDIR=$win

# --- where the controls are ------------------------------------------------------------------
tavlix_layout
bar=$((3 * line / 2))

start_tavlix "$d"

click_drive() { click_at $((5 + drive_list_width / 2)) "$(row_y "$1")"; }
path_box_y() {
    eval "$(xdotool getwindowgeometry --shell "$main")"
    echo $((HEIGHT - client_y - bar - 5 + bar / 2))
}

expect_dir "$d" "at start"
shot "$main" tavlix-start.png

# The drive list: [-c-] and [-d-], in this order.
click_drive 0
expect_dir "$c" "drive C: chosen"
click_drive 1
expect_dir "$d" "drive D: chosen"

# Three levels down, each directory the first row of its column (directories come first, by
# name). The third is chosen in the right-most of the three columns: the row scrolls by one level.
click_item 0 0
expect_dir "$d/archive" "[archive] clicked"
click_item 1 0
expect_dir "$d/archive/letters" "[letters] clicked"
click_item 2 0
expect_dir "$year" "[2025] clicked"
# The left-most column now shows level 1 with [letters] highlighted: clicking it goes back up.
click_item 0 0
expect_dir "$d/archive/letters" "the highlighted [letters] clicked"

# A typed directory path, deeper than the columns: the row scrolls to show its last levels.
path_y=$(path_box_y)
click_at 40 "$path_y"
xdotool key ctrl+a
xdotool type --delay 20 'd:\archive\letters\2025\scans\pages'
xdotool key Return
expect_dir "$year/scans/pages" "a typed directory path"
shot "$main" tavlix-deep.png

# A typed file path: its directory becomes current (the file is highlighted there).
click_at 40 "$path_y"
xdotool key ctrl+a
xdotool type --delay 20 'D:\ARCHIVE\LETTERS\2025\AGENDA.TXT'
xdotool key Return
expect_dir "$year" "a typed file path"

# Four levels and three columns: the entries of 2025 are in the right-most column, [scans] first,
# then the files by name. A click selects agenda.txt; a double click opens it in the editor.
click_item 2 1
shot "$main" tavlix-file.png
double_click_item 2 1
expect_opened "$year/agenda.txt" "agenda.txt double-clicked"
expect_dir "$year" "after opening a file"

# View, Sort by Size: the smallest file comes first.
xdotool key alt+v
sleep 0.3
xdotool key s
sleep 0.5
double_click_item 2 1
expect_opened "$year/note.ini" "the first file by size double-clicked"

# Wider, for five columns: every level fits, so the entries of 2025 move to the fourth column.
eval "$(xdotool getwindowgeometry --shell "$main")"
new_width=$((drive_list_width + 90 + 5 * (column_width + 3) + 10))
new_height=$((HEIGHT + 40))
xdotool windowsize --sync "$main" "$new_width" "$new_height"
sleep 0.8
double_click_item 3 1
expect_opened "$year/note.ini" "a file in the fourth column after the resize"

# File, Exit.
xdotool key alt+f
sleep 0.3
xdotool key x
program_ends "File, Exit"

# The settings file: the sort order and the new size of the whole window (frame and title bar).
ini=$(ls "$win" | grep -i '^tavlix\.ini$' || true)
[ -n "$ini" ] || fail "no TAVLIX.INI written"
value() { sed -n "s/^$1=//Ip" "$win/$ini" | tr -d '\r'; }
[ "$(value Sort)" = 112 ] || fail "Sort=$(value Sort), not 112"
[ "$(value Zoom)" = 0 ] || fail "Zoom=$(value Zoom), not 0"
[ "$(value cx)" = $((new_width + 2 * frame)) ] || fail "cx=$(value cx), not $((new_width + 2 * frame))"
[ "$(value cy)" = $((new_height + 2 * frame + caption)) ] ||
    fail "cy=$(value cy), not $((new_height + 2 * frame + caption))"
echo "tavlix e2e: ok"

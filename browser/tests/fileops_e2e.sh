#!/usr/bin/env bash
# tavlix's file operations end to end: the real binary under Xvfb, driven by xdotool. A file
# selected through the path box is copied with F8 to a typed destination, deleted with Del
# (first No, then Yes), and a directory is made from the menu; each result is checked on disk.
# With FILEOPS_SCREENSHOTS=FOLDER it writes tavlix-copy.png (the CopyRen dialog),
# tavlix-delete.png (the question) and tavlix-mkdir.png (the MkDir dialog) there.
# Usage: fileops_e2e.sh TAVLIX TAVLIX_METRICS XWD2PNG
set -euo pipefail
. "$(dirname "$0")/tavlix_x11.sh"
tavlix_e2e_begin "$@" --shots FILEOPS_SCREENSHOTS --display 800x600
export SDL_AUDIODRIVER=dummy

# Drive D: is a temporary folder; the Windows directory another one.
mkdir -p "$tmp/win" "$tmp/d/work"
printf '[Drives]\nD=%s\n' "$tmp/d" >"$tmp/win/DRIVES.INI"
export CLASSIC_WINDIR=$tmp/win
printf 'alpha\n' >"$tmp/d/work/a.txt"

start_tavlix "$tmp/d/work"

# Keys go where the focus is, as on a real keyboard (XTEST, not events sent to a window).
# Selects a.txt by a click on it: the first row of the column that lists D:\WORK.
select_file() {
    xdotool mousemove --window "$main" 230 35 click 1
    sleep 0.4
}

# Copy: F8, a destination typed over the proposed one, Enter.
select_file
xdotool key F8
dialog=$(other_window) || fail "F8 opened no dialog"
sleep 0.4
shot "$dialog" tavlix-copy.png
xdotool key End shift+Home
xdotool type --delay 20 'D:\COPY.TXT'
xdotool key Return
alone || fail "the copy dialog stayed open"
sleep 0.3
[ "$(cat "$tmp/d/copy.txt" 2>/dev/null)" = alpha ] || fail "no copy at D:\\COPY.TXT"

# Delete: the question answered No keeps the file, Yes deletes it.
select_file
xdotool key Delete
box=$(other_window) || fail "Del asked nothing"
sleep 0.4
shot "$box" tavlix-delete.png
xdotool key n
alone || fail "the question stayed after No"
[ -e "$tmp/d/work/a.txt" ] || fail "No deleted the file"
select_file
xdotool key Delete
box=$(other_window) || fail "Del asked nothing the second time"
xdotool key y
alone || fail "the question stayed after Yes"
sleep 0.3
[ ! -e "$tmp/d/work/a.txt" ] || fail "Yes kept the file"

# Make Directory from the File menu (by the keyboard: its M belongs to Move).
xdotool key alt+f
sleep 0.3
xdotool key Down Down Down Down Down Return
dialog=$(other_window) || fail "the menu opened no Make Directory dialog"
sleep 0.4
xdotool type --delay 20 'D:\NEWDIR'
shot "$dialog" tavlix-mkdir.png
xdotool key Return
alone || fail "the Make Directory dialog stayed open"
sleep 0.3
[ -d "$tmp/d/newdir" ] || fail "no directory D:\\NEWDIR"

xdotool key alt+F4
program_ends Alt+F4
echo "ok: copied, asked and deleted, made a directory"

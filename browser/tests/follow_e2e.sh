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
. "$(dirname "$0")/../../tests/x11.sh"
. "$(dirname "$0")/tavlix_x11.sh"
tavlix_e2e_begin "$@"
if [ -n "${WATCH_SHOTS:-}" ]; then shots=$(realpath "$WATCH_SHOTS"); fi

win=$tmp/windows
d=$tmp/d
work=$d/work
mkdir -p "$win" "$work"
printf '[Drives]\nD=%s\n' "$d" >"$win/DRIVES.INI"
cat >"$tmp/editor.sh" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >>"$tmp/opened"
EOF
chmod +x "$tmp/editor.sh"
printf '[Host Programs]\nnotepad.exe=%s\n' "$tmp/editor.sh" >"$win/WIN.INI"
echo keep >"$work/keep.txt"
echo m >"$work/m.txt"
export CLASSIC_WINDIR=$win

tavlix_layout

export SDL_VIDEODRIVER=x11
cd "$work"
"$bin" 2>"$tmp/stderr" &
pid=$!
wid=$(wait_window --onlyvisible --name '^Tavlix$') || fail "no window called Tavlix"
sleep 0.5

click_item() {
    xdotool mousemove --window "$wid" $(($(column_x "$1") + client_x)) $(($(row_y "$2") + client_y)) click 1
    sleep 0.6
}
double_click_item() {
    xdotool mousemove --window "$wid" $(($(column_x "$1") + client_x)) $(($(row_y "$2") + client_y)) \
        click --repeat 2 --delay 60 1
    sleep 0.6
}
expect_opened() {
    for _ in $(seq 20); do
        [ -s "$tmp/opened" ] && break
        sleep 0.1
    done
    [ "$(cat "$tmp/opened" 2>/dev/null)" = "$1" ] || fail "$2: opened '$(cat "$tmp/opened" 2>/dev/null)', not '$1'"
    rm -f "$tmp/opened"
}
expect_dir() {
    local got=
    for _ in $(seq 10); do
        got=$(readlink "/proc/$pid/cwd") || fail "the browser has ended"
        [ "$got" = "$1" ] && return 0
        sleep 0.1
    done
    fail "$2: the current directory is $got, not $1"
}
# The selection is what Enter opens.
expect_selected() {
    xdotool key Return
    expect_opened "$1" "$2: the selection"
}
shot() {
    [ -n "$shots" ] || return 0
    xwd -silent -id "$wid" | "$xwd2png" - "$shots/$1" || fail "screenshot $1"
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
shot watch-before.png

outside 'echo a >a.txt' # a.txt, keep.txt, m.txt
expect_selected "$work/keep.txt" "a file made above the selection"
double_click_item 1 0
expect_opened "$work/a.txt" "the new file in the first row"

outside 'mv m.txt z.txt' # a.txt, keep.txt, z.txt
expect_selected "$work/a.txt" "a file renamed below the selection"
double_click_item 1 2
expect_opened "$work/z.txt" "the renamed file in the third row"

outside 'rm keep.txt' # a.txt, z.txt
expect_selected "$work/z.txt" "a file deleted above the selection"
double_click_item 1 1
expect_opened "$work/z.txt" "z.txt in the second row once keep.txt is gone"

outside 'mkdir newdir' # [newdir], a.txt, z.txt
expect_selected "$work/z.txt" "a folder made"
shot watch-after.png
click_item 1 0
expect_dir "$work/newdir" "the new folder clicked"

# The current directory removed by another process: its parent becomes current.
outside 'rmdir newdir'
expect_dir "$work" "the current directory removed outside"

xdotool key alt+F4
program_ends Alt+F4
echo "ok: made, renamed and deleted files and a folder shown within a second, the selection kept"

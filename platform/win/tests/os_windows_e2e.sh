#!/usr/bin/env bash
# A program makes only the OS windows it shows. On a display of its own, xev watches the root window for every top-level window made and every one
# mapped, while tavlix starts and opens its Configure dialog (two combo boxes), phoneta starts
# (a dialog as its main window) and the demo starts (two combo boxes beside other controls).
# Each must have made at least one window, and none that was never mapped.
# Usage: os_windows_e2e.sh BIN_DIR
set -uo pipefail
. "$(dirname "$0")/../../../tests/x11.sh"
bin=$1
e2e_begin --go-on --display 1024x768
xev=
e2e_at_exit() { [ -n "$xev" ] && kill "$xev" 2>/dev/null; }

export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
mkdir -p "$tmp/windows" "$tmp/c/sub"
printf '[Drives]\nC=%s\n' "$tmp/c" >"$tmp/windows/DRIVES.INI"
export CLASSIC_WINDIR=$tmp/windows

xev -root -event substructure >"$tmp/xev" 2>&1 &
xev=$!
sleep 0.5

# The windows made (CreateNotify) and mapped (MapNotify) in the xev log from line $1 on, as
# "made ID" and "mapped ID" lines.
events() {
    tail -n +"$1" "$tmp/xev" | awk 'BEGIN { RS = "" }
        /^CreateNotify/ && match($0, /parent 0x[0-9a-f]+, window 0x[0-9a-f]+/) {
            s = substr($0, RSTART, RLENGTH); sub(/.* /, "", s); print "made " s }
        /^MapNotify/ && match($0, /event 0x[0-9a-f]+, window 0x[0-9a-f]+/) {
            s = substr($0, RSTART, RLENGTH); sub(/.* /, "", s); print "mapped " s }'
}

# check NAME FROM: the windows made since log line FROM were all mapped.
check() {
    sleep 0.3
    local made mapped hidden
    made=$(events "$2" | sed -n 's/^made //p' | sort -u)
    mapped=$(events "$2" | sed -n 's/^mapped //p' | sort -u)
    [ -n "$made" ] || { fail "$1: no window seen"; return; }
    hidden=$(comm -23 <(echo "$made") <(echo "$mapped"))
    [ -z "$hidden" ] || fail "$1 made $(echo "$hidden" | wc -l) window(s) it never showed: $(echo $hidden)"
    echo "$1: $(echo "$made" | wc -l) window(s) made, all shown"
}

# run NAME PROGRAM...: starts it (sets pid) and gives it a moment to come up.
run() {
    "${@:2}" >/dev/null 2>"$tmp/$1.err" &
    pid=$!
    sleep 1.5
    kill -0 "$pid" 2>/dev/null || fail "$1 did not start: $(head -c 300 "$tmp/$1.err")"
}
line() { echo $(($(wc -l <"$tmp/xev") + 1)); }

from=$(line)
(cd "$tmp/c" && exec "$bin/tavlix") &
pid=$!
sleep 1.5
check "tavlix at start" "$from"
xdotool key alt+v
sleep 0.3
xdotool key c
sleep 1
[ "$(xdotool search --onlyvisible --name '^Tavlix$' 2>/dev/null | wc -l)" -ge 2 ] ||
    fail "tavlix: the Configure dialog did not open"
check "tavlix with its Configure dialog" "$from"
stop_program

from=$(line)
run phoneta "$bin/phoneta"
check phoneta "$from"
stop_program

from=$(line)
run windemo "$bin/windemo"
check windemo "$from"
stop_program

e2e_done "os_windows_e2e: every window made was shown"

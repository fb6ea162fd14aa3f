#!/usr/bin/env bash
# On a real X server (Xvfb) a program that waits for input sleeps: the demo, left alone with
# its window up, wakes at most a few times in two seconds (voluntary context switches of all its
# threads, from /proc), and a key from the X server still wakes it at once (Alt+F4 ends it).
# Its window surface needs no GL: one or two threads, not the dozens of a software GL context.
# Usage: idle_e2e.sh WINDEMO
set -uo pipefail
. "$(dirname "$0")/../../../tests/x11.sh"
demo=$1
e2e_begin --display 1024x768
export SDL_VIDEODRIVER=x11

switches() { # voluntary context switches of every thread of $pid
    cat /proc/"$pid"/task/*/status 2>/dev/null |
        awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'
}
"$demo" >"$tmp/out" 2>"$tmp/err" &
pid=$!
wait_window --name '^Windows layer demo$' >/dev/null || fail "no demo window"
sleep 1
# The window's surface is the native framebuffer: no GL context and none of its threads.
threads=$(awk '/^Threads:/ { print $2 }' /proc/"$pid"/status)
[ "$threads" -le 2 ] || fail "the demo runs $threads threads with its window up"
before=$(switches)
sleep 2
woken=$(($(switches) - before))
[ "$woken" -le 4 ] || fail "the idle demo woke $woken times in 2 seconds"

xdotool key alt+F4
program_ends "Alt+F4 to the sleeping demo" 3
echo "idle e2e: ok ($woken wake-ups in 2 s)"

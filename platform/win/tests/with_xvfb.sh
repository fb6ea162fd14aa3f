#!/usr/bin/env bash
# Runs a command on an X display of its own: Xvfb picks a free display number and tells it
# (-displayfd), so that tests running side by side never meet on one display; the server goes
# when the command ends, and the command's exit code is the script's. It never resets
# (-noreset): a reset after the last client left refuses whoever connects meanwhile.
# Usage: with_xvfb.sh [--screen WxHxD] COMMAND [ARGS...]
set -uo pipefail
screen=1024x768x24
if [ "${1:-}" = "--screen" ]; then
    screen=$2
    shift 2
fi
[ $# -gt 0 ] || { echo "usage: with_xvfb.sh [--screen WxHxD] COMMAND [ARGS...]" >&2; exit 2; }
work=$(mktemp -d)
xvfb=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 1 -noreset -screen 0 "$screen" -nolisten tcp >"$work/display" 2>"$work/log" &
xvfb=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
if [ ! -s "$work/display" ]; then
    echo "with_xvfb.sh: Xvfb did not start" >&2
    cat "$work/log" >&2
    exit 1
fi
export DISPLAY=:$(head -n 1 "$work/display")
"$@"

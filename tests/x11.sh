# Helpers of the tests that run real programs under Xvfb: a display of their own and windows
# found by name, beside the beginning and end every test script shares (tests/e2e.sh, which
# this sources: e2e_begin --display starts the display). Sourced.
. "$(dirname "${BASH_SOURCE[0]}")/e2e.sh"

# start_xvfb FOLDER SIZE [XVFB_OPTIONS...]: a display of our own (Xvfb picks a free number and
# tells it, so tests run side by side); sets xvfb to its pid and exports DISPLAY. Answers 1 when
# it did not start. The server never resets (-noreset): a reset after the last client left
# refuses a program that connects meanwhile, so a test's polling could make its program fail.
start_xvfb() {
    Xvfb -displayfd 1 -noreset "${@:3}" -screen 0 "$2x24" -nolisten tcp >"$1/display" 2>/dev/null &
    xvfb=$!
    local i
    for ((i = 0; i < 100; i++)); do
        [ -s "$1/display" ] && break
        sleep 0.05
    done
    [ -s "$1/display" ] || return 1
    DISPLAY=:$(head -n 1 "$1/display")
    export DISPLAY
}

# wait_window OPTIONS... PATTERN: the id of the first window that xdotool finds with
# `search OPTIONS... PATTERN` (--name or --classname, --onlyvisible...) within ten seconds, or
# nothing.
wait_window() {
    local i id
    for ((i = 0; i < 100; i++)); do
        id=$(xdotool search "$@" 2>/dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

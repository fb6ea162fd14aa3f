# Helpers of the tests that run real programs under Xvfb; sourced, not run.

# start_xvfb FOLDER SIZE: a display of our own (Xvfb picks a free number and tells it, so tests
# run side by side); sets xvfb to its pid and exports DISPLAY. Answers 1 when it did not start.
start_xvfb() {
    Xvfb -displayfd 1 -screen 0 "$2x24" -nolisten tcp >"$1/display" 2>/dev/null &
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

# wait_window OPTION PATTERN: the id of the first window that xdotool finds with
# `search OPTION PATTERN` (--name or --classname) within ten seconds, or nothing.
wait_window() {
    local i id
    for ((i = 0; i < 100; i++)); do
        id=$(xdotool search "$1" "$2" 2>/dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# Helpers of the tests that run real programs under Xvfb: a display of their own, windows found
# by name, the set-up of a temporary folder and the check of how the program ended. Sourced.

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

# e2e_begin [--go-on] [--display WxH]: the set-up of a test that runs programs. Sets tmp to a
# fresh temporary folder; at exit the program (pid) and the X server (xvfb), when set, are ended,
# a function e2e_at_exit is run when the script has one, and tmp is removed. With --display, an X
# server of the test's own of that size (start_xvfb), the test ending at once when it does not
# start.
# Defines fail MESSAGE: says it and the program's standard error ($tmp/stderr, without its lines
# that match the pattern in stderr_noise, when set), and ends the test with 1. With --go-on, fail
# says the message only, counts it in failures, and the test goes on.
e2e_begin() {
    tmp=$(mktemp -d)
    pid=
    xvfb=
    failures=0
    trap e2e_end EXIT
    local go_on=0 display=
    while [ $# -gt 0 ]; do
        case "$1" in
            --go-on) go_on=1 ;;
            --display) display=$2; shift ;;
            *) echo "e2e_begin: unknown option $1" >&2; exit 2 ;;
        esac
        shift
    done
    if [ $go_on -eq 1 ]; then
        fail() {
            echo "FAIL: $*" >&2
            failures=$((failures + 1))
        }
    else
        fail() {
            echo "FAIL: $*" >&2
            if [ -s "$tmp/stderr" ]; then
                if [ -n "${stderr_noise:-}" ]; then
                    grep -v -- "$stderr_noise" "$tmp/stderr" >&2 || true
                else
                    cat "$tmp/stderr" >&2
                fi
            fi
            exit 1
        }
    fi
    if [ -n "$display" ] && ! start_xvfb "$tmp" "$display"; then
        echo "FAIL: Xvfb did not start" >&2
        exit 1
    fi
    return 0
}
# A program still running when the test ends is killed outright: one that hangs must not outlive
# its test.
e2e_end() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    if declare -F e2e_at_exit >/dev/null; then e2e_at_exit; fi
    rm -rf "$tmp"
}

# expect_output STATUS FILE EXPECTED: shows what a driven program printed to FILE; the test fails
# (with what was expected and the program's FILE.err) unless the driver's STATUS is 0 and FILE
# holds exactly EXPECTED.
expect_output() {
    cat "$2"
    if [ "$1" -ne 0 ] || [ "$(cat "$2")" != "$3" ]; then
        echo "--- expected:" >&2
        echo "$3" >&2
        echo "--- stderr:" >&2
        cat "$2.err" >&2 || true
        exit 1
    fi
}

# drive PROGRAM EXPECTED [SHOTS]: runs the steps read from standard input as a script of their
# own, which the first failing step ends (set -e), with demo=PROGRAM, out=$tmp/out for what the
# program prints (its standard error in $out.err) and shots=SHOTS; then expect_output of what the
# program printed against EXPECTED.
drive() {
    { printf 'set -euo pipefail\ndemo=$1\nout=$2\nshots=${3:-}\n'; cat; } >"$tmp/driver.sh"
    local status=0
    bash "$tmp/driver.sh" "$1" "$tmp/out" "${3:-}" || status=$?
    expect_output "$status" "$tmp/out" "$2"
}

# program_ends WHAT: after WHAT (Alt+F4, File Exit...) the program (pid) ends within five
# seconds with exit code 0; otherwise the test fails.
program_ends() {
    local i status=0
    for ((i = 0; i < 50; i++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "$1 did not end the program"
    wait "$pid" || status=$?
    pid=
    [ "$status" -eq 0 ] || fail "exit code $status"
}

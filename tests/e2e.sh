# The beginning and end of every test script that runs programs: a temporary folder, clean-up at
# exit, fail, waiting for a condition and the check of how a program ended. tests/x11.sh adds
# an X server of the test's own. Sourced.

# e2e_begin [--go-on] [--tmux] [--display WxH]: the set-up of a test. Sets tmp to a fresh
# temporary folder; at exit the program (pid) and the X server (xvfb), when set, are ended, the
# tmux server (tm) when there is one, a function e2e_at_exit is run when the script has one, and
# tmp is removed.
# Defines fail MESSAGE: says it and the program's standard error ($tmp/stderr, without its lines
# that match the pattern in stderr_noise, when set), and ends the test with 1. With --go-on, fail
# says the message only, counts it in failures, and the test goes on (e2e_done ends it).
# With --tmux, tm is the command of a tmux server of the test's own ("${tm[@]}" new-session ...),
# without the user's configuration, its socket in tmp.
# With --display (tests/x11.sh), an X server of the test's own of that size (start_xvfb), the
# test ending at once when it does not start.
e2e_begin() {
    tmp=$(mktemp -d)
    pid=
    xvfb=
    tm=()
    failures=0
    trap e2e_end EXIT
    local go_on=0 display=
    while [ $# -gt 0 ]; do
        case "$1" in
            --go-on) go_on=1 ;;
            --tmux) tm=(tmux -S "$tmp/tmux" -f /dev/null) ;;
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
    if [ -n "$display" ]; then
        declare -F start_xvfb >/dev/null || { echo "e2e_begin --display: source tests/x11.sh" >&2; exit 2; }
        if ! start_xvfb "$tmp" "$display"; then
            echo "FAIL: Xvfb did not start" >&2
            exit 1
        fi
    fi
    return 0
}
# A program still running when the test ends is killed outright: one that hangs must not outlive
# its test.
e2e_end() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    [ ${#tm[@]} -gt 0 ] && "${tm[@]}" kill-server 2>/dev/null
    if declare -F e2e_at_exit >/dev/null; then e2e_at_exit; fi
    rm -rf "$tmp"
}

# e2e_done MESSAGE: the end of a test that goes on after a failure: exit code 1 when anything
# failed, otherwise MESSAGE and exit code 0.
e2e_done() {
    [ "$failures" -eq 0 ] || exit 1
    echo "$*"
    exit 0
}

# wait_until SECONDS COMMAND...: whether COMMAND succeeds within SECONDS (tried every twentieth
# of a second).
wait_until() {
    local i tries=$(($1 * 20))
    shift
    for ((i = 0; i < tries; i++)); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}

# pane_shows TEXT [TARGET]: whether the tmux pane TARGET (none: the current one) of the test's
# tmux server shows TEXT.
pane_shows() { "${tm[@]}" capture-pane -p ${2:+-t "$2"} | grep -qF -- "$1"; }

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
# program prints (its standard error in $out.err) and shots=SHOTS; the steps have the helpers
# of this file (and of tests/x11.sh when the test has them), with a fail that ends them. Then
# expect_output of what the program printed against EXPECTED.
drive() {
    local helpers
    helpers=$(realpath "${BASH_SOURCE[0]}")
    if declare -F start_xvfb >/dev/null; then helpers=$(dirname "$helpers")/x11.sh; fi
    {
        printf '. %q\n' "$helpers"
        printf 'set -euo pipefail\npid=\nfail() { echo "FAIL: $*" >&2; exit 1; }\n'
        printf 'demo=$1\nout=$2\nshots=${3:-}\n'
        cat
    } >"$tmp/driver.sh"
    local status=0
    bash "$tmp/driver.sh" "$1" "$tmp/out" "${3:-}" || status=$?
    expect_output "$status" "$tmp/out" "$2"
}

program_gone() { ! kill -0 "$pid" 2>/dev/null; }

# program_ends WHAT [SECONDS]: after WHAT (Alt+F4, File Exit, a signal...) the program (pid) ends
# within SECONDS (5) with exit code 0; otherwise the test fails, and a program still running is
# killed.
program_ends() {
    local seconds=${2:-5} status=0
    if ! wait_until "$seconds" program_gone; then
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        pid=
        fail "$1 did not end the program within $seconds s"
        return
    fi
    wait "$pid" || status=$?
    pid=
    [ "$status" -eq 0 ] || fail "$1: exit code $status"
}

# ends_on_signal SIGNAL SECONDS WHAT: the program (pid) sent SIGSIGNAL ends within SECONDS with
# exit code 0 (program_ends); says how long it took.
ends_on_signal() {
    local started
    started=$(date +%s%N)
    kill -"$1" "$pid"
    program_ends "$3: SIG$1" "$2"
    echo "$3: ended $((($(date +%s%N) - started) / 1000000)) ms after SIG$1"
}

# stop_program: ends the program (pid) with SIGTERM, whatever it answers.
stop_program() {
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=
}

# What the end-to-end scripts of tavlix share, beside tests/x11.sh (which this sources). Sourced.
. "$(dirname "${BASH_SOURCE[0]}")/../../tests/x11.sh"

# tavlix_e2e_begin TAVLIX TAVLIX_METRICS XWD2PNG [--shots VARIABLE] [E2E_BEGIN_OPTIONS...]: the
# script's arguments as absolute paths in bin, metrics and xwd2png; shots the folder that the
# environment variable VARIABLE (TAVLIX_SHOTS) names (empty: no screenshots); then e2e_begin with
# the options (none given: --display 1024x768), on an X server of the test's own.
tavlix_e2e_begin() {
    bin=$(realpath "$1")
    metrics=$(realpath "$2")
    xwd2png=$(realpath "$3")
    shift 3
    local variable=TAVLIX_SHOTS
    if [ "${1:-}" = --shots ]; then
        variable=$2
        shift 2
    fi
    shots=
    if [ -n "${!variable:-}" ]; then shots=$(realpath "${!variable}"); fi
    if [ $# -eq 0 ]; then set -- --display 1024x768; fi
    e2e_begin "$@"
}

# start_tavlix FOLDER: tavlix started in FOLDER on the test's display, its standard error added
# to $tmp/stderr; sets pid, and main to its main window once that is shown (the test ends when it
# is not), then gives it half a second for its first paint.
start_tavlix() {
    (cd "$1" && SDL_VIDEODRIVER=x11 exec "$bin" 2>>"$tmp/stderr") &
    pid=$!
    main=$(wait_window --onlyvisible --name '^Tavlix$') || { fail "no window called Tavlix"; exit 1; }
    sleep 0.5
}

# recording_editor WINDOWS_DIR: the default editor (notepad.exe, through [Host Programs] of
# WIN.INI) is a script that adds the paths it is asked to open to $tmp/opened.
recording_editor() {
    printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s/opened"\n' "$tmp" >"$tmp/editor.sh"
    chmod +x "$tmp/editor.sh"
    printf '[Host Programs]\nnotepad.exe=%s\n' "$tmp/editor.sh" >"$1/WIN.INI"
}
# expect_opened PATH WHAT [TENTHS]: the editor is asked to open PATH, and only it, within TENTHS
# tenths of a second (30).
expect_opened() {
    for _ in $(seq "${3:-30}"); do
        [ -s "$tmp/opened" ] && break
        sleep 0.1
    done
    [ "$(cat "$tmp/opened" 2>/dev/null)" = "$1" ] || fail "$2: opened '$(cat "$tmp/opened" 2>/dev/null)', not '$1'"
    rm -f "$tmp/opened"
}
# expect_dir DIR WHAT [TENTHS]: the browsed directory, which is the process's working directory,
# is DIR within TENTHS tenths of a second (30).
expect_dir() {
    local got=
    for _ in $(seq "${3:-30}"); do
        got=$(readlink "/proc/$pid/cwd") || fail "the browser has ended"
        [ "$got" = "$1" ] && return 0
        sleep 0.1
    done
    fail "$2: the current directory is $got, not $1"
}

# shot WINDOW NAME: a screenshot of WINDOW as shots/NAME, when shots names a folder.
shot() {
    [ -n "$shots" ] || return 0
    sleep 0.3
    xwd -silent -id "$1" | "$xwd2png" - "$shots/$2" || fail "screenshot $2"
}

# tavlix_layout: the system font's metrics (ave, line and the others tavlix_metrics prints), the
# widths of a column and of the drive list, and where rows and columns lie in the client area:
# row_y ROW, the middle of row ROW of a list whose top edge is at y = 5 (1 pixel of border);
# column_x LEVEL, the middle of the column of LEVEL.
tavlix_layout() {
    eval "$(SDL_VIDEODRIVER=dummy "$metrics")"
    column_width=$((20 * ave))
    drive_list_width=$((4 * ave))
}
row_y() { echo $((5 + 1 + $1 * line + line / 2)); }
column_x() { echo $(($1 * (column_width + 3) + drive_list_width + 10 + column_width / 2)); }
# click_at X Y, double_click_at X Y: at a point of the main window's client area (tavlix_layout);
# each waits out the double-click time, so that the next click is a single one.
click_at() {
    xdotool mousemove --window "$main" $(($1 + client_x)) $(($2 + client_y)) click 1
    sleep 0.6
}
double_click_at() {
    xdotool mousemove --window "$main" $(($1 + client_x)) $(($2 + client_y)) click --repeat 2 --delay 60 1
    sleep 0.6
}
# click_item LEVEL ROW, double_click_item LEVEL ROW: on row ROW of the column of LEVEL.
click_item() { click_at "$(column_x "$1")" "$(row_y "$2")"; }
double_click_item() { double_click_at "$(column_x "$1")" "$(row_y "$2")"; }

# other_window: the newest top-level window called Tavlix other than the main window ($main): a
# dialog, a box, the progress window; within five seconds.
other_window() {
    local w
    for _ in $(seq 50); do
        w=$(xdotool search --name '^Tavlix$' 2>/dev/null | grep -vx "$main" | tail -n 1) || true
        [ -n "$w" ] && { echo "$w"; return 0; }
        sleep 0.1
    done
    return 1
}
# alone [TENTHS]: whether only the main window is left, within TENTHS tenths of a second (50).
alone() {
    for _ in $(seq "${1:-50}"); do
        xdotool search --name '^Tavlix$' 2>/dev/null | grep -qvx "$main" || return 0
        sleep 0.1
    done
    return 1
}

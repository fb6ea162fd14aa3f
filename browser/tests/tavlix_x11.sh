# What the end-to-end scripts of tavlix share, beside tests/x11.sh (which this sources). Sourced.

# tavlix_e2e_begin TAVLIX TAVLIX_METRICS XWD2PNG [E2E_BEGIN_OPTIONS...]: the script's arguments
# as absolute paths in bin, metrics and xwd2png; shots the folder $TAVLIX_SHOTS names (empty: no
# screenshots); then e2e_begin with the options (none given: --display 1024x768), on an X server
# of the test's own.
tavlix_e2e_begin() {
    bin=$(realpath "$1")
    metrics=$(realpath "$2")
    xwd2png=$(realpath "$3")
    shift 3
    shots=
    if [ -n "${TAVLIX_SHOTS:-}" ]; then shots=$(realpath "$TAVLIX_SHOTS"); fi
    if [ $# -eq 0 ]; then set -- --display 1024x768; fi
    e2e_begin "$@"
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

#!/usr/bin/env bash
# idle: windemo, phoneta and tavlix waiting for input under Xvfb; R = wake-ups per second / 1 (the goal)
# Each program runs on a display of its own (Xvfb, no window manager) and is left alone for
# IDLE_SECONDS (default 20) once its window is up; its CPU time and its voluntary context
# switches (each one a wake-up from a wait), summed over its threads, are read from /proc before
# and after. tavlix browses a folder of its own mapped as D: and follows it (the folder and the
# mount table watched), so an idle tavlix shows that following the disk costs no wake-ups. Beside them: xlogo, a classic X toolkit program that sleeps until an event comes.
# Then phoneta records two seconds and plays them (SDL's disk audio driver at real-time pace):
# while it plays it should wake only for its wave device's buffers.
# Goal: at most 1 wake-up per second and under 0.1 % of one core while idle.
# R = the worst idle program's wake-ups per second (at most 1 meets the goal).
WORKDIR=$(mktemp -d)
pid=
XVFB_PID=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    rm -rf "$WORKDIR"
}
trap cleanup EXIT
seconds=${IDLE_SECONDS:-20}
start_xvfb "$WORKDIR" || exit 1
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy

# measure NAME SECONDS: prints "NAME: CPU % of a core, wake-ups per second, threads" for $pid.
measure() {
    local a b
    a=$(proc_sample "$pid")
    sleep "$2"
    b=$(proc_sample "$pid")
    awk -v name="$1" -v s="$2" -v a="$a" -v b="$b" 'BEGIN {
        split(a, x, " "); split(b, y, " ")
        printf "%-16s %7.3f %% of a core, %7.2f wake-ups/s, %d threads\n",
               name, 100 * (y[1] - x[1]) / 1e9 / s, (y[2] - x[2]) / s, y[3]
        printf "%s\n", (y[2] - x[2]) / s > "/dev/stderr"
    }' 2>>"$WORKDIR/rates"
}

# idle NAME WINDOW_TITLE COMMAND...: starts the program, waits for its window, measures it idle.
idle() {
    local name=$1 title=$2
    shift 2
    "$@" >/dev/null 2>"$WORKDIR/$name.err" &
    pid=$!
    wait_for_window "$title" >/dev/null || { echo "$name: no window called $title" >&2; exit 1; }
    sleep 1 # its first paints and the X server's answers are over
    measure "$name idle" "$seconds"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
    pid=
}

echo "idle for $seconds s each, after the window is up:"
idle windemo 'Windows layer demo' "$BENCH_BIN/windemo"
idle phoneta Sonavox "$BENCH_BIN/phoneta"
mkdir -p "$WORKDIR/win" "$WORKDIR/d/work"
printf '[Drives]\nD=%s\n' "$WORKDIR/d" >"$WORKDIR/win/DRIVES.INI"
touch "$WORKDIR/d/work/a.txt"
(cd "$WORKDIR/d/work" && CLASSIC_WINDIR=$WORKDIR/win idle tavlix Tavlix "$BENCH_BIN/tavlix")
if command -v xlogo >/dev/null; then
    xlogo -name xlogo -title xlogo >/dev/null 2>&1 &
    pid=$!
    wait_for_window xlogo >/dev/null && sleep 1 && measure "xlogo idle" "$seconds" 2>/dev/null
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
    pid=
fi
worst=$(sort -g "$WORKDIR/rates" | tail -n 1)

# phoneta playing: 2 s recorded (Enter on Record, Space on End), then Play (Enter on it).
head -c 110250 /dev/urandom >"$WORKDIR/in.raw"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILEIN="$WORKDIR/in.raw" SDL_DISKAUDIOFILE="$WORKDIR/out.raw" \
    "$BENCH_BIN/phoneta" >/dev/null 2>"$WORKDIR/play.err" &
pid=$!
wid=$(wait_for_window Sonavox) || { echo "phoneta: no window" >&2; exit 1; }
sleep 0.5
xdotool key --window "$wid" Return
sleep 2
xdotool key --window "$wid" space
sleep 0.5
xdotool key --window "$wid" Return
sleep 0.2
measure "phoneta playing" 1.5 2>/dev/null
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null || true
pid=

echo "idle ratio=$(awk -v w="$worst" 'BEGIN { printf "%.3f", w / 1 }')"

#!/usr/bin/env bash
# phoneta: 5 minutes of sound recorded and played over the disk driver; R = peak RSS / (1.2 x sound + 10 MB)
# The real recorder (its dialog, driven by clicks as in its tests) records 5 minutes of sound
# (3,307,500 bytes) from SDL's disk audio driver, paced at about 50 times real time
# (SDL_DISKAUDIODELAY=1 ms per 512-byte buffer), ends, plays the whole sound back and closes.
# A second run of 10 seconds at real time (the driver's own pacing) gives the CPU time per
# second of sound as a user's recording costs it, idle waiting included. Beside it: sox copying
# the same 5 minutes of 8-bit 11025 Hz sound from file to file. Then the program itself under
# Xvfb: its peak memory and threads with its window up, before and while recording.
# R = peak resident memory / (1.2 x sound size + 10 MB): at most 1 meets the goal. Shared
# libraries and the font file count in the resident memory; their share is printed too.
WORKDIR=$(mktemp -d)
XVFB_PID=
x_pid=
trap '[ -n "$x_pid" ] && kill "$x_pid" 2>/dev/null; [ -n "$XVFB_PID" ] && kill "$XVFB_PID";
      rm -rf "$WORKDIR"' EXIT
head -c $((300 * 11025)) /dev/urandom >"$WORKDIR/in.raw"

# run SECONDS [DELAY_MS]: one recording and playback; prints the bench's name=value lines.
run() {
    if [ -n "${2:-}" ]; then export SDL_DISKAUDIODELAY=$2; else unset SDL_DISKAUDIODELAY; fi
    SDL_DISKAUDIOFILE="$WORKDIR/out.raw" "$BENCH_TOOLS/phoneta_bench" "$1" "$WORKDIR/in.raw" \
        2>/dev/null || { echo "phoneta_bench failed" >&2; exit 1; }
}
fast=$(run 300 1)
echo "$fast"
eval "$(echo "$fast" | tr ' ' '\n' | grep '=')"
slow=$(run 10)
echo "$slow"
real_record=$(echo "$slow" | tr ' ' '\n' | sed -n 's/^record_cpu_s=//p')
real_play=$(echo "$slow" | tr ' ' '\n' | sed -n 's/^play_cpu_s=//p')
real_seconds=$(echo "$slow" | tr ' ' '\n' | sed -n 's/^sound_seconds=//p')

# sox: user+system CPU seconds of 20 copies of the same raw sound, per copy.
sox_cpu=$( { /usr/bin/time -f "%U %S" bash -c 'for i in $(seq 20); do
    sox -q -t raw -r 11025 -e unsigned -b 8 -c 1 "$1" -t raw "$2"; done' _ \
    "$WORKDIR/in.raw" "$WORKDIR/sox.raw" 2>&1 >/dev/null; } | tail -n 1 |
    awk '{ printf "%.4f", ($1 + $2) / 20 }')

# Under X (Xvfb): the real program with its window, before recording and while recording 3 s
# (Enter on Record). Goal: at most 25 MB and 2 threads before recording.
start_xvfb "$WORKDIR"
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILEIN="$WORKDIR/in.raw" \
    SDL_DISKAUDIOFILE="$WORKDIR/x-out.raw" "$BENCH_BIN/phoneta" >/dev/null 2>&1 &
x_pid=$!
wid=$(wait_for_window Sonavox) || { echo "phoneta under X: no window" >&2; exit 1; }
sleep 1
x_idle_kb=$(status_kb "$x_pid" VmHWM)
x_idle_threads=$(status_kb "$x_pid" Threads)
xdotool key --window "$wid" Return
sleep 3
x_rec_kb=$(status_kb "$x_pid" VmHWM)
x_rec_threads=$(status_kb "$x_pid" Threads)
kill "$x_pid"
wait "$x_pid" 2>/dev/null || true
x_pid=

awk -v b="$sound_bytes" -v s="$sound_seconds" -v peak="$peak_rss_kb" -v base="$baseline_rss_kb" \
    -v file="$end_file_kb" -v anon="$end_anon_kb" -v rc="$record_cpu_s" -v pc="$play_cpu_s" \
    -v rs="$real_seconds" -v rrc="$real_record" -v rpc="$real_play" -v sc="$sox_cpu" \
    -v xik="$x_idle_kb" -v xit="$x_idle_threads" -v xrk="$x_rec_kb" -v xrt="$x_rec_threads" 'BEGIN {
    goal = 1.2 * b / 1024 + 10240
    printf "sound: %.1f s, %.2f MB; goal %.1f MB\n", s, b / 1048576, goal / 1024
    printf "peak RSS %.1f MB (at start %.1f MB; shared libraries and font %.1f MB, private %.1f MB at the end)\n",
           peak / 1024, base / 1024, file / 1024, anon / 1024
    printf "CPU per second of sound at 50x pace: recording %.3f ms, playing %.3f ms\n",
           1000 * rc / s, 1000 * pc / s
    printf "CPU per second of sound at real time: recording %.2f ms, playing %.2f ms\n",
           1000 * rrc / rs, 1000 * rpc / rs
    printf "sox, copying the 5 minutes file to file: %.3f ms per second of sound\n", 1000 * sc / s
    printf "under X: peak RSS %.1f MB and %d threads before recording (goal 25 MB, 2 threads); " \
           "%.1f MB and %d threads after 3 s of recording\n",
           xik / 1024, xit, xrk / 1024, xrt
    printf "phoneta ratio=%.3f\n", peak / goal
}'

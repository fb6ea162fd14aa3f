#!/usr/bin/env bash
# typetest: CPU of a 10-second typing run (keys sent in tmux) against the same loop never waiting
# Both programs run in an 80 x 25 tmux window while a key of sentence 1 is sent every 150 ms.
# Their CPU time (all threads, from /proc/PID/schedstat) is read over the same 10 seconds.
# The layer's tick trace (CONSOLE_TICK_TRACE) gives how late each new tick count was first read,
# which bounds how late a pacer step can come after its tick.
# R = our CPU time / the busy loop's CPU time (the goal: our CPU below 2 % of one core).
SESSION=tb-$$
TMB=(tmux -L "$SESSION" -f /dev/null)
WORKDIR=$(mktemp -d)
trap '"${TMB[@]}" kill-server 2>/dev/null; rm -rf "$WORKDIR"' EXIT
KEYS="The quick brown fox jumped over the lazy dog.Pack my box with five dozen liquor jugs."

cpu_ns() { awk '{ print $1 }' "/proc/$1/schedstat"; }

# measure NAME BINARY: prints "CPU_SECONDS TRACE_LINE"
measure() {
    local name=$1 bin=$2
    "${TMB[@]}" new-session -d -s "$name" -x 80 -y 25 \
        "exec env LANG=C.UTF-8 SDL_AUDIODRIVER=dummy CONSOLE_TICK_TRACE=$WORKDIR/$name.trace $bin"
    local pid
    pid=$("${TMB[@]}" display-message -p -t "$name" '#{pane_pid}')
    sleep 0.5
    local t0 c0 t1 c1 i
    t0=$(date +%s%N)
    c0=$(cpu_ns "$pid")
    for ((i = 0; i < 66; i++)); do
        "${TMB[@]}" send-keys -t "$name" -l "${KEYS:i:1}"
        sleep 0.15
    done
    while [ $(($(date +%s%N) - t0)) -lt 10000000000 ]; do sleep 0.01; done
    t1=$(date +%s%N)
    c1=$(cpu_ns "$pid")
    "${TMB[@]}" send-keys -t "$name" Escape
    for ((i = 0; i < 100; i++)); do
        [ -s "$WORKDIR/$name.trace" ] && break
        sleep 0.05
    done
    awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) 'BEGIN { printf "%.4f %.4f ", c / 1e9, t / 1e9 }'
    cat "$WORKDIR/$name.trace" 2>/dev/null || echo "no-trace"
}

read -r ours ours_wall ours_trace < <(measure ours "$BENCH_BIN/typetest")
read -r busy busy_wall busy_trace < <(measure busy "$BENCH_TOOLS/typetest_busy")
awk -v c="$ours" -v t="$ours_wall" 'BEGIN { printf "typetest:      CPU %.3f s in %.1f s = %.2f %% of one core\n", c, t, 100 * c / t }'
echo "               new ticks read late by: $ours_trace"
awk -v c="$busy" -v t="$busy_wall" 'BEGIN { printf "busy loop:     CPU %.3f s in %.1f s = %.2f %% of one core\n", c, t, 100 * c / t }'
echo "               new ticks read late by: $busy_trace"
echo "typetest ratio=$(ratio "$ours" "$busy")"

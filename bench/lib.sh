# Helpers for the benchmark scripts (sourced by bench/run).

# now_ns: a monotonic-enough wall clock in nanoseconds.
now_ns() { date +%s%N; }

# median_seconds RUNS CMD...: runs CMD (through bash -c) RUNS times and prints the median wall
# time in seconds. Output of the command is discarded.
median_seconds() {
    local runs=$1
    shift
    local times=() i t0 t1
    for ((i = 0; i < runs; i++)); do
        t0=$(now_ns)
        bash -c "$*" >/dev/null 2>&1 || { echo "benchmark command failed: $*" >&2; return 1; }
        t1=$(now_ns)
        times+=($((t1 - t0)))
    done
    printf '%s\n' "${times[@]}" | sort -n |
        awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
                               printf "%.4f\n", m / 1e9 }'
}

# ratio A B: A / B with three decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f\n", (b > 0) ? a / b : 0 }'; }

# start_xvfb WORKDIR: a display of our own (Xvfb picks a free number and tells it); sets
# DISPLAY and XVFB_PID. The caller kills XVFB_PID when done.
start_xvfb() {
    Xvfb -displayfd 1 -noreset -screen 0 1024x768x24 -nolisten tcp >"$1/display" 2>/dev/null &
    XVFB_PID=$!
    local _
    for _ in $(seq 100); do [ -s "$1/display" ] && break; sleep 0.05; done
    [ -s "$1/display" ] || { echo "Xvfb did not start" >&2; return 1; }
    export DISPLAY=:$(head -n 1 "$1/display")
}

# wait_for_window NAME: the id of the first X window called NAME (waits up to 10 s).
wait_for_window() {
    local _ wid
    for _ in $(seq 100); do
        wid=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1) && [ -n "$wid" ] &&
            { echo "$wid"; return 0; }
        sleep 0.1
    done
    return 1
}

# proc_sample PID: "CPU_NS SWITCHES THREADS" of a running process, summed over its threads: the
# CPU time it has run (schedstat) and its voluntary context switches (each a wake-up after a
# wait).
proc_sample() {
    local cpu=0 sw=0 n=0 t run v
    for t in /proc/"$1"/task/*; do
        read -r run _ <"$t/schedstat" 2>/dev/null || continue
        v=$(sed -n 's/^voluntary_ctxt_switches:[[:space:]]*//p' "$t/status" 2>/dev/null)
        cpu=$((cpu + run))
        sw=$((sw + ${v:-0}))
        n=$((n + 1))
    done
    echo "$cpu $sw $n"
}

# status_kb PID KEY: a line of /proc/PID/status (VmHWM, VmRSS, Threads...) as a number.
status_kb() { sed -n "s/^$2:[[:space:]]*\([0-9]*\).*/\1/p" /proc/"$1"/status; }

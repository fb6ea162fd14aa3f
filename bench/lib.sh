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

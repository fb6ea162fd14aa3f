#!/usr/bin/env bash
# The text fuzz target stopped as a user stops it (Ctrl+C, SIGINT) and as a session or a job
# runner does (SIGTERM): each time its Windows directory (on /dev/shm where it can write there,
# else under TMPDIR) is gone when it has ended, and libFuzzer still ends the run its own way.
# Usage: text_fuzz_signals.sh FUZZ_TARGET
set -uo pipefail
. "$(dirname "$0")/../../tests/e2e.sh"
target=$(realpath "$1")
e2e_begin --go-on
export TMPDIR=$tmp
where=$tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && where=/dev/shm

# folder_made: the running target's folder is there (its name in folder) and it is fuzzing.
folder_made() {
    folder=$(ls -d "$where/tavlix-text-fuzz-$pid-"* 2>/dev/null | head -n 1)
    [ -n "$folder" ] && grep -q "INITED" "$tmp/out"
}

for sig in INT TERM; do
    # A job of its own (set -m): a shell's background job would start with SIGINT ignored.
    set -m
    "$target" -max_total_time=60 >"$tmp/out" 2>&1 &
    pid=$!
    set +m
    folder=
    if ! wait_until 10 folder_made; then
        fail "SIG$sig: the target made no folder $where/tavlix-text-fuzz-$pid-* or never began"
        cat "$tmp/out" >&2
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        pid=
        continue
    fi
    sleep 0.3 # well inside the run
    kill -"$sig" "$pid"
    status=0
    wait "$pid" || status=$?
    pid=
    [ -e "$folder" ] && fail "SIG$sig: $folder is left behind"
    [ "$status" -ne 0 ] || fail "SIG$sig: the run was stopped but exited with 0"
    echo "SIG$sig: exit $status, $(tail -n 1 "$tmp/out")"
done
e2e_done "text_fuzz_signals: ok"

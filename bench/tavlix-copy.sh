#!/usr/bin/env bash
# tavlix's copy of one 1 GiB file beside cp; tree copy and delete of 20,000 files beside cp -r, rm -rf
set -euo pipefail
work=$(mktemp -d -p "${BENCH_DIR:-/tmp}")
trap 'rm -rf "$work"' EXIT
tool="$BENCH_TOOLS/tavlix_copy_bench"
mkdir "$work/src" "$work/out" "$work/ref"

# One file of 1 GiB, copied into another folder of the same disk. Each run starts from a
# destination that does not exist, so both sides write a new file.
head -c $((1024 * 1024 * 1024)) /dev/urandom >"$work/src/big.bin"
runs=3
ours=$(median_seconds "$runs" "rm -f '$work/out/big.bin'; '$tool' copy '$work/src/big.bin' '$work/out'")
cmp "$work/src/big.bin" "$work/out/big.bin"
ref=$(median_seconds "$runs" "rm -f '$work/ref/big.bin'; cp '$work/src/big.bin' '$work/ref/'")
rm -f "$work/out/big.bin" "$work/ref/big.bin" "$work/src/big.bin"
r_file=$(ratio "$ours" "$ref")
printf '%-22s %9s %9s %7s\n' what tavlix_s ref_s ratio
printf '%-22s %9s %9s %7s\n' "copy 1 GiB / cp" "$ours" "$ref" "$r_file"

# 20,000 small files in 200 folders.
"$tool" make-tree "$work/src" 200 100
runs=5
ours=$(median_seconds "$runs" "rm -rf '$work/out/tree'; '$tool' copytree '$work/src' '$work/out/tree'")
diff -r "$work/src" "$work/out/tree" >/dev/null
ref=$(median_seconds "$runs" "rm -rf '$work/ref/tree'; cp -r '$work/src' '$work/ref/tree'")
r_copy=$(ratio "$ours" "$ref")
printf '%-22s %9s %9s %7s\n' "tree copy / cp -r" "$ours" "$ref" "$r_copy"

# Delete: each run deletes a fresh copy (made by cp -r, outside the timing).
ours_times=()
ref_times=()
for ((i = 0; i < runs; i++)); do
    rm -rf "$work/out/tree" "$work/ref/tree"
    cp -r "$work/src" "$work/out/tree"
    cp -r "$work/src" "$work/ref/tree"
    ours_times+=("$(median_seconds 1 "'$tool' deletetree '$work/out/tree'")")
    [ ! -e "$work/out/tree" ] || { echo "the tree delete left $work/out/tree" >&2; exit 1; }
    ref_times+=("$(median_seconds 1 "rm -rf '$work/ref/tree'")")
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[(NR + 1) / 2] }'; }
ours=$(median "${ours_times[@]}")
ref=$(median "${ref_times[@]}")
r_delete=$(ratio "$ours" "$ref")
printf '%-22s %9s %9s %7s\n' "tree delete / rm -rf" "$ours" "$ref" "$r_delete"
largest=$(printf '%s\n' "$r_file" "$r_copy" "$r_delete" | sort -g | tail -n 1)
echo "tavlix-copy ratio=$largest"

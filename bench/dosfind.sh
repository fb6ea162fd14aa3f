#!/usr/bin/env bash
# DOS find first / next over 10,000 and 100,000 entries (half long names), beside ls -lU
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tool="$BENCH_TOOLS/dosfind_bench"
printf '%-9s %10s %10s %7s\n' entries dosfind_s ls_lU_s ratio
r10=""
for n in 10000 100000; do
    dir="$work/f$n"
    mkdir "$dir"
    "$tool" make "$dir" "$n"
    got=$("$tool" find "$dir" 2>&1 >/dev/null)
    [ "$got" = "$n entries" ] || { echo "dosfind listed: $got (wanted $n)" >&2; exit 1; }
    runs=9
    [ "$n" -gt 10000 ] && runs=5
    ours=$(median_seconds "$runs" "'$tool' find '$dir'")
    ref=$(median_seconds "$runs" "ls -lU '$dir'")
    r=$(ratio "$ours" "$ref")
    printf '%-9s %10s %10s %7s\n' "$n" "$ours" "$ref" "$r"
    [ "$n" = 10000 ] && r10=$r
done
echo "dosfind ratio=$r10"

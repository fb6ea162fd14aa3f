#!/usr/bin/env bash
# sinecalc: one million angles through a pipe, beside an awk one-liner printing the same screen
# Sourced by bench/run: $BENCH_BIN holds the programs; median_seconds and ratio come from lib.sh.
bench_dir=$(mktemp -d)
trap 'rm -rf "$bench_dir"' EXIT

# one million whole angles over the whole 16-bit range, the same every run
awk 'BEGIN { srand(1); for (i = 0; i < 1000000; i++) print int(rand() * 65536) - 32768 }' \
    >"$bench_dir/angles"

# The reference: the same prompt, labels, CR LF and 10-character fields, with the values rounded
# to four places the way the table is (and no "-0.0000").
cat >"$bench_dir/reference.awk" <<'AWK'
BEGIN { d = atan2(0, -1) / 180; printf "\r\n\nEnter angle:   " } { a = ($1 + 0) % 360; s = sin(a * d); c = cos(a * d); printf "\rThe sine is:   %-10.4f\r\nThe cosine is: %-10.4f\r\n\nEnter angle:   ", (int(s * 10000 + (s < 0 ? -0.5 : 0.5)) + 0) / 10000, (int(c * 10000 + (c < 0 ? -0.5 : 0.5)) + 0) / 10000 }
AWK

ours="cat '$bench_dir/angles' | '$BENCH_BIN/sinecalc'"
reference="cat '$bench_dir/angles' | awk -f '$bench_dir/reference.awk'"

# both must print the very same bytes, or the comparison means nothing
bash -c "$ours" >"$bench_dir/ours.out"
bash -c "$reference" >"$bench_dir/reference.out"
if ! cmp -s "$bench_dir/ours.out" "$bench_dir/reference.out"; then
    echo "sinecalc and the awk reference print different bytes" >&2
    cmp "$bench_dir/ours.out" "$bench_dir/reference.out" >&2 || true
    exit 1
fi
echo "output of both: $(wc -c <"$bench_dir/ours.out") bytes, identical"

ours_s=$(median_seconds 5 "$ours")
reference_s=$(median_seconds 5 "$reference")
echo "sinecalc  ${ours_s} s (median of 5)"
echo "awk       ${reference_s} s (median of 5, $(awk --version 2>/dev/null | head -n 1 | cut -d, -f1))"
echo "sinecalc ratio=$(ratio "$ours_s" "$reference_s")"

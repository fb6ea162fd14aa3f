#!/usr/bin/env bash
# The copy benchmark's tool over a temporary folder (mapped as its drives D: and E:): a copy
# that fails answers its message box, says why on standard error and ends with exit code 1
# instead of waiting for a user; paths relative to the working folder work as absolute ones.
# Usage: tavlix_copy_bench_test.sh TOOL
set -uo pipefail
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
mkdir "$tmp/src" "$tmp/src/sub" "$tmp/out"
printf 'some text\n' >"$tmp/a.txt"
printf 'in the tree\n' >"$tmp/src/sub/f.txt"

# Each case: name | expected exit code | the tool's words (relative ones are taken in $tmp).
cases=(
    "copy into a missing folder|1|copy $tmp/a.txt $tmp/missing"
    "copy into a missing folder, relative paths|1|copy a.txt missing"
    "copy into a folder, relative paths|0|copy a.txt out"
    "tree copy below a missing folder|1|copytree src missing/tree"
    "tree copy into itself|1|copytree src src/sub/into"
    "tree copy, relative paths|0|copytree src tree"
    "delete of a missing tree|1|deletetree nothere"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name want words <<<"$row"
    # shellcheck disable=SC2086
    (cd "$tmp" && exec timeout 20 "$tool" $words) >"$tmp/stdout" 2>"$tmp/stderr" </dev/null
    status=$?
    if [ "$status" -ne "$want" ]; then
        echo "FAIL: $name: exit code $status, expected $want (124: it hung)" >&2
        fail=1
    elif [ "$want" -eq 1 ] && ! grep -q '^tavlix_copy_bench: .' "$tmp/stderr"; then
        echo "FAIL: $name: no message on standard error: [$(cat "$tmp/stderr")]" >&2
        fail=1
    fi
done
cmp -s "$tmp/a.txt" "$tmp/out/a.txt" || { echo "FAIL: out/a.txt is not a copy of a.txt" >&2; fail=1; }
cmp -s "$tmp/src/sub/f.txt" "$tmp/tree/sub/f.txt" ||
    { echo "FAIL: tree/sub/f.txt is not a copy of src/sub/f.txt" >&2; fail=1; }
[ ! -e "$tmp/src/sub/into" ] || { echo "FAIL: the copy into itself wrote src/sub/into" >&2; fail=1; }
[ "$fail" -eq 0 ] && echo "all cases passed"
exit "$fail"

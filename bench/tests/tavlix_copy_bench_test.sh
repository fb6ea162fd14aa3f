#!/usr/bin/env bash
# The copy benchmark's tool over a temporary folder (mapped as its drives D: and E:): a copy
# that fails answers its message box, says why on standard error and ends with exit code 1
# instead of waiting for a user; paths relative to the working folder work as absolute ones.
# Usage: tavlix_copy_bench_test.sh TOOL
set -uo pipefail
. "$(dirname "$0")/../../tests/e2e.sh"
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
e2e_begin --go-on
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
        fail "$name: exit code $status, expected $want (124: it hung)"
    elif [ "$want" -eq 1 ] && ! grep -q '^tavlix_copy_bench: .' "$tmp/stderr"; then
        fail "$name: no message on standard error: [$(cat "$tmp/stderr")]"
    fi
done
cmp -s "$tmp/a.txt" "$tmp/out/a.txt" || fail "out/a.txt is not a copy of a.txt"
cmp -s "$tmp/src/sub/f.txt" "$tmp/tree/sub/f.txt" || fail "tree/sub/f.txt is not a copy of src/sub/f.txt"
[ ! -e "$tmp/src/sub/into" ] || fail "the copy into itself wrote src/sub/into"
e2e_done "all cases passed"

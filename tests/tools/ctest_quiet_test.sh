#!/usr/bin/env bash
# ./test's filter of ctest's output: only the "Start" lines go; every test's result stays,
# whatever the width of its counter.
# Usage: ctest_quiet_test.sh FILTER
set -uo pipefail
. "$(dirname "$0")/../e2e.sh"
e2e_begin
header='Test project /work/build'
starts='      Start   1: Alpha.One
    Start 245: format_check'
results='  1/245 Test   #1: Alpha.One ........   Passed    0.01 sec
 99/245 Test  #99: Alpha.Two ........***Failed    0.02 sec
245/245 Test #245: format_check .....   Passed    5.21 sec
1/2 Test #2: Beta ...................   Passed    0.00 sec
Starting the server
100% tests passed, 0 tests failed out of 245'
got=$(printf '%s\n' "$header" "$starts" "$results" | "$1")
[ "$got" = "$(printf '%s\n' "$header" "$results")" ] || fail "the filter gave
$got"
echo "ctest filter: ok"

#!/usr/bin/env bash
# sinecalc on a real terminal (tmux): the prompt shows before it waits, the typed angle is echoed,
# the results stand under it in the 16th column, and an empty line ends it with exit code 0.
set -euo pipefail
. "$(dirname "$0")/../../tests/e2e.sh"
bin="${SUITE_BIN_DIR:?}/sinecalc"
e2e_begin --tmux

"${tm[@]}" new-session -d -x 80 -y 25 "$bin; echo EXIT=\$?; sleep 60"

# wait_for TEXT: waits up to 10 s until the screen shows TEXT
wait_for() {
    wait_until 10 pane_shows "$1" || fail "the screen never showed: $1
$("${tm[@]}" capture-pane -p)"
}

wait_for "Enter angle:"
"${tm[@]}" send-keys 30 Enter
wait_for "The cosine is: 0.8660"
"${tm[@]}" send-keys -- -45xyz Enter
wait_for "The cosine is: 0.7071"
screen=$("${tm[@]}" capture-pane -p)
expected=$(printf '%s\n' "" "" "Enter angle:   30" "The sine is:   0.5000" \
    "The cosine is: 0.8660" "" "Enter angle:   -45xyz" "The sine is:   -0.7071" \
    "The cosine is: 0.7071" "" "Enter angle:")
actual=$(sed -e 's/ *$//' <<<"$screen" | head -n 11)
[ "$actual" = "$expected" ] || fail "screen differs; expected:
$expected
got:
$screen"
"${tm[@]}" send-keys Enter
wait_for "EXIT=0"
echo "terminal: ok"

#!/usr/bin/env bash
# sinecalc on a real terminal (tmux): the prompt shows before it waits, the typed angle is echoed,
# the results stand under it in the 16th column, and an empty line ends it with exit code 0.
set -euo pipefail
bin="${SUITE_BIN_DIR:?}/sinecalc"
socket="sinecalc-$$"
tmux_() { tmux -L "$socket" "$@"; }
trap 'tmux_ kill-server 2>/dev/null || true' EXIT

tmux_ -f /dev/null new-session -d -x 80 -y 25 "$bin; echo EXIT=\$?; sleep 60"

# wait_for TEXT: waits up to 10 s until the screen shows TEXT
wait_for() {
    for _ in $(seq 100); do
        if tmux_ capture-pane -p | grep -qF -- "$1"; then return 0; fi
        sleep 0.1
    done
    echo "the screen never showed: $1" >&2
    tmux_ capture-pane -p >&2
    return 1
}

wait_for "Enter angle:"
tmux_ send-keys 30 Enter
wait_for "The cosine is: 0.8660"
tmux_ send-keys -- -45xyz Enter
wait_for "The cosine is: 0.7071"
screen=$(tmux_ capture-pane -p)
expected=$(printf '%s\n' "" "" "Enter angle:   30" "The sine is:   0.5000" \
    "The cosine is: 0.8660" "" "Enter angle:   -45xyz" "The sine is:   -0.7071" \
    "The cosine is: 0.7071" "" "Enter angle:")
actual=$(sed -e 's/ *$//' <<<"$screen" | head -n 11)
if [ "$actual" != "$expected" ]; then
    echo "screen differs; expected:" >&2
    echo "$expected" >&2
    echo "got:" >&2
    echo "$screen" >&2
    exit 1
fi
tmux_ send-keys Enter
wait_for "EXIT=0"
echo "terminal: ok"

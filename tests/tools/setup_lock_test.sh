#!/usr/bin/env bash
# The set-up of ./run and ./test (tools/setup.sh) while another package manager holds a lock of
# dpkg: it says so in one line and waits, and runs apt-get only once the lock is free, telling
# apt-get to wait as well; without a lock it says nothing of one; a lock held past the limit
# ends the set-up with one line and no apt-get at all. apt-get, id and the lock are stand-ins.
#   setup_lock_test.sh SETUP_SH
set -uo pipefail
. "$(dirname "$0")/../e2e.sh"
setup=$1
holder=
e2e_at_exit() { [ -n "$holder" ] && kill "$holder" 2>/dev/null; }
e2e_begin --go-on

mkdir -p "$tmp/root" "$tmp/bin"
echo "no-such-package-of-this-test" >"$tmp/root/packages.txt"
printf '#!/bin/sh\necho "$(date +%%s.%%N) $*" >>"%s/apt-get.log"\n' "$tmp" >"$tmp/bin/apt-get"
printf '#!/bin/sh\necho 0\n' >"$tmp/bin/id" # root, who installs
chmod +x "$tmp/bin/apt-get" "$tmp/bin/id"
lock=$tmp/lock-frontend
: >"$lock"

locked() { lslocks --raw --noheadings -o PATH | grep -qxF "$lock"; }

# run_case NAME HOLD_SECONDS LIMIT_SECONDS: runs ensure_packages while the lock is held that long.
run_case() {
    local name=$1 hold=$2 limit=$3
    rm -f "$tmp/apt-get.log" "$tmp/released"
    holder=
    if [ "$hold" -gt 0 ]; then
        flock "$lock" sh -c "sleep $hold; date +%s.%N >$tmp/released" &
        holder=$!
        wait_until 2 locked || true # (a lock not held fails below)
    fi
    (export PATH="$tmp/bin:$PATH" ROOT="$tmp/root" PACKAGE_LOCKS="$lock" PACKAGE_LOCK_WAIT=$limit
     . "$setup" && ensure_packages) >"$tmp/out" 2>"$tmp/err"
    status=$?
    waiting=$(grep -c '^Waiting for another package manager to finish: process [0-9]* (.*) holds' "$tmp/err")
    [ -n "$holder" ] && { kill "$holder" 2>/dev/null; wait "$holder" 2>/dev/null; holder=; }
}

run_case free 0 600
[ "$status" -eq 0 ] && [ "$waiting" -eq 0 ] && grep -q '^Installing: no-such-package-of-this-test$' "$tmp/err" ||
    fail "free: status $status, [$(cat "$tmp/err")]"
grep -q ' update ' "$tmp/apt-get.log" 2>/dev/null || fail "free: no apt-get update"

run_case held 2 600
[ "$status" -eq 0 ] && [ "$waiting" -eq 1 ] || fail "held: status $status, [$(cat "$tmp/err")]"
if [ -s "$tmp/apt-get.log" ] && [ -s "$tmp/released" ]; then
    first=$(head -n 1 "$tmp/apt-get.log" | cut -d' ' -f1)
    awk -v a="$first" -v r="$(cat "$tmp/released")" 'BEGIN { exit !(a >= r) }' ||
        fail "held: apt-get ran at $first, before the lock was free at $(cat "$tmp/released")"
    grep -q -- '-o DPkg::Lock::Timeout=600 install ' "$tmp/apt-get.log" ||
        fail "held: apt-get install does not wait for the lock: $(cat "$tmp/apt-get.log")"
else
    fail "held: apt-get did not run, or the lock was never released"
fi

run_case too-long 5 1
[ "$status" -ne 0 ] && [ "$waiting" -eq 1 ] && grep -q '^The package manager is still busy' "$tmp/err" ||
    fail "too long: status $status, [$(cat "$tmp/err")]"
[ -e "$tmp/apt-get.log" ] && fail "too long: apt-get ran: $(cat "$tmp/apt-get.log")"

e2e_done "setup with a held package lock: ok"

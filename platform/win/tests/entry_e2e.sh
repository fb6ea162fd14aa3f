#!/usr/bin/env bash
# The program entry: main() hands WinMain the instance, no previous instance, the command line
# and the show command (CLASSIC_SHOWCMD), and WinMain's result is the exit code.
# Usage: entry_e2e.sh PROBE VERSION
set -uo pipefail
. "$(dirname "$0")/../../../tests/e2e.sh"
probe=$1
version=$2
e2e_begin --go-on
check() { # expected output, exit code, then the environment and arguments
    local want=$1 code=$2
    shift 2
    local got status
    got=$(env "$@")
    status=$?
    if [ "$got" != "$want" ] || [ "$status" -ne "$code" ]; then
        fail "$* gave [$got] status $status, expected [$want] status $code"
    fi
}
check 'instance=1 previous=0 line=[] show=1' 7 -u CLASSIC_SHOWCMD "$probe"
check 'instance=1 previous=0 line=["a b" c;$(x)] show=3' 7 CLASSIC_SHOWCMD=maximized "$probe" 'a b' 'c;$(x)'
check 'instance=1 previous=0 line=[x] show=2' 7 CLASSIC_SHOWCMD=minimized "$probe" x
check 'instance=1 previous=0 line=[] show=1' 7 CLASSIC_SHOWCMD=sideways "$probe"
check 'instance=1 previous=0 line=[] show=7' 7 CLASSIC_SHOWCMD=7 "$probe"
# --help and --version are answered before WinMain; an unknown option ends with 2.
check "probe (classic-programs) $version" 0 "$probe" --version
check 'Usage: probe [WORDS...]' 0 "$probe" --help
check '' 2 "$probe" --bogus
check 'instance=1 previous=0 line=[x --] show=1' 7 -u CLASSIC_SHOWCMD "$probe" x --
# Output past a file-size limit fails like a full disk; no signal ends the program.
(ulimit -f 0 && "$probe" x > "$tmp/file")
status=$?
[ "$status" -eq 7 ] || fail "under a file-size limit the probe ended with status $status, expected 7"
e2e_done "entry e2e: ok"

#!/usr/bin/env bash
# --help, --version and a wrong option, for each program: usage and version on standard
# output with exit code 0 and nothing on standard error; a wrong option or a stray word (for the
# programs that take none) one line on standard error, nothing on standard output, exit code 2.
# A Windows-style program answers before it opens a window.
# Usage: program_options.sh BIN_DIR VERSION NAME:OPERANDS...   (OPERANDS: refused or passed)
# --version names the program, the package and the one version of the package.
set -uo pipefail
. "$(dirname "$0")/e2e.sh"
bin=$1
version=$2
shift 2
e2e_begin --go-on

# run PROGRAM ARGS...: sets status; output in $tmp/out and $tmp/err
run() {
    timeout 10 "$bin/$1" "${@:2}" >"$tmp/out" 2>"$tmp/err" </dev/null
    status=$?
}

for entry in "$@"; do
    IFS=: read -r name operands <<<"$entry"
    run "$name" --version
    [ "$status" -eq 0 ] && [ "$(cat "$tmp/out")" = "$name (classic-programs) $version" ] && [ ! -s "$tmp/err" ] ||
        fail "$name --version: status $status, [$(cat "$tmp/out")], stderr [$(cat "$tmp/err")]"
    for help in --help -h; do
        run "$name" "$help"
        [ "$status" -eq 0 ] && [ "$(head -n 1 "$tmp/out")" != "${name}" ] &&
            head -n 1 "$tmp/out" | grep -q "^Usage: $name " && [ "$(wc -l <"$tmp/out")" -ge 2 ] &&
            [ ! -s "$tmp/err" ] ||
            fail "$name $help: status $status, [$(cat "$tmp/out")], stderr [$(cat "$tmp/err")]"
    done
    wrong=(--bogus -x "--help=1")
    [ "$operands" = refused ] && wrong+=(extra "-- extra")
    for word in "${wrong[@]}"; do
        # shellcheck disable=SC2086
        run "$name" $word
        [ "$status" -eq 2 ] && [ ! -s "$tmp/out" ] && [ "$(wc -l <"$tmp/err")" -eq 1 ] &&
            grep -q "^$name: .*'${word##* }'" "$tmp/err" ||
            fail "$name $word: status $status, stdout [$(cat "$tmp/out")], stderr [$(cat "$tmp/err")]"
    done
done
e2e_done "program options: ok ($*)"

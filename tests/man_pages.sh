#!/usr/bin/env bash
# The manual pages: each program's page exists, has every section a reader looks for, names the
# program's version, and passes mandoc's lint and man's own warnings without a complaint.
#   man_pages.sh SOURCE_DIR VERSION NAME...
set -uo pipefail
. "$(dirname "$0")/e2e.sh"
dir=$1/man
version=$2
shift 2
e2e_begin --go-on
sections=(NAME SYNOPSIS DESCRIPTION KEYS OPTIONS "EXIT STATUS" EXAMPLES)
for name in "$@"; do
    page=$dir/$name.1
    [ -f "$page" ] || { fail "no page $page"; continue; }
    head -n 1 "$page" | grep -q "^\.TH ${name^^} 1 .*\"$name $version\"" || fail "$name: .TH line"
    for section in "${sections[@]}"; do
        grep -q "^\.SH $section\$" "$page" || fail "$name: no section $section"
    done
    lint=$(mandoc -Tlint -W warning "$page" 2>&1) || fail "$name: mandoc: $lint"
    [ -z "$lint" ] || fail "$name: mandoc: $lint"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$name: man: $warnings"
done
# The Windows-style programs' pages tell where their files and settings are.
for word in TAVLIX.INI WIN.INI DRIVES.INI CLASSIC_WINDIR CLASSIC_SHOWCMD; do
    grep -q "$word" "$dir/tavlix.1" || fail "tavlix.1 does not mention $word"
done
grep -q SDL_AUDIODRIVER "$dir/phoneta.1" || fail "phoneta.1 does not mention SDL_AUDIODRIVER"
e2e_done "manual pages: ok ($*)"

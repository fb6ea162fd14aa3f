#!/usr/bin/env bash
# The end of the session: SIGTERM and SIGHUP end a Windows-style program as a close of its main
# window does, with exit code 0 (it takes a few hundredths of a second; the test allows ten, so a
# loaded machine does not fail it). The real programs under Xvfb, real signals:
# tavlix moved on the screen saves its new placement; tavlix with its About box open closes the
# box and then itself; phoneta ends at rest and while it records (SDL's disk audio driver).
#   session_end.sh BIN_DIR
set -uo pipefail
. "$(dirname "$0")/x11.sh"
bin=$1
e2e_begin --go-on --display 800x600
export SDL_VIDEODRIVER=x11
export SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=5 SDL_DISKAUDIOFILE=$tmp/out.raw
head -c 110250 /dev/zero >"$tmp/in.raw"
export SDL_DISKAUDIOFILEIN=$tmp/in.raw

# start PROGRAM TITLE: a fresh Windows directory with drive C: on a temporary folder; sets pid
# and wid.
start() {
    rm -rf "$tmp/windows" "$tmp/c"
    mkdir -p "$tmp/windows" "$tmp/c/sub"
    printf '[Drives]\nC=%s\n' "$tmp/c" >"$tmp/windows/DRIVES.INI"
    CLASSIC_WINDIR=$tmp/windows "$bin/$1" 2>"$tmp/$1.err" &
    pid=$!
    wid=$(wait_window --name "^$2\$") || fail "$1: no window called $2: $(head -c 300 "$tmp/$1.err")"
    sleep 0.3
}

setting() { sed -n "s/^$1=//p" "$tmp/windows/TAVLIX.INI" 2>/dev/null; }

# tavlix, moved away from where it opened, ends on SIGTERM and has saved where it was.
start tavlix Tavlix
xdotool windowmove "$wid" 200 150
sleep 0.5
ends_on_signal TERM 10 tavlix
[ -n "$(setting cx)" ] && [ -n "$(setting cy)" ] && [ "$(setting Sort)" = 110 ] ||
    fail "tavlix saved no placement: $(cat "$tmp/windows/TAVLIX.INI" 2>/dev/null)"
[ -n "$(setting x)" ] && [ "$(setting x)" != 40 ] && [ "$(setting y)" != 40 ] ||
    fail "tavlix saved the old place: x=$(setting x) y=$(setting y)"

# tavlix with its About box open (Help, About by the mouse) ends on SIGHUP.
start tavlix Tavlix
xdotool mousemove --window "$wid" 111 10 click 1
sleep 0.4
xdotool mousemove --window "$wid" 126 31 click 1
wait_window --name '^About Tavlix$' >/dev/null || fail "the About box did not open"
ends_on_signal HUP 10 "tavlix with its About box"
[ "$(setting Sort)" = 110 ] || fail "tavlix with its About box saved nothing"

# phoneta at rest, and while it records.
start phoneta Sonavox
ends_on_signal TERM 10 phoneta
start phoneta Sonavox
xdotool key --window "$wid" Return # Record
sleep 0.5
ends_on_signal HUP 10 "phoneta recording"

# Nothing on standard error but what SDL's disk driver says of itself.
for f in "$tmp"/*.err; do
    other=$(grep -v 'disk i/o\|Writing to\|Reading from' "$f")
    [ -n "$other" ] && fail "$(basename "$f" .err) wrote to standard error: ${other:0:300}"
done
e2e_done "session end: ok"

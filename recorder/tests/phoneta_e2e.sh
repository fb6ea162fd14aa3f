#!/usr/bin/env bash
# phoneta end to end: the real binary under Xvfb, driven by xdotool through Record, End and
# Play, its sound through SDL's disk audio driver. The played sound must be a prefix of the
# input, byte for byte. With PHONETA_SCREENSHOTS=FOLDER it also writes screenshots there
# (phoneta.png after the recording, phoneta-playing.png while it plays).
set -euo pipefail
bin=${SUITE_BIN_DIR:?}/phoneta
tmp=$(mktemp -d)
pid=
xvfb=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    grep -v 'disk i/o\|Writing to\|Reading from' "$tmp/stderr" >&2 || true
    exit 1
}

# A display of our own: Xvfb picks a free number and tells it (other tests run beside us).
Xvfb -displayfd 1 -screen 0 640x480x24 -nolisten tcp >"$tmp/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
[ -s "$tmp/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(head -n 1 "$tmp/display")

# Ten seconds of sound that never reads as silence (0x80), so that the played bytes can be told
# from the silence around them.
head -c 110250 /dev/urandom | tr '\200' '\201' >"$tmp/in.raw"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=5
export SDL_DISKAUDIOFILEIN=$tmp/in.raw SDL_DISKAUDIOFILE=$tmp/out.raw

"$bin" 2>"$tmp/stderr" &
pid=$!
wid=
for _ in $(seq 100); do
    wid=$(xdotool search --name '^Sonavox$' 2>/dev/null | head -n 1) && [ -n "$wid" ] && break
    sleep 0.1
done
[ -n "$wid" ] || fail "no window called Sonavox"
sleep 0.5
xprop -id "$wid" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "the window has no icon"

# Record has the focus and is the default button: Enter starts recording; the focus moves to
# End, which the space bar presses. Then Play has the focus; it gets a mouse click.
xdotool key --window "$wid" Return
sleep 1
xdotool key --window "$wid" space
sleep 0.5
shot() {
    [ -n "${PHONETA_SCREENSHOTS:-}" ] && xwd -silent -id "$wid" | convert xwd:- "$PHONETA_SCREENSHOTS/$1"
    return 0
}
shot phoneta.png
# The dialog is 152 x 74 dialog units; Play sits at 8, 30 and is 40 x 14: its middle is at 28, 37.
eval "$(xdotool getwindowgeometry --shell "$wid")"
x=$((WIDTH * 28 / 152))
y=$((HEIGHT * 37 / 74))
xdotool mousemove --window "$wid" "$x" "$y" click 1
sleep 0.3
shot phoneta-playing.png
sleep 2
# The keyboard equivalent of the system menu's Close ends the program.
kill -0 "$pid" 2>/dev/null || fail "the program ended by itself"
xdotool key alt+F4
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "Alt+F4 did not end the program"
wait "$pid" || fail "exit code $?"
pid=

played=$(tr -d '\200' <"$tmp/out.raw" | wc -c)
[ "$played" -gt 11025 ] || fail "only $played bytes were played"
cmp -n "$played" <(tr -d '\200' <"$tmp/out.raw") "$tmp/in.raw" || fail "played sound differs"
echo "ok: $played bytes recorded and played"

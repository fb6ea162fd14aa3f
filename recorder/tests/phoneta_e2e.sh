#!/usr/bin/env bash
# phoneta end to end: the real binary under Xvfb, driven by xdotool through Record, End and
# Play, its sound through SDL's disk audio driver. The played sound must be a prefix of the
# input, byte for byte. With PHONETA_SCREENSHOTS=FOLDER it also writes screenshots there
# (phoneta.png after the recording, phoneta-playing.png while it plays).
set -euo pipefail
. "$(dirname "$0")/../../tests/x11.sh"
bin=${SUITE_BIN_DIR:?}/phoneta
e2e_begin --display 640x480
stderr_noise='disk i/o\|Writing to\|Reading from' # the disk audio driver's own lines

# Ten seconds of sound that never reads as silence (0x80), so that the played bytes can be told
# from the silence around them.
head -c 110250 /dev/urandom | tr '\200' '\201' >"$tmp/in.raw"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=5
export SDL_DISKAUDIOFILEIN=$tmp/in.raw SDL_DISKAUDIOFILE=$tmp/out.raw

"$bin" 2>"$tmp/stderr" &
pid=$!
wid=$(wait_window --name '^Sonavox$') || fail "no window called Sonavox"
sleep 0.5
# (read whole: grep -q would stop at the first of the icon's sizes and break xprop's pipe)
icons=$(xprop -id "$wid" _NET_WM_ICON)
[[ $icons == *'Icon (32 x 32)'* ]] || fail "the window has no icon"

# Record has the focus and is the default button: Enter starts recording; the focus moves to
# End, which the space bar presses. Then Play has the focus; it gets a mouse click.
xdotool key --window "$wid" Return
sleep 1
xdotool key --window "$wid" space
sleep 0.5
shot() {
    [ -n "${PHONETA_SCREENSHOTS:-}" ] && xwd -silent -id "$wid" | "$SUITE_BIN_DIR/xwd2png" - "$PHONETA_SCREENSHOTS/$1"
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
program_ends Alt+F4

played=$(tr -d '\200' <"$tmp/out.raw" | wc -c)
[ "$played" -gt 11025 ] || fail "only $played bytes were played"
cmp -n "$played" <(tr -d '\200' <"$tmp/out.raw") "$tmp/in.raw" || fail "played sound differs"
echo "ok: $played bytes recorded and played"

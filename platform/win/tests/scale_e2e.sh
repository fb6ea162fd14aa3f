#!/usr/bin/env bash
# Crisp scaling on a real X server (Xvfb, no window manager): windemo's window dumped by xwd at
# CLASSIC_SCALE=2 is the dump at 1 with every pixel doubled; a click at the doubled point of a
# pad reaches that pad, a click one device pixel beside it does not; and without CLASSIC_SCALE
# the factor follows the desktop: Xft.dpi in the root window's resources, then GDK_SCALE.
#   scale_e2e.sh WINDEMO XWD2PNG
set -uo pipefail
. "$(dirname "$0")/../../../tests/x11.sh"
demo=$1
xwd2png=$2
# The root window's resources stay while no program is connected (start_xvfb never resets).
e2e_begin --go-on --display 1920x1440
export SDL_VIDEODRIVER=x11

# start NAME [VAR=VALUE...]: windemo with those variables; sets wid once its window is shown.
start() {
    local name=$1
    shift
    env "$@" "$demo" >"$tmp/$name.out" 2>"$tmp/$name.err" &
    pid=$!
    wait_until 5 grep -qs '^ready$' "$tmp/$name.out" || true # (the search for the window waits on)
    wid=$(xdotool search --sync --name 'Windows layer demo' | head -n 1)
    sleep 0.5 # painted
}
# click X Y: at a point of the window's content, in the screen's pixels.
click() {
    xdotool mousemove --window "$wid" "$1" "$2" click 1
    sleep 0.3
}
commands() { grep -c '^command 100 ' "$tmp/$1.out"; }
size() { xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p'; }

# Pad one is the client rectangle (10,10)-(110,38).
start one CLASSIC_SCALE=1
xwd -silent -id "$wid" >"$tmp/one.xwd"
size_one=$(size)
click 60 24
[ "$(commands one)" = 1 ] || fail "factor 1: the click at (60, 24) gave $(commands one) commands"
stop_program

start two CLASSIC_SCALE=2
xwd -silent -id "$wid" >"$tmp/two.xwd"
"$xwd2png" --scaled "$tmp/one.xwd" "$tmp/two.xwd" 2 || fail "factor 2: not the factor-1 window doubled"
click 19 48 # the last device pixel left of the pad
[ "$(commands two)" = 0 ] || fail "factor 2: a click beside the pad reached it"
click 120 48
[ "$(commands two)" = 1 ] || fail "factor 2: the click at (120, 48) gave $(commands two) commands"
click 20 48 # the pad's first device pixel
[ "$(commands two)" = 2 ] || fail "factor 2: the click at (20, 48) gave $(commands two) commands"
stop_program

# The desktop's own setting, with CLASSIC_SCALE unset or saying otherwise.
w=${size_one%x*}
h=${size_one#*x}
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER $'Xft.antialias:\t1\nXft.dpi:\t192\n'
for case in "2 -u CLASSIC_SCALE" "1 CLASSIC_SCALE=1" "3 -u CLASSIC_SCALE GDK_SCALE=3"; do
    read -r factor settings <<<"$case"
    # shellcheck disable=SC2086
    start desktop $settings
    [ "$(size)" = "$((factor * w))x$((factor * h))" ] ||
        fail "Xft.dpi 192, $settings: the window is $(size), not $factor times $size_one"
    [ -s "$tmp/desktop.err" ] && fail "$settings: $(cat "$tmp/desktop.err")"
    stop_program
done
xprop -root -remove RESOURCE_MANAGER
start plain -u CLASSIC_SCALE
[ "$(size)" = "$size_one" ] || fail "without Xft.dpi: the window is $(size), not $size_one"
stop_program

e2e_done "scale e2e: ok"

#!/usr/bin/env bash
# windemo on a real X server (Xvfb, no window manager): a click on a pad, typed characters, a
# push button's modal message box answered with Enter, and Alt+F4 reach the program through
# X11, SDL and the layer. Usage: demo_e2e.sh WINDEMO
set -euo pipefail
. "$(dirname "$0")/../../../tests/x11.sh"
e2e_begin --display 1024x768

# What the demo prints, a line for each event it saw.
expected=$'ready\ncommand 100 0\nchar h\nchar i\ncommand 200 0\nmsgbox 1\ndestroyed'
drive "$1" "$expected" <<'STEPS'
SDL_VIDEODRIVER=x11 "$demo" >"$out" 2>"$out.err" &
pid=$!
wait_until 10 grep -qs '^ready$' "$out"
wid=$(xdotool search --sync --name 'Windows layer demo' | head -n 1)
sleep 0.3
# Pad one sits at client (10,10)-(110,38); the client area starts at the window's origin.
xdotool mousemove --window "$wid" 60 24 click 1
sleep 0.3
xdotool type --delay 50 'hi'
sleep 0.3
# The push button at (10,50)-(110,78) opens a message box; Enter takes its default button.
xdotool mousemove --window "$wid" 60 64 click 1
wait_window --name '^windemo$' >/dev/null
sleep 0.3
xdotool key Return
wait_until 5 grep -q '^msgbox' "$out"
xdotool key alt+F4
program_ends Alt+F4
STEPS
echo "windemo e2e: ok"

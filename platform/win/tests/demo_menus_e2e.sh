#!/usr/bin/env bash
# windemo --menus on a real X server (Xvfb, no window manager), driven by xdotool: the menu bar
# opened by a click and by Alt with mnemonics, a grayed item refused, the dialog from its template
# filled by keys (Tab order, a check box, a radio group, Enter), a message box answered by its
# mnemonic, and the program ended from its menu. The dialog and the message box are dialogs
# transient for the main window to the window manager, and the main window has its icon. With
# SHOTS=DIR, screenshots of the open menu, the dialog and the message box are written there.
# Usage: demo_menus_e2e.sh WINDEMO
set -euo pipefail
. "$(dirname "$0")/../../../tests/x11.sh"
e2e_begin --display 1024x768

# What the demo prints, a line for each event it saw.
expected=$'ready\ncommand 303 0\ncommand 300 1\ndialog 1 text=abc check=1 radio=2\ncommand 301 0\nanswer 6\ncommand 302 0\ndestroyed'
drive "$1" "$expected" "${SHOTS:-}" <<'STEPS'
shot() { if [ -n "$shots" ]; then import -window root -crop "$2" +repage "$shots/$1.png"; fi; }
wait_for() { wait_until 5 grep -qs "$1" "$out"; }
# dialog_of TITLE: the window called TITLE is a dialog to the window manager, kept above the
# main window (transient for it).
dialog_of() {
    local id props
    id=$(xdotool search --name "^$1\$" | head -n 1)
    props=$(xprop -id "$id" _NET_WM_WINDOW_TYPE WM_TRANSIENT_FOR)
    grep -q '= _NET_WM_WINDOW_TYPE_DIALOG' <<<"$props" &&
        grep -q "window id # $(printf '0x%x' "$wid")\$" <<<"$props" ||
        { echo "$1 is no dialog of the main window: $props" >&2; return 1; }
}
SDL_VIDEODRIVER=x11 "$demo" --menus >"$out" 2>"$out.err" &
pid=$!
wait_for '^ready$'
wid=$(xdotool search --sync --name 'Windows layer demo' | head -n 1)
xdotool windowmove --sync "$wid" 20 20
sleep 0.4
# The main window shows its class's icon (the standard application icon: it names none).
# (read whole: grep -q would stop at the first of the icon's sizes and break xprop's pipe)
icons=$(xprop -id "$wid" _NET_WM_ICON)
[[ $icons == *'Icon (32 x 32)'* ]] || { echo "no window icon" >&2; exit 1; }
# A click on "File" in the menu bar opens its popup; Esc closes it again.
xdotool mousemove --window "$wid" 16 8 click 1
sleep 0.4
shot menu "300x200+20+20"
xdotool key Escape
sleep 0.2
# Alt+O opens Options; G names the grayed item, which does nothing; C toggles the check mark.
xdotool key alt+o
sleep 0.2
xdotool key g
sleep 0.2
xdotool key c
sleep 0.2
# F2 (an accelerator) opens the dialog: type a name, check Bold, pick Green, Enter is OK.
xdotool key F2
sleep 0.5
xdotool type --delay 40 'abc'
dialog_of 'Demo dialog'
shot dialog "480x400+0+0"
xdotool key Tab space Tab Down
sleep 0.2
xdotool key Return
wait_for '^dialog '
# Alt, F, M: the message box from the menu; Y answers Yes.
xdotool key alt
sleep 0.2
xdotool key f m
sleep 0.5
shot messagebox "640x400+0+0"
dialog_of Demo
xdotool key y
wait_for '^answer '
# Alt+F, X: Exit.
xdotool key alt+f
sleep 0.2
xdotool key x
program_ends "File, Exit"
STEPS
echo "windemo menus e2e: ok"

#!/usr/bin/env bash
# tavlix's dialogs end to end: the built program on an X server of its own (Xvfb),
# driven by xdotool over a temporary folder mapped as drive D: in a temporary Windows directory.
# Each of the four dialogs is opened from the menu, and the attribute, information and
# configuration dialogs also from a button (About has no button function); the attribute dialog
# turns a file read-only and back, Escape leaves the information and About boxes open, the
# configuration dialog is cancelled once and then changes the number of buttons and a button's
# function. TAVLIX.INI must then hold the configuration keys in their order with the new values,
# and after File, Exit the window's keys as well.
# With TAVLIX_SHOTS=FOLDER it writes tavlix-attributes.png, tavlix-information.png,
# tavlix-configuration.png and tavlix-about.png there.
# Usage: dialogs_e2e.sh TAVLIX TAVLIX_METRICS XWD2PNG
set -euo pipefail
. "$(dirname "$0")/tavlix_x11.sh"
tavlix_e2e_begin "$@"

# --- the drive, the Windows directory and the settings the browser starts with --------------
win=$tmp/windows
d=$tmp/d
mkdir -p "$win" "$d"
printf '[Drives]\nD=%s\n' "$d" >"$win/DRIVES.INI"
echo "some notes" >"$d/notes.txt"
# Four buttons: Attrib, Info, Config and Exit.
printf '[Tavlix]\nNumberButtons=4\nButton0=6\nButton1=7\nButton2=8\nButton3=9\n' >"$win/TAVLIX.INI"
export CLASSIC_WINDIR=$win

tavlix_layout
min_button=$((3 * line / 2))

start_tavlix "$d"

# The middle of button n of `count`, from the client size.
click_button() {
    local n=$1 count=$2
    eval "$(xdotool getwindowgeometry --shell "$main")"
    local w=$((WIDTH - client_x)) h=$((HEIGHT - client_y))
    local b=$(((h - 3) / count - 5))
    [ "$b" -gt 80 ] && b=80
    [ "$b" -lt "$min_button" ] && b=$min_button
    click_at $((w - 85 + 40)) $((n * (b + 5) + 5 + b / 2))
}
# A window called $1 other than the main window: a dialog while one is open.
dialog() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -vx "$main" | head -n 1 || true; }
wait_dialog() {
    local found=
    for _ in $(seq 50); do
        found=$(dialog "$1")
        if [ -n "$found" ]; then
            # Without a window manager the keyboard goes to the window under the pointer.
            xdotool mousemove --window "$found" 4 4
            sleep 0.3
            echo "$found"
            return 0
        fi
        sleep 0.1
    done
    fail "$2: no dialog called $1"
}
wait_gone() {
    for _ in $(seq 50); do
        [ -z "$(dialog "$1")" ] && return 0
        sleep 0.1
    done
    fail "$2: the dialog is still open"
}
still_open() {
    sleep 0.5
    [ -n "$(dialog "$1")" ] || fail "$2: the dialog has closed"
}
owner_writable() { [ "$(stat -c %A "$d/notes.txt" | cut -c3)" = w ]; }

# notes.txt, the only entry of D:\, is the first row of the first column. (A refresh makes the
# directory the selection again.)
select_notes() { click_at $((drive_list_width + 10 + column_width / 2)) $((5 + 1 + line / 2)); }
select_notes

# File, Attribute...: Read Only Flag is the second box; OK.
owner_writable || fail "notes.txt is read-only at the start"
xdotool key alt+f
sleep 0.3
xdotool key a
box=$(wait_dialog Tavlix "Attribute from the menu")
shot "$box" tavlix-attributes.png
xdotool key Tab space Return
wait_gone Tavlix "Attribute's OK"
owner_writable && fail "notes.txt did not become read-only"
# The Attrib button: the box is checked now; cleared again, OK.
select_notes
click_button 0 4
wait_dialog Tavlix "the Attrib button" >/dev/null
xdotool key Tab space Return
wait_gone Tavlix "Attribute's OK from the button"
owner_writable || fail "notes.txt is still read-only"

# File, Properties...: Escape does not close it, Enter does. Then the Info button.
select_notes
xdotool key alt+f
sleep 0.3
xdotool key p
box=$(wait_dialog Tavlix "Properties from the menu")
shot "$box" tavlix-information.png
xdotool key Escape
still_open Tavlix "Escape in the information dialog"
xdotool key Return
wait_gone Tavlix "the information dialog's OK"
select_notes
click_button 1 4
wait_dialog Tavlix "the Info button" >/dev/null
xdotool key Return
wait_gone Tavlix "the information dialog's OK from the button"

# Help, About: Escape does not close it, Enter does.
xdotool key alt+h
sleep 0.3
xdotool key a
box=$(wait_dialog "About Tavlix" "About from the menu")
shot "$box" tavlix-about.png
xdotool key Escape
still_open "About Tavlix" "Escape in the About box"
xdotool key Return
wait_gone "About Tavlix" "the About box's OK"

# View, Configure...: changes, then Escape: the settings file stays as it was.
before=$(cat "$win/TAVLIX.INI")
xdotool key alt+v
sleep 0.3
xdotool key c
box=$(wait_dialog Tavlix "Configure from the menu")
shot "$box" tavlix-configuration.png
xdotool key space Tab Tab Tab Tab Tab Tab Tab
xdotool type --delay 20 '9'
xdotool key Escape
wait_gone Tavlix "the configuration dialog's Escape"
[ "$(cat "$win/TAVLIX.INI")" = "$before" ] || fail "Escape changed TAVLIX.INI"

# The Config button: five buttons, the fifth one Info.
click_button 2 4
wait_dialog Tavlix "the Config button" >/dev/null
# Seven tab stops to the count box, then the position list: Button 5; the function list: Info.
xdotool key Tab Tab Tab Tab Tab Tab Tab
xdotool type --delay 20 '5'
xdotool key Tab Down Down Down Down Tab Home Down Down Down Down Down Down Down Return
wait_gone Tavlix "the configuration dialog's OK"
sleep 0.5

settings=$(tr -d '\r' <"$win/TAVLIX.INI")
expected='[Tavlix]
NumberButtons=5
Button0=6
Button1=7
Button2=8
Button3=9
IncFlags=6
DirFirst=1
ConfFileDel=1
ConfDirDel=1
DefaultEditor=notepad.exe
Button4=7
Button5=5
Button6=6
Button7=7
Button8=8
Button9=9'
if [ "$settings" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$settings") >&2 || true
    fail "TAVLIX.INI after OK"
fi

# The fifth button is there now and opens the information dialog.
click_button 4 5
wait_dialog Tavlix "the new Info button" >/dev/null
xdotool key Return
wait_gone Tavlix "the information dialog's OK from the new button"

# File, Exit: the window's keys follow the configuration keys.
xdotool key alt+f
sleep 0.3
xdotool key x
program_ends "File, Exit"
keys=$(tr -d '\r' <"$win/TAVLIX.INI" | sed -n 's/=.*//p' | tr '\n' ' ')
[ "$keys" = "NumberButtons Button0 Button1 Button2 Button3 IncFlags DirFirst ConfFileDel ConfDirDel DefaultEditor Button4 Button5 Button6 Button7 Button8 Button9 Zoom x y cx cy Sort " ] ||
    fail "keys after Exit: $keys"
echo "tavlix dialogs e2e: ok"

#!/usr/bin/env bash
# tavlix under real window managers that draw frames (twm, openbox), each on an X server of its
# own: the placement written at the end is the one given at the next start (start, close,
# start: x and y unchanged, three times); a saved placement that leaves too little of the window
# on the screen opens at the default place; the main window carries no transient hint, while the
# About box is transient for it and modal; the main window is of the normal kind, the About box
# a dialog that cannot be resized (under openbox: no maximising and no resizing offered), and
# phoneta's window, made from a dialog template without an owner, a main window of the normal
# kind; the window's icon comes in 16, 32, 48 and 64 pixels, each a whole multiple or divisor of
# the same art.
# Usage: window_manager_e2e.sh BIN_DIR
set -uo pipefail
. "$(dirname "$0")/../../../tests/x11.sh"
bin=$(realpath "$1")
for tool in twm openbox xprop xwininfo xdotool; do
    command -v "$tool" >/dev/null || { echo "window_manager_e2e.sh: $tool is missing" >&2; exit 1; }
done
e2e_begin --go-on
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy HOME=$tmp/home
mkdir -p "$tmp/home" "$tmp/c"
wm=

# setting KEY: its value in TAVLIX.INI.
setting() { sed -n "s/^$1=//p" "$CLASSIC_WINDIR/TAVLIX.INI" | tr -d '\r'; }

# start: tavlix in C:\, its main window's id in main.
start() {
    (cd "$tmp/c" && exec "$bin/tavlix") 2>>"$tmp/stderr" &
    pid=$!
    main=$(wait_window --onlyvisible --name '^Tavlix$') || { fail "$wm: no window"; return 1; }
    sleep 0.5 # the window manager's frame and the first paint
}
# close: ends the session as a logout does; the window writes its placement.
close() {
    kill -TERM "$pid"
    program_ends "$wm: SIGTERM"
}

# kind ID: the window's _NET_WM_WINDOW_TYPE (NORMAL, DIALOG...), or nothing.
kind() { xprop -id "$1" _NET_WM_WINDOW_TYPE | sed -n 's/.*= _NET_WM_WINDOW_TYPE_//p'; }
# fixed ID: the window's size hints say it cannot be resized (its least and largest sizes alike).
fixed() {
    local hints least largest
    hints=$(xprop -id "$1" WM_NORMAL_HINTS)
    least=$(sed -n 's/.*minimum size: //p' <<<"$hints")
    largest=$(sed -n 's/.*maximum size: //p' <<<"$hints")
    [ -n "$least" ] && [ "$least" = "$largest" ]
}

# The images of _NET_WM_ICON as "SIZE" lines, and checks that image 64 is image 32 doubled.
icons() {
    xprop -id "$1" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= *//' | tr -d ' ' | tr ',' '\n' |
        awk 'NF { v[n++] = $1 }
             END { i = 0
                   while (i + 1 < n) { w = v[i]; h = v[i + 1]; start[w] = i + 2; print w; i += 2 + w * h }
                   if (!(32 in start) || !(64 in start)) exit
                   for (y = 0; y < 64; y++) for (x = 0; x < 64; x++)
                       if (v[start[64] + y * 64 + x] != v[start[32] + int(y / 2) * 32 + int(x / 2)]) {
                           print "64 is not 32 doubled"; exit } }'
}

for wm in twm openbox; do
    rm -f "$tmp/display"
    start_xvfb "$tmp" 1024x768 || { fail "Xvfb did not start"; continue; }
    case $wm in
        twm) twm >/dev/null 2>&1 & ;;
        openbox) openbox --sm-disable >/dev/null 2>&1 & ;;
    esac
    wm_pid=$!
    sleep 1 # the window manager takes the screen
    export CLASSIC_WINDIR=$tmp/windows-$wm
    mkdir -p "$CLASSIC_WINDIR"
    printf '[Drives]\nC=%s\n' "$tmp/c" >"$CLASSIC_WINDIR/DRIVES.INI"

    start || continue
    transient=$(xprop -id "$main" WM_TRANSIENT_FOR)
    case $transient in *"not found"*) ;; *) fail "$wm: the main window has $transient" ;; esac
    [ "$(kind "$main")" = NORMAL ] || fail "$wm: the main window is of kind '$(kind "$main")'"
    sizes=$(icons "$main" | tr '\n' ' ')
    [ "$sizes" = "16 32 48 64 " ] || fail "$wm: _NET_WM_ICON holds: $sizes"
    xdotool key --window "$main" alt+h
    sleep 0.3
    xdotool key a
    about=$(wait_window --onlyvisible --name '^About Tavlix$')
    if [ -z "$about" ]; then
        fail "$wm: the About box did not open"
    else
        owner=$(xprop -id "$about" WM_TRANSIENT_FOR | sed -n 's/.*# //p')
        [ "$((owner))" = "$((main))" ] || fail "$wm: the About box is transient for $owner, not $main"
        xprop -id "$about" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL ||
            fail "$wm: the About box is not modal: $(xprop -id "$about" _NET_WM_STATE)"
        [ "$(kind "$about")" = DIALOG ] || fail "$wm: the About box is of kind '$(kind "$about")'"
        fixed "$about" || fail "$wm: the About box can be resized: $(xprop -id "$about" WM_NORMAL_HINTS)"
        if [ $wm = openbox ]; then
            actions=$(xprop -id "$about" _NET_WM_ALLOWED_ACTIONS)
            case $actions in
                *MAXIMIZE* | *_RESIZE*) fail "openbox offers for the About box: $actions" ;;
            esac
        fi
        xdotool key Return
        sleep 0.3
    fi
    close
    x=$(setting x) y=$(setting y)
    [ "$x,$y" = "40,40" ] || fail "$wm: the default place 40,40 was written as $x,$y"
    for round in 1 2 3; do
        start || break
        close
        [ "$(setting x),$(setting y)" = "$x,$y" ] ||
            fail "$wm: start $((round + 1)) moved the window from $x,$y to $(setting x),$(setting y)"
    done
    echo "$wm: written as $x,$y after each of four starts (when nothing failed above); icons: $sizes"

    # phoneta: its one window is made from a dialog template, without an owner.
    "$bin/phoneta" 2>>"$tmp/stderr" &
    pid=$!
    recorder=$(wait_window --onlyvisible --name '^Sonavox$')
    if [ -z "$recorder" ]; then
        fail "$wm: phoneta's window did not open"
    else
        sleep 0.5
        [ "$(kind "$recorder")" = NORMAL ] ||
            fail "$wm: phoneta's window is of kind '$(kind "$recorder")'"
        fixed "$recorder" || fail "$wm: phoneta's window can be resized"
    fi
    kill -TERM "$pid"
    program_ends "$wm: phoneta on SIGTERM"

    # Saved places that leave too little on the screen, and one far out that is fine.
    if [ $wm = openbox ]; then
        for place in 980,40:40,40 40,740:40,40 -700,40:40,40 40,-5:40,40 500,300:500,300; do
            printf '[Tavlix]\nx=%s\ny=%s\n' "${place%%,*}" "$(echo "$place" | cut -d, -f2 | cut -d: -f1)" \
                >"$CLASSIC_WINDIR/TAVLIX.INI"
            start || break
            close
            [ "$(setting x),$(setting y)" = "${place#*:}" ] ||
                fail "saved ${place%:*} opened at $(setting x),$(setting y), not ${place#*:}"
        done
    fi
    kill "$wm_pid" "$xvfb" 2>/dev/null
    wait "$wm_pid" "$xvfb" 2>/dev/null
    xvfb=
done
e2e_done "window_manager_e2e: ok"

#!/usr/bin/env bash
# Standard error in use: the sound libraries' own chatter never reaches it, and a real failure
# gets one clear line. phoneta under Xvfb over ALSA with a device that does not exist: Record
# fails with exactly one line. typetest in tmux over the same: its metronome is silent and it
# writes nothing at all (the screen would be garbled otherwise). tavlix with a home it cannot
# write: closed, it says in one line that its settings were not saved, and ends with 0.
#   quiet_stderr.sh BIN_DIR
set -uo pipefail
. "$(dirname "$0")/x11.sh"
bin=$1
e2e_begin --go-on --tmux --display 640x480
export SDL_AUDIODRIVER=alsa AUDIODEV=no-such-device CLASSIC_WINDIR=$tmp/windows

SDL_VIDEODRIVER=x11 "$bin/phoneta" 2>"$tmp/phoneta.err" &
pid=$!
if ! wid=$(wait_window --name '^Sonavox$'); then
    fail "no phoneta window: $(head -c 300 "$tmp/phoneta.err")"
else
    sleep 0.3
    xdotool key --window "$wid" Return # Record: the input cannot be opened
    wait_until 5 test -s "$tmp/phoneta.err" || true # (checked below)
    sleep 0.5
    lines=$(wc -l <"$tmp/phoneta.err")
    [ "$lines" -eq 1 ] && grep -q '^sound: cannot open the input: ' "$tmp/phoneta.err" ||
        fail "phoneta's standard error after a failed Record: $(cat "$tmp/phoneta.err")"
fi

"${tm[@]}" new-session -d -x 80 -y 25 "$bin/typetest 2>$tmp/typetest.err; sleep 60"
wait_until 5 pane_shows "TYPING TEST" || fail "typetest showed no test"
"${tm[@]}" send-keys T h
sleep 1.5 # the metronome has tried its device by now
[ -s "$tmp/typetest.err" ] && fail "typetest wrote to standard error: $(head -c 300 "$tmp/typetest.err")"

# A home that its user cannot write (as root, whom permissions do not stop, the program runs as
# nobody): the settings folder cannot be made.
mkdir -p "$tmp/home" "$tmp/bin"
cp "$bin/tavlix" "$tmp/bin/tavlix"
chmod 0555 "$tmp/home"
chmod 0711 "$tmp"
as=()
[ "$(id -u)" -eq 0 ] && as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
(cd / && exec env -u CLASSIC_WINDIR -u XDG_CONFIG_HOME HOME="$tmp/home" SDL_VIDEODRIVER=x11 \
    "${as[@]}" "$tmp/bin/tavlix" 2>"$tmp/tavlix.err") &
pid=$!
if ! wait_window --classname '^tavlix$' >/dev/null; then
    fail "no tavlix window: $(head -c 300 "$tmp/tavlix.err")"
else
    kill -TERM "$pid" # closes the window as the session's end does
    program_ends "SIGTERM"
    want="tavlix: settings not saved: $tmp/home/.config/classic-programs/windows/TAVLIX.INI: "
    [ "$(wc -l <"$tmp/tavlix.err")" -eq 1 ] && grep -qF "$want" "$tmp/tavlix.err" ||
        fail "tavlix's standard error with a read-only home: [$(cat "$tmp/tavlix.err")]"
fi
[ -e "$tmp/home/.config" ] && fail "a folder was made in the read-only home"

e2e_done "quiet standard error: ok"

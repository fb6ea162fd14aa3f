#!/usr/bin/env bash
# typetest in a real terminal: the built program in tmux, keys sent with send-keys, the screen
# read back with capture-pane; its metronome through SDL's disk audio driver.
#   typetest_e2e.sh TYPETEST_BINARY TONE_ANALYSIS_BINARY
# With TYPETEST_E2E_BEAT_TIMES=off (a sanitized build) the beats' times are not checked.
set -uo pipefail
. "$(dirname "$0")/../../tests/e2e.sh"
BIN=$1
TONES=$2
e2e_begin --go-on --tmux
pass() { echo "ok: $*"; }

S1="The quick brown fox jumped over the lazy dog."
S2="Pack my box with five dozen liquor jugs."
S3="Now is the time for all good persons to come to the aid of their country."
TITLE="TYPING TEST!  Three lines..."

# start NAME COLUMNS ROWS [ENV=VALUE...]: runs the program in a fresh session under a shell that
# records the terminal modes before and after and the exit status.
start() {
    local name=$1 cols=$2 rows=$3
    shift 3
    local env="LANG=C.UTF-8 $*"
    # The shell's own trap lets it carry on after a Ctrl+C has ended the program.
    "${tm[@]}" new-session -d -s "$name" -x "$cols" -y "$rows" \
        "bash -c 'trap true INT; stty -g >$tmp/$name.before; env $env $BIN; \
         echo \$? >$tmp/$name.status; stty -g >$tmp/$name.after; sleep 600'"
}
screen() { "${tm[@]}" capture-pane -p -t "$1"; }
row() { screen "$1" | sed -n "${2}p" | sed 's/ *$//'; }
pane_flag() { "${tm[@]}" display-message -p -t "$1" "#{$2}"; }
row_is() { [ "$(row "$1" "$2")" = "$3" ]; }
# wait_for NAME FILE SECONDS: waits for the file the pane writes at the end.
wait_for() { wait_until "$3" test -s "$tmp/$1.$2"; }
# wait_screen NAME TEXT SECONDS
wait_screen() { wait_until "$3" pane_shows "$2" "$1"; }
# wait_row NAME ROW TEXT SECONDS: waits until the row reads TEXT.
wait_row() { wait_until "$4" row_is "$1" "$2" "$3"; }
# restored NAME STATUS: the program ended with exit code STATUS and left the terminal as it found
# it: its modes, the normal screen.
restored() {
    local got
    got=$(cat "$tmp/$1.status")
    [ "$got" = "$2" ] || fail "$1: exit status $got, not $2"
    cmp -s "$tmp/$1.before" "$tmp/$1.after" || fail "$1: terminal modes not restored"
    [ "$(pane_flag "$1" alternate_on)" = 0 ] || fail "$1: still on the full screen"
}
# final_message NAME MESSAGE: the final screen stays on the normal screen, MESSAGE 23 rows under
# sentence 1 (on row 24); sets history to the screen and what scrolled off it. Shows where each
# stood when they are not so.
final_message() {
    local first message
    history=$("${tm[@]}" capture-pane -p -S -100 -t "$1" | sed 's/ *$//')
    first=$(grep -nxF -- "$S1" <<<"$history" | head -n 1 | cut -d: -f1)
    message=$(grep -nxF -- "$2" <<<"$history" | head -n 1 | cut -d: -f1)
    [ -n "$first" ] && [ -n "$message" ] && [ $((message - first)) -eq 23 ] && return 0
    echo "$1: sentence 1 at ${first:-?}, '$2' at ${message:-?} in:"
    echo "$history"
    return 1
}

# The pacer ends an untouched test after about 26 seconds: start it first, look at it last.
start slow 80 25

# --- start-up screen, then all three sentences typed with three wrong keys among them ---
start typing 80 25
wait_screen typing "$TITLE" 5 || fail "typing: no title"
[ "$(pane_flag typing alternate_on)" = 1 ] || fail "typing: not on the terminal's full screen"
[ "$(row typing 1)" = "$S1" ] || fail "typing: row 1 is '$(row typing 1)'"
[ "$(row typing 3)" = "$S2" ] || fail "typing: row 3"
[ "$(row typing 5)" = "$S3" ] || fail "typing: row 5"
[ "$(row typing 2)" = "█" ] || fail "typing: row 2 is '$(row typing 2)'"
[ "$(row typing 25)" = "$TITLE" ] || fail "typing: row 25 is '$(row typing 25)'"
# Up is NUL then 'H' (two errors) where 'T' is expected; 'x' one more.
"${tm[@]}" send-keys -t typing Up x
"${tm[@]}" send-keys -t typing -l "$S1"
wait_row typing 4 "█" 3 || fail "typing: block not at (1,4)"
[ "$(row typing 2)" = "$S1" ] || fail "typing: row 2 after sentence 1 is '$(row typing 2)'"
"${tm[@]}" send-keys -t typing -l "$S2"
wait_row typing 6 "█" 3 || fail "typing: block not at (1,6)"
"${tm[@]}" send-keys -t typing -l "$S3"
if wait_for typing after 5; then
    restored typing 0
    if final_message typing "You passed with 3 errors."; then
        pass "typing: pass message with 3 errors on row 24"
    else
        fail "typing: no pass message on row 24"
    fi
    grep -qxF -- "$S3" <<<"$history" || fail "typing: sentence 3 typed is not on the final screen"
else
    fail "typing: the program did not end after the last character"
    screen typing
fi

# --- the ways a run is interrupted: Escape, Ctrl+C, SIGTERM, SIGHUP ---
for way in escape ctrl-c sigterm sighup; do
    start "$way" 100 40
    wait_screen "$way" "$TITLE" 5 || fail "$way: no title"
    "${tm[@]}" send-keys -t "$way" -l "The q"
    wait_row "$way" 2 "The q█" 3 || fail "$way: typed keys not shown"
    if [ "$way" = escape ]; then
        # Made too small, the window shows a notice; made large again, the screen is back.
        "${tm[@]}" resize-window -t "$way" -x 60 -y 20
        wait_screen "$way" "Make the window at least 80 x 25 (it is 60 x 20)." 3 ||
            fail "resize: no notice in a small window"
        "${tm[@]}" resize-window -t "$way" -x 100 -y 40
        wait_screen "$way" "The q█" 3 || fail "resize: screen not redrawn"
        [ "$(row "$way" 1 | cut -c6-)" = "${S1:5}" ] || fail "resize: row 1 is '$(row "$way" 1)'"
    fi
    case $way in
    escape) "${tm[@]}" send-keys -t "$way" Escape; want=0 ;;
    ctrl-c) "${tm[@]}" send-keys -t "$way" C-c; want=130 ;;
    sigterm | sighup)
        sig=${way#sig}
        pkill "-${sig^^}" -f "^$BIN\$" -P "$("${tm[@]}" display-message -p -t "$way" '#{pane_pid}')"
        want=$((128 + $([ "$sig" = term ] && echo 15 || echo 1))) ;;
    esac
    if wait_for "$way" after 5; then
        restored "$way" "$want"
        [ "$(pane_flag "$way" cursor_flag)" = 1 ] || fail "$way: cursor left hidden"
        screen "$way" | grep -q "pass" && fail "$way: a message was shown"
        pass "$way: ended, terminal restored"
    else
        fail "$way: did not end"
    fi
done

# --- a window smaller than 80 x 25 at the start: the notice and a wait, then the test once the
# window is large enough; keys typed meanwhile count for nothing; q or Escape leaves ---
for way in grow q escape; do
    name=small-$way
    start "$name" 79 24
    want="typetest needs a window of at least 80 x 25 characters; this one is 79 x 24."
    if ! wait_screen "$name" "$want" 5; then
        fail "$name: no notice"
        screen "$name"
        continue
    fi
    screen "$name" | grep -qF "Make the window larger to start, or press Escape or q to leave." ||
        fail "$name: the notice does not say what to do"
    screen "$name" | grep -qF "The quick" && fail "$name: drew the screen in a small window"
    "${tm[@]}" send-keys -t "$name" -l "Tx"
    "${tm[@]}" resize-window -t "$name" -x 80 -y 20
    wait_screen "$name" "this one is 80 x 20." 3 || fail "$name: the notice does not follow the size"
    [ -s "$tmp/$name.status" ] && fail "$name: ended while waiting"
    case $way in
    grow)
        "${tm[@]}" resize-window -t "$name" -x 80 -y 25
        wait_screen "$name" "$TITLE" 3 || { fail "$name: no test once the window was 80 x 25"; screen "$name"; }
        [ "$(row "$name" 1)" = "$S1" ] || fail "$name: row 1 is '$(row "$name" 1)'"
        [ "$(row "$name" 2)" = "█" ] || fail "$name: keys typed while waiting were taken: '$(row "$name" 2)'"
        "${tm[@]}" send-keys -t "$name" -l "Th"
        wait_row "$name" 2 "Th█" 3 || fail "$name: typed keys not shown"
        "${tm[@]}" send-keys -t "$name" Escape ;;
    q) "${tm[@]}" send-keys -t "$name" q ;;
    escape) "${tm[@]}" send-keys -t "$name" Escape ;;
    esac
    if wait_for "$name" after 5; then
        restored "$name" 0
        pass "$name: notice, then $way"
    else
        fail "$name: did not end"
    fi
done

# --- the metronome through SDL's disk audio driver ---
start sound 80 25 SDL_AUDIODRIVER=disk "SDL_DISKAUDIOFILE=$tmp/beats.raw"
wait_screen sound "$TITLE" 5 || fail "sound: no title"
sleep 3.2
"${tm[@]}" send-keys -t sound Escape
wait_for sound after 5 || fail "sound: did not end"
"$TONES" "$tmp/beats.raw" >"$tmp/beats.txt"
if [ "${TYPETEST_E2E_BEAT_TIMES:-on}" = off ]; then
    # A sanitized build runs too slowly for the beats' times: that they sound, and the exit.
    [ "$(wc -l <"$tmp/beats.txt")" -ge 2 ] && pass "sound: beats written (their times not checked)" ||
        fail "sound: fewer than two beats"
elif awk '
    { start[NR] = $1; len[NR] = $2; hz[NR] = $3 }
    END {
        if (NR < 5) { print "only " NR " beats"; exit 1 }
        # The first beat may be cut short while the device opens; look at the rest.
        for (i = 2; i <= NR; i++) {
            want = (hz[i] > 900) ? 1200 : 600
            if (hz[i] < want * 0.98 || hz[i] > want * 1.02) { print "beat " i " at " hz[i] " Hz"; exit 1 }
            if (i > 2 && (hz[i] > 900) == (hz[i - 1] > 900)) { print "beat " i " repeats its tone"; exit 1 }
            if (len[i] < 15 || len[i] > 100) { print "beat " i " lasts " len[i] " ms"; exit 1 }
            gap = start[i] - start[i - 1]
            if (i > 2 && (gap < 420 || gap > 570)) { print "beat " i " comes " gap " ms after the last"; exit 1 }
        }
    }' "$tmp/beats.txt"; then
    pass "sound: $(wc -l <"$tmp/beats.txt") beats alternating 1200 and 600 Hz, about 0.49 s apart"
else
    fail "sound: beats wrong"
    cat "$tmp/beats.txt"
fi

# --- a file-size limit: the tick trace's write fails like one to a full disk, no signal ends it ---
"${tm[@]}" new-session -d -s fsize -x 80 -y 25 \
    "bash -c '(ulimit -f 0 && exec env LANG=C.UTF-8 CONSOLE_TICK_TRACE=$tmp/ticks.txt $BIN); \
     echo \$? >$tmp/fsize.status; sleep 600'"
wait_screen fsize "$TITLE" 5 || fail "fsize: no title"
"${tm[@]}" send-keys -t fsize -l "The q"
wait_row fsize 2 "The q█" 3 || fail "fsize: typed keys not shown"
"${tm[@]}" send-keys -t fsize Escape
if wait_for fsize status 5; then
    got=$(cat "$tmp/fsize.status")
    [ "$got" = 0 ] && pass "file-size limit: ended with 0" || fail "fsize: exit status $got, not 0"
else
    fail "fsize: did not end"
fi

# --- the untouched test: failed when the pacer passes the last character ---
if wait_for slow after 40; then
    [ "$(cat "$tmp/slow.status")" = 0 ] || fail "slow: exit status $(cat "$tmp/slow.status")"
    if final_message slow "Sorry, you did not pass."; then
        pass "slow: fail message on row 24"
    else
        fail "slow: no fail message on row 24"
    fi
else
    fail "slow: the pacer did not end the test"
fi

e2e_done "typetest e2e: ok"

#!/usr/bin/env bash
# A long file operation end to end: the real binary under Xvfb, driven by xdotool, copying a big
# file between two drives on a temporary tmpfs folder.
#   1. Del and Enter typed during the copy: the copy completes, nothing is deleted, no question.
#   2. The progress window is shown (transient for the main window); Cancel pressed: the
#      destination keeps its old content, no temporary file is left.
#   3. SIGTERM during the copy: the program ends at once with exit code 0, its settings saved,
#      the destination as before.
#   4. Cancel in the middle of a Move of a folder: every source stays, the destination holds the
#      copies completed and nothing of the file being copied.
#   5. SIGTERM while a Yes/No box, an OK box, or a dialog with a box on top is open: each takes
#      its safe answer (nothing deleted) and the program ends within a second with exit code 0.
# The copy is made long enough on any machine by letting the program run a tenth of the time
# (SIGSTOP and SIGCONT from outside); the program's code is the real one. With
# PROGRESS_SCREENSHOTS=FOLDER it writes progress-copy.png there.
#   progress_e2e.sh TAVLIX TAVLIX_METRICS XWD2PNG
set -uo pipefail
. "$(dirname "$0")/tavlix_x11.sh"
tavlix_e2e_begin "$@" --shots PROGRESS_SCREENSHOTS --go-on --display 800x600
export SDL_AUDIODRIVER=dummy

# The drives on tmpfs where there is one with room for the copies (a container's /dev/shm may
# hold 64 MB): the copy's speed is then the program's, not the disk's.
shm=
if [ "$(df -k --output=avail /dev/shm 2>/dev/null | tail -n 1)" -gt $((2 * 1024 * 1024)) ] 2>/dev/null; then
    shm=$(mktemp -d -p /dev/shm 2>/dev/null)
fi
[ -n "$shm" ] || shm=$(mktemp -d -p "$tmp")
slower=
e2e_at_exit() {
    [ -n "$slower" ] && kill "$slower" 2>/dev/null
    rm -rf "$shm"
}
mkdir -p "$tmp/win" "$shm/d/src" "$shm/e"
printf '[Drives]\nD=%s\nE=%s\n' "$shm/d" "$shm/e" >"$tmp/win/DRIVES.INI"
export CLASSIC_WINDIR=$tmp/win
size=$((800 * 1024 * 1024))
truncate -s $size "$shm/d/src/big.bin" # sparse: it takes no memory; its copy does

# start [FOLDER]: tavlix in D:\FOLDER (SRC) with no settings of its own yet.
start() {
    rm -f "$tmp/win/TAVLIX.INI"
    start_tavlix "$shm/d/${1:-src}"
}
# The program runs 5 ms of every 50 until unslow.
slow() {
    (while kill -STOP "$pid" 2>/dev/null; do
        sleep 0.045
        kill -CONT "$pid" 2>/dev/null || break
        sleep 0.005
    done) &
    slower=$!
}
unslow() {
    [ -n "$slower" ] && { kill "$slower" 2>/dev/null; wait "$slower" 2>/dev/null; }
    slower=
    kill -CONT "$pid" 2>/dev/null
}
# F8 on big.bin (the first row of the column that lists D:\SRC), E:\ typed as the destination,
# Enter: the copy starts, slowed down.
start_copy() {
    xdotool mousemove --window "$main" 230 35 click 1
    sleep 0.4
    xdotool key F8
    other_window >/dev/null || fail "F8 opened no dialog"
    sleep 0.4
    xdotool key End shift+Home
    xdotool type --delay 20 'E:\'
    xdotool key Return
    slow
    sleep 0.3
}
# ends_on SIGNAL SECONDS WHAT: the program ends within SECONDS after SIGSIGNAL with exit code 0
# (ends_on_signal), its settings saved.
ends_on() {
    ends_on_signal "$@"
    grep -q '^Sort=110' "$tmp/win/TAVLIX.INI" 2>/dev/null && grep -q '^x=' "$tmp/win/TAVLIX.INI" ||
        fail "$3: no settings saved"
}
destination_as_before() {
    [ "$(head -c 64 "$shm/e/big.bin" 2>/dev/null | tr -d "\\0")" = "old content" ] || fail "$1: E:\\BIG.BIN was replaced"
    [ "$(ls -A "$shm/e")" = big.bin ] || fail "$1: E:\\ holds $(ls -A "$shm/e" | tr '\n' ' ')"
    [ "$(stat -c %s "$shm/d/src/big.bin" 2>/dev/null)" = $size ] || fail "$1: the source changed"
}

# 1. Del and Enter typed while the copy runs, before and after its window is up.
start
start_copy
xdotool key Delete Return
sleep 0.5
kill -STOP "$pid" # the keys arrive while the copy surely runs
xdotool key Delete Return
kill -CONT "$pid"
for _ in $(seq 600); do
    [ "$(stat -c %s "$shm/e/big.bin" 2>/dev/null)" = $size ] && alone 1 && break
    sleep 0.1
done
unslow
[ "$(stat -c %s "$shm/e/big.bin" 2>/dev/null)" = $size ] || fail "the copy did not complete"
sleep 1 # what the keys would do, they have done by now
alone 1 || fail "a window is open after the copy (the Del typed during it asked?)"
[ -e "$shm/d/src/big.bin" ] || fail "the keys typed during the copy deleted D:\\SRC"
xdotool key alt+F4
program_ends "Alt+F4 after the copy"

# 2. The progress window, and Cancel.
printf 'old content\n' >"$shm/e/big.bin"
start
start_copy
progress=$(other_window) || fail "no progress window"
if [ -n "$progress" ]; then
    sleep 0.6 # a few blocks copied
    kill -STOP "$pid"
    shot "$progress" progress-copy.png
    transient=$(xprop -id "$progress" WM_TRANSIENT_FOR 2>/dev/null | grep -o '0x[0-9a-f]*')
    [ -n "$transient" ] && [ $((transient)) -eq $((main)) ] ||
        fail "the progress window is not transient for the main window: $transient"
    kind=$(xprop -id "$progress" _NET_WM_WINDOW_TYPE)
    [[ $kind == *'= _NET_WM_WINDOW_TYPE_DIALOG' ]] || fail "the progress window is no dialog: $kind"
    hints=$(xprop -id "$progress" WM_NORMAL_HINTS)
    [[ $hints == *'minimum size: '* ]] &&
        [ "$(sed -n 's/.*minimum size: //p' <<<"$hints")" = "$(sed -n 's/.*maximum size: //p' <<<"$hints")" ] ||
        fail "the progress window can be resized: $hints"
    # Cancel: the one button, centred, 94 to 109 of the window's 115 dialog units.
    eval "$(xdotool getwindowgeometry --shell "$progress")"
    xdotool mousemove --window "$progress" $((WIDTH / 2)) $((HEIGHT * 101 / 115)) click 1
    kill -CONT "$pid"
    alone 50 || fail "the progress window stayed after Cancel"
fi
unslow
sleep 0.3
alone 1 || fail "a window is open after Cancel (a question?)"
destination_as_before "Cancel"
xdotool key alt+F4
program_ends "Alt+F4 after Cancel"

# 3. SIGTERM during the copy.
start
start_copy
sleep 0.5
unslow
ends_on TERM 2 "tavlix copying"
destination_as_before "SIGTERM"

# 4. Cancel in the middle of a Move of a folder (F7 on the current directory D:\TREE), after its
# first file has arrived: a Move deletes its sources only after all its copies, so every source
# stays whole; the destination holds the copies completed, whole, and nothing of the file being
# copied when Cancel came, nor any temporary file.
mkdir -p "$shm/d/tree"
for n in a b c; do truncate -s $((200 * 1024 * 1024)) "$shm/d/tree/$n.bin"; done
start tree
xdotool key F7
other_window >/dev/null || fail "F7 opened no dialog"
sleep 0.4
xdotool key End shift+Home
xdotool type --delay 20 'E:\MOVED'
xdotool key Return
slow
progress=$(other_window) || fail "no progress window for the Move"
for _ in $(seq 300); do # until the first file has arrived
    [ -n "$(find "$shm/e/moved" -type f -size $((200 * 1024))k 2>/dev/null)" ] && break
    sleep 0.1
done
if [ -n "$progress" ]; then
    eval "$(xdotool getwindowgeometry --shell "$progress")"
    xdotool mousemove --window "$progress" $((WIDTH / 2)) $((HEIGHT * 101 / 115)) click 1
    alone 50 || fail "the progress window stayed after Cancel of the Move"
fi
unslow
copied=0
for n in a b c; do
    here=$(stat -c %s "$shm/d/tree/$n.bin" 2>/dev/null) there=$(stat -c %s "$shm/e/moved/$n.bin" 2>/dev/null)
    [ "$here" = $((200 * 1024 * 1024)) ] || fail "Move cancelled: D:\TREE\$n.bin is ${here:-gone}"
    if [ "$there" = $((200 * 1024 * 1024)) ]; then
        copied=$((copied + 1))
    elif [ -n "$there" ]; then
        fail "Move cancelled: E:\MOVED\$n.bin holds $there bytes"
    fi
done
[ $copied -ge 1 ] && [ $copied -lt 3 ] || fail "Move cancelled: $copied copies completed"
[ "$(ls -A "$shm/e/moved" | grep -cv '^[abc]\.bin$')" -eq 0 ] ||
    fail "Move cancelled: E:\MOVED holds $(ls -A "$shm/e/moved" | tr '\n' ' ')"
xdotool key alt+F4
program_ends "Alt+F4 after a cancelled Move"
rm -rf "$shm/d/tree" "$shm/e/moved"

# 5. SIGTERM with a question, an OK box, a dialog with a box on top.
start
xdotool mousemove --window "$main" 230 35 click 1
sleep 0.4
xdotool key Delete
other_window >/dev/null || fail "Del asked nothing"
ends_on TERM 1 "tavlix asking whether to delete"
[ -e "$shm/d/src/big.bin" ] || fail "SIGTERM answered Yes: D:\\SRC\\BIG.BIN deleted"

start # MkDir of an existing directory: "The directory: D:\SRC already exists."
xdotool key alt+f
sleep 0.3
xdotool key Down Down Down Down Down Return
other_window >/dev/null || fail "the menu opened no Make Directory dialog"
sleep 0.3
xdotool type --delay 20 'D:\SRC'
xdotool key Return
sleep 0.5
other_window >/dev/null || fail "no box about the existing directory"
ends_on TERM 1 "tavlix with an OK box"

start # F8 on the current directory, OK at once: the same-name box on the Copy dialog
xdotool key F8
other_window >/dev/null || fail "F8 opened no dialog"
sleep 0.4
xdotool key Return
sleep 0.5
[ "$(xdotool search --name '^Tavlix$' | grep -cvx "$main")" -eq 2 ] ||
    fail "no box on the Copy dialog"
ends_on HUP 1 "tavlix with a box on its Copy dialog"

[ -n "$(grep -v '^$' "$tmp/stderr" 2>/dev/null)" ] && fail "standard error: $(head -c 300 "$tmp/stderr")"
e2e_done "progress: ok"

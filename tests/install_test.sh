#!/usr/bin/env bash
# cmake --install into a temporary prefix, then what a desktop user meets there: the five
# programs in bin/, valid desktop entries whose Exec names the installed program, the icons in
# the hicolor theme at every size, the manual pages and the documents; and each graphical entry
# started from its Exec line under Xvfb, from a folder far from the checkout, opens a window of
# the class its StartupWMClass names, writing nothing to standard error. typetest's entry in a
# terminal of a launcher's default size, 80 x 24, asks for a larger window and starts the test
# once it is 80 x 25 (tmux).
# A launcher's startup notice for each graphical entry ends once its window is shown (the
# "remove" message for the id it was started with, which the window carries too).
#   install_test.sh BUILD_DIR VERSION ID_PREFIX STARTUP_LISTENER
set -uo pipefail
. "$(dirname "$0")/x11.sh"
build=$1
version=$2
id_prefix=$3
listener=$4
pids=()
e2e_at_exit() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
}
e2e_begin --go-on --tmux
prefix=$tmp/prefix

if ! cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
    cat "$tmp/install.log" >&2
    echo "FAIL: cmake --install" >&2
    exit 1
fi

# Every program is a working executable in bin/.
for program in tavlix phoneta typetest counters sinecalc; do
    [ -x "$prefix/bin/$program" ] || { fail "$program is not in bin/"; continue; }
    [ "$("$prefix/bin/$program" --version)" = "$program (classic-programs) $version" ] ||
        fail "$program --version: $("$prefix/bin/$program" --version)"
    [ -s "$prefix/share/man/man1/$program.1.gz" ] || fail "no manual page for $program"
done
[ -s "$prefix/share/doc/classic-programs/README.md" ] || fail "README.md is not installed"
[ -s "$prefix/share/doc/classic-programs/docs/phoneta.md" ] || fail "the docs are not installed"

# key FILE KEY: the value of KEY in the [Desktop Entry] group.
key() { sed -n "/^\[Desktop Entry\]/,/^\[/{s/^$2=//p}" "$1" | head -n 1; }
apps=$prefix/share/applications
for program in tavlix phoneta typetest; do
    entry=$apps/$id_prefix.$program.desktop
    [ -f "$entry" ] || { fail "no desktop entry for $program"; continue; }
    desktop-file-validate "$entry" || fail "$entry does not validate"
    [ "$(key "$entry" Exec)" = "$prefix/bin/$program" ] || fail "$program: Exec is $(key "$entry" Exec)"
    [ -n "$(key "$entry" Categories)" ] || fail "$program: no Categories"
    [ "$(key "$entry" Icon)" = "$program" ] || fail "$program: Icon"
    for size in 16 24 32 48 64 128 256; do
        icon=$prefix/share/icons/hicolor/${size}x$size/apps/$program.png
        file "$icon" | grep -q "PNG image data, $size x $size," || fail "$program: icon $icon"
    done
done
for program in tavlix phoneta; do
    [ "$(key "$apps/$id_prefix.$program.desktop" Terminal)" = false ] || fail "$program: Terminal"
done
[ "$(key "$apps/$id_prefix.typetest.desktop" Terminal)" = true ] || fail "typetest: Terminal"

# The graphical entries started as a launcher would, on a display of our own, with a startup id
# (the second one with the characters that the message quotes).
start_xvfb "$tmp" 800x600 || { fail "Xvfb did not start"; exit 1; }
mkdir -p "$tmp/windows" "$tmp/away"
for program in tavlix phoneta; do
    entry=$apps/$id_prefix.$program.desktop
    class=$(key "$entry" StartupWMClass)
    [ -n "$class" ] || { fail "$program: no StartupWMClass"; continue; }
    [ "$(key "$entry" StartupNotify)" = true ] || fail "$program: StartupNotify is not true"
    if [ $program = tavlix ]; then
        id="launcher-$$-host-tavlix-0_TIME1234"
        quoted="\"$id\""
    else
        id='launcher "a\b"_TIME5'
        quoted='"launcher \"a\\b\"_TIME5"'
    fi
    message="remove: ID=$quoted"
    "$listener" 10 >"$tmp/$program.notice" &
    listening=$!
    wait_until 2 grep -q '^ready$' "$tmp/$program.notice" || true # (a deaf listener fails below)
    (cd "$tmp/away" && exec env -i PATH=/usr/bin:/bin HOME="$tmp/away" DISPLAY="$DISPLAY" \
        CLASSIC_WINDIR="$tmp/windows" SDL_AUDIODRIVER=dummy DESKTOP_STARTUP_ID="$id" \
        $(key "$entry" Exec) >"$tmp/$program.out" 2>"$tmp/$program.err") &
    pids+=($!)
    # Shown, not only made: the id is set on the window before it is mapped.
    if ! wid=$(wait_window --onlyvisible --classname "^$class\$"); then
        fail "$program: no window of class $class"
    else
        xprop -id "$wid" WM_CLASS | grep -q "= \"$class\", \"$class\"" ||
            fail "$program: WM_CLASS is $(xprop -id "$wid" WM_CLASS)"
        [ "$(xprop -id "$wid" _NET_STARTUP_ID | cut -d' ' -f3-)" = "$quoted" ] ||
            fail "$program: $(xprop -id "$wid" _NET_STARTUP_ID)"
    fi
    wait "$listening"
    [ "$(sed -n 2p "$tmp/$program.notice")" = "$message" ] ||
        fail "$program: the launcher heard [$(sed 1d "$tmp/$program.notice")], not [$message]"
    sleep 0.5
    kill "${pids[-1]}" 2>/dev/null
    wait "${pids[-1]}" 2>/dev/null
    [ -s "$tmp/$program.err" ] && fail "$program wrote to standard error: $(head -c 300 "$tmp/$program.err")"
done

# typetest's entry in a terminal of 80 x 24, as a launcher opens one: it asks for a larger
# window and waits; made 80 x 25, the test comes up.
exec_line=$(key "$apps/$id_prefix.typetest.desktop" Exec)
"${tm[@]}" new-session -d -x 80 -y 24 \
    "cd $tmp/away && env SDL_AUDIODRIVER=dummy $exec_line; sleep 60"
wait_until 5 pane_shows "this one is 80 x 24" || fail "typetest from its entry in 80 x 24: $("${tm[@]}" capture-pane -p)"
"${tm[@]}" resize-window -x 80 -y 25
wait_until 5 pane_shows "TYPING TEST" || fail "typetest from its entry showed no test once the window was 80 x 25"

e2e_done "install: ok ($prefix)"

#!/usr/bin/env bash
# Without a display a Windows-style program says so in one line and ends with exit code 1,
# at once: no DISPLAY at all, a display that is not there, a video driver that does not exist.
# SDL's headless drivers count only when SDL_VIDEODRIVER names them. A display without the
# system font is as good as none: the window would open without a letter in it.
# Usage: no_display_e2e.sh PROGRAM...
set -uo pipefail
. "$(dirname "$0")/../../../tests/e2e.sh"
e2e_begin --go-on
# As in a desktop session, where the Wayland client library finds its folder.
mkdir -m 700 "$tmp/run"
export XDG_RUNTIME_DIR=$tmp/run
# check PROGRAM EXPECTED_LINE (a grep -E pattern for the whole line) ENV...
check() {
    local program=$1 want=$2 status lines
    shift 2
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@" timeout 10 "$program" \
        >"$tmp/out" 2>"$tmp/err" </dev/null
    status=$?
    lines=$(wc -l <"$tmp/err")
    if [ "$status" -ne 1 ] || [ "$lines" -ne 1 ] || ! grep -qE "^$want\$" "$tmp/err" ||
        [ -s "$tmp/out" ]; then
        fail "$(basename "$program") with $* gave status $status and:"
        cat "$tmp/err" "$tmp/out" >&2
    fi
}
# A fontconfig configuration that finds no font at all.
mkdir "$tmp/nofonts"
printf '<?xml version="1.0"?>\n<fontconfig><dir>%s</dir><cachedir>%s</cachedir></fontconfig>\n' \
    "$tmp/nofonts" "$tmp/cache" >"$tmp/fonts.conf"
for program in "$@"; do
    name=$(basename "$program")
    check "$program" "$name: cannot open its window: no display \(DISPLAY is not set\)"
    check "$program" "$name: cannot open its window: no display \(cannot open DISPLAY :4711\)" \
        DISPLAY=:4711
    check "$program" "$name: cannot open its window: .*nosuchdriver.*" SDL_VIDEODRIVER=nosuchdriver
    check "$program" "$name: cannot open its window: no bold sans-serif font is installed \(the package fonts-dejavu-core has one\)" \
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy FONTCONFIG_FILE="$tmp/fonts.conf"
done
e2e_done "no display: ok"

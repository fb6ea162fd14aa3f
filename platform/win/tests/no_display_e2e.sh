#!/usr/bin/env bash
# Without a display a Windows-style program says so in one line and ends with exit code 1,
# at once: no DISPLAY at all, a display that is not there, a video driver that does not exist.
# SDL's headless drivers count only when SDL_VIDEODRIVER names them. A display without the
# system font is as good as none: the window would open without a letter in it.
# Usage: no_display_e2e.sh PROGRAM...
set -uo pipefail
fail=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# As in a desktop session, where the Wayland client library finds its folder.
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR=$work/run
# check PROGRAM EXPECTED_LINE (a grep -E pattern for the whole line) ENV...
check() {
    local program=$1 want=$2 status lines
    shift 2
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@" timeout 10 "$program" \
        >"$work/out" 2>"$work/err" </dev/null
    status=$?
    lines=$(wc -l <"$work/err")
    if [ "$status" -ne 1 ] || [ "$lines" -ne 1 ] || ! grep -qE "^$want\$" "$work/err" ||
        [ -s "$work/out" ]; then
        echo "FAIL: $(basename "$program") with $* gave status $status and:" >&2
        cat "$work/err" "$work/out" >&2
        fail=1
    fi
}
# A fontconfig configuration that finds no font at all.
mkdir "$work/nofonts"
printf '<?xml version="1.0"?>\n<fontconfig><dir>%s</dir><cachedir>%s</cachedir></fontconfig>\n' \
    "$work/nofonts" "$work/cache" >"$work/fonts.conf"
for program in "$@"; do
    name=$(basename "$program")
    check "$program" "$name: cannot open its window: no display \(DISPLAY is not set\)"
    check "$program" "$name: cannot open its window: no display \(cannot open DISPLAY :4711\)" \
        DISPLAY=:4711
    check "$program" "$name: cannot open its window: .*nosuchdriver.*" SDL_VIDEODRIVER=nosuchdriver
    check "$program" "$name: cannot open its window: no bold sans-serif font is installed \(the package fonts-dejavu-core has one\)" \
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy FONTCONFIG_FILE="$work/fonts.conf"
done
[ $fail -eq 0 ] && echo "no display: ok"
exit $fail

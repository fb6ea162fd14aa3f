#!/usr/bin/env bash
# The Debian package: cpack -G DEB from the build's install rules, into a temporary folder; then
# its control fields (dpkg-deb -f) and its contents (dpkg-deb -c): the programs under /usr/bin,
# desktop entries naming them there, icons, manual pages and documents, nothing under /usr/local
# or from the build folder; Depends from the binaries' libraries plus the font package. The
# unpacked programs answer --version, and the graphical ones, started by their entries' Exec
# lines (under the unpacked tree) on a display of their own, open windows of the class their
# StartupWMClass names.
#   deb_package.sh BUILD_DIR
set -uo pipefail
. "$(dirname "$0")/x11.sh"
build=$(cd "$1" && pwd)
e2e_begin --go-on

if ! (cd "$tmp" && cpack -G DEB -B "$tmp/out" --config "$build/CPackConfig.cmake") \
    >"$tmp/cpack.log" 2>&1; then
    cat "$tmp/cpack.log" >&2
    echo "FAIL: cpack" >&2
    exit 1
fi
debs=("$tmp"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: not one .deb: ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "classic-programs_1.1_$arch.deb" ] || fail "file name $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = classic-programs ] || fail "Package: $(field Package)"
[ "$(field Version)" = 1.1 ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
for package in fonts-dejavu-core libc6 libstdc++6 libsdl2-2.0-0 libfreetype6 libfontconfig1 libncursesw6; do
    grep -qxF "$package" <<<"$names" || fail "Depends lacks $package: $depends"
done

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$tmp/contents"
want=(/usr/share/doc/classic-programs/README.md)
for program in tavlix phoneta typetest counters sinecalc; do
    want+=(/usr/bin/$program /usr/share/man/man1/$program.1.gz)
done
for program in tavlix phoneta typetest; do want+=(/usr/share/applications/$program.desktop); done
for program in tavlix phoneta; do
    for size in 16 24 32 48 64 128 256; do
        want+=(/usr/share/icons/hicolor/${size}x$size/apps/$program.png)
    done
done
for path in "${want[@]}"; do grep -qxF "$path" "$tmp/contents" || fail "the package lacks $path"; done
grep -v '^/usr/' "$tmp/contents" | grep -v '^/$' | grep -q . && fail "outside /usr: $(grep -v '^/usr/' "$tmp/contents")"
grep -q '^/usr/local' "$tmp/contents" && fail "files under /usr/local"

dpkg-deb -x "$deb" "$tmp/root"
for entry in "$tmp"/root/usr/share/applications/*.desktop; do
    name=$(basename "$entry" .desktop)
    desktop-file-validate "$entry" || fail "$entry does not validate"
    grep -qx "Exec=/usr/bin/$name" "$entry" || fail "$name: $(grep ^Exec= "$entry")"
done
for program in tavlix phoneta typetest counters sinecalc; do
    "$tmp/root/usr/bin/$program" --version | grep -q "^$program [0-9]" || fail "$program --version"
    grep -qF "$build" "$tmp/root/usr/bin/$program" && fail "$program holds the build folder's path"
done
start_xvfb "$tmp" 800x600 || fail "Xvfb did not start"
mkdir -p "$tmp/windows"
for program in tavlix phoneta; do
    entry=$tmp/root/usr/share/applications/$program.desktop
    class=$(sed -n 's/^StartupWMClass=//p' "$entry")
    command=$tmp/root$(sed -n 's/^Exec=//p' "$entry")
    CLASSIC_WINDIR=$tmp/windows SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy $command &
    pid=$!
    wait_window --classname "^$class\$" >/dev/null || fail "$program from the package: no window of class $class"
    kill "$pid"
    wait "$pid" 2>/dev/null
    pid=
done
zcat "$tmp/root/usr/share/man/man1/tavlix.1.gz" | grep -q '^\.TH TAVLIX 1' || fail "tavlix.1.gz"

[ $failures -eq 0 ] && echo "deb package: ok ($(basename "$deb"); Depends: $depends)"
exit $((failures > 0))

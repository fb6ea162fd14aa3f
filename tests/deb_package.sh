#!/usr/bin/env bash
# The Debian package: cpack -G DEB from the build's install rules, into a temporary folder; then
# its control fields (dpkg-deb -f) and its contents (dpkg-deb -c): the programs under /usr/bin,
# desktop entries naming them there, icons, manual pages and documents, nothing under /usr/local
# or from the build folder; Depends from the binaries' libraries plus the font package. What a
# distribution checks: lintian with no error and no warning, every binary hardened
# (hardening-check) and without the compiler's .comment, the AppStream metainfo valid
# (appstreamcli) and naming the desktop entries, the changelog at the package's version, only the
# pictures the guides show. The unpacked programs answer --version, and the graphical ones,
# started by their entries' Exec lines (under the unpacked tree) on a display of their own, open
# windows of the class their StartupWMClass names.
#   deb_package.sh BUILD_DIR VERSION ID_PREFIX
set -uo pipefail
. "$(dirname "$0")/x11.sh"
build=$(cd "$1" && pwd)
version=$2
id_prefix=$3
source_dir=$(cd "$(dirname "$0")/.." && pwd)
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
[ "$(basename "$deb")" = "classic-programs_${version}_$arch.deb" ] || fail "file name $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = classic-programs ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"

# lintian as a distribution runs it: every tag shown, none an error or a warning. Its
# temporary files go into the test's folder (it leaves a cache file behind in TMPDIR).
TMPDIR=$tmp lintian --pedantic -E -I --fail-on error,warning "$deb" >"$tmp/lintian" 2>&1 ||
    fail "lintian: $(grep -v 'running with root privileges' "$tmp/lintian")"
depends=$(field Depends)
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
for package in fonts-dejavu-core libc6 libstdc++6 libsdl2-2.0-0 libfreetype6 libfontconfig1 libncursesw6; do
    grep -qxF "$package" <<<"$names" || fail "Depends lacks $package: $depends"
done

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$tmp/contents"
doc=/usr/share/doc/classic-programs
want=($doc/README.md $doc/copyright $doc/changelog.gz)
for program in tavlix phoneta typetest counters sinecalc; do
    want+=(/usr/bin/$program /usr/share/man/man1/$program.1.gz)
done
for program in tavlix phoneta typetest; do
    want+=(/usr/share/applications/$id_prefix.$program.desktop)
    for size in 16 24 32 48 64 128 256; do
        want+=(/usr/share/icons/hicolor/${size}x$size/apps/$program.png)
    done
done
for path in "${want[@]}"; do grep -qxF "$path" "$tmp/contents" || fail "the package lacks $path"; done
grep -v '^/usr/' "$tmp/contents" | grep -v '^/$' | grep -q . && fail "outside /usr: $(grep -v '^/usr/' "$tmp/contents")"
grep -q '^/usr/local' "$tmp/contents" && fail "files under /usr/local"
# The pictures of the documents are those the guides show, and all of them.
shown=$(grep -oh '([^()/]*\.png)' "$source_dir"/docs/*.md | tr -d '()' | sort -u)
packed=$(sed -n "s|^$doc/docs/||p" "$tmp/contents" | grep '\.png$' | sort)
[ "$shown" = "$packed" ] || fail "pictures: $(diff <(echo "$shown") <(echo "$packed") | grep '^[<>]' | tr '\n' ' ')"

dpkg-deb -x "$deb" "$tmp/root"
for entry in "$tmp"/root/usr/share/applications/*.desktop; do
    name=$(basename "$entry" .desktop)
    name=${name#"$id_prefix".}
    desktop-file-validate "$entry" || fail "$entry does not validate"
    grep -qx "Exec=/usr/bin/$name" "$entry" || fail "$name: $(grep ^Exec= "$entry")"
    grep -qx "Icon=$name" "$entry" || fail "$name: $(grep ^Icon= "$entry")"
done
# The metainfo: valid, its id the desktop entry's, which it launches, and the package's version.
for program in tavlix phoneta; do
    id=$id_prefix.$program
    metainfo=$tmp/root/usr/share/metainfo/$id.metainfo.xml
    [ -f "$metainfo" ] || { fail "no metainfo for $program"; continue; }
    appstreamcli validate --no-net "$metainfo" >"$tmp/appstream" 2>&1 ||
        fail "appstreamcli: $(cat "$tmp/appstream")"
    grep -qF "<id>$id</id>" "$metainfo" || fail "$program: metainfo id"
    grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
        fail "$program: metainfo launchable"
    grep -q "<release version=\"$version\"" "$metainfo" || fail "$program: no release $version"
done
zcat "$tmp/root$doc/changelog.gz" | head -n 1 | grep -q "^classic-programs ($version) " ||
    fail "changelog: $(zcat "$tmp/root$doc/changelog.gz" | head -n 1)"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$tmp/root$doc/copyright" || fail "copyright is not machine-readable"
# Hardened binaries: hardening-check's every test, and no .comment. Control-flow protection is
# asked for only where the C library's start files carry it, without which no program can.
cf=--nocfprotection
readelf -n "$(gcc -print-file-name=Scrt1.o)" 2>/dev/null | grep -q 'x86 feature: IBT, SHSTK' && cf=
for program in tavlix phoneta typetest counters sinecalc; do
    binary=$tmp/root/usr/bin/$program
    # shellcheck disable=SC2086
    hardening-check $cf "$binary" >"$tmp/hardening" 2>&1 || fail "hardening: $(cat "$tmp/hardening")"
    readelf -S --wide "$binary" | grep -qF ' .comment ' && fail "$program has a .comment section"
    [ "$("$binary" --version)" = "$program (classic-programs) $version" ] ||
        fail "$program --version: $("$binary" --version)"
    grep -qF "$build" "$binary" && fail "$program holds the build folder's path"
done
start_xvfb "$tmp" 800x600 || fail "Xvfb did not start"
mkdir -p "$tmp/windows"
for program in tavlix phoneta; do
    entry=$tmp/root/usr/share/applications/$id_prefix.$program.desktop
    class=$(sed -n 's/^StartupWMClass=//p' "$entry")
    command=$tmp/root$(sed -n 's/^Exec=//p' "$entry")
    CLASSIC_WINDIR=$tmp/windows SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy $command &
    pid=$!
    wait_window --classname "^$class\$" >/dev/null || fail "$program from the package: no window of class $class"
    stop_program
done
zcat "$tmp/root/usr/share/man/man1/tavlix.1.gz" | grep -q '^\.TH TAVLIX 1' || fail "tavlix.1.gz"

e2e_done "deb package: ok ($(basename "$deb"); Depends: $depends)"

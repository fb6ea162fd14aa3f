#!/usr/bin/env bash
# RefreshAll over a path six levels deep (10,000 files at the bottom), beside ls -lU
# The drive D: is a temporary folder holding L1\L2\L3\L4\L5 with a few files on each level and
# 10,000 files (half of them long names, which get 8.3 aliases) in L5, the current directory:
# six directories, each listed into its level by every refresh. The reference is one ls -lU of
# the same six directories. R = RefreshAll with the repaint it causes / ls -lU (goal: R <= 2).
# Then the time from starting the real program under Xvfb to its first complete paint, in L5
# (10,000 files) and in a small directory: the window is taken to be painted once the drive
# list's highlight shows in a dump of it, which every complete paint has.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
d=$work/d
deep=L1/L2/L3/L4/L5
mkdir -p "$d/$deep"
dirs=("$d")
path=$d
for level in L1 L2 L3 L4 L5; do
    for i in $(seq 12); do echo "$i" >"$path/file$i.txt"; done
    echo "notes" >"$path/a longer name $level.text"
    path=$path/$level
    dirs+=("$path")
done
"$BENCH_TOOLS/dosfind_bench" make "$d/$deep" 10000

out=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$BENCH_TOOLS/tavlix_bench" "$d" "$deep" 9)
echo "$out"
grep -qx 'levels=6 .*' <<<"$out" || { echo "the path did not show six levels" >&2; exit 1; }
grep -qx 'entries=10000' <<<"$out" || { echo "the deepest level does not hold 10,000 files" >&2; exit 1; }
ours=$(sed -n 's/^refresh_paint_s=//p' <<<"$out")
ref=$(median_seconds 9 "ls -lU ${dirs[*]}")
printf '%-28s %10s\n' "RefreshAll and repaint (s)" "$ours" "ls -lU, six directories (s)" "$ref"

# Start to first complete paint, on an X display of its own.
mkdir -p "$work/windows"
printf '[Drives]\nD=%s\n' "$d" >"$work/windows/DRIVES.INI"
# first_paint_ms DIR: starts tavlix in DIR and prints the milliseconds until its first paint.
first_paint_ms() {
    rm -f "$work/windows/TAVLIX.INI"
    local t0 pid wid t1 n
    t0=$(now_ns)
    (cd "$1" && CLASSIC_WINDIR=$work/windows SDL_VIDEODRIVER=x11 exec "$BENCH_BIN/tavlix") \
        >/dev/null 2>&1 &
    pid=$!
    while :; do
        wid=$(xdotool search --onlyvisible --name '^Tavlix$' 2>/dev/null | head -n 1 || true)
        if [ -n "$wid" ]; then
            n=$(xwd -silent -id "$wid" 2>/dev/null | "$BENCH_BIN/xwd2png" --count 000080 - 2>/dev/null || echo 0)
            [ "${n:-0}" -gt 0 ] && break
        fi
        kill -0 "$pid" 2>/dev/null || { echo "tavlix ended before it painted" >&2; return 1; }
        if [ $(($(now_ns) - t0)) -gt 20000000000 ]; then
            kill -9 "$pid"
            echo "no paint within 20 s" >&2
            return 1
        fi
        sleep 0.005
    done
    t1=$(now_ns)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo $(((t1 - t0) / 1000000))
}
# paint_medians DIR...: the median of five starts in each DIR, one line each.
paint_medians() {
    local where t times
    for where in "$@"; do
        times=()
        for _ in 1 2 3 4 5; do
            t=$(first_paint_ms "$where") || return 1
            times+=("$t")
        done
        printf '%s\n' "${times[@]}" | sort -n | sed -n 3p
    done
}
export work BENCH_BIN
export -f now_ns first_paint_ms paint_medians
medians=$("$ROOT/tests/with_xvfb.sh" --screen 1280x1024x24 \
    bash -c 'paint_medians "$@"' paint "$d/$deep" "$d")
printf '%-44s %6s\n' "start to first paint (ms), 10,000 files" "$(sed -n 1p <<<"$medians")" \
    "start to first paint (ms), the root" "$(sed -n 2p <<<"$medians")"
echo "tavlix ratio=$(ratio "$ours" "$ref")"

#!/usr/bin/env bash
# tavlix's tree copy and delete of 20,000 files and copy of 1 GiB, beside cp -r, rm -rf and cp
# Measured on a file system of the benchmark's own: as root an ext4 image made for this run and
# loop-mounted (undone on every way out), else a folder under ${BENCH_DIR:-/tmp}; the first lines
# say which. On a shared disk both sides are dominated by what else was written and deleted there
# lately (ext4's allocator skips recently freed inodes), and the figures drift from run to run.
# Each case runs in rounds that interleave the two sides (their order alternating), each run
# starting from a synced file system, after a first round that is not counted; the figures are
# the medians. System calls are counted once per side (strace -f -c, the tools' start included)
# and given per file.
#   TAVLIX_COPY_ROUNDS   rounds of each case (default 5)
# Goals: tree copy <= 1.35 x cp -r, tree delete <= 1.15 x rm -rf, 1 GiB <= 1.1 x cp; at most 12
# system calls per copied file and 3 per deleted file. R = the largest of the three ratios.
set -euo pipefail
tool="$BENCH_TOOLS/tavlix_copy_bench"
rounds=${TAVLIX_COPY_ROUNDS:-5}
dirs=200
per_dir=100
files=$((dirs * per_dir))

base=$(mktemp -d -p "${BENCH_DIR:-/tmp}" tavlix-copy.XXXXXX)
mnt=
loop=
copy_cleanup() {
    cd /
    if [ -n "$mnt" ] && mountpoint -q "$mnt"; then umount "$mnt" 2>/dev/null || umount -l "$mnt"; fi
    if [ -n "$loop" ]; then losetup -d "$loop" 2>/dev/null || true; fi
    rm -rf "$base"
}
trap copy_cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# private_fs: as root, an ext4 image of 4 GiB (sparse; its inode tables written at once, so no
# background initialisation runs during the rounds) on a loop device opened for direct I/O, so
# that the image's own file does not take a second copy of every page in the cache. Sets mnt
# and loop, or why when it cannot.
private_fs() {
    [ "$(id -u)" -eq 0 ] || { why="not run as root"; return 1; }
    command -v mkfs.ext4 >/dev/null && command -v losetup >/dev/null ||
        { why="no mkfs.ext4 or losetup"; return 1; }
    truncate -s 4G "$base/ext4.img"
    why=$(mkfs.ext4 -q -F -E lazy_itable_init=0,lazy_journal_init=0 "$base/ext4.img" 2>&1) ||
        return 1
    loop=$(losetup --find --show --direct-io=on "$base/ext4.img" 2>&1) ||
        { why="losetup: $loop"; loop=; return 1; }
    mkdir "$base/fs"
    why=$(mount -t ext4 "$loop" "$base/fs" 2>&1) || { why="mount: $why"; return 1; }
    mnt=$base/fs
}
why=
if private_fs; then
    work=$mnt
    echo "file system: ext4 image of 4 GiB, loop-mounted at $work for this run only"
else
    if [ -n "$loop" ]; then losetup -d "$loop" 2>/dev/null || true; fi
    loop=
    rm -f "$base/ext4.img"
    work=$base/work
    mkdir "$work"
    echo "file system: the folder $work ($(stat -f -c %T "$work"), shared with the rest of the" \
        "machine; no private file system: $why); its figures drift from run to run"
fi
echo "rounds: $rounds of each case, the two sides interleaved; medians of the wall time" \
    "(load average at the start: $(cut -d ' ' -f 1-3 /proc/loadavg))"
mkdir "$work/src" "$work/out" "$work/ref"

# seconds CMD...: runs CMD (its output discarded) and prints its wall time in seconds.
seconds() {
    local t0 t1
    t0=$(now_ns)
    "$@" >/dev/null 2>&1 || { echo "benchmark command failed: $*" >&2; return 1; }
    t1=$(now_ns)
    awk -v ns=$((t1 - t0)) 'BEGIN { printf "%.4f\n", ns / 1e9 }'
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# calls FILES NAME CMD...: counts the system calls of CMD and all it starts; prints the total
# divided by FILES, and keeps strace's table as $base/NAME.calls.
calls() {
    local n=$1 name=$2
    shift 2
    strace -f -c -o "$base/$name.calls" "$@" >/dev/null 2>&1 ||
        { echo "benchmark command failed under strace: $*" >&2; return 1; }
    awk -v n="$n" '$NF == "total" { printf "%.1f\n", $4 / n }' "$base/$name.calls"
}
# top_calls FILES NAME: the five most frequent calls of $base/NAME.calls, per file.
top_calls() {
    awk -v n="$1" 'NR > 2 && $NF != "total" && $1 !~ /^-/ && $4 / n >= 0.05 {
        printf "%s %.1f\n", $NF, $4 / n }' \
        "$base/$2.calls" | sort -k2 -g -r | head -n 5 | awk '{ printf "%s%s %s", (NR > 1 ? ", " : ""), $1, $2 }'
}

# rounds_of OURS_PREP OURS REF_PREP REF: the interleaved rounds of one case; each side's
# preparation (a shell text, outside the timing) is followed by a sync of the file system.
# Sets ours_s and ref_s to the medians.
# A first round for each side, not counted, warms the caches (and leaves its result to check).
rounds_of() {
    local ours=() ref=() i
    eval "$1"; sync -f "$work"; seconds bash -c "$2" >/dev/null
    eval "$3"; sync -f "$work"; seconds bash -c "$4" >/dev/null
    for ((i = 0; i < rounds; i++)); do
        if ((i % 2 == 0)); then
            eval "$1"; sync -f "$work"; ours+=("$(seconds bash -c "$2")")
            eval "$3"; sync -f "$work"; ref+=("$(seconds bash -c "$4")")
        else
            eval "$3"; sync -f "$work"; ref+=("$(seconds bash -c "$4")")
            eval "$1"; sync -f "$work"; ours+=("$(seconds bash -c "$2")")
        fi
    done
    ours_s=$(median "${ours[@]}")
    ref_s=$(median "${ref[@]}")
}

table=()
ratios=()
notes=()
# row NAME GOAL_RATIO CALLS REF_CALLS GOAL_CALLS: one line of the table from ours_s and ref_s.
row() {
    local r met goal_calls="<=$5"
    [ "$5" != - ] || goal_calls=-
    r=$(ratio "$ours_s" "$ref_s")
    ratios+=("$r")
    met=$(awk -v r="$r" -v g="$2" -v c="$3" -v gc="$5" \
        'BEGIN { print (r <= g && (gc == "-" || c <= gc)) ? "met" : "not met" }')
    table+=("$(printf '%-22s %9s %9s %7s %6s %10s %10s %6s  %s' "$1" "$ours_s" "$ref_s" "$r" \
        "<=$2" "$3" "$4" "$goal_calls" "$met")")
}

# 20,000 files of 200 bytes in 200 folders.
"$tool" make-tree "$work/src" "$dirs" "$per_dir"
sync -f "$work"

# Tree copy into a destination that does not exist yet, on both sides.
rounds_of "rm -rf '$work/out/tree'" "'$tool' copytree '$work/src' '$work/out/tree'" \
    "rm -rf '$work/ref/tree'" "cp -r '$work/src' '$work/ref/tree'"
diff -r "$work/src" "$work/out/tree" >/dev/null || { echo "the tree copy differs from its source" >&2; exit 1; }
rm -rf "$work/out/tree" "$work/ref/tree"
c_ours=$(calls "$files" copytree "$tool" copytree "$work/src" "$work/out/tree")
c_ref=$(calls "$files" cp-r cp -r "$work/src" "$work/ref/tree")
row "tree copy / cp -r" 1.35 "$c_ours" "$c_ref" 12
notes+=("tree copy, calls per file: tavlix $(top_calls "$files" copytree); cp -r $(top_calls "$files" cp-r)")

# Tree delete: each side deletes a fresh copy, made by cp -r outside the timing.
rounds_of "rm -rf '$work/out/tree'; cp -r '$work/src' '$work/out/tree'" \
    "'$tool' deletetree '$work/out/tree'" \
    "rm -rf '$work/ref/tree'; cp -r '$work/src' '$work/ref/tree'" "rm -rf '$work/ref/tree'"
[ ! -e "$work/out/tree" ] || { echo "the tree delete left $work/out/tree" >&2; exit 1; }
cp -r "$work/src" "$work/out/tree"
cp -r "$work/src" "$work/ref/tree"
sync -f "$work"
c_ours=$(calls "$files" deletetree "$tool" deletetree "$work/out/tree")
c_ref=$(calls "$files" rm-rf rm -rf "$work/ref/tree")
row "tree delete / rm -rf" 1.15 "$c_ours" "$c_ref" 3
notes+=("tree delete, calls per file: tavlix $(top_calls "$files" deletetree); rm -rf $(top_calls "$files" rm-rf)")
rm -rf "$work/src"

# One file of 1 GiB into another folder of the same file system, a new file on both sides.
head -c $((1024 * 1024 * 1024)) /dev/urandom >"$work/src.bin"
mkdir "$work/src" && mv "$work/src.bin" "$work/src/big.bin"
rounds_of "rm -f '$work/out/big.bin'" "'$tool' copy '$work/src/big.bin' '$work/out'" \
    "rm -f '$work/ref/big.bin'" "cp '$work/src/big.bin' '$work/ref/'"
cmp "$work/src/big.bin" "$work/out/big.bin" || { echo "the copy of 1 GiB differs" >&2; exit 1; }
rm -f "$work/out/big.bin" "$work/ref/big.bin"
c_ours=$(calls 1 copy "$tool" copy "$work/src/big.bin" "$work/out")
c_ref=$(calls 1 cp cp "$work/src/big.bin" "$work/ref/")
row "copy 1 GiB / cp" 1.1 "$c_ours" "$c_ref" -
notes+=("copy 1 GiB, calls: tavlix $(top_calls 1 copy); cp $(top_calls 1 cp)")

printf '%-22s %9s %9s %7s %6s %10s %10s %6s  %s\n' case tavlix_s ref_s ratio goal \
    calls/file ref_calls goal goals
printf '%s\n' "${table[@]}"
printf '%s\n' "${notes[@]}"
largest=$(printf '%s\n' "${ratios[@]}" | sort -g | tail -n 1)
echo "tavlix-copy ratio=$largest"

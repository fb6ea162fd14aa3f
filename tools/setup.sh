# Shared set-up of ./run and ./test: install missing Debian packages, configure and build.
# Sourced, not run. Expects $ROOT to be the top of the repository.

# missing_packages [LIST...]: prints the names in the lists (default packages.txt) that dpkg
# does not report as installed.
missing_packages() {
    local name status list lists=("$@")
    [ ${#lists[@]} -gt 0 ] || lists=("$ROOT/packages.txt")
    for list in "${lists[@]}"; do
        while read -r name; do
            name=${name%%#*}
            name=${name//[[:space:]]/}
            [ -n "$name" ] || continue
            status=$(dpkg-query -W -f='${Status}' "$name" 2>/dev/null || true)
            case "$status" in
                *" ok installed") ;;
                *) printf '%s\n' "$name" ;;
            esac
        done <"$list"
    done
}

# The locks of dpkg and apt that another package manager (an update, a software centre) holds
# while it works; PACKAGE_LOCKS may name others (the tests of this file do).
package_locks() {
    printf '%s\n' ${PACKAGE_LOCKS:-/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock}
}

# Prints "PID (COMMAND)" of a process that holds one of the package locks, or nothing.
package_lock_holder() {
    lslocks --raw --noheadings --output PID,COMMAND,PATH 2>/dev/null |
        awk 'NR == FNR { lock[$0] = 1; next } ($3 in lock) { print $1 " (" $2 ")"; exit }' \
            <(package_locks) -
}

# Waits while another package manager holds a lock of dpkg or apt, saying so in one line, for
# at most PACKAGE_LOCK_WAIT seconds (10 minutes).
wait_for_package_manager() {
    local holder limit=${PACKAGE_LOCK_WAIT:-600} start=$SECONDS
    holder=$(package_lock_holder)
    [ -n "$holder" ] || return 0
    echo "Waiting for another package manager to finish: process $holder holds the lock of dpkg (at most $((limit / 60)) minutes) ..." >&2
    while [ -n "$holder" ]; do
        if [ $((SECONDS - start)) -ge "$limit" ]; then
            echo "The package manager is still busy (process $holder); start again once it has finished." >&2
            exit 1
        fi
        sleep 1
        holder=$(package_lock_holder)
    done
}

# ensure_packages [LIST...]: installs what is missing from the lists (default packages.txt):
# through apt-get as root, else tells the user the one line to run. apt-get waits by itself for
# a lock taken in the moment between the wait and its start.
ensure_packages() {
    local missing
    missing=$(missing_packages "$@" | tr '\n' ' ')
    missing=${missing% }
    [ -n "$missing" ] || return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Some packages this project needs are not installed. Run:" >&2
        echo "  sudo apt-get install -y $missing" >&2
        echo "and start again." >&2
        exit 1
    fi
    echo "Installing: $missing" >&2
    export DEBIAN_FRONTEND=noninteractive
    # apt-get update takes the lock of its lists without waiting: after a failure, once more.
    wait_for_package_manager
    apt-get update -qq >&2 || { wait_for_package_manager && apt-get update -qq >&2; } ||
        { echo "apt-get update failed" >&2; exit 1; }
    wait_for_package_manager
    # shellcheck disable=SC2086
    apt-get -o DPkg::Lock::Timeout="${PACKAGE_LOCK_WAIT:-600}" install -y -qq \
        --no-install-recommends $missing >&2 || { echo "apt-get install failed" >&2; exit 1; }
}

# progress PHASE LOG: reads the build's output, keeps all of it in LOG, and shows the phase with
# the build's own progress ("[ 42%] Building CXX object ...") once the build does any work: on a
# terminal in one line rewritten in place, elsewhere as one line when the work starts. A build
# with nothing to do shows nothing.
progress() {
    local phase=$1 log=$2 line shown=0 tty=0
    [ -t 2 ] && tty=1
    : >"$log"
    while IFS= read -r line; do
        printf '%s\n' "$line" >>"$log"
        [[ $line =~ ^\[\ *([0-9]+)%\]\ (Building|Linking|Generating|Automatic) ]] || continue
        if [ $tty -eq 1 ]; then
            printf '\r\033[K%s %s' "$phase" "${line:0:$((${COLUMNS:-100} - ${#phase} - 2))}" >&2
        elif [ $shown -eq 0 ]; then
            echo "$phase (the whole log: $log)" >&2
        fi
        shown=1
    done
    if [ $shown -eq 1 ] && [ $tty -eq 1 ]; then printf '\r\033[K%s done\n' "$phase" >&2; fi
    return 0
}

# configure_and_build PRESET [extra cmake args...] -- [targets...]
# Configures the build of the named preset (CMakePresets.json: default in build/, san, tsan and
# bench in build-NAME/) once, and again when the extra arguments change, then builds what is out
# of date, saying so in one line a phase. Build output goes to the build folder's build.log; it
# is shown only when the build fails. A target that does not exist is named as a program this
# version does not have.
configure_and_build() {
    local preset=$1
    shift
    local args=() targets=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do args+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    targets=("$@")
    local dir="$ROOT/build"
    [ "$preset" = default ] || dir="$ROOT/build-$preset"
    mkdir -p "$dir"
    local stamp="$dir/.configure-args" want="--preset $preset ${args[*]}" name=${dir#"$ROOT"/}
    if [ ! -f "$dir/CMakeCache.txt" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$want" ]; then
        echo "Configuring $name/ ..." >&2
        if ! cmake -S "$ROOT" --preset "$preset" "${args[@]}" >"$dir/configure.log" 2>&1; then
            cat "$dir/configure.log" >&2
            echo "Configuring $name/ failed." >&2
            exit 1
        fi
        printf '%s' "$want" >"$stamp"
    fi
    # CMake runs again first when a CMakeLists.txt or a globbed folder has changed, so that a
    # target added since the last build is known before it is asked for.
    cmake --build "$dir" --target cmake_check_build_system >>"$dir/configure.log" 2>&1 || true
    local jobs
    jobs=$(nproc 2>/dev/null || echo 2)
    local tflags=()
    for t in "${targets[@]}"; do tflags+=(--target "$t"); done
    local what="everything"
    [ ${#targets[@]} -gt 0 ] && what="${targets[*]}"
    cmake --build "$dir" -j "$jobs" "${tflags[@]}" 2>&1 | progress "Building $what in $name/:" "$dir/build.log"
    if [ "${PIPESTATUS[0]}" -ne 0 ]; then
        for t in "${targets[@]}"; do
            if grep -q "No rule to make target '$t'" "$dir/build.log"; then
                echo "$t is not part of this version yet (see README.md)." >&2
                exit 1
            fi
        done
        grep -E 'error|Error|warning' "$dir/build.log" | head -n 60 >&2
        echo "Building in $name/ failed; the whole log is $dir/build.log." >&2
        exit 1
    fi
}

# What the end-to-end scripts of tavlix share, beside tests/x11.sh (which this sources). Sourced.

# tavlix_e2e_begin TAVLIX TAVLIX_METRICS XWD2PNG [E2E_BEGIN_OPTIONS...]: the script's arguments
# as absolute paths in bin, metrics and xwd2png; shots the folder $TAVLIX_SHOTS names (empty: no
# screenshots); then e2e_begin with the options (none given: --display 1024x768), on an X server
# of the test's own.
tavlix_e2e_begin() {
    bin=$(realpath "$1")
    metrics=$(realpath "$2")
    xwd2png=$(realpath "$3")
    shift 3
    shots=
    if [ -n "${TAVLIX_SHOTS:-}" ]; then shots=$(realpath "$TAVLIX_SHOTS"); fi
    if [ $# -eq 0 ]; then set -- --display 1024x768; fi
    e2e_begin "$@"
}

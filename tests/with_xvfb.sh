#!/usr/bin/env bash
# Runs a command on an X display of its own (x11.sh's start_xvfb, as every e2e script starts
# one), for a test binary that needs a real X server or a script run by hand; the server goes
# when the command ends, and the command's exit code is the script's.
# Usage: with_xvfb.sh [--screen WxH] COMMAND [ARGS...]
set -uo pipefail
. "$(dirname "$0")/x11.sh"
screen=1024x768
if [ "${1:-}" = "--screen" ]; then
    screen=${2%x24}
    shift 2
fi
[ $# -gt 0 ] || { echo "usage: with_xvfb.sh [--screen WxH] COMMAND [ARGS...]" >&2; exit 2; }
e2e_begin --display "$screen"
status=0
"$@" || status=$?
exit $status

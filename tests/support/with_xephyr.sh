#!/usr/bin/env bash
# with_xephyr.sh <program> [args...]: runs the program on an X server of two heads,
# the second at a non-zero origin: Xephyr with Xinerama over two 640x480 screens
# side by side (0,0 and 640,0), nested in the display the tests run on ($DISPLAY).
# The server goes with the program; the program's exit status is the script's.
set -uo pipefail
fdfile=$(mktemp)
Xephyr -displayfd 3 +xinerama -screen 640x480+0+0 -screen 640x480+640+0 -nolisten tcp -noreset \
    3>"$fdfile" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$fdfile"' EXIT
for _ in $(seq 100); do
    [ -s "$fdfile" ] && break
    kill -0 "$server" 2>/dev/null || { echo "with_xephyr: Xephyr did not start" >&2; exit 1; }
    sleep 0.1
done
[ -s "$fdfile" ] || { echo "with_xephyr: Xephyr gave no display" >&2; exit 1; }
DISPLAY=":$(head -n1 "$fdfile")" "$@"

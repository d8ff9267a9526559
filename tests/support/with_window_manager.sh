#!/usr/bin/env bash
# with_window_manager.sh <program> [args...]: runs the program on an X server of its
# own (Xvfb, 1280x1024) where openbox manages the windows, so that close requests,
# stay-on-top and full-screen hints go through a real window manager without
# touching the display other tests run on. Everything started here goes with it.
set -uo pipefail
fdfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fdfile" 2>/dev/null &
server=$!
wm=""
trap '[ -n "$wm" ] && kill "$wm" 2>/dev/null; kill "$server" 2>/dev/null; wait 2>/dev/null; rm -f "$fdfile"' EXIT
for _ in $(seq 100); do
    [ -s "$fdfile" ] && break
    kill -0 "$server" 2>/dev/null || { echo "with_window_manager: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
[ -s "$fdfile" ] || { echo "with_window_manager: Xvfb gave no display" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$fdfile")"
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# The manager is ready once it has announced itself on the root window.
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" ||
    { echo "with_window_manager: openbox did not start" >&2; exit 1; }
"$@"

#!/usr/bin/env bash
# What the playback position display costs: the real player (player_cost) plays a 720p25
# H.264 + AAC clip in the 182×129 slot with the display (the slider following playback,
# its tooltip and the video form's caption, updated four times a second) and without it
# (--no-position), alternating which goes first in each round, on an X server of its own.
# Prints each run's CPU seconds per second played and the medians side by side; the
# difference is within the noise when the two medians' ranges overlap.
#
#   bench/player/compare_position.sh [ROUNDS [SECONDS]]     (default 5 rounds of 20 s)
#
# BUILD names an optimised build folder to use (default build/compare-position, made here).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
rounds=${1:-5}
seconds=${2:-20}
build=${BUILD:-$top/build/compare-position}
if [ -z "${BUILD:-}" ]; then
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTARO_TESTS=OFF -DVANTARO_BENCH=ON >/dev/null
fi
cmake --build "$build" --target player_cost >/dev/null
driver="$build/bench/player/player_cost"

clips="$build/clips"
mkdir -p "$clips"
clip="$clips/720p25.mp4"
if [ ! -s "$clip" ]; then
    ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=size=1280x720:rate=25:duration=30 \
        -f lavfi -i sine=frequency=440:duration=30 -c:v libx264 -preset fast -pix_fmt yuv420p -c:a aac -shortest \
        "$clips/partial.720p25.mp4"
    mv "$clips/partial.720p25.mp4" "$clip"
fi

fdfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$fdfile" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -f "$fdfile"' EXIT
for _ in $(seq 100); do [ -s "$fdfile" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$fdfile")" QT_QPA_PLATFORM=xcb VANTARO_AUDIO_DEVICE=null

run() {  # run with|without: the run's cpu_per_s
    local flag=()
    [ "$1" = without ] && flag=(--no-position)
    "$driver" "${flag[@]}" "$clip" slot 25 "$seconds" | sed -n 's/.*cpu_per_s=\([0-9.]*\).*/\1/p'
}
with=() without=()
for round in $(seq "$rounds"); do
    if [ $((round % 2)) -eq 1 ]; then
        with+=("$(run with)"); without+=("$(run without)")
    else
        without+=("$(run without)"); with+=("$(run with)")
    fi
    echo "round $round: with ${with[-1]}  without ${without[-1]}"
done
stats() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {printf "median %.3f (%.3f..%.3f)", v[int((NR+1)/2)], v[1], v[NR]}'; }
echo "cpu_per_s with the position display:    $(stats "${with[@]}")"
echo "cpu_per_s without the position display: $(stats "${without[@]}")"

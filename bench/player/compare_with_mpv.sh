#!/usr/bin/env bash
# Real-time playback cost of the player side by side with a common desktop player (mpv,
# installed here as a comparator only; nothing of Vantaro uses it).
#
#   [CORES=N [CPUS=LIST]] bench/player/compare_with_mpv.sh [ROUNDS [all|cost|latency]]   (default 3 all)
#
# CORES=N runs everything measured (the player, mpv, decoding alone and the X server)
# on N cores by taskset, the first N (or those of CPUS, a taskset list such as 2,3),
# so that a small machine's figures can be repeated on a bigger one; the decoders then
# take the thread count of N cores, as on such a machine. The machine's core count and
# the cores used are printed first.
#
# Makes its clips with ffmpeg (720p25 and 1080p60 H.264 + AAC, 2160p30 HEVC), builds an
# optimised player driver (player_cost: the real player, the clip opened through its File
# menu), and plays each clip in four hosts — the 182×129 slot, the video form, the video
# form at 1280×720 and the whole 1920×1080 screen — in Vantaro and in mpv with a window of
# the same size, alternating which goes first in each round, on an X server of its own.
# Both processes are measured the same way from /proc: CPU seconds of all threads per
# second of the run, and peak resident memory (VmHWM). Frames: the renderer's count of
# frames shown against the frames due, and the pictures the overlay mixer passed over
# because a later one was due (dropped); mpv's own count of dropped frames.
# Decoding alone (decode_alone: the decoding library decoding the clip's video, with the
# player's thread count, and its audio, each picture waited for until its time, nothing
# shown) is measured the same way in each round of each case, the three taking turns
# at going first. Prints one line per case with the medians over the rounds, the ratios
# to mpv, the player's CPU over decoding alone's, and whether the case meets its aims
# (CPU at most 0.85× mpv's and at most 1.4× decoding alone's, memory at most mpv's, no
# frame dropped; set for 2 cores).
#
# Then latency, the 720p clip in a 182×129 window, alternating as above: start-up to
# the main window (both programs' "window" line timestamped by this script against
# their launch; mpv starts idle with its window forced), the open confirmation (mpv:
# its load command) to the first picture, and 20 seeks each paused and playing to the
# same percentages (player_latency: until the screen read back shows the new picture;
# mpv_latency.lua: until mpv reports playback restarted). Medians over the rounds for
# start-up and opening; median and worst of all seeks.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
rounds=${1:-3}
part=${2:-all}
"$top/scripts/setup"
if [ "$(dpkg-query -W -f='${Status}' mpv 2>/dev/null || true)" != "install ok installed" ]; then
    sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get install -y -q --no-install-recommends mpv >/dev/null
fi

build="$top/build/compare"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTARO_TESTS=OFF -DVANTARO_BENCH=ON >/dev/null
cmake --build "$build" --target player_cost player_latency decode_alone >/dev/null
driver="$build/bench/player/player_cost"
latency="$build/bench/player/player_latency"
decoder="$build/bench/player/decode_alone"

pin=()
if [ -n "${CORES:-}" ]; then
    cpus=${CPUS:-0-$((CORES - 1))}
    pin=(taskset -c "$cpus")
    if [ "$("${pin[@]}" nproc)" != "$CORES" ]; then
        echo "CORES=$CORES but taskset -c $cpus gives $("${pin[@]}" nproc) cores" >&2
        exit 1
    fi
    echo "machine: $(nproc --all) cores; measured on $CORES (taskset -c $cpus)"
else
    echo "machine: $(nproc --all) cores; measured on all $(nproc) the script may use"
fi

clips="$build/clips"
mkdir -p "$clips"
ff() { ffmpeg -hide_banner -loglevel error -nostdin -y "$@"; }
clip() {  # clip <file> <ffmpeg args>: made once
    [ -s "$clips/$1" ] && return 0
    local file=$1; shift
    ff "$@" "$clips/partial.$file" && mv "$clips/partial.$file" "$clips/$file"
}
clip 720p25.mp4 -f lavfi -i testsrc2=size=1280x720:rate=25:duration=30 -f lavfi -i sine=frequency=440:duration=30 \
    -c:v libx264 -preset fast -pix_fmt yuv420p -c:a aac -shortest
clip 1080p60.mp4 -f lavfi -i testsrc2=size=1920x1080:rate=60:duration=20 -f lavfi -i sine=frequency=440:duration=20 \
    -c:v libx264 -preset fast -pix_fmt yuv420p -c:a aac -shortest
clip 2160p30.mkv -f lavfi -i testsrc2=size=3840x2160:rate=30:duration=10 -c:v libx265 -preset ultrafast \
    -pix_fmt yuv420p -x265-params log-level=error

fdfile=$(mktemp)
"${pin[@]}" Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$fdfile" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -f "$fdfile"' EXIT
for _ in $(seq 100); do [ -s "$fdfile" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$fdfile")" QT_QPA_PLATFORM=xcb VANTARO_AUDIO_DEVICE=null

# measure <outfile> <command...>: runs it, polling /proc until it ends; prints
# "cpu_s wall_s peak_mb" (CPU of all threads, utime+stime, and VmHWM).
measure() {
    local out=$1; shift
    local tick; tick=$(getconf CLK_TCK)
    local start; start=$(date +%s.%N)
    "$@" >"$out" 2>&1 &
    local pid=$! cpu=0 peak=0 line
    while kill -0 "$pid" 2>/dev/null; do
        if line=$(cat "/proc/$pid/stat" 2>/dev/null); then
            line=${line##*) }
            read -r -a f <<<"$line"
            cpu=$(( f[11] + f[12] ))
        fi
        if line=$(grep VmHWM "/proc/$pid/status" 2>/dev/null); then
            read -r _ peak _ <<<"$line"
        fi
        sleep 0.1
    done
    wait "$pid" || true
    local end; end=$(date +%s.%N)
    awk -v c="$cpu" -v t="$tick" -v s="$start" -v e="$end" -v p="$peak" \
        'BEGIN { printf "%.3f %.3f %.1f\n", c / t, e - s, p / 1024 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

size_of() {  # the window size mpv gets for a host, as the player shows it
    case $1 in
        slot) echo 182x129 ;; form) echo 446x290 ;; form1280) echo 1280x720 ;; screen) echo 1920x1080 ;;
    esac
}

[ "$part" = latency ] || printf '%-12s %-9s %9s %9s %6s %9s %6s %9s %9s %6s %14s %8s %10s %s\n' clip host "cpu/s" "mpv" ratio \
    "decoding" "ratio" "peak MB" "mpv" ratio "shown/due" dropped "mpv drops" aim
for file in 720p25.mp4 1080p60.mp4 2160p30.mkv; do
    [ "$part" = latency ] && break
    fps=${file#*p}; fps=${fps%%.*}
    for host in slot form form1280 screen; do
        size=$(size_of "$host")
        rm -f "$build/v.cpu" "$build/m.cpu" "$build/d.cpu" "$build/v.mem" "$build/m.mem" "$build/v.frames" \
            "$build/m.drops"
        for round in $(seq "$rounds"); do
            run_vantaro() {
                read -r cpu wall peak < <(measure "$build/v.out" "${pin[@]}" "$driver" "$clips/$file" "$host" "$fps")
                echo "$cpu $wall" | awk '{ print $1 / $2 }' >>"$build/v.cpu"
                echo "$peak" >>"$build/v.mem"
                sed -n 's/.*frames_shown=\([0-9]*\) frames_due=\([0-9]*\) frames_skipped=\([0-9]*\).*/\1\/\2 \3/p' \
                    "$build/v.out" >>"$build/v.frames"
            }
            run_mpv() {
                read -r cpu wall peak < <(measure "$build/m.out" "${pin[@]}" mpv --no-config --vo=x11 --ao=null --really-quiet \
                    --geometry="$size+0+0" --autofit="$size" --no-keepaspect-window \
                    --script="$top/bench/player/mpv_frames.lua" "$clips/$file")
                echo "$cpu $wall" | awk '{ print $1 / $2 }' >>"$build/m.cpu"
                echo "$peak" >>"$build/m.mem"
                sed -n 's/mpv_dropped=//p' "$build/m.out" >>"$build/m.drops"
            }
            run_decode() {
                read -r cpu wall _ < <(measure "$build/d.out" "${pin[@]}" "$decoder" "$clips/$file")
                echo "$cpu $wall" | awk '{ print $1 / $2 }' >>"$build/d.cpu"
            }
            case $((round % 3)) in
                1) run_vantaro; run_mpv; run_decode ;;
                2) run_mpv; run_decode; run_vantaro ;;
                0) run_decode; run_vantaro; run_mpv ;;
            esac
        done
        vc=$(median <"$build/v.cpu"); mc=$(median <"$build/m.cpu"); dc=$(median <"$build/d.cpu")
        vm=$(median <"$build/v.mem"); mm=$(median <"$build/m.mem")
        cr=$(awk -v a="$vc" -v b="$mc" 'BEGIN { print (b > 0 ? a / b : 0) }')
        dr=$(awk -v a="$vc" -v b="$dc" 'BEGIN { print (b > 0 ? a / b : 0) }')
        mr=$(awk -v a="$vm" -v b="$mm" 'BEGIN { print (b > 0 ? a / b : 0) }')
        frames=$(tail -n1 "$build/v.frames" | cut -d' ' -f1)
        dropped=$(cut -d' ' -f2 "$build/v.frames" | sort -n | tail -n1)
        aim=$(awk -v c="$cr" -v r="$dr" -v m="$mr" -v d="${dropped:-0}" 'BEGIN {
            miss = ""
            if (c > 0.85) miss = miss " cpu"
            if (r > 1.4) miss = miss " cpu/decoding"
            if (m > 1.0) miss = miss " memory"
            if (d > 0) miss = miss " frames"
            print (miss == "" ? "met" : "missed:" miss) }')
        printf '%-12s %-9s %9.3f %9.3f %6.2f %9.3f %6.2f %9.1f %9.1f %6.2f %14s %8s %10s %s\n' "$file" "$host" \
            "$vc" "$mc" "$cr" "$dc" "$dr" "$vm" "$mm" "$mr" "$frames" "${dropped:-?}" "$(sort -n "$build/m.drops" | tail -n1)" "$aim"
    done
done

# stamped <outfile> <command...>: each line the command prints, prefixed by the
# milliseconds since it was launched.
stamped() {
    local out=$1; shift
    local start; start=$(date +%s%N)
    "$@" 2>/dev/null | while IFS= read -r line; do
        echo "$(( ($(date +%s%N) - start) / 1000000 )) $line"
    done >"$out"
}
# field <name> <files...>: the values of name=<value> lines.
field() { local name=$1; shift; cat "$@" | sed -n "s/^[0-9]* $name=\([0-9.]*\).*/\1/p"; }
worst() { sort -g | tail -n1; }

[ "$part" = cost ] && exit 0
rm -f "$build"/lv.* "$build"/lm.*
for round in $(seq "$rounds"); do
    run_vantaro() { stamped "$build/lv.$round" "${pin[@]}" "$latency" "$clips/720p25.mp4"; }
    run_mpv() {
        stamped "$build/lm.$round" "${pin[@]}" mpv --no-config --vo=x11 --ao=null --really-quiet --idle=once \
            --force-window=immediate --geometry=182x129+0+0 --autofit=182x129 --no-keepaspect-window \
            --script="$top/bench/player/mpv_latency.lua" --script-opts=latency-clip="$clips/720p25.mp4"
    }
    if [ $((round % 2)) -eq 1 ]; then run_vantaro; run_mpv; else run_mpv; run_vantaro; fi
done
echo
printf '%-22s %9s %9s %6s %s\n' "latency (ms)" vantaro mpv ratio aim
latency_line() {  # <label> <vantaro value> <mpv value>
    awk -v l="$1" -v a="$2" -v b="$3" 'BEGIN {
        r = (b > 0 ? a / b : 0)
        printf "%-22s %9.1f %9.1f %6.2f %s\n", l, a, b, r, (r <= 1 ? "met" : "missed") }'
}
latency_line "start-up to window" "$(sed -n 's/^\([0-9]*\) window$/\1/p' "$build"/lv.* | median)" \
    "$(sed -n 's/^\([0-9]*\) window$/\1/p' "$build"/lm.* | median)"
latency_line "open to first picture" "$(field open_ms "$build"/lv.* | median)" "$(field open_ms "$build"/lm.* | median)"
for state in paused playing; do
    latency_line "seek $state, median" "$(field "seek_${state}_ms" "$build"/lv.* | median)" \
        "$(field "seek_${state}_ms" "$build"/lm.* | median)"
    latency_line "seek $state, worst" "$(field "seek_${state}_ms" "$build"/lv.* | worst)" \
        "$(field "seek_${state}_ms" "$build"/lm.* | worst)"
done

#!/usr/bin/env bash
# Checks the component library as other programs get it: builds an optimised tree,
# installs it into a scratch prefix, builds the example against the installed CMake
# package and against pkg-config, runs the example under the X display on a clip,
# builds the thumbnails example and checks the contact sheet it makes of the clip,
# makes the Debian package and checks its contents, its dependencies and that the
# programs start from the unpacked package; then installs the static archives as well and
# builds the example against them.
# Usage: check_package.sh <source-dir> <work-dir> <clip>. Needs DISPLAY.
set -euo pipefail
top=$1 work=$2 clip=$3
build="$work/build"
scratch="$work/scratch"
rm -rf "$scratch"
mkdir -p "$build" "$scratch"
version=$(head -n1 "$top/VERSION")
fail() { echo "package check: $*" >&2; exit 1; }
step() { echo "package check: $*"; }

step "building the optimised tree"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DVANTARO_TESTS=OFF -DVANTARO_BENCH=OFF -DVANTARO_STATIC_LIBRARY=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

step "installing into a scratch prefix"
prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
libdir=$(dirname "$(find "$prefix" -name 'libvantaro.so' | head -n1)")
[ -n "$libdir" ] || fail "no libvantaro.so installed"
for f in bin/vantaro bin/vantaro-graphs include/vantaro/media/Vantaro.h include/vantaro/VantaroVersion.h \
         share/applications/vantaro.desktop share/icons/hicolor/scalable/apps/vantaro.svg \
         share/man/man1/vantaro.1 share/man/man1/vantaro-graphs.1; do
    [ -e "$prefix/$f" ] || fail "missing $f"
done
[ -e "$libdir/libvantaro.so.${version%%.*}" ] || fail "no versioned soname"
soname=$(objdump -p "$libdir/libvantaro.so" | awk '/SONAME/ {print $2}')
[ "$soname" = "libvantaro.so.${version%%.*}" ] || fail "soname is '$soname'"
[ -e "$libdir/cmake/Vantaro/VantaroConfig.cmake" ] || fail "no CMake package"
[ -e "$libdir/pkgconfig/vantaro.pc" ] || fail "no pkg-config file"
[ "$("$prefix/bin/vantaro-graphs" --version)" = "vantaro-graphs $version" ] || fail "vantaro-graphs --version"
# The filter and device libraries are loaded when first needed, never linked.
for f in "$libdir/libvantaro.so" "$prefix/bin/vantaro" "$prefix/bin/vantaro-graphs"; do
    if objdump -p "$f" | grep -qE 'NEEDED.*lib(avfilter|avdevice)'; then fail "$(basename "$f") links libavfilter or libavdevice"; fi
done
# Nothing private leaks through the headers, and together they compile on their own.
if grep -rlE '#include <(Q|X11/|libav|gsf|alsa|unicode/)' "$prefix/include/vantaro"; then
    fail "installed headers name private libraries"
fi
(cd "$prefix/include/vantaro" && find . -name '*.h' | sed 's|^\./|#include "|; s|$|"|') > "$scratch/all_headers.cpp"
g++ -std=c++20 -fsyntax-only -I"$prefix/include/vantaro" "$scratch/all_headers.cpp" || fail "installed headers do not compile"

"$top/tests/package/check_desktop_entry.sh" "$prefix/share/applications/vantaro.desktop" "$top/packaging/mime-types" \
    || fail "installed desktop entry"
[ "$("$prefix/bin/vantaro" --version)" = "vantaro $version" ] || fail "vantaro --version"

step "building the example against the installed CMake package"
cmake -S "$top/examples/embed" -B "$scratch/embed" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$scratch/embed" >/dev/null
step "building the example against pkg-config"
export PKG_CONFIG_PATH="$libdir/pkgconfig"
[ "$(pkg-config --modversion vantaro)" = "$version" ] || fail "pkg-config version"
# shellcheck disable=SC2046
g++ -o "$scratch/embed-pc" "$top/examples/embed/main.cpp" $(pkg-config --cflags --libs vantaro) \
    || fail "example does not build with pkg-config"

step "running the example on $clip"
out="$scratch/embed.out"
VANTARO_AUDIO_DEVICE=null "$scratch/embed/vantaro-embed" "$clip" >"$out" 2>&1 &
pid=$!
wait_for() {  # wait_for <text> <seconds>
    for _ in $(seq $(($2 * 10))); do
        grep -q "$1" "$out" && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    grep -q "$1" "$out"
}
wait_for "playing" 20 || { cat "$out"; kill "$pid" 2>/dev/null || true; fail "the example did not start playing"; }
window=$(xdotool search --sync --name '^Vantaro embedding example$' | head -n1)
# No window manager here: give the window the keyboard, click into it and press space, as
# a user would.
# The window may take the keyboard a moment after it shows: press again until it answers.
moved=""
for _ in 1 2 3 4 5; do
    xdotool windowfocus --sync "$window"
    xdotool mousemove --window "$window" 200 150 click 1
    xdotool key space
    if wait_for "picture in the second window" 1; then moved=yes; break; fi
done
[ -n "$moved" ] || { cat "$out"; kill "$pid" 2>/dev/null || true; fail "space did not move the picture"; }
status=0
timeout 60 tail --pid="$pid" -f /dev/null || { kill "$pid" || true; fail "the example did not end with its clip"; }
wait "$pid" || status=$?
grep -q "played to the end" "$out" || { cat "$out"; fail "the example did not play to the end"; }
[ "$status" -eq 0 ] || { cat "$out"; fail "the example exited with $status"; }

step "building the thumbnails example against the installed CMake package"
cmake -S "$top/examples/thumbnails" -B "$scratch/thumbnails" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$scratch/thumbnails" >/dev/null || fail "the thumbnails example does not build"
step "making a contact sheet of $clip"
sheet="$scratch/sheet.png"
VANTARO_AUDIO_DEVICE=null timeout 60 "$scratch/thumbnails/vantaro-thumbnails" "$clip" "$sheet" 16 160 \
    >"$scratch/thumbnails.out" 2>&1 || { cat "$scratch/thumbnails.out"; fail "the thumbnails example failed"; }
[ "$(head -c 8 "$sheet" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "the contact sheet is no PNG file"
# The width and height in the header: 4 × 4 pictures of 160 × 120 for the 640 × 480 clip.
read -r width height < <(od -An -j16 -N8 -tu1 "$sheet" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
[ "${width}x${height}" = "640x480" ] || fail "the contact sheet is ${width}x${height}, not 640x480"

step "making the Debian package"
(cd "$build" && cpack -G DEB >/dev/null) || fail "cpack failed"
deb=$(ls "$build"/vantaro_"$version"_*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || fail "no vantaro_${version}_<arch>.deb"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libavcodec libavformat libavdevice libavfilter libswscale libasound2 libgsf-1 libicu libass libc6 fonts-dejavu-core; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
root="$scratch/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/vantaro usr/bin/vantaro-graphs usr/share/applications/vantaro.desktop \
         usr/share/man/man1/vantaro.1.gz usr/share/man/man1/vantaro-graphs.1.gz; do
    [ -e "$root/$f" ] || [ -e "$root/${f%.gz}" ] || fail "package lacks $f"
done
[ "$("$root/usr/bin/vantaro-graphs" --version)" = "vantaro-graphs $version" ] || fail "packaged vantaro-graphs"
# Every dependency resolves on this system (a dry run; nothing is installed).
apt-get install -s "$deb" >/dev/null || fail "the package's dependencies do not resolve"

step "starting the packaged player"
VANTARO_AUDIO_DEVICE=null "$root/usr/bin/vantaro" >"$scratch/player.out" 2>&1 &
player=$!
found=""
for _ in $(seq 100); do
    if xdotool search --name '^ReseatForTDSVideoWindowEx2$' >/dev/null 2>&1; then found=yes; break; fi
    kill -0 "$player" 2>/dev/null || break
    sleep 0.1
done
kill "$player" 2>/dev/null || true
wait "$player" 2>/dev/null || true
[ -n "$found" ] || { cat "$scratch/player.out"; fail "the packaged player showed no main window"; }

# After the Debian package, which holds no archives: the same tree with them installed.
step "building the example against the installed static archives"
cmake -S "$top" -B "$build" -DVANTARO_STATIC_LIBRARY=ON >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
cmake --install "$build" --prefix "$scratch/static-prefix" >/dev/null
cmake -S "$top/examples/embed" -B "$scratch/embed-static" -G Ninja -DCMAKE_PREFIX_PATH="$scratch/static-prefix" \
      -DVANTARO_EMBED_STATIC=ON >/dev/null || fail "the CMake package's static target cannot be used"
cmake --build "$scratch/embed-static" >/dev/null || fail "the example does not link with the static archives"
! ldd "$scratch/embed-static/vantaro-embed" | grep -q libvantaro || fail "the static example loads libvantaro"
status=0
"$scratch/embed-static/vantaro-embed" >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "the static example did not start (exit $status without a file)"
cmake -S "$top" -B "$build" -DVANTARO_STATIC_LIBRARY=OFF >/dev/null
step "all good: $(basename "$deb")"

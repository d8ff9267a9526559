#!/usr/bin/env bash
# Makes the seed corpus of every fuzz target: small valid inputs for the fuzzer
# to start from. Usage: make_seeds.sh <output-dir>; makes <output-dir>/<target>/.
# Existing seeds are kept.
set -euo pipefail
out=${1:?output directory}
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"/{source,compound_file,rot_protocol,form_resource,graph_file}

# Media: tiny clips (a few kB each) in the containers and codecs users meet.
cd "$out/source"
ff() { ffmpeg -hide_banner -loglevel error -nostdin -y "$@"; }
seed() {  # seed <file> <ffmpeg args...>
    local file=$1; shift
    [ -s "$file" ] && return 0
    ff "$@" "partial.$file" && mv "partial.$file" "$file"
}
video=(-f lavfi -i testsrc=size=32x24:rate=5:duration=0.6)
audio=(-f lavfi -i sine=frequency=440:sample_rate=8000:duration=0.3)
seed h264.mp4 "${video[@]}" "${audio[@]}" -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -b:a 16k -shortest
seed vp8.webm "${video[@]}" "${audio[@]}" -c:v libvpx -b:v 20k -c:a libvorbis -shortest
seed theora.ogg "${video[@]}" "${audio[@]}" -c:v libtheora -c:a libvorbis -shortest
seed mpeg2.ts "${video[@]}" "${audio[@]}" -c:v mpeg2video -c:a mp2 -shortest
seed mjpeg.avi "${video[@]}" -c:v mjpeg
seed h264.mkv "${video[@]}" -c:v libx264 -preset ultrafast -pix_fmt yuv420p
seed pcm.wav "${audio[@]}"
seed mp3.mp3 "${audio[@]}" -c:a libmp3lame -b:a 16k
seed flac.flac "${audio[@]}" -c:a flac
seed picture.png -f lavfi -i testsrc=size=16x16 -frames:v 1

# Compound files: bookmark-like files with one or more streams.
cd "$out/compound_file"
if [ ! -s bookmark.cfb ]; then
    tmp=$(mktemp -d)
    printf 'DVD bookmark state: title 1 chapter 2 at 00:01:02' > "$tmp/BookMark"
    head -c 1200 /dev/zero | tr '\0' 'x' > "$tmp/Second"
    (cd "$tmp" && gsf createole partial.cfb BookMark && gsf createole two.cfb BookMark Second) >/dev/null 2>&1
    mv "$tmp/two.cfb" two_streams.cfb
    mv "$tmp/partial.cfb" bookmark.cfb
    rm -rf "$tmp"
fi

# A bookmark as the DVD navigator saves it: its state's class id, version 1, length 44, then
# disc id, domain 4, title 2, chapter 3, time 3 s (90 kHz), audio 0, sub-picture 0, hidden, level 8.
if [ ! -s dvd_state.cfb ]; then
    tmp=$(mktemp -d)
    printf '\xA4\x51\x9E\x3C\x7D\x6B\x0E\x4F\x8D\x21\x5A\x4C\x7B\x9E\x0F\x13' > "$tmp/BookMark"
    printf '\x01\0\0\0\x2C\0\0\0\x11\x22\x33\x44\x55\x66\x77\x88\x04\0\0\0\x02\0\0\0\x03\0\0\0' >> "$tmp/BookMark"
    printf '\xB0\x1E\x04\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x08\0\0\0' >> "$tmp/BookMark"
    (cd "$tmp" && gsf createole partial.cfb BookMark) >/dev/null 2>&1
    mv "$tmp/partial.cfb" dvd_state.cfb
    rm -rf "$tmp"
fi

# Protocol messages: first byte even = a request to the server, odd = an answer to parse.
cd "$out/rot_protocol"
printf '\0LIST\n' > list_request
printf '\0DESCRIBE FilterGraph 0015A2C8 pid 1F4\n' > describe_request
printf '\0DESCRIBE Failing\\nobject\n' > describe_escaped
printf '\0SAVE FilterGraph 0015A2C8 pid 1F4\t/tmp/saved.grf\n' > save_request
printf '\0SAVE FilterGraph 0015A2C8 pid 1F4\trelative.grf\n' > save_relative
printf '\0PAGES FilterGraph 0015A2C8 pid 1F4\tVideo\\tDecoder\n' > pages_request
printf '\0PAGES Failing\\nobject\n' > pages_one_field
printf '\1OK\nFilterGraph 0015A2C8 pid 1F4\nline\\nbreak\\\\slash\n' > list_answer
printf '\1OK\na graph\nwith two lines\n' > describe_answer
printf '\1ERR nothing is registered under that name\n' > error_answer
printf '\1OK\n' > command_answer

# Form resources: the player's own forms and a few shapes of values.
cd "$out/form_resource"
cp "$top"/app/*.vfm .
cat > values.vfm <<'VFM'
object Form1: TForm
  Left = -12
  Caption = 'It''s a '#39'test'#39 +
    ' continued'
  Scale = 1.5E2
  Visible = True
  Anchors = [akLeft, akTop]
  Items.Strings = (
    'one'
    'two')
  Data = {0A0B0C}
  Bookmarks = <
    item
      Name = 'first'
    end>
  object Child: TPanel
  end
end
VFM

# Graph files' stream: an empty graph, and a source feeding a renderer over a
# PCM connection (class ids of the file source and the audio renderer).
cd "$out/graph_file"
printf 'VGRF\1\0\0\0\0\0\0\0\0\0\0\0' > empty
{
    printf 'VGRF\1\0\0\0\2\0\0\0'
    printf '\xD5\x4F\x56\x0D\x0C\x99\x74\x45\x9E\x59\x71\x83\x71\xEC\x68\x6B'
    printf '\3\0\0\0S\0r\0c\0' && printf '\6\0\0\0/\0a\0.\0m\0p\0004\0' && printf '\0\0\0\0'
    printf '\x3A\xD5\x1F\x55\x7C\x91\xB6\x4B\x82\x24\x8D\xAB\x93\x33\x9B\x9D'
    printf '\3\0\0\0O\0u\0t\0' && printf '\0\0\0\0' && printf '\4\0\0\0\1\2\3\4'
    printf '\1\0\0\0'
    printf '\0\0\0\0\5\0\0\0A\0u\0d\0i\0o\0' && printf '\1\0\0\0\2\0\0\0I\0n\0'
    printf '\x61\x75\x64\x73\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71'
    printf '\1\0\0\0\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71'
    printf '\x81\x9F\x58\x05\x56\xC3\xCE\x11\xBF\x01\0\xAA\0\x55\x59\x5A'
    printf '\1\0\0\0\0\0\0\0\4\0\0\0'
    printf '\x12\0\0\0\1\0\2\0\x80\xBB\0\0\0\xEE\2\0\4\0\x10\0\0\0'
} > source_to_renderer

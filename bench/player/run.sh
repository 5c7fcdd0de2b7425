#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Open-to-sound of the preview player on a 60-minute MP3 (aim: under 150 ms), against the
# PulseAudio null sink the tests use. Run by hand: bench/player/run.sh [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$root/build-bench-player
media=$build/media
mkdir -p "$media"

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target open_to_sound

mp3=$media/long60min.mp3
if [ ! -s "$mp3" ]; then
    echo "making a 60-minute MP3 (once)..." >&2
    ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi \
        -i "aevalsrc=0.3*sin(2*PI*440*t)+0.05*(random(0)*2-1)|0.3*sin(2*PI*660*t)+0.05*(random(1)*2-1):s=44100:d=3600" \
        -c:a libmp3lame -b:a 128k "$mp3"
fi

source "$root/scripts/null-sink.sh"
start_null_sink
"$build/open_to_sound" "$mp3" "${1:-10}"
echo "--- and with no sound server:"
PULSE_SERVER=unix:/nonexistent "$build/open_to_sound" "$mp3" "${1:-10}"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Peaks of a 60-minute 128 kbit/s MP3: splicer-cli peaks against an ffmpeg decode of the same
# file (ffmpeg -v error -i FILE -f null -, one core), in one run, as the ratio ours/ffmpeg of the
# mean wall and CPU times; then the strip's first picture, complete peaks and reopening from
# the cache (first_picture); last, the zoomed strip on a 3-hour MP3 (zoom_steps).
# Run by hand: bench/peaks/run.sh [ROUNDS], or bench/peaks/run.sh zoom for the zoomed strip alone.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$root/build-bench-peaks
media=$build/media
rounds=${1:-5}
mkdir -p "$media"
for tool in hyperfine ffmpeg cmake ninja; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is missing" >&2; exit 2; }
done

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target splicer-cli first_picture zoom_steps >/dev/null
cli=$build/splicer/cli/splicer-cli

# Tones plus noise, like bench/run.sh; the longer files are its packets several times over.
ff() { ffmpeg -hide_banner -loglevel error -nostdin -y "$@"; }
if [ ! -s "$media/tones10.mp3" ]; then
    expr="0.3*sin(2*PI*440*t)+0.15*sin(2*PI*554.37*t)+0.05*(random(0)*2-1)|0.3*sin(2*PI*660*t)+0.15*sin(2*PI*330*t)+0.05*(random(1)*2-1)"
    ff -f lavfi -i "aevalsrc=$expr:s=44100:d=600" -c:a libmp3lame -b:a 128k "$media/.partial.mp3"
    mv "$media/.partial.mp3" "$media/tones10.mp3"
fi
repeated() { # copies name: the 10-minute MP3's packets copies times over, made once
    if [ ! -s "$media/$2" ]; then
        echo "making $2 (once)..." >&2
        for _ in $(seq "$1"); do echo "file 'tones10.mp3'"; done >"$media/list-$1.txt"
        ff -f concat -safe 0 -i "$media/list-$1.txt" -c copy "$media/.partial.mp3"
        mv "$media/.partial.mp3" "$media/$2"
    fi
}

work=$(mktemp -d "${TMPDIR:-/tmp}/splicer-peaks-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "splicer-cli of commit $(git -C "$root" rev-parse --short HEAD); $(ffmpeg -version | head -n 1)"

sixty_minutes() {
    repeated 6 tones60.mp3
    local mp3=$media/tones60.mp3
    local ours="$cli peaks $mp3 -o $work/peaks.dat"
    local theirs="ffmpeg -v error -nostdin -i $mp3 -f null -"
    $ours >/dev/null 2>&1 && $theirs >/dev/null 2>&1 # warms the page cache; fails the bench when either fails

    # Rounds with the order swapped each time, so a burst of outside load falls on both sides.
    : >"$work/all.csv"
    for ((r = 1; r <= rounds; r++)); do
        local order=(-n ours "$ours" -n ffmpeg "$theirs")
        ((r % 2 == 0)) && order=(-n ffmpeg "$theirs" -n ours "$ours")
        hyperfine -N --style none --runs 2 --export-csv "$work/round.csv" "${order[@]}" >/dev/null
        tail -n +2 "$work/round.csv" >>"$work/all.csv"
    done
    awk -F, '{ n[$1]++; t[$1] += $2; c[$1] += $5 + $6 }
        END { a = t["ours"] / n["ours"]; b = t["ffmpeg"] / n["ffmpeg"]; ca = c["ours"] / n["ours"]; cb = c["ffmpeg"] / n["ffmpeg"]
              printf "peaks of the 60-minute MP3 (%d rounds of 2 runs a side, mean): ours %.3f s (cpu %.3f s), ffmpeg decode %.3f s (cpu %.3f s)\n", n["ours"], a, ca, b, cb
              printf "ours/ffmpeg: wall %.2f (aim at most 0.6), cpu %.2f\n", a / b, ca / cb }' "$work/all.csv"

    echo
    QT_QPA_PLATFORM=offscreen "$build/first_picture" "$mp3" 5
    echo
}
[ "$rounds" = zoom ] || sixty_minutes

repeated 18 tones180.mp3
echo "zoomed strip, 3-hour MP3; load $(cut -d' ' -f1-3 /proc/loadavg)"
QT_QPA_PLATFORM=offscreen "$build/zoom_steps" "$media/tones180.mp3"

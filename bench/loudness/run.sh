#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Loudness of a 60-minute 128 kbit/s MP3 (integrated loudness and true peak): splicer-cli
# loudness against FFmpeg's ebur128 filter on the same file (ffmpeg -af ebur128=peak=true
# -f null -), in one run, as the ratio ours/ffmpeg of the mean wall and CPU times.
# Run by hand: bench/loudness/run.sh [ROUNDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$root/build-bench-loudness
media=$build/media
rounds=${1:-2}
mkdir -p "$media"
source "$root/bench/common.sh"
need_tools hyperfine ffmpeg cmake ninja
build_cli "$build"

# Tones plus noise, as the other benchmarks make them; the hour is the 10 minutes six times over.
if [ ! -s "$media/tones60.mp3" ]; then
    expr="0.3*sin(2*PI*440*t)+0.15*sin(2*PI*554.37*t)+0.05*(random(0)*2-1)|0.3*sin(2*PI*660*t)+0.15*sin(2*PI*330*t)+0.05*(random(1)*2-1)"
    ff -f lavfi -i "aevalsrc=$expr:s=44100:d=600" -c:a libmp3lame -b:a 128k "$media/tones10.mp3"
    for _ in 1 2 3 4 5 6; do echo "file 'tones10.mp3'"; done >"$media/list.txt"
    ff -f concat -safe 0 -i "$media/list.txt" -c copy "$media/.partial.mp3"
    mv "$media/.partial.mp3" "$media/tones60.mp3"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/splicer-loudness-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "splicer-cli of commit $(git -C "$root" rev-parse --short HEAD); $(ffmpeg -version | head -n 1)"

mp3=$media/tones60.mp3
ours="$cli loudness $mp3"
theirs="ffmpeg -nostdin -hide_banner -nostats -i $mp3 -af ebur128=peak=true -f null -"
# Both once, to warm the page cache and to show the two figures side by side.
$ours
$theirs 2>&1 | sed -n '/Summary:/,$p' | grep -E 'I:|Peak:'

# Rounds with the order swapped each time, so a burst of outside load falls on both sides.
: >"$work/all.csv"
for ((r = 1; r <= rounds; r++)); do
    order=(-n ours "$ours" -n ffmpeg "$theirs")
    ((r % 2 == 0)) && order=(-n ffmpeg "$theirs" -n ours "$ours")
    hyperfine -N --style none --runs 1 --export-csv "$work/round.csv" "${order[@]}" >/dev/null
    tail -n +2 "$work/round.csv" >>"$work/all.csv"
done
awk -F, '{ n[$1]++; t[$1] += $2; c[$1] += $5 + $6 }
    END { a = t["ours"] / n["ours"]; b = t["ffmpeg"] / n["ffmpeg"]; ca = c["ours"] / n["ours"]; cb = c["ffmpeg"] / n["ffmpeg"]
          printf "loudness of the 60-minute MP3 (%d runs a side, mean): ours %.2f s (cpu %.2f s), ffmpeg ebur128 %.2f s (cpu %.2f s)\n", n["ours"], a, ca, b, cb
          printf "ours/ffmpeg: wall %.2f, cpu %.2f\n", a / b, ca / cb }' "$work/all.csv"

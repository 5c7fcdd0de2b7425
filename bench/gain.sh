#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The gain of a 60-minute 128 kbit/s MP3 changed by splicer-cli gain (-6 dB: every frame's
# granule gains rewritten, nothing decoded) against ffmpeg copying the same file's packets
# (ffmpeg -i in.mp3 -c copy out.mp3), in one run, as the ratio ours/ffmpeg of the mean wall and
# CPU times. Then a raise (+3 dB), which decodes the file once first to find its peak.
# Run by hand: bench/gain.sh [ROUNDS], on the Release build of bench/run.sh (build-bench).
#   BENCH_MEDIA=DIR  where the file is kept (default build-bench/bench-media; made once)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-bench
media=${BENCH_MEDIA:-$build/bench-media}
rounds=${1:-5}
source "$root/bench/common.sh"
need_tools hyperfine ffmpeg cmake ninja
build_cli "$build"
mkdir -p "$media"

mp3=$media/tones60.mp3
if [ ! -s "$mp3" ]; then
    echo "making $mp3 (once)..." >&2
    expr="0.3*sin(2*PI*440*t)+0.15*sin(2*PI*554.37*t)+0.05*(random(0)*2-1)|0.3*sin(2*PI*660*t)+0.15*sin(2*PI*330*t)+0.05*(random(1)*2-1)"
    ff -f lavfi -i "aevalsrc=$expr:s=44100:d=600" -c:a libmp3lame -b:a 128k "$media/.ten.mp3"
    for _ in 1 2 3 4 5 6; do echo "file '.ten.mp3'"; done >"$media/.list.txt"
    ff -f concat -safe 0 -i "$media/.list.txt" -c copy "$media/.partial.mp3"
    mv "$media/.partial.mp3" "$mp3"
    rm -f "$media/.ten.mp3" "$media/.list.txt"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/splicer-gain-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "splicer-cli of commit $(git -C "$root" rev-parse --short HEAD); $(ffmpeg -version | head -n 1)"

# Each run writes into an empty folder (ours would number its name otherwise).
ours="bash -c 'rm -f $work/ours/*; $cli gain $mp3 --db -6 --out $work/ours'"
raise="bash -c 'rm -f $work/ours/*; $cli gain $mp3 --db 3 --out $work/ours'"
theirs="ffmpeg -v error -nostdin -y -i $mp3 -c copy $work/copy.mp3"
mkdir -p "$work/ours"
eval "$ours" >/dev/null && $theirs # warms the page cache; fails the bench when either fails

: >"$work/all.csv"
for ((r = 1; r <= rounds; r++)); do
    order=(-n ours "$ours" -n ffmpeg "$theirs")
    ((r % 2 == 0)) && order=(-n ffmpeg "$theirs" -n ours "$ours")
    hyperfine -N --style none --runs 2 --export-csv "$work/round.csv" "${order[@]}" >/dev/null
    tail -n +2 "$work/round.csv" >>"$work/all.csv"
done
hyperfine -N --style none --runs 3 --export-csv "$work/raise.csv" -n raise "$raise" >/dev/null
tail -n +2 "$work/raise.csv" >>"$work/all.csv"
awk -F, '{ n[$1]++; t[$1] += $2; c[$1] += $5 + $6 }
    END { a = t["ours"] / n["ours"]; b = t["ffmpeg"] / n["ffmpeg"]; ca = c["ours"] / n["ours"]; cb = c["ffmpeg"] / n["ffmpeg"]
          printf "gain -6 dB of the 60-minute MP3 (%d rounds of 2 runs a side, mean): ours %.3f s (cpu %.3f s), ffmpeg -c copy %.3f s (cpu %.3f s)\n", n["ours"], a, ca, b, cb
          printf "ours/ffmpeg: wall %.2f, cpu %.2f\n", a / b, ca / cb
          printf "gain +3 dB (decodes the file for its peak first, mean of 3 runs): %.3f s (cpu %.3f s), %.1f times the copy\n", t["raise"] / n["raise"], c["raise"] / n["raise"], (t["raise"] / n["raise"]) / b }' "$work/all.csv"

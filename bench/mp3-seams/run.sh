#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# MP3 joined without re-encoding: splicer-cli join --copy of six 10-minute 128 kbit/s MP3s
# against ffmpeg -f concat -safe 0 -i LIST -c copy on the same files, in one run, as the ratio
# ours/ffmpeg of the wall times. Twice: files whose lengths are whole frames (every file on the
# frame grid: all but the seams copied) and files of exactly 10 minutes (off the grid: the files
# out of the copied phase encoded again whole). Then the cost of one seam: eight minutes of a
# file kept as 80 spans (79 seams, all on the grid) against the same length kept as one span.
# Run by hand: bench/mp3-seams/run.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$root/build-bench-mp3-seams
media=$build/media
mkdir -p "$media"
source "$root/bench/common.sh"
need_tools hyperfine ffmpeg lame cmake ninja
build_cli "$build"

# Six files of tones and noise, each its own, of `samples` samples, encoded by LAME.
make_six() { # prefix samples
    for i in 1 2 3 4 5 6; do
        [ -s "$media/$1$i.mp3" ] && continue
        expr="0.3*sin(2*PI*$((300 + 40 * i))*t)+0.1*sin(2*PI*$((1200 + 90 * i))*t)+0.05*(random(0)*2-1)"
        ff -f lavfi -i "aevalsrc=$expr|$expr:s=44100" -af "atrim=end_sample=$2" -c:a pcm_s16le -f wav - |
            lame --quiet -b 128 - "$media/.partial.mp3"
        mv "$media/.partial.mp3" "$media/$1$i.mp3"
    done
    for i in 1 2 3 4 5 6; do echo "file '$media/$1$i.mp3'"; done >"$media/$1.list"
}
make_six grid $((22968 * 1152)) # 9:59.980, whole frames
make_six off $((600 * 44100))   # 10:00.000

work=$(mktemp -d "${TMPDIR:-/tmp}/splicer-mp3-seams-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "splicer-cli of commit $(git -C "$root" rev-parse --short HEAD); $(ffmpeg -version | head -n 1)"

join_case() { # prefix label
    local files=() i
    for i in 1 2 3 4 5 6; do files+=("$media/$1$i.mp3"); done
    mkdir -p "$work/$1"
    # Once, to show the report (what was copied) and warm the page cache.
    "$cli" join --copy "${files[@]}" --out "$work/$1" | tail -n 2 | head -n 1
    rm -f "$work/$1"/*
    hyperfine -N --style none --runs 1 --export-csv "$work/$1.csv" \
        --prepare "rm -f $work/$1/join.mp3 $work/$1/concat.mp3" \
        -n ours "$cli join --copy ${files[*]} --out $work/$1" \
        -n ffmpeg "ffmpeg -nostdin -loglevel error -f concat -safe 0 -i $media/$1.list -c copy $work/$1/concat.mp3" \
        >/dev/null
    awk -F, -v label="$2" 'NR > 1 { t[$1] = $2 }
        END { printf "join --copy of six 10-minute MP3s, %s: ours %.2f s, ffmpeg concat %.2f s, ours/ffmpeg %.2f\n",
              label, t["ours"], t["ffmpeg"], t["ours"] / t["ffmpeg"] }' "$work/$1.csv"
}
join_case grid "lengths whole frames (copied but the seams)"
join_case off "lengths off the frame grid (files out of the copied phase encoded again)"

# Eighty 6-second spans of one file with 1.28 s (49 frames) between them, so that every span
# stays on the file's frame grid and only the seams' frames are encoded again, against one span
# of the same 8 minutes; ten runs each. A seam costs too little to be told from the run's noise
# one or ten at a time.
spans=$(awk 'BEGIN { for (k = 0; k < 80; k++) {
    from = 7.28 * k; to = from + 6
    printf "%s00:%02d:%06.3f-00:%02d:%06.3f", k ? "," : "", from / 60, from - 60 * int(from / 60),
           to / 60, to - 60 * int(to / 60) } }')
mkdir -p "$work/cut"
hyperfine -N --style none --runs 10 --export-csv "$work/cut.csv" --prepare "rm -f $work/cut/*" \
    -n one "$cli cut $media/grid1.mp3 --keep 00:00:00.000-00:08:00.000 --out $work/cut" \
    -n eighty "$cli cut $media/grid1.mp3 --keep $spans --out $work/cut" >/dev/null
awk -F, 'NR > 1 { t[$1] = $2 }
    END { printf "one seam: %.1f ms (80 spans, 79 seams: %.3f s; one span of the same 8 minutes: %.3f s; mean of 10)\n",
          (t["eighty"] - t["one"]) * 1000 / 79, t["eighty"], t["one"] }' "$work/cut.csv"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A 200-hour MP3 (an audiobook collection's length: 27.6 million frames of 32 kbit/s mono, which
# LAME makes MPEG-2 at 22.05 kHz; 2.9 GB, the frames of a 10-minute file 1200 times over) probed
# and cut a minute before its end by a splicer-cli: wall time and peak memory (GNU time's
# maximum RSS) of each, the note the cut gives ("cut to whole packets" where its frames could
# not all be indexed), and the samples the cut decodes to.
# Run by hand: bench/long_mp3.sh [SPLICER-CLI], default the Release build of bench/run.sh.
#   BENCH_MEDIA=DIR  where the file is kept (default build-bench/bench-media; made once, 2.9 GB)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$root/build-bench/cli/splicer-cli}
media=${BENCH_MEDIA:-$root/build-bench/bench-media}
[ -x "$cli" ] || { echo "bench: no splicer-cli at $cli (build it with bench/run.sh)" >&2; exit 2; }
for tool in ffmpeg lame; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is missing" >&2; exit 2; }
done
mkdir -p "$media"
long=$media/long200h.mp3
if [ ! -s "$long" ]; then
    echo "making $long (once)..." >&2
    ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "anoisesrc=d=600:c=pink:a=0.3:r=44100" -ac 1 \
        -c:a pcm_s16le "$media/.ten.wav"
    lame --quiet -t -m m -b 32 "$media/.ten.wav" "$media/.ten.mp3"
    for _ in $(seq 1200); do cat "$media/.ten.mp3"; done >"$media/.partial.mp3"
    mv "$media/.partial.mp3" "$long"
    rm -f "$media/.ten.wav" "$media/.ten.mp3"
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/splicer-long-mp3.XXXXXX")
trap 'rm -rf "$work"' EXIT

measure() { # label command...
    local label=$1; shift
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >"$work/out" 2>"$work/err" || true
    read -r wall rss <"$work/time"
    printf '%-34s %8.2f s %10.1f MiB\n' "$label" "$wall" "$(echo "$rss / 1024" | bc -l)"
}
measure "probe" "$cli" probe "$long"
grep -i "length\|duration" "$work/out" | head -1 || true
measure "cut 199:58:00.500-199:59:00.500" "$cli" cut "$long" --start 199:58:00.500 --end 199:59:00.500 --out "$work"
grep -v "^splicer-cli: .*% done" "$work/err" | tail -2
cut=$(tail -1 "$work/out")
if [ -s "$cut" ]; then
    echo "cut decodes to $(($(ffmpeg -v error -nostdin -i "$cut" -f s16le -ac 1 - | wc -c) / 2)) samples (60 s: 1323000)"
fi

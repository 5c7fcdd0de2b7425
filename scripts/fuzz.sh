#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fuzzes the engine and the cue sheet reader: builds their libFuzzer targets with clang (AddressSanitizer, UndefinedBehavior-
# Sanitizer) into build-fuzz/, makes a seed corpus of small media files, replays every input kept
# under tests/fuzz/regressions/, then fuzzes for FUZZ_SECONDS (default 60) seconds.
# A crash, a sanitizer report, a leak, an input that runs over 10 s or one allocation over 256 MB
# (a size taken from a damaged header) fails the script.
set -euo pipefail
source "$(dirname "$0")/common.sh"
dir=$ROOT/build-fuzz
seconds=${FUZZ_SECONDS:-60}

launcher=()
if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$ROOT")} CCACHE_NOHASHDIR=1
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$dir" -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=Debug \
    -DSPLICER_WITH_QT=OFF -DSPLICER_SANITIZE=ON -DSPLICER_FUZZ=ON >&2
cmake --build "$dir" --target fuzz_engine fuzz_cue >&2

# Seeds: one small file of each kind the engine meets.
seeds=$dir/seeds
mkdir -p "$seeds" "$dir/corpus" "$dir/findings"
ff() { [ -s "$seeds/$1" ] || ffmpeg -hide_banner -loglevel error -nostdin -y "${@:2}" "$seeds/$1"; }
tone="sine=f=440:r=22050:d=0.4"
ff cbr.mp3    -f lavfi -i "$tone" -ac 2 -c:a libmp3lame -b:a 64k
ff vbr.mp3    -f lavfi -i "$tone" -c:a libmp3lame -q:a 7
ff tone.flac  -f lavfi -i "$tone" -c:a flac
ff tone.wav   -f lavfi -i "sine=f=440:r=8000:d=0.3" -c:a pcm_s16le
ff tone.m4a   -f lavfi -i "$tone" -c:a aac -b:a 32k
ff tone.ogg   -f lavfi -i "$tone" -c:a libvorbis -q:a 0
ff tone.opus  -f lavfi -i "sine=f=440:r=48000:d=0.4" -c:a libopus -b:a 16k
[ -s "$dir/cover.png" ] || ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "color=c=red:s=8x8:d=1" \
    -frames:v 1 "$dir/cover.png"
ff tagged.mp3 -f lavfi -i "$tone" -i "$dir/cover.png" -map 0:a -map 1:v -c:a libmp3lame -b:a 32k -c:v png \
    -disposition:v attached_pic -id3v2_version 3 -metadata title=Title -metadata artist=Artist
# Damaged Xing/Info/LAME fields: a copy of an MP3 seed with BYTES (hex) written at OFFSET from its tag.
damage() { # name source offset hex
    [ -s "$seeds/$1" ] && return
    cp "$seeds/$2" "$seeds/$1"
    local at; at=$(grep -obUa -m1 -e Xing -e Info "$seeds/$1" | head -1 | cut -d: -f1)
    printf "$(sed 's/../\\x&/g' <<<"$4")" | dd of="$seeds/$1" bs=1 seek=$((at + $3)) conv=notrunc status=none
}
damage info-frames-huge.mp3 cbr.mp3 8 7fffffff   # frame count: years of audio
damage info-frames-zero.mp3 cbr.mp3 8 00000000
damage xing-frames-huge.mp3 vbr.mp3 8 7fffffff
damage xing-bytes-huge.mp3  vbr.mp3 12 7fffffff  # byte count past the file's end
damage xing-toc-flat.mp3    vbr.mp3 16 ffffffffffffffffffffffffffffffff
damage lame-delay-huge.mp3  vbr.mp3 141 ffffff   # encoder delay and padding at their largest

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fuzzer=$dir/tests/fuzz/fuzz_engine
options=(-timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=256 -artifact_prefix="$dir/findings/")

mapfile -t kept < <(find "$ROOT/tests/fuzz/regressions" -type f ! -name '*.md' | sort)
echo "fuzz: replaying ${#kept[@]} kept inputs and ${seeds##*/}" >&2
"$fuzzer" "${options[@]}" "${kept[@]}" "$seeds"/* >&2 2>"$dir/replay.log" || { cat "$dir/replay.log" >&2; exit 1; }

echo "fuzz: fuzzing for $seconds s" >&2
"$fuzzer" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 "$dir/corpus" "$seeds" \
    2>"$dir/fuzz.log" || { tail -n 80 "$dir/fuzz.log" >&2; exit 1; }
echo "fuzz: $(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/fuzz.log") executions, no finding" >&2

# The cue sheet reader, on a few sheets in the encodings it meets.
cues=$dir/cue-seeds
mkdir -p "$cues" "$dir/cue-corpus"
sheet='PERFORMER "Артист"\nTITLE "Альбом"\nFILE "concert.flac" WAVE\n  TRACK 01 AUDIO\n    TITLE "Один \"1\""\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 00 00:59:70\n    INDEX 01 01:02:37\n'
printf "$sheet" >"$cues/utf8.cue"
{ printf '\xef\xbb\xbf'; printf "$sheet"; } >"$cues/utf8-bom.cue"
{ printf '\xff\xfe'; printf "$sheet" | iconv -f UTF-8 -t UTF-16LE; } >"$cues/utf16le.cue"
printf "$sheet" | iconv -f UTF-8 -t CP1251 >"$cues/cp1251.cue"
printf 'FILE "concert.flac" WAVE\n  TRACK 01 AUDIO\n    TITLE "\xe7\xbe\xa4\xe9\x9d\x92"\n    INDEX 01 00:00:00\n' |
    iconv -f UTF-8 -t SHIFT_JIS >"$cues/sjis.cue"
cue_fuzzer=$dir/tests/fuzz/fuzz_cue
"$cue_fuzzer" "${options[@]}" "$cues"/* >&2 2>"$dir/cue-replay.log" || { cat "$dir/cue-replay.log" >&2; exit 1; }
echo "fuzz: cue sheets for $seconds s" >&2
"$cue_fuzzer" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 "$dir/cue-corpus" "$cues" \
    2>"$dir/cue-fuzz.log" || { tail -n 80 "$dir/cue-fuzz.log" >&2; exit 1; }
echo "fuzz: $(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/cue-fuzz.log") cue sheet executions, no finding" >&2

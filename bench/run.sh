#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# splicer-cli against the ffmpeg command line doing the same work, in one run: whole-process
# wall times (hyperfine, mean of the runs) and peak memory (GNU time's maximum RSS), each
# printed as the ratio ours/ffmpeg. Run by hand: bench/run.sh
#
#   BENCH_MEDIA=DIR  where the generated media are kept (default build-bench/bench-media; made
#                    once, reused by later runs; delete the folder to make them again)
#   BENCH_ROUNDS=N   rounds of the cuts (default 5: ten runs a side for the copy cuts, five for
#                    the re-encoded one); the join always takes three
#   BENCH_ONLY=copy  only the copy cuts (and the ratio of the long file's cut to the short one's)
#   BENCH_ONLY=split only the split rows (20 copied parts; finding the pauses)
#   BENCH_ONLY=check only the check before "done" against the copy cut it checks
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$root/build-bench
cli=$build/cli/splicer-cli
media=${BENCH_MEDIA:-$build/bench-media}
rounds=${BENCH_ROUNDS:-5}

die() { echo "bench: $*" >&2; exit 2; }
for tool in hyperfine ffmpeg ffprobe cmake ninja; do
    command -v "$tool" >/dev/null || die "$tool is missing (Debian packages: scripts/debian-packages.txt)"
done
[ -x /usr/bin/time ] || die "/usr/bin/time is missing (Debian package: time)"

# Always through the build, so the binary measured is the one of the current tree.
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSPLICER_WITH_QT=OFF >/dev/null
fi
[ "$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")" = Release ] ||
    die "$build is not a Release build; remove it or set CMAKE_BUILD_TYPE=Release"
cmake --build "$build" --target splicer-cli -j2 >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/splicer-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
ours_out=$work/ours
ff_out=$work/ffmpeg
mkdir -p "$media" "$ours_out" "$ff_out"

# ---------------------------------------------------------------- media
ff() { ffmpeg -hide_banner -loglevel error -nostdin -y "$@"; }

# Made under a temporary name and renamed, so an interrupted run leaves nothing half-written
# that a later run would take for finished.
make_media() { # NAME COMMAND... (the command writes to $tmp)
    local name=$1
    shift
    [ -s "$media/$name" ] && return
    echo "making $name ..." >&2
    tmp=$media/.partial.$name
    "$@"
    mv "$tmp" "$media/$name"
}

# Tones plus noise, so the codecs see a real signal rather than digital silence.
tones() { # RATE SECONDS CHANNELS
    local left="0.3*sin(2*PI*440*t)+0.15*sin(2*PI*554.37*t)+0.05*(random(0)*2-1)"
    local right="0.3*sin(2*PI*660*t)+0.15*sin(2*PI*330*t)+0.05*(random(1)*2-1)"
    local expr=$left
    [ "$3" = 2 ] && expr="$left|$right"
    echo "aevalsrc=$expr:s=$1:d=$2"
}

# A 10-minute 44.1 kHz stereo WAV, named .mp3: splicer-cli re-encodes such a file when it cuts it.
make_pcm() { ff -f lavfi -i "$(tones 44100 600 2)" -c:a pcm_s16le -f wav "$tmp"; }
make_mp3_10() { ff -i "$media/pcm-in-mp3.mp3" -c:a libmp3lame -b:a 128k -f mp3 "$tmp"; }
# Six copies of the 10-minute MP3's packets: no second hour of encoding just to make media.
make_mp3_60() {
    local list=$media/.list60.txt
    for _ in 1 2 3 4 5 6; do echo "file 'tones10.mp3'"; done >"$list"
    ff -f concat -safe 0 -i "$list" -c copy -f mp3 "$tmp"
    rm -f "$list"
}
# Ten minutes of tones with a two-second pause every three minutes, and six copies of it.
make_pauses_10() {
    local expr="(0.3*sin(2*PI*440*t)+0.15*sin(2*PI*554.37*t)+0.05*(random(0)*2-1))*lt(mod(t\\,180)\\,178)"
    ff -f lavfi -i "aevalsrc=$expr|$expr:s=44100:d=600" -c:a libmp3lame -b:a 128k -f mp3 "$tmp"
}
make_pauses_60() {
    local list=$media/.listp60.txt
    for _ in 1 2 3 4 5 6; do echo "file 'pauses10.mp3'"; done >"$list"
    ff -f concat -safe 0 -i "$list" -c copy -f mp3 "$tmp"
    rm -f "$list"
}
make_flac() { ff -f lavfi -i "$(tones 48000 120 2)" -c:a flac -sample_fmt s16 -f flac "$tmp"; }
make_aac() { ff -f lavfi -i "$(tones 44100 120 2)" -c:a aac -b:a 128k -f mp4 "$tmp"; }
make_wav22() { ff -f lavfi -i "$(tones 22050 120 1)" -c:a pcm_s16le -f wav "$tmp"; }

make_media pcm-in-mp3.mp3 make_pcm
make_media tones10.mp3 make_mp3_10
make_media tones60.mp3 make_mp3_60
make_media pauses10.mp3 make_pauses_10
make_media pauses60.mp3 make_pauses_60
make_media tones48k.flac make_flac
make_media mono22k.wav make_wav22
make_media tones44k.m4a make_aac

mp3_10=$media/tones10.mp3
mp3_60=$media/tones60.mp3
pcm=$media/pcm-in-mp3.mp3
flac=$media/tones48k.flac
wav=$media/mono22k.wav
aac=$media/tones44k.m4a
pauses_60=$media/pauses60.mp3

# ---------------------------------------------------------------- helpers
q() { printf "'%s'" "${1//\'/\'\\\'\'}"; } # one word for hyperfine's shell-free command split

clean_outputs() { find "$ours_out" "$ff_out" -mindepth 1 -delete; }

# What a file holds: codec, rate, channels, bit rate and duration, for the side-by-side check.
describe() {
    ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,sample_rate,channels,bit_rate \
        -show_entries format=duration,format_name -of default=nw=1 "$1" | paste -sd' '
}

only_file() { find "$1" -type f | head -n 1; }

# Runs ours and ffmpeg once outside the timing (which also warms the page cache), shows both
# outputs so the work can be seen to match, and fails the bench when either command fails.
check_pair() { # LABEL OURS FFMPEG (each a shell-free command line)
    clean_outputs
    eval "$2" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; die "$1: splicer-cli failed"; }
    eval "$3" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; die "$1: ffmpeg failed"; }
    printf '  %-8s %s\n' ours: "$(describe "$(only_file "$ours_out")")" ffmpeg: "$(describe "$(only_file "$ff_out")")"
}

results=()

# hyperfine runs all runs of one command before the other's; on a shared machine a burst of
# load would then fall on one side only. The runs are made in rounds instead, the order of
# the two commands swapped each round, and each side's mean is taken over all its runs.
time_pair() { # LABEL ROUNDS RUNS-PER-ROUND OURS FFMPEG
    local label=$1 rounds=$2 per=$3 all=$work/rounds.csv r
    echo
    echo "== $label ($rounds rounds of $per run(s) each side)"
    check_pair "$label" "$4" "$5"
    : >"$all"
    for ((r = 1; r <= rounds; r++)); do
        local order=(-n ours "$4" -n ffmpeg "$5")
        ((r % 2 == 0)) && order=(-n ffmpeg "$5" -n ours "$4")
        hyperfine -N --style none --runs "$per" --export-csv "$work/round.csv" \
            --prepare "find $(q "$ours_out") $(q "$ff_out") -mindepth 1 -delete" "${order[@]}" >/dev/null
        tail -n +2 "$work/round.csv" >>"$all"
        awk -F, -v r="$r" '{ t[$1] = $2; c[$1] = $5 + $6 }
            END { printf "  round %d: ours %7.3f s (cpu %7.3f s), ffmpeg %7.3f s (cpu %7.3f s)\n",
                  r, t["ours"], c["ours"], t["ffmpeg"], c["ffmpeg"] }' "$work/round.csv"
    done
    # Rounds have the same number of runs, so the mean of the round means is the mean of all runs.
    awk -F, -v l="$label" -v row="$work/row" '
        { n[$1]++; t[$1] += $2; c[$1] += $5 + $6
          if (!($1 in lo) || $7 < lo[$1]) lo[$1] = $7; if ($8 > hi[$1]) hi[$1] = $8 }
        END {
          a = t["ours"] / n["ours"]; b = t["ffmpeg"] / n["ffmpeg"]
          ca = c["ours"] / n["ours"]; cb = c["ffmpeg"] / n["ffmpeg"]
          printf "  mean: ours %.3f s [%.3f .. %.3f], ffmpeg %.3f s [%.3f .. %.3f]; cpu (user+sys): ours %.3f s, ffmpeg %.3f s\n",
                 a, lo["ours"], hi["ours"], b, lo["ffmpeg"], hi["ffmpeg"], ca, cb
          printf "| %-44s | %9.3f s | %9.3f s | %11.2f | %15.2f |\n", l, a, b, a / b, ca / cb > row }' "$all"
    results+=("$(cat "$work/row")")
}

peak_kib=0
peak_wall=0
peak_cpu=0
measure_peak() { # COMMAND...: runs it once; sets peak_kib (max RSS), peak_wall and peak_cpu (s)
    clean_outputs
    /usr/bin/time -f '%M %e %U %S' -o "$work/rss" "$@" >/dev/null 2>"$work/err" ||
        { cat "$work/err" >&2; die "failed: $*"; }
    local user sys
    read -r peak_kib peak_wall user sys <"$work/rss"
    peak_cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')
}

peak_ours=()
peak_ff=()
memory_pair() { # LABEL TIME-ROW(yes|no) OURS-ARGS... -- FFMPEG-ARGS...
    local label=$1 time_row=$2 ours_cmd=() ff_cmd=()
    shift 2
    while [ "$1" != -- ]; do ours_cmd+=("$1"); shift; done
    shift
    ff_cmd=("$@")
    echo
    echo "== peak memory, $label"
    measure_peak "${ours_cmd[@]}"
    local ours_kib=$peak_kib ours_wall=$peak_wall ours_cpu=$peak_cpu
    measure_peak "${ff_cmd[@]}"
    local ff_kib=$peak_kib ff_wall=$peak_wall ff_cpu=$peak_cpu
    awk -v a="$ours_kib" -v aw="$ours_wall" -v ac="$ours_cpu" -v b="$ff_kib" -v bw="$ff_wall" -v bc="$ff_cpu" 'BEGIN {
        printf "  ours:   %6.1f MiB max RSS, %6.1f s (cpu %6.1f s)\n", a / 1024, aw, ac
        printf "  ffmpeg: %6.1f MiB max RSS, %6.1f s (cpu %6.1f s)\n", b / 1024, bw, bc }'
    results+=("$(awk -v l="peak RSS, $label" -v a="$ours_kib" -v b="$ff_kib" \
        'BEGIN { printf "| %-44s | %7.1f MiB | %7.1f MiB | %11.2f | %15s |", l, a / 1024, b / 1024, a / b, "" }')")
    if [ "$time_row" = yes ]; then
        results+=("$(awk -v l="$label (one run)" -v a="$ours_wall" -v b="$ff_wall" -v ca="$ours_cpu" -v cb="$ff_cpu" \
            'BEGIN { printf "| %-44s | %9.3f s | %9.3f s | %11.2f | %15.2f |", l, a, b, a / b, ca / cb }')")
    fi
    peak_ours+=("$ours_kib")
    peak_ff+=("$ff_kib")
}

# ---------------------------------------------------------------- benchmarks
cli_q=$(q "$cli")
ffq="ffmpeg -hide_banner -loglevel error -nostdin -nostats -y"

echo "machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)," \
    "$(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo); $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "splicer-cli of commit $(git -C "$root" rev-parse --short HEAD); $(ffmpeg -version | head -n 1)"

split_rows() {
    # A split writes each part as a copy cut does; ffmpeg copies the whole file once.
    time_pair "split the 60-minute MP3 into 20 copied parts" "$rounds" 1 \
        "$cli_q split $(q "$mp3_60") --parts 20 --out $(q "$ours_out")" \
        "$ffq -i $(q "$mp3_60") -c copy $(q "$ff_out/whole.mp3")"
    # Finding the pauses builds the peaks on every core and decodes again only at the pauses'
    # edges; ffmpeg decodes the whole file once.
    time_pair "find the 18 pauses of a 60-minute MP3" "$rounds" 1 \
        "$cli_q split $(q "$pauses_60") --silence --dry-run --out $(q "$ours_out")" \
        "$ffq -i $(q "$pauses_60") -f null -"
}
if [ "${BENCH_ONLY:-}" = split ]; then
    split_rows
    printf '%s\n' "${results[@]}"
    exit 0
fi

# The check a copy cut makes before "done" (the written file decoded at both ends, the packets
# between counted), timed in-process and set against the whole splicer-cli cut that makes it.
check_row() { # CUT-SECONDS: the mean wall time of splicer-cli's copy cut at 45:00 of the 60-minute MP3
    local check_build=$root/build-bench-check
    if [ ! -f "$check_build/build.ninja" ]; then
        cmake -S "$here/cutcheck" -B "$check_build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    fi
    cmake --build "$check_build" --target check_cost -j2 >/dev/null
    echo
    echo "== the check before \"done\" of the copy cut 60 s at 45:00 of the 60-minute MP3 (medians of $((rounds * 3)) runs)"
    "$check_build/check_cost" "$mp3_60" 2700 60 "$ours_out/checked.mp3" $((rounds * 3)) >"$work/check"
    echo "  $(head -n 1 "$work/check")"
    check_line=$(tail -n 1 "$work/check" | awk -v cut="$1" '{
        printf "%.1f ms (cpu %.1f ms), %.1f %% of the whole cut (%.3f s)", $1 * 1000, $2 * 1000, 100 * $1 / cut, cut }')
    echo "  the check: $check_line"
    results+=("$(tail -n 1 "$work/check" | awk -v cut="$1" '{
        printf "| %-44s | %9.3f s | %11s | %11s | %15s |", "check of the copy cut at 45:00 (share: " sprintf("%.1f", 100 * $1 / cut) " %)", $1, "", "", "" }')")
}
if [ "${BENCH_ONLY:-}" = check ]; then
    time_pair "copy cut 60 s at 45:00 of the 60-minute MP3" "$rounds" 2 \
        "$cli_q cut $(q "$mp3_60") --start 00:45:00.000 --end 00:46:00.000 --out $(q "$ours_out")" \
        "$ffq -ss 2700 -t 60 -i $(q "$mp3_60") -c copy $(q "$ff_out/cut.mp3")"
    check_row "$(awk -F'|' '{ print $3 + 0 }' "$work/row")"
    printf '%s\n' "${results[@]}"
    exit 0
fi

# A copy cut keeps the input's packets and container: the same as ffmpeg's input seek with -c copy.
time_pair "copy cut 60 s at 4:00 of the 10-minute MP3" "$rounds" 2 \
    "$cli_q cut $(q "$mp3_10") --start 00:04:00.000 --end 00:05:00.000 --out $(q "$ours_out")" \
    "$ffq -ss 240 -t 60 -i $(q "$mp3_10") -c copy $(q "$ff_out/cut.mp3")"

# A copy cut's time should not grow with the file: 45:00 of 60 minutes against 5:00 of 10.
time_pair "copy cut 60 s at 5:00 of the 10-minute MP3" "$rounds" 2 \
    "$cli_q cut $(q "$mp3_10") --start 00:05:00.000 --end 00:06:00.000 --out $(q "$ours_out")" \
    "$ffq -ss 300 -t 60 -i $(q "$mp3_10") -c copy $(q "$ff_out/cut.mp3")"
short_cut=$(awk -F'|' '{ print $3 + 0 }' "$work/row")

time_pair "copy cut 60 s at 45:00 of the 60-minute MP3" "$rounds" 2 \
    "$cli_q cut $(q "$mp3_60") --start 00:45:00.000 --end 00:46:00.000 --out $(q "$ours_out")" \
    "$ffq -ss 2700 -t 60 -i $(q "$mp3_60") -c copy $(q "$ff_out/cut.mp3")"
long_cut=$(awk -F'|' '{ print $3 + 0 }' "$work/row")
check_row "$long_cut"
long_vs_short=$(awk -v a="$long_cut" -v b="$short_cut" 'BEGIN { printf "%.2f", a / b }')

# FLAC is cut to the sample by decoding the span and encoding it again losslessly; AAC by whole
# packets with an edit list. ffmpeg's copy is to whole packets in both.
time_pair "cut 60 s at 0:30 of the 2-minute FLAC" "$rounds" 2 \
    "$cli_q cut $(q "$flac") --start 00:00:30.000 --end 00:01:30.000 --out $(q "$ours_out")" \
    "$ffq -ss 30 -t 60 -i $(q "$flac") -c copy $(q "$ff_out/cut.flac")"
time_pair "cut 60 s at 0:30 of the 2-minute AAC (M4A)" "$rounds" 2 \
    "$cli_q cut $(q "$aac") --start 00:00:30.000 --end 00:01:30.000 --out $(q "$ours_out")" \
    "$ffq -ss 30 -t 60 -i $(q "$aac") -c copy $(q "$ff_out/cut.m4a")"

split_rows

summary() {
    echo
    echo "| benchmark                                    |        ours |      ffmpeg | ours/ffmpeg | cpu ours/ffmpeg |"
    echo "|----------------------------------------------|------------:|------------:|------------:|----------------:|"
    printf '%s\n' "${results[@]}"
    echo
    echo "copy cut at 45:00 of 60 minutes / at 5:00 of 10 minutes (ours): $long_vs_short"
    echo "the check before \"done\" of that cut: $check_line"
}
if [ "${BENCH_ONLY:-}" = copy ]; then
    summary
    exit 0
fi

# The re-encoded cut takes its bit rate, rate and channels from the probe of the input (LAME
# caps PCM's 1411 kbit/s at 320); ffmpeg is given what our output turned out to hold.
clean_outputs
"$cli" cut "$pcm" --start 00:04:00.000 --end 00:05:00.000 --out "$ours_out" >/dev/null 2>&1 ||
    die "re-encoded cut: splicer-cli failed"
read -r re_rate re_channels re_bitrate < <(ffprobe -v error -select_streams a:0 \
    -show_entries stream=sample_rate,channels,bit_rate -of default=nw=1:nk=1 "$(only_file "$ours_out")" | paste -sd' ')
time_pair "re-encoded cut 60 s at 4:00, WAV named .mp3" "$rounds" 1 \
    "$cli_q cut $(q "$pcm") --start 00:04:00.000 --end 00:05:00.000 --out $(q "$ours_out")" \
    "$ffq -ss 240 -t 60 -i $(q "$pcm") -c:a libmp3lame -b:a $re_bitrate -ar $re_rate -ac $re_channels $(q "$ff_out/cut.mp3")"

# A join resamples every input to the output settings and encodes one MP3.
concat_filter="[0:a]aresample=44100,aformat=sample_rates=44100:channel_layouts=stereo[a0];\
[1:a]aresample=44100,aformat=sample_rates=44100:channel_layouts=stereo[a1];\
[2:a]aresample=44100,aformat=sample_rates=44100:channel_layouts=stereo[a2];\
[a0][a1][a2]concat=n=3:v=0:a=1[out]"
join_ours() { # FIRST-FILE; prints the command line
    echo "$cli_q join $(q "$1") $(q "$flac") $(q "$wav") --out $(q "$ours_out") --bitrate 128 --rate 44100 --channels 2"
}
join_ffmpeg() { # FIRST-FILE; prints the command line
    echo "$ffq -i $(q "$1") -i $(q "$flac") -i $(q "$wav") -filter_complex $(q "$concat_filter") -map $(q "[out]")" \
        "-c:a libmp3lame -b:a 128k -ar 44100 -ac 2 $(q "$ff_out/join.mp3")"
}
time_pair "join 10-min MP3 + 2-min FLAC + 2-min WAV" 3 1 "$(join_ours "$mp3_10")" "$(join_ffmpeg "$mp3_10")"

memory_pair "join 10-min MP3 + FLAC + WAV" no \
    "$cli" join "$mp3_10" "$flac" "$wav" --out "$ours_out" --bitrate 128 --rate 44100 --channels 2 -- \
    ffmpeg -hide_banner -loglevel error -nostdin -nostats -y -i "$mp3_10" -i "$flac" -i "$wav" \
    -filter_complex "$concat_filter" -map '[out]' -c:a libmp3lame -b:a 128k -ar 44100 -ac 2 "$ff_out/join.mp3"
memory_pair "join 60-min MP3 + FLAC + WAV" yes \
    "$cli" join "$mp3_60" "$flac" "$wav" --out "$ours_out" --bitrate 128 --rate 44100 --channels 2 -- \
    ffmpeg -hide_banner -loglevel error -nostdin -nostats -y -i "$mp3_60" -i "$flac" -i "$wav" \
    -filter_complex "$concat_filter" -map '[out]' -c:a libmp3lame -b:a 128k -ar 44100 -ac 2 "$ff_out/join.mp3"

# ---------------------------------------------------------------- summary
summary
awk -v s="${peak_ours[0]}" -v l="${peak_ours[1]}" -v fs="${peak_ff[0]}" -v fl="${peak_ff[1]}" 'BEGIN {
    printf "peak RSS, 60-minute join / 10-minute join: ours %.2f, ffmpeg %.2f\n", l / s, fl / fs }'

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes docs/cutter.png (a file playing in the cutter, with a marked span), docs/joiner.png,
# docs/cutter-typed.png (a span typed into the time fields), docs/progress.png (the
# progress window during a long re-encoded cut), docs/joiner-files.png (three files given on
# the command line) and docs/joiner-settings.png of the real window under Xvfb, from the
# Release build in build/, with the files in the user's Music folder.
# SPLICER_DISPLAY picks the Xvfb display (default :99).
set -euo pipefail
source "$(dirname "$0")/common.sh"
install_missing_packages
build_tree "$ROOT/build" -DCMAKE_BUILD_TYPE=Release
media=$ROOT/build/media
"$ROOT/tests/media/make-media.sh" "$media"
source "$ROOT/scripts/null-sink.sh"
start_null_sink

source "$ROOT/scripts/window-driver.sh"
start_display
trap 'stop_display; stop_music_folder' EXIT
concert=$(in_music_folder "$media/long60s.flac" "Evening Concert.flac")
out=$(dirname "$concert")/Cuts
mkdir -p "$out"

open_app "$ROOT/build/ui/splicer" "$concert"
sleep 2

seek 20; click 138 413    # set the start point
seek 68; click 445 413    # set the end point
seek 36
park
shoot cutter.png

click 490 45              # the joiner segment
park
shoot joiner.png

# A typed span on a ten-minute file whose AAC content bears an .mp3 name, so the cut is
# re-encoded and takes long enough to be seen under the progress window.
long=$media/long-aac-named.mp3
[ -s "$long" ] || ffmpeg -hide_banner -loglevel error -nostdin -i "$media/long10min.mp3" \
    -c:a aac -b:a 128k -f mp4 "$long"
long=$(in_music_folder "$long" "Radio Play, Episode 2.mp3")
open_app "$ROOT/build/ui/splicer" "$long"
sleep 3
retype 223 413 "00:05:17.000"
retype 358 413 "00:06:17.000"
retype 180 489 "$out"
park
shoot cutter-typed.png

click 823 489             # Start
sleep 0.7                 # a Release build cuts the span in about 2 s
shoot progress.png

# Several files on the command line open in the joiner, in that order.
open_app "$ROOT/build/ui/splicer" "$(in_music_folder "$media/cbr.mp3" "01 Overture.mp3")" \
    "$(in_music_folder "$media/tone.flac" "02 Aria.flac")" "$(in_music_folder "$media/mono22.wav" "03 Interview.wav")"
sleep 2
click 200 120             # select the second row
park
shoot joiner-files.png

# The settings dialog (the joiner's last button), over the window.
click 869 259
park
shoot joiner-settings.png

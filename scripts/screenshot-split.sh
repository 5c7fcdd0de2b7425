#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes docs/cutter-split.png: the cutter with split points placed at the pauses of a record's
# side (five pieces with a second and a half of silence between them), the parts titled in the
# list below the strip and one left out, from the Release build in build/ (as screenshots.sh),
# under Xvfb, with the file in the user's Music folder.
# SPLICER_DISPLAY picks the Xvfb display (default :99); SPLICER_APP=PATH takes that build of the
# app instead of building build/.
set -euo pipefail
source "$(dirname "$0")/common.sh"
install_missing_packages
app_to_drive
source "$ROOT/scripts/null-sink.sh"
start_null_sink

# Chords that change with each piece, pieces of 9 to 14 s, silent from 9 to 10.5 s, 21 to
# 22.5 s, 30 to 31.5 s and 44 to 45.5 s.
side=$ROOT/build/media/side-a.flac
mkdir -p "$(dirname "$side")"
if [ ! -s "$side" ]; then
    music='(0.3*sin(2*PI*(196+49*floor(t/11))*t)+0.22*sin(2*PI*(247+62*floor(t/11))*t)+0.18*sin(2*PI*(294+73*floor(t/11))*t))'
    music="$music*(0.75+0.25*sin(2*PI*0.7*t))*(0.9+0.1*(random(0)*2-1))"
    gate='(1-between(t\,9\,10.5)-between(t\,21\,22.5)-between(t\,30\,31.5)-between(t\,44\,45.5))'
    ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "aevalsrc=$music*$gate|$music*$gate:s=44100:d=56" \
        -af lowpass=f=4000 -c:a flac "$side"
fi

source "$ROOT/scripts/window-driver.sh"
start_display
trap 'stop_display; stop_music_folder' EXIT
open_app "$SPLICER_APP" "$(in_music_folder "$side" "Side A.flac")"
sleep 3
click 761 414; sleep 0.6  # the split button's menu
xdotool key Down Return; sleep 1.2 # "Place split points…"
click 440 152             # the ways
click 245 219             # "At pauses", with the defaults
click 546 286; sleep 3    # OK; the search runs
row=0
for title in "Overture" "Morning Song" "Interlude" "The River" "Finale"; do
    xdotool mousemove $((X + 599)) $((Y + 266 + 20 * row)) click --repeat 2 --delay 80 1; sleep 0.4
    xdotool type --delay 30 "$title"; xdotool key Return; sleep 0.3
    row=$((row + 1))
done
click 26 306              # the interlude is left out
click 410 170             # the playhead into it
park
shoot cutter-split.png

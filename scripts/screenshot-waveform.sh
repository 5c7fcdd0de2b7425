#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes docs/cutter-waveform.png: the cutter showing the waveform of a spoken-word-like file
# (phrases, pauses, and music at the end), from the Release build in build/ (as screenshots.sh), under Xvfb,
# with the file in the user's Music folder.
# SPLICER_DISPLAY picks the Xvfb display (default :99).
set -euo pipefail
source "$(dirname "$0")/common.sh"
install_missing_packages
build=$ROOT/build
build_tree "$build" -DCMAKE_BUILD_TYPE=Release
source "$ROOT/scripts/null-sink.sh"
start_null_sink

# Syllables of noise shaped at about 4 Hz, in phrases of 3 to 5 s with pauses between them,
# then 15 s of louder chords: what a talk with a jingle looks like.
talk=$build/media/talk.flac
mkdir -p "$(dirname "$talk")"
if [ ! -s "$talk" ]; then
    voice='(random(0)*2-1)*pow(abs(sin(2*PI*3.7*t)*sin(2*PI*0.9*t))\,1.5)*0.45'
    gate='lt(mod(t\,7.3)\,5.2-2*gte(mod(t\,14.6)\,7.3))'
    music='(0.3*sin(2*PI*220*t)+0.25*sin(2*PI*277*t)+0.2*sin(2*PI*330*t))*(0.8+0.2*sin(2*PI*0.5*t))'
    expr="if(lt(t\,45)\,$voice*$gate\,$music)"
    ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "aevalsrc=$expr|$expr:s=44100:d=60" \
        -af lowpass=f=3000 -c:a flac "$talk"
fi

source "$ROOT/scripts/window-driver.sh"
start_display
trap 'stop_display; stop_music_folder' EXIT
open_app "$build/ui/splicer" "$(in_music_folder "$talk" "Tuesday Lecture.flac")"
sleep 3
seek 29; click 138 413    # start point in a pause
seek 62; click 445 413    # end point in the next pause
seek 40
park
shoot cutter-waveform.png

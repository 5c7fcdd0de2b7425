#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes docs/advert-removed.png: the cutter with an advert in a recorded show marked for removal
# with the keys (I at its start, O at its end, X), its part unticked in the list and the ticked
# parts to be written as one file, from the Release build in build/ (as screenshots.sh), under
# Xvfb, with the file in the user's Music folder.
# SPLICER_DISPLAY picks the Xvfb display (default :99); SPLICER_APP=PATH takes that build of the
# app instead of building build/.
set -euo pipefail
source "$(dirname "$0")/common.sh"
install_missing_packages
app_to_drive
source "$ROOT/scripts/null-sink.sh"
start_null_sink

# 40 s of a show: a voice-like murmur, then from 14 to 22 s a louder, brighter jingle.
show=$ROOT/build/media/show-with-advert.flac
mkdir -p "$(dirname "$show")"
if [ ! -s "$show" ]; then
    talk='0.25*sin(2*PI*(150+40*sin(2*PI*3*t))*t)*(0.5+0.5*sin(2*PI*2.3*t))*(0.8+0.2*(random(0)*2-1))'
    jingle='0.6*(sin(2*PI*523*t)+sin(2*PI*659*t)+sin(2*PI*784*t))/3*(0.6+0.4*sin(2*PI*4*t))'
    advert='between(t\,14\,22)'
    ffmpeg -hide_banner -loglevel error -nostdin -y \
        -f lavfi -i "aevalsrc=if($advert\,$jingle\,$talk)|if($advert\,$jingle\,$talk):s=44100:d=40" \
        -c:a flac "$show"
fi

source "$ROOT/scripts/window-driver.sh"
start_display
trap 'stop_display; stop_music_folder' EXIT
open_app "$SPLICER_APP" "$(in_music_folder "$show" "Morning Show.flac")"
sleep 3
xdotool key space; sleep 0.5 # pause, so the marks fall where the clicks put the playhead
seek 35; xdotool key i; sleep 0.3 # the advert's start
seek 55; xdotool key o; sleep 0.3 # its end
xdotool key x; sleep 1            # marked for removal
seek 45
park
shoot advert-removed.png

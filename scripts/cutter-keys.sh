#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A new user's cut with the keys, in the real window under Xvfb with real clicks and key
# presses: type the output folder, click Stop, Right x5, I, Right x3, Shift+Right x25, O, click
# Start. The cut must be NAME(00:00:05.000-00:00:08.250).mp3 in the folder as typed, which only
# happens when no key went into the folder field. Leaves a picture of the window with the
# success report in build/cutter-keys.png. Exit status 0 when the cut is there, 1 otherwise.
# From the Release build in build/ (as screenshots.sh); SPLICER_APP=PATH takes that build of
# the app instead, SPLICER_DISPLAY picks the Xvfb display (default :99).
set -euo pipefail
source "$(dirname "$0")/common.sh"
install_missing_packages
build=$ROOT/build
app_to_drive
media=$build/media
"$ROOT/tests/media/make-media.sh" "$media" >/dev/null
source "$ROOT/scripts/null-sink.sh"
start_null_sink

source "$ROOT/scripts/window-driver.sh"
start_display
out=$(mktemp -d)
trap 'stop_display; stop_music_folder; rm -rf "$out"' EXIT
talk=$(in_music_folder "$media/long10min.mp3" "Morning Talk.mp3")
open_app "$SPLICER_APP" "$talk"
sleep 2

retype 180 489 "$out"     # the output folder field; the caret stays in it
click 81 413              # Stop
keys() { for _ in $(seq "$1"); do xdotool key "$2"; sleep 0.05; done; }
keys 5 Right; keys 1 i
keys 3 Right; keys 25 shift+Right; keys 1 o
click 823 489             # Start
sleep 2                   # the cut and its success report
/usr/bin/import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$build/cutter-keys.png"
xdotool key Return        # closes the report

want="Morning Talk(00:00:05.000-00:00:08.250).mp3"
written=$(ls -A "$out")
if [ "$written" = "$want" ]; then
    echo "ok: $want written in the folder as typed"
else
    echo "FAILED: the typed folder holds [${written}], not [$want]" >&2
    exit 1
fi

#!/usr/bin/env bash
# Takes docs/cutter.png (a file playing in the cutter, with a marked span), docs/joiner.png,
# docs/cutter-typed.png (a span typed into the time fields), docs/progress.png (the
# progress window during a long re-encoded cut), docs/joiner-files.png (three files given on
# the command line) and docs/joiner-settings.png of the real window under Xvfb, from the
# Release build in build/. SPLICER_DISPLAY picks the Xvfb display (default :99).
# The clicks below are placed for the window's default layout (900x520, centred).
set -euo pipefail
source "$(dirname "$0")/common.sh"
install_missing_packages
build_tree "$ROOT/build" -DCMAKE_BUILD_TYPE=Release
media=$ROOT/build/media
"$ROOT/tests/media/make-media.sh" "$media"
source "$ROOT/scripts/null-sink.sh"
start_null_sink

display=${SPLICER_DISPLAY:-:99}
socket=/tmp/.X11-unix/X${display#:}
Xvfb $display -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=
out=$(mktemp -d)
cleanup() {
    if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; fi
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$out"
}
trap cleanup EXIT
for _ in $(seq 100); do [ -S "$socket" ] && break; sleep 0.1; done
export DISPLAY=$display QT_QPA_PLATFORM=xcb

"$ROOT/build/ui/splicer" "$media/long60s.flac" >/dev/null 2>&1 &
app=$!
window=$(xdotool search --sync --onlyvisible --name '^Splicer$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$window")" # sets X, Y, WIDTH, HEIGHT
sleep 2

# Clicks a point given relative to the window's top-left corner.
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; sleep 0.4; }
# Clicks the strip at a percentage of its width (it spans x 16..884, y 70..358).
seek() { click $((16 + 868 * $1 / 100)) 200; }
# Parks the pointer off the window so no tooltip or hover shows in the picture.
park() { xdotool mousemove 1270 790; sleep 1.2; }
# The picture is the screen cut down to the window.
shoot() {
    /usr/bin/import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$ROOT/docs/$1"
    echo "wrote docs/$1"
}
# Replaces the text of the field at a point with the given text, as a user types it.
retype() { click "$1" "$2"; xdotool key ctrl+a; xdotool type --delay 40 "$3"; sleep 0.3; }

mkdir -p "$ROOT/docs"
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
kill "$app"; wait "$app" 2>/dev/null || true
"$ROOT/build/ui/splicer" "$long" >/dev/null 2>&1 &
app=$!
sleep 3
retype 223 413 "00:05:17.000"
retype 358 413 "00:06:17.000"
retype 180 489 "$out"
park
shoot cutter-typed.png

click 823 489             # Start
sleep 2
/usr/bin/import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$ROOT/docs/progress.png"
echo "wrote docs/progress.png"

# Several files on the command line open in the joiner, in that order.
kill "$app"; wait "$app" 2>/dev/null || true
"$ROOT/build/ui/splicer" "$media/cbr.mp3" "$media/tone.flac" "$media/mono22.wav" >/dev/null 2>&1 &
app=$!
window=$(xdotool search --sync --onlyvisible --name '^Splicer$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$window")"
sleep 2
click 200 120             # select the second row
park
shoot joiner-files.png

# The settings dialog (the joiner's last button), over the window.
click 869 259
park
shoot joiner-settings.png

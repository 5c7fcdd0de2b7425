#!/usr/bin/env bash
# Takes docs/cutter-waveform.png: the cutter showing the waveform of a spoken-word-like file
# (phrases, pauses, and music at the end), from the Release app of bench/peaks, under Xvfb.
#   SCREENSHOT_DISPLAY=:N  the X display to use (default :99)
set -euo pipefail
source "$(dirname "$0")/common.sh"
install_missing_packages
build=$ROOT/build-bench-peaks
cmake -S "$ROOT/bench/peaks" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target splicer >/dev/null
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

display=${SCREENSHOT_DISPLAY:-:99}
socket=/tmp/.X11-unix/X${display#:}
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=
cleanup() {
    if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; fi
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 100); do [ -S "$socket" ] && break; sleep 0.1; done
export DISPLAY=$display QT_QPA_PLATFORM=xcb

"$build/splicer/ui/splicer" "$talk" >/dev/null 2>&1 &
app=$!
window=$(xdotool search --sync --onlyvisible --name '^Splicer$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$window")" # sets X, Y, WIDTH, HEIGHT
sleep 3

click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; sleep 0.4; }
seek() { click $((16 + 868 * $1 / 100)) 200; } # the strip spans x 16..884
seek 29; click 138 413    # start point in a pause
seek 62; click 445 413    # end point in the next pause
seek 40
xdotool mousemove 1270 790; sleep 1.2
mkdir -p "$ROOT/docs"
/usr/bin/import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$ROOT/docs/cutter-waveform.png"
echo "wrote docs/cutter-waveform.png"

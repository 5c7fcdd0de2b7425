# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the screenshot scripts: an Xvfb display, the app's window on it, and the clicks,
# typing and pictures of a user's session. SPLICER_DISPLAY=:N picks the display (default :99).
# The points are relative to the window's top-left corner, for its default layout (900x520).

# Starts Xvfb and points Qt at it; stop_display (run on exit) ends it and the app.
start_display() {
    display=${SPLICER_DISPLAY:-:99}
    local socket=/tmp/.X11-unix/X${display#:}
    Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    app=
    trap stop_display EXIT
    for _ in $(seq 100); do [ -S "$socket" ] && break; sleep 0.1; done
    export DISPLAY=$display QT_QPA_PLATFORM=xcb
}

stop_display() {
    close_app
    kill "$xvfb" 2>/dev/null || true
}

# Starts the app (the command and its arguments) in place of the one running, waits for its
# window and sets X, Y, WIDTH and HEIGHT from it.
open_app() {
    close_app
    "$@" >/dev/null 2>&1 &
    app=$!
    local window
    window=$(xdotool search --sync --onlyvisible --name '^Splicer$' | head -1)
    eval "$(xdotool getwindowgeometry --shell "$window")"
}

close_app() {
    if [ -n "${app:-}" ]; then kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; fi
    app=
}

click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; sleep 0.4; }
# Clicks the strip at a percentage of its width (it spans x 16..884, y 70..358).
seek() { click $((16 + 868 * $1 / 100)) 200; }
# Parks the pointer off the window so no tooltip or hover shows in the picture.
park() { xdotool mousemove 1270 790; sleep 1.2; }
# Replaces the text of the field at a point with the given text, as a user types it.
retype() { click "$1" "$2"; xdotool key ctrl+a; xdotool type --delay 40 "$3"; sleep 0.3; }
# The picture is the screen cut down to the window, written to docs/NAME.
shoot() {
    mkdir -p "$ROOT/docs"
    /usr/bin/import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$ROOT/docs/$1"
    echo "wrote docs/$1"
}

# The pictures show files where a user keeps them, under ordinary names: each file is copied
# from the build's fixtures into a folder of the user's Music folder (a user's home under /home
# when the script runs as root), which stop_music_folder removes again as far as it made it.
music_home=$HOME
[ "$(id -u)" = 0 ] && music_home=/home/${SPLICER_SCREENSHOT_USER:-alex}
music_dir=$music_home/Music/Recordings
music_made=$music_dir # the outermost folder this script makes
while [ ! -e "$(dirname "$music_made")" ]; do music_made=$(dirname "$music_made"); done
[ -e "$music_made" ] && music_made=
mkdir -p "$music_dir"

# Usage: in_music_folder FIXTURE NAME; prints the new path.
in_music_folder() {
    [ -s "$music_dir/$2" ] || cp "$1" "$music_dir/$2"
    echo "$music_dir/$2"
}

stop_music_folder() {
    if [ -n "$music_made" ]; then rm -rf "$music_made"; fi
}

# SPDX-License-Identifier: GPL-3.0-or-later
# A PulseAudio server with a null sink, so playback tests run at real-time rate without a sound card.
start_null_sink() {
    export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/splicer-xdg-run}
    mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
    if ! pactl info >/dev/null 2>&1; then
        pulseaudio --daemonize=yes -n --exit-idle-time=-1 \
            --load="module-null-sink sink_name=null" --load=module-native-protocol-unix 2>/dev/null || true
    fi
    # A freshly started null sink queues ~2 s; one low-latency stream kept open brings it down.
    if ! pgrep -f 'pacat -p --raw' >/dev/null; then
        (pacat -p --raw --format=s16le --rate=44100 --channels=2 --latency-msec=20 </dev/zero >/dev/null 2>&1 &)
    fi
    for _ in $(seq 50); do
        lat=$(pactl list sinks 2>/dev/null | sed -n 's/.*Latency: \([0-9]*\) usec.*/\1/p' | head -1)
        [ -n "$lat" ] && [ "$lat" -lt 50000 ] && return 0
        sleep 0.2
    done
    echo "warning: null sink latency still ${lat:-unknown} usec" >&2
}

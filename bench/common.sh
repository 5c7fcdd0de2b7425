# SPDX-License-Identifier: GPL-3.0-or-later
# What the benchmarks that time splicer-cli share; sourced with root set to the project's root.

# Stops the bench when a tool it runs is missing.
need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "bench: $tool is missing" >&2; exit 2; }
    done
}

# The command line of the current tree, built for Release without Qt (it needs none) in the
# folder given; sets cli to it.
build_cli() {
    [ -f "$1/build.ninja" ] ||
        cmake -S "$root" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSPLICER_WITH_QT=OFF >/dev/null
    cmake --build "$1" --target splicer-cli -j2 >/dev/null
    cli=$1/cli/splicer-cli
}

ff() { ffmpeg -hide_banner -loglevel error -nostdin -y "$@"; }

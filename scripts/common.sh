# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by scripts/run and scripts/test.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Installs whatever Debian package of scripts/debian-packages.txt is missing.
install_missing_packages() {
    local wanted missing=()
    wanted=$(grep -v '^\s*#' "$ROOT/scripts/debian-packages.txt" | grep -v '^\s*$')
    for p in $wanted; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}" >&2
    local sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >&2
}

# Configures and builds into $1 with the extra cmake arguments that follow.
# ccache, where installed, lets builds of other checkouts below one folder share compiled objects.
build_tree() {
    local dir=$1; shift
    local launcher=()
    if command -v ccache >/dev/null 2>&1; then
        export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$ROOT")} CCACHE_NOHASHDIR=1
        launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S "$ROOT" -B "$dir" -G Ninja "${launcher[@]}" "$@" >&2
    cmake --build "$dir" >&2
}

# The app the window scripts drive: SPLICER_APP=PATH when given, else the Release build in
# build/, built first.
app_to_drive() {
    if [ -z "${SPLICER_APP:-}" ]; then
        build_tree "$ROOT/build" -DCMAKE_BUILD_TYPE=Release
        SPLICER_APP=$ROOT/build/ui/splicer
    fi
}

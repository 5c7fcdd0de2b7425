#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a build tree into a temporary prefix and checks it as a desktop would use it: each
# file where the desktop looks for it, the desktop entry and the metainfo valid and pointing at
# the installed program and icon, the metainfo's newest release the version built, and a manual
# that covers every command and option the installed splicer-cli --help names; the licence as
# the package's copyright file, the application's manual, and --version on both programs.
# Usage: check-install.sh CMAKE BUILD_DIR VERSION
set -euo pipefail
cmake=$1 build=$2 version=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

entry=$prefix/share/applications/splicer.desktop
metainfo=$prefix/share/metainfo/example.splicer.Splicer.metainfo.xml
manual=$prefix/share/man/man1/splicer-cli.1.gz
appManual=$prefix/share/man/man1/splicer.1.gz
copyright=$prefix/share/doc/splicer/copyright
cli=$prefix/bin/splicer-cli
for file in "$entry" "$metainfo" "$manual" "$appManual" "$copyright"; do
    [ -f "$file" ] || fail "${file#"$prefix"/} is not installed"
done
for program in splicer splicer-cli; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
done

desktop-file-validate "$entry" || fail "the desktop entry does not validate"
appstreamcli validate --no-net "$metainfo" >/dev/null || {
    appstreamcli validate --no-net "$metainfo"; fail "the metainfo does not validate"; }

icon=$(sed -n 's/^Icon=//p' "$entry")
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no hicolor icon named '$icon'"
exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[ -x "$prefix/bin/$exec" ] || fail "Exec names '$exec', which is not installed"
grep -q '<launchable type="desktop-id">splicer.desktop</launchable>' "$metainfo" \
    || fail "the metainfo does not launch splicer.desktop"
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2)
[ "$newest" = "$version" ] || fail "the metainfo's newest release is '$newest', the build is $version"

page=$(gzip -dc "$manual")
grep -q "^\.TH SPLICER-CLI 1 .*\"Splicer $version\"" <<<"$page" || fail "the manual's title does not carry $version"
help=$("$cli" --help)
commands=$(sed -n 's/^  splicer-cli \([a-z]*\).*/\1/p' <<<"$help")
[ -n "$commands" ] || fail "splicer-cli --help lists no command"
for command in $commands; do
    grep -q "^\.SS $command\b" <<<"$page" || fail "the manual has no section for '$command'"
    for option in $("$cli" "$command" --help | grep -o -- '--[a-z]*' | sort -u); do
        grep -qF -- "${option//-/\\-}" <<<"$page" || fail "the manual does not mention $command $option"
    done
done
cmp -s "$copyright" "$(dirname "$0")/../../LICENSE" || fail "the copyright file is not the LICENSE"
grep -q '^SPDX-License-Identifier: GPL-3.0-or-later$' "$copyright" || fail "the copyright file names no licence"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "the metainfo names no project licence"
grep -q "^\.TH SPLICER 1 .*\"Splicer $version\"" <<<"$(gzip -dc "$appManual")" || fail "the application's manual does not carry $version"
[ "$("$cli" --version)" = "splicer-cli $version" ] || fail "splicer-cli --version does not print $version"
[ "$("$prefix/bin/splicer" --version)" = "splicer $version" ] || fail "splicer --version does not print $version"
"$prefix/bin/splicer" --help | grep -q '^Usage: splicer' || fail "splicer --help shows no usage"
echo "installed layout OK"

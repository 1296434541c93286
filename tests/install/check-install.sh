#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks the installed program: every file in its place, the icons
# in their sizes, the desktop entry and the AppStream metainfo accepted by their validators, the manual page
# free of warnings and naming every command and option that --help names, and the sample bases whole.
# Usage: check-install.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

expected=(
    bin/lorewind2
    share/applications/lorewind2.desktop
    share/metainfo/org.lorewind2.lorewind2.metainfo.xml
    share/man/man1/lorewind2.1
    share/icons/hicolor/scalable/apps/lorewind2.svg
)
for size in 16 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/lorewind2.png")
done
for file in "${expected[@]}"; do
    [ -s "$prefix/$file" ] || fail "$file is not installed"
done
[ -x "$prefix/bin/lorewind2" ] || fail "bin/lorewind2 is not executable"

# A PNG states its width and height in bytes 16 to 23.
for size in 16 32 48 64 128 256; do
    read -r width height < <(od -An -tu1 -j16 -N8 "$prefix/share/icons/hicolor/${size}x${size}/apps/lorewind2.png" |
        awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
    [ "$width x $height" = "$size x $size" ] || fail "the ${size}x${size} icon is $width x $height"
done
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/lorewind2.svg" || fail "the scalable icon is no SVG"

# The sample bases, byte for byte.
diff -r "$source/Data" "$prefix/share/lorewind2/Data" || fail "the sample bases differ from Data/"

# The validators: any remark counts.
out=$(desktop-file-validate "$prefix/share/applications/lorewind2.desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/org.lorewind2.lorewind2.metainfo.xml" ||
    fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli validate-tree"
grep -q '^Exec=lorewind2$' "$prefix/share/applications/lorewind2.desktop" || fail "Exec is not the program"
grep -q '^Name\[ru\]=' "$prefix/share/applications/lorewind2.desktop" || fail "no Russian name"
grep -q '^Comment\[ru\]=' "$prefix/share/applications/lorewind2.desktop" || fail "no Russian comment"

# The manual page: no warning from groff, and every command and option of --help described.
man=$prefix/share/man/man1/lorewind2.1
warnings=$(LC_ALL=C.UTF-8 groff -k -man -Tutf8 -ww -z "$man" 2>&1)
[ -z "$warnings" ] || fail "groff: $warnings"
text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$man" 2>/dev/null)
help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/lorewind2" --help)
for word in $(sed -n 's/^  lorewind2 \([a-z][a-z-]*\).*/\1/p' <<<"$help") \
    $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u) --program-folder LOREWIND2_PROGRAM_FOLDER; do
    grep -q -- "$word" <<<"$text" || fail "the manual page does not describe $word"
done
echo "install tree OK"

#!/usr/bin/env bash
# Builds the Debian package of the build with cpack, unpacks it and runs what it holds: the package's fields,
# its dependencies computed from the executable, its files, and the unpacked executable without a display,
# started with a fresh home: --version, and a generate from the installed sample bases that writes nothing
# beside the executable.
# Usage: check-deb.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$work/out/lorewind2_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$work/out")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = lorewind2 ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = text ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
# A ";" in the description must survive CMake's lists.
grep -q 'the bases; the command' <<<"$(field Description)" || fail "the Description lost its ';': $(field Description)"
depends=$(field Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 libc6 libqt6sql6-sqlite qt6-translations-l10n; do
    grep -q "\b$package\b" <<<"$depends" || fail "Depends lacks $package: $depends"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
for file in usr/bin/lorewind2 usr/share/applications/lorewind2.desktop \
    usr/share/metainfo/org.lorewind2.lorewind2.metainfo.xml usr/share/man/man1/lorewind2.1.gz \
    usr/share/bash-completion/completions/lorewind2 usr/share/zsh/vendor-completions/_lorewind2 \
    usr/share/doc/lorewind2/copyright \
    usr/share/icons/hicolor/scalable/apps/lorewind2.svg usr/share/icons/hicolor/16x16/apps/lorewind2.png \
    usr/share/icons/hicolor/256x256/apps/lorewind2.png usr/share/lorewind2/Data/construct/shablon.txt; do
    [ -s "$root/$file" ] || fail "the package lacks $file"
done

# Run as an installed program: no display, a home of its own.
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_DATA_HOME -u LOREWIND2_PROGRAM_FOLDER \
        HOME="$work/home" "$root/usr/bin/lorewind2" "$@"
}
mkdir "$work/home"
find "$root" -printf '%p %s %m\n' | sort >"$work/before"
[ "$(run --version)" = "lorewind2 $version" ] || fail "--version: $(run --version)"
run generate --seed 1 --length 2000 >"$work/text.txt" || fail "generate failed"
run generate --bases "$root/usr/share/lorewind2/Data/construct" --seed 1 --length 2000 >"$work/direct.txt"
[ -s "$work/text.txt" ] || fail "generate wrote nothing"
cmp "$work/text.txt" "$work/direct.txt" || fail "the text is not made from the installed sample bases"
diff -r "$root/usr/share/lorewind2/Data" "$work/home/.local/share/Lorewind2/Data" ||
    fail "the first start did not copy the sample bases into the data folder"
find "$root" -printf '%p %s %m\n' | sort | diff "$work/before" - || fail "something was written into the package tree"
echo "package OK: $(basename "$deb"), Depends: $depends"

#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks the installed program: every file in its place, the icons
# in their sizes, the desktop entry and the AppStream metainfo accepted by their validators, the manual page
# compressed, free of warnings and naming every command and option that --help names, the shell completions
# offering what each command's --help lists, the copyright file, and the sample bases whole.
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
    share/man/man1/lorewind2.1.gz
    share/icons/hicolor/scalable/apps/lorewind2.svg
    share/bash-completion/completions/lorewind2
    share/zsh/vendor-completions/_lorewind2
    share/doc/lorewind2/copyright
    share/lorewind2/screenshots/generator.png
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
[ "$(head -c 8 "$prefix/share/lorewind2/screenshots/generator.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
    fail "the screenshot is no PNG"

# The copyright file in Debian's machine-readable format.
copyright=$prefix/share/doc/lorewind2/copyright
[ "$(head -n 1 "$copyright")" = 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ] ||
    fail "the copyright file does not name its format"
for field in 'Upstream-Name: Lorewind2' 'Files: \*' 'Copyright: .*The Lorewind2 developers' 'License: '; do
    grep -q "^$field" "$copyright" || fail "the copyright file lacks $field"
done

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

# The manual page: compressed as gzip -9n makes it (no name, no time: the same page gives the same bytes), no
# warning from groff, and every command and option of --help described.
man=$prefix/share/man/man1/lorewind2.1.gz
gzip -t "$man" || fail "the manual page is no gzip file"
[ "$(od -An -tu1 -j3 -N5 "$man" | tr -s ' ')" = ' 0 0 0 0 0' ] || fail "the manual page's gzip holds a name or a time"
warnings=$(zcat "$man" | LC_ALL=C.UTF-8 groff -k -man -Tutf8 -ww -z 2>&1)
[ -z "$warnings" ] || fail "groff: $warnings"
text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$man" 2>/dev/null)
lorewind2() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/lorewind2" "$@"; }
help=$(lorewind2 --help)
for word in $(sed -n 's/^  lorewind2 \([a-z][a-z-]*\).*/\1/p' <<<"$help") \
    $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u) $(grep -o -- ' -[a-z],' <<<"$help" | tr -d ' ,' | sort -u) \
    --program-folder LOREWIND2_PROGRAM_FOLDER; do
    grep -q -- "$word" <<<"$text" || fail "the manual page does not describe $word"
done

# The shell completions. Bash: the script parses, and for each command (and history subcommand) it offers
# exactly the options that command's --help lists, and nothing it does not take.
bash_completion=$prefix/share/bash-completion/completions/lorewind2
bash -n "$bash_completion" || fail "the bash completion does not parse"
# The completions bash offers for a line whose last word is the one under the cursor.
complete_line() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
        _lorewind2 lorewind2 "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}"' _ "$bash_completion" lorewind2 "$@"
}
[ "$(complete_line gen)" = generate ] || fail "lorewind2 gen<TAB> gives: $(complete_line gen)"
[ "$(complete_line generate --cou)" = --count ] || fail "lorewind2 generate --cou<TAB> gives: $(complete_line generate --cou)"
[ "$(complete_line history merge --program-folder x --qu)" = --quiet ] || fail "history merge --qu<TAB>"
[ "$(complete_line generate --encoding w)" = windows-1251 ] || fail "--encoding w<TAB>"
[ "$(complete_line generate --export = wo)" = wordpress-csv ] || fail "--export=wo<TAB>" # bash splits at "="
forms=$(sed -n 's/^  lorewind2 \([a-z][a-z-]*\( [a-z][a-z-]*\)\?\)\( [A-Z].*\)\? \[options\].*/\1/p' <<<"$help")
[ "$(wc -l <<<"$forms")" -gt 1 ] || fail "no commands found in --help"
while read -r form; do
    # shellcheck disable=SC2086 # a form is one word or two
    form_help=$(lorewind2 $form --help)
    listed=$(grep -o -- '^  \(-[a-z], \)\?--[a-z][a-z-]*' <<<"$form_help" | grep -o -- '--[a-z-]*\|-[a-z]' | sort -u)
    # shellcheck disable=SC2086
    offered=$(complete_line $form - | sort -u)
    for option in $listed; do
        grep -qx -- "$option" <<<"$offered" || fail "the bash completion does not offer $option for $form"
    done
    for option in $offered; do
        grep -q -- "$option\b" <<<"$form_help" || fail "the bash completion offers $option, which $form does not take"
    done
done <<<"$forms"
# Every option any --help names, the second of a shared line (--heading-close) too.
for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    grep -q -- "$option\b" "$bash_completion" || fail "the bash completion lacks $option"
done
# Zsh: its first line makes it the completion of lorewind2; it parses where zsh is installed.
zsh_completion=$prefix/share/zsh/vendor-completions/_lorewind2
[ "$(head -n 1 "$zsh_completion")" = '#compdef lorewind2' ] || fail "the zsh completion lacks #compdef lorewind2"
if command -v zsh >/dev/null; then
    zsh -n "$zsh_completion" || fail "the zsh completion does not parse"
fi
for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    [ "$option" = --help ] || [ "$option" = --version ] || grep -q -- "$option\b" "$zsh_completion" ||
        fail "the zsh completion lacks $option"
done
echo "install tree OK"

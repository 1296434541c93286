#!/bin/sh
# Side by side with the most used text generator, Tracery, on two corpora, each written both as bases and a
# template and as a Tracery grammar of the same symbols: the synthetic corpus of the benchmarks (phrases of one
# or two made-up words) and the phrase corpus (lines of 4 to 12 words, as users write them). 10,000,000
# characters each, whole-process wall-clock time (best of three runs each) and processor time (user + system,
# of the same best run), and the ratio. Tracery (the npm package tracery-grammar) is installed into a folder of
# its own under the build folder when it is absent; it needs Node.js and npm.
#
#   bench/peers/peers.sh [BUILD_FOLDER]      (default: build)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
length=10000000
peers="$build/peers"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ ! -d "$peers/node_modules/tracery-grammar" ]; then
    mkdir -p "$peers"
    npm install --prefix "$peers" --no-audit --no-fund --silent tracery-grammar@2.7.4 >/dev/null
fi

seconds() { date +%s.%N; }

# The processor time (user + system) of the shell's finished children so far, in seconds, from the POSIX
# builtin times (its second line: "XmY.YYs XmY.YYs").
# It runs in this shell (a subshell would see none of them), its output into a file.
children_cpu() {
    times > "$work/times"
    awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/); print u[1] * 60 + u[2] + s[1] * 60 + s[2] }' \
        "$work/times"
}

# Best of three whole-process runs of a command (its output to a file of the work folder): prints the wall-clock
# seconds and the processor seconds of the fastest run.
best_of_three() {
    best=""
    cpu=""
    for round in 1 2 3; do
        children_cpu > "$work/cpu-start"
        start=$(seconds)
        "$@"
        took=$(awk "BEGIN { print $(seconds) - $start }")
        children_cpu > "$work/cpu-end"
        used=$(awk 'NR == FNR { start = $1; next } { print $1 - start }' "$work/cpu-start" "$work/cpu-end")
        if [ -z "$best" ] || awk "BEGIN { exit !($took < $best) }"; then
            best=$took
            cpu=$used
        fi
    done
    echo "$best $cpu"
}

# One corpus: NAME, then the options of bench_generator that write it.
compare() {
    name=$1
    shift
    rm -rf "$work/corpus"
    "$build/bench/generator/bench_generator" --write-corpus "$work/corpus" --tracery "$work/grammar.json" "$@"
    ours=$(best_of_three sh -c '"$0/lorewind2" generate --bases "$1/corpus" --length "$2" --seed 1 --quiet > "$1/lorewind2.txt"' \
        "$build" "$work" "$length")
    theirs=$(best_of_three sh -c 'NODE_PATH="$0/node_modules" node "$1/tracery_run.js" "$2/grammar.json" "$3" > "$2/tracery.txt"' \
        "$peers" "$here" "$work" "$length")
    set -- $ours $theirs
    printf '%s corpus\n' "$name"
    printf '  lorewind2 generate --length %s: %.2f s (%.2f s of processor time; %s bytes)\n' "$length" "$1" "$2" \
        "$(wc -c < "$work/lorewind2.txt")"
    printf '  Tracery, %s characters:        %.2f s (%.2f s of processor time; %s bytes)\n' "$length" "$3" "$4" \
        "$(wc -c < "$work/tracery.txt")"
    printf "  Tracery's time / ours: %.1f (processor time: %.1f)\n" "$(awk "BEGIN { print $3 / $1 }")" \
        "$(awk "BEGIN { print $4 / $2 }")"
}

compare synthetic
compare phrase --phrases

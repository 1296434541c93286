#!/bin/sh
# Side by side with the most used text generator, Tracery: the same synthetic corpus (the benchmarks'
# template and bases, also written as a Tracery grammar), 10,000,000 characters each, whole-process
# wall-clock time (best of three runs each), and the ratio. Tracery (the npm package tracery-grammar) is installed into a folder of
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

"$build/bench/batch/bench_batch" --write-corpus "$work/corpus" --tracery "$work/grammar.json"

seconds() { date +%s.%N; }

# Best of three whole-process runs of a command (its output to a file of the work folder).
best_of_three() {
    best=""
    for round in 1 2 3; do
        start=$(seconds)
        "$@"
        took=$(awk "BEGIN { print $(seconds) - $start }")
        best=$(awk "BEGIN { b = \"$best\"; print (b == \"\" || $took < b) ? $took : b }")
    done
    echo "$best"
}

ours=$(best_of_three sh -c '"$0/lorewind2" generate --bases "$1/corpus" --length "$2" --seed 1 --quiet > "$1/lorewind2.txt"' \
    "$build" "$work" "$length")
theirs=$(best_of_three sh -c 'NODE_PATH="$0/node_modules" node "$1/tracery_run.js" "$2/grammar.json" "$3" > "$2/tracery.txt"' \
    "$peers" "$here" "$work" "$length")

printf 'lorewind2 generate --length %s: %.2f s (%s bytes)\n' "$length" "$ours" "$(wc -c < "$work/lorewind2.txt")"
printf 'Tracery, %s characters:        %.2f s (%s bytes)\n' "$length" "$theirs" "$(wc -c < "$work/tracery.txt")"
printf "Tracery's time / ours: %.1f\n" "$(awk "BEGIN { print $theirs / $ours }")"

#!/bin/sh
# Side by side with the most used text generator, Tracery: the same synthetic corpus (the benchmarks'
# template and bases, also written as a Tracery grammar), 10,000,000 characters each, whole-process
# wall-clock time, and the ratio. Tracery (the npm package tracery-grammar) is installed into a folder of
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

start=$(seconds)
"$build/lorewind2" generate --bases "$work/corpus" --length "$length" --seed 1 --quiet > "$work/lorewind2.txt"
ours=$(awk "BEGIN { print $(seconds) - $start }")

start=$(seconds)
NODE_PATH="$peers/node_modules" node "$here/tracery_run.js" "$work/grammar.json" "$length" > "$work/tracery.txt"
theirs=$(awk "BEGIN { print $(seconds) - $start }")

printf 'lorewind2 generate --length %s: %.2f s (%s bytes)\n' "$length" "$ours" "$(wc -c < "$work/lorewind2.txt")"
printf 'Tracery, %s characters:        %.2f s (%s bytes)\n' "$length" "$theirs" "$(wc -c < "$work/tracery.txt")"
printf "Tracery's time / ours: %.1f\n" "$(awk "BEGIN { print $theirs / $ours }")"

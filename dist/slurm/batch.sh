#!/bin/sh
# A batch of 10,000 documents made by a Slurm job array of four tasks, each its share (from the array's
# SLURM_ARRAY_TASK_ID, _MIN and _COUNT), then joined into one record:
#
#   sbatch --wait dist/slurm/batch.sh
#   lorewind2 merge "$SHARED/batch" && lorewind2 history merge "$SHARED"/histories/*.sqlite
#
# SHARED is a folder every node sees (default: the folder sbatch was run from), holding the program folder
# lorewind2/ (options.ini, Data/ with the bases and, when there is one, history.sqlite). Each task compares
# with a copy of that history and records into the copy (an SQLite file is never written by two machines),
# which goes to histories/ afterwards. Exit code 2 (bad options, missing bases) means a retry cannot help.
#SBATCH --job-name=lorewind2-batch
#SBATCH --array=1-4
#SBATCH --cpus-per-task=2
#SBATCH --output=lorewind2-%A_%a.log
set -e
SHARED=${SHARED:-${SLURM_SUBMIT_DIR:-$PWD}}
mkdir -p "$SHARED/histories"
history="$SHARED/histories/share-$SLURM_ARRAY_TASK_ID.sqlite"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -f "$SHARED/lorewind2/history.sqlite" ]; then cp "$SHARED/lorewind2/history.sqlite" "$work/history.sqlite"; fi
lorewind2 generate --program-folder "$SHARED/lorewind2" --history "$work/history.sqlite" \
    --seed 42 --count 10000 --shard auto --jobs "${SLURM_CPUS_PER_TASK:-1}" --out "$SHARED/batch" --overwrite --quiet
cp "$work/history.sqlite" "$history.part" && mv "$history.part" "$history"

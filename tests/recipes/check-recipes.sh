#!/bin/bash
# The job runners' recipes, run as the runners run them: the Kubernetes Indexed Job's script, the Slurm
# array script and the README's GNU parallel line, each as four processes at once with the variables the
# runner sets; their shares merged, then compared with the same batch made in one run: every document byte
# for byte, the manifests field for field (the time apart), and one history holding every document. The
# Job's manifest is also read with a YAML parser for the fields a runner relies on.
#
#   check-recipes.sh BUILD_FOLDER SOURCE_FOLDER
set -euo pipefail

build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
ln -s "$build/lorewind2" "$work/bin/lorewind2"
export PATH="$work/bin:$PATH"
python=/usr/bin/python3
fail() { echo "check-recipes: $*" >&2; exit 1; }

# The Job's manifest: the fields a runner relies on, and the script its pods run.
"$python" - "$source/dist/kubernetes/indexed-job.yaml" "$work/job.sh" <<'PY'
import sys, yaml
job = yaml.safe_load(open(sys.argv[1]))
spec = job["spec"]
def need(condition, what):
    if not condition:
        sys.exit("indexed-job.yaml: " + what)
need(job["kind"] == "Job" and job["apiVersion"] == "batch/v1", "not a batch/v1 Job")
need(spec["completionMode"] == "Indexed", "completionMode is not Indexed")
need(spec["podReplacementPolicy"] == "Failed", "podReplacementPolicy is not Failed")
need(spec["completions"] == spec["parallelism"] == 4, "completions and parallelism are not 4")
need("backoffLimitPerIndex" in spec, "no backoffLimitPerIndex (FailIndex needs it)")
rules = spec["podFailurePolicy"]["rules"]
need(any(r["action"] == "FailIndex" and r["onExitCodes"]["operator"] == "In" and r["onExitCodes"]["values"] == [2]
         for r in rules), "no FailIndex rule for exit code 2")
pod = spec["template"]["spec"]
need(pod["restartPolicy"] == "Never", "restartPolicy is not Never")
container = pod["containers"][0]
need(any(r.get("onExitCodes", {}).get("containerName") == container["name"] for r in rules),
     "the FailIndex rule names another container")
mounts = {m["name"]: m["mountPath"] for m in container["volumeMounts"]}
volumes = {v["name"]: v for v in pod["volumes"]}
need(mounts.get("shared") == "/shared" and "persistentVolumeClaim" in volumes.get("shared", {}),
     "no shared volume mounted at /shared")
env = {e["name"]: e["value"] for e in container["env"]}
need(env.get("SHARED") == "/shared", "SHARED is not the shared volume")
script = container["args"][0]
need("--shard auto --shards 4" in script, "the pods do not take their share from the index")
open(sys.argv[2], "w").write(script)
PY

# A shared folder: the program folder (the sample bases, short documents so that 10,000 take seconds).
prepare() {
    mkdir -p "$1/lorewind2"
    cp -r "$source/Data" "$1/lorewind2/Data"
    printf '<F1_SE5>400</F1_SE5>\r\n' > "$1/lorewind2/options.ini"
}

# Waits for the tasks started; every one must succeed.
wait_all() {
    local status=0
    for pid in "$@"; do wait "$pid" || status=$?; done
    [ "$status" -eq 0 ] || fail "$name: a task ended with exit code $status"
}

# The shares in $shared merged (unless the recipe merges them itself: $1 = merged), then compared with the
# batch made in one run.
compare() {
    if [ "${1:-}" != merged ]; then
        lorewind2 merge "$shared/batch" --quiet || fail "$name: merge failed"
        lorewind2 history merge --program-folder "$shared/lorewind2" "$shared"/histories/*.sqlite >/dev/null \
            || fail "$name: history merge failed"
    fi
    # The batch of the recipes in one run, from the same program folder, with a fresh history like each task's.
    lorewind2 generate --program-folder "$shared/lorewind2" --history "$shared/whole.sqlite" --seed 42 \
        --count 10000 --out "$shared/whole" --quiet
    diff -r -q -x 'manifest*' "$shared/whole" "$shared/batch" || fail "$name: the documents differ"
    "$python" - "$shared/whole/manifest.json" "$shared/batch/manifest.json" "$shared/lorewind2/history.sqlite" \
        "$name" <<'PY'
import json, sqlite3, sys
whole, merged = (json.load(open(p)) for p in sys.argv[1:3])
for m in (whole, merged):
    m.pop("created")
if whole != merged:
    differing = sorted(k for k in set(whole) | set(merged) if whole.get(k) != merged.get(k))
    sys.exit(sys.argv[4] + ": the merged manifest differs in " + ", ".join(differing))
texts = sqlite3.connect(sys.argv[3]).execute("SELECT COUNT(*), COUNT(DISTINCT source) FROM texts").fetchone()
if texts != (10000, 10000):
    sys.exit(sys.argv[4] + ": the merged history holds %d texts (%d files), not 10000" % texts)
PY
    echo "check-recipes: $name: 4 shares merged, equal to the batch made in one run"
}

# No runner's variable of this machine's own reaches the tasks but those each runner sets.
unset JOB_COMPLETION_INDEX $(env | sed -n 's/^\(SLURM_[A-Z_]*\)=.*/\1/p')

# The Kubernetes Indexed Job: the pods' script, JOB_COMPLETION_INDEX 0 to 3.
name=kubernetes shared="$work/kubernetes"
prepare "$shared"
pids=()
for index in 0 1 2 3; do
    SHARED="$shared" JOB_COMPLETION_INDEX=$index sh -c "$(cat "$work/job.sh")" &
    pids+=($!)
done
wait_all "${pids[@]}"
compare

# The Slurm array script, tasks 1 to 4 of an array 1-4, from the folder sbatch was run in.
name=slurm shared="$work/slurm"
prepare "$shared"
pids=()
for task in 1 2 3 4; do
    (cd "$shared" && SLURM_SUBMIT_DIR="$shared" SLURM_ARRAY_JOB_ID=77 SLURM_ARRAY_TASK_ID=$task \
        SLURM_ARRAY_TASK_MIN=1 SLURM_ARRAY_TASK_MAX=4 SLURM_ARRAY_TASK_COUNT=4 SLURM_ARRAY_TASK_STEP=1 \
        SLURM_CPUS_PER_TASK=1 sh "$source/dist/slurm/batch.sh") &
    pids+=($!)
done
wait_all "${pids[@]}"
compare

# The README's GNU parallel lines, run in the shared folder as written there.
name=parallel shared="$work/parallel"
prepare "$shared"
recipe=$(sed -n '/<!-- recipe: parallel -->/,/^ *```$/p' "$source/README.md" | sed '1,2d;$d')
[ -n "$recipe" ] || fail "no GNU parallel recipe in the README"
(cd "$shared" && sh -e -c "$recipe" >/dev/null) || fail "parallel: the recipe failed"
compare merged

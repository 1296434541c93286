#pragma once

// --shard auto: the share of a batch that a job runner gives this task, read from the variables the runner
// sets. A Kubernetes Indexed Job sets JOB_COMPLETION_INDEX (zero-based; the count comes from --shards N); a
// Slurm job array sets SLURM_ARRAY_TASK_ID, SLURM_ARRAY_TASK_MIN and SLURM_ARRAY_TASK_COUNT (and
// SLURM_ARRAY_TASK_STEP for an array with a step). Anything partial or contradictory is refused, so that a
// variable leaked from elsewhere can never make two tasks write the same share.

#include <QProcessEnvironment>
#include <QString>
#include <optional>

namespace lw::cli {

struct ShardFromRunner
{
    int index = 0; // 1-based
    int count = 0;
    QString error; // why no share can be taken; the rest is unset then
};

// shards: the value of --shards, when given.
ShardFromRunner shardFromRunner(const QProcessEnvironment &environment, std::optional<int> shards);

} // namespace lw::cli

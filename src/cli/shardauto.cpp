/*
 * Works out which share of a batch this process is to make from the variables its job runner set:
 * a completion index from an indexed Kubernetes Job, or the task variables of a Slurm array.
 * Either numbering becomes an index from 1 to a count, and where both are present they must agree
 * with each other. A result is either a share with an empty error or 0/0 with a message, and the
 * first problem found ends the search.
 */
#include "shardauto.h"

#include <QStringList>

namespace lw::cli {

namespace {

// Index and count are narrowed from qint64 to int only after being held to this bound.
constexpr int MaxShards = 1'000'000;

const QString JobIndex = QStringLiteral("JOB_COMPLETION_INDEX");
const QString SlurmId = QStringLiteral("SLURM_ARRAY_TASK_ID");
const QString SlurmMin = QStringLiteral("SLURM_ARRAY_TASK_MIN");
const QString SlurmCount = QStringLiteral("SLURM_ARRAY_TASK_COUNT");
const QString SlurmStep = QStringLiteral("SLURM_ARRAY_TASK_STEP");

// A whole number from 0 up, as a runner writes it; nothing for anything else.
std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    // toLongLong by itself accepts a leading plus and surrounding spaces, so both are refused
    // here. Empty text already fails in ok.
    if (!ok || value < 0 || text.startsWith(u'+') || text.trimmed() != text)
        return std::nullopt;
    return value;
}

ShardFromRunner refused(const QString &why)
{
    return { 0, 0, QStringLiteral("--shard auto: ") + why };
}

// The share of a Slurm array task; nothing when no Slurm variable is set.
std::optional<ShardFromRunner> slurmShare(const QProcessEnvironment &environment)
{
    const QStringList names { SlurmId, SlurmMin, SlurmCount };
    QStringList missing;
    for (const QString &name : names)
        if (!environment.contains(name))
            missing << name;
    // None set means no Slurm task, which is no error; one or two set is refused below.
    if (missing.size() == names.size())
        return std::nullopt;
    if (!missing.isEmpty())
        return refused(QStringLiteral("%1 are not all set (%2 missing)").arg(names.join(u", "), missing.join(u", ")));
    const std::optional<qint64> id = wholeNumber(environment.value(SlurmId));
    const std::optional<qint64> min = wholeNumber(environment.value(SlurmMin));
    const std::optional<qint64> count = wholeNumber(environment.value(SlurmCount));
    // An unset step counts as 1, but one that is set must still be a number.
    const std::optional<qint64> step = environment.contains(SlurmStep) ? wholeNumber(environment.value(SlurmStep)) : 1;
    if (!id || !min || !count || !step || *step < 1 || *count < 1 || *count > MaxShards)
        return refused(QStringLiteral("%1, %2, %3 and %4 must be whole numbers (a count and a step from 1)")
                           .arg(SlurmId, SlurmMin, SlurmCount, SlurmStep));
    // With min 1, step 4 and count 3 the tasks are 1, 5 and 9: id 9 is share 3/3, id 7 falls
    // between tasks, and id 13 is past the last. The step is at least 1 by now, so the division
    // cannot be by zero.
    if (*id < *min || (*id - *min) % *step != 0 || (*id - *min) / *step >= *count)
        return refused(QStringLiteral("%1=%2 is not a task of the array %3=%4, %5=%6, %7=%8")
                           .arg(SlurmId, environment.value(SlurmId), SlurmMin, environment.value(SlurmMin), SlurmCount,
                               environment.value(SlurmCount), SlurmStep, QString::number(*step)));
    return ShardFromRunner { int((*id - *min) / *step + 1), int(*count), {} };
}

} // namespace

ShardFromRunner shardFromRunner(const QProcessEnvironment &environment, std::optional<int> shards)
{
    if (shards && (*shards < 1 || *shards > MaxShards))
        return refused(QStringLiteral("--shards must be from 1 to %1").arg(MaxShards));
    std::optional<ShardFromRunner> kubernetes;
    if (environment.contains(JobIndex)) {
        const std::optional<qint64> index = wholeNumber(environment.value(JobIndex));
        if (!index)
            return refused(QStringLiteral("%1=%2 is not a whole number").arg(JobIndex, environment.value(JobIndex)));
        if (!shards)
            return refused(QStringLiteral("%1 gives the index only; give the count with --shards N").arg(JobIndex));
        if (*index >= *shards)
            return refused(QStringLiteral("%1=%2 is not below --shards %3")
                               .arg(JobIndex, environment.value(JobIndex))
                               .arg(*shards));
        // Completion indexes start at 0, so index 0 with --shards 4 is share 1/4.
        kubernetes = ShardFromRunner { int(*index + 1), *shards, {} };
    }
    const std::optional<ShardFromRunner> slurm = slurmShare(environment);
    // A faulty Slurm set is refused even when the completion index already gave a share.
    if (slurm && !slurm->error.isEmpty())
        return *slurm;
    if (kubernetes && slurm && (kubernetes->index != slurm->index || kubernetes->count != slurm->count))
        return refused(QStringLiteral("%1 gives share %2/%3 but the Slurm variables give %4/%5")
                           .arg(JobIndex)
                           .arg(kubernetes->index)
                           .arg(kubernetes->count)
                           .arg(slurm->index)
                           .arg(slurm->count));
    // The Kubernetes count is --shards itself, so only Slurm's can contradict it.
    if (slurm && shards && *shards != slurm->count)
        return refused(
            QStringLiteral("--shards %1 but %2=%3").arg(*shards).arg(SlurmCount, environment.value(SlurmCount)));
    if (kubernetes)
        return *kubernetes;
    if (slurm)
        return *slurm;
    // A count alone does not tell which share is this process's.
    if (shards)
        return refused(QStringLiteral("--shards %1 gives the count only; no runner set %2 or %3")
                           .arg(*shards)
                           .arg(JobIndex, SlurmId));
    return refused(QStringLiteral("no job runner's variables are set (%1, or %2 with %3 and %4)")
                       .arg(JobIndex, SlurmId, SlurmMin, SlurmCount));
}

} // namespace lw::cli

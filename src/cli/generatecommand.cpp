// lorewind2 generate: one text to standard output, or a batch of documents and its manifest in a folder.

#include "batch/batchrun.h"
#include "batch/document.h"
#include "batch/seed.h"
#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/options.h"
#include "settings/programfolder.h"
#include "uniqueness/batchrecorder.h"
#include "uniqueness/measure.h"

#include <QElapsedTimer>
#include <QThread>

namespace lw::cli {

namespace {

struct Request
{
    BatchOptions batch;
    bool toFolder = false;
    bool quiet = false;
    bool seedGiven = false;
    QString historyPath; // where the documents are recorded; none with --no-history
};

// Reads the options; a message and nothing else when they are not usable.
std::optional<Request> readRequest(const QStringList &arguments, QString &error)
{
    QCommandLineParser parser;
    addSettingOptions(parser);
    for (const char *name : { "seed", "count", "out", "name", "encoding", "jobs", "shard" })
        parser.addOption({ QLatin1StringView(name), QString(), QStringLiteral("value") });
    parser.addOption({ QStringLiteral("quiet"), QString() });
    parser.addOption({ QStringLiteral("no-history"), QString() });
    parser.addOption({ QStringLiteral("overwrite"), QString() });
    if (!parser.parse(QStringList { QStringLiteral("lorewind2") } + arguments)) {
        error = optionError(parser);
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first());
        return std::nullopt;
    }
    Request request;
    BatchOptions &batch = request.batch;
    batch.setup = setupFromOptions(parser, GetProgramFolder());
    request.quiet = parser.isSet(QStringLiteral("quiet"));
    request.toFolder = parser.isSet(QStringLiteral("out"));
    batch.outFolder = parser.value(QStringLiteral("out"));
    batch.jobs = std::max(1, QThread::idealThreadCount());
    if (!parser.isSet(QStringLiteral("no-history")))
        request.historyPath = uniqueness::historyPathIn(GetProgramFolder());

    const auto invalid = [&error](const char *option, const QString &value) {
        error = QStringLiteral("--%1: \"%2\" is not a valid value").arg(QLatin1StringView(option), value);
        return std::nullopt;
    };
    if (parser.isSet(QStringLiteral("seed"))) {
        const auto seed = parseSeed(parser.value(QStringLiteral("seed")));
        if (!seed)
            return invalid("seed", parser.value(QStringLiteral("seed")));
        batch.seed = *seed;
        request.seedGiven = true;
    } else {
        batch.seed = seedFromClock();
    }
    if (parser.isSet(QStringLiteral("count"))) {
        const auto count = parsePositive(parser.value(QStringLiteral("count")));
        if (!count)
            return invalid("count", parser.value(QStringLiteral("count")));
        batch.count = *count;
    }
    if (parser.isSet(QStringLiteral("jobs"))) {
        const auto jobs = parsePositive(parser.value(QStringLiteral("jobs")));
        if (!jobs || *jobs > 4096)
            return invalid("jobs", parser.value(QStringLiteral("jobs")));
        batch.jobs = int(*jobs);
    }
    if (parser.isSet(QStringLiteral("shard"))) {
        const auto shard = parseShard(parser.value(QStringLiteral("shard")));
        if (!shard)
            return invalid("shard", parser.value(QStringLiteral("shard")));
        std::tie(batch.shardIndex, batch.shardCount) = *shard;
    }
    if (parser.isSet(QStringLiteral("encoding"))) {
        const auto encoding = encodingFromName(parser.value(QStringLiteral("encoding")));
        if (!encoding)
            return invalid("encoding", parser.value(QStringLiteral("encoding")));
        batch.encoding = *encoding;
    }
    if (parser.isSet(QStringLiteral("name")))
        batch.namePattern = parser.value(QStringLiteral("name"));
    if (!request.toFolder && (batch.count > 1 || batch.shardCount > 1)) {
        error = QStringLiteral("more than one document, or a share of a batch, needs --out DIR");
        return std::nullopt;
    }
    batch.overwrite = parser.isSet(QStringLiteral("overwrite"));
    error = checkBatchOptions(batch);
    if (!error.isEmpty())
        return std::nullopt;
    if (request.toFolder && !batch.overwrite) {
        if (const QString name = replacedFileName(batch); !name.isEmpty()) {
            error = QStringLiteral("%1 already holds \"%2\", which this batch would replace; give --overwrite to "
                                   "replace it, or choose another folder")
                        .arg(batch.outFolder, name);
            return std::nullopt;
        }
    }
    return request;
}

int writeToStandardOutput(const Request &request)
{
    const std::atomic<bool> &interrupted = interruptFlag();
    const Document document
        = generateDocument(request.batch.setup, request.batch.seed, nullptr, [&] { return interrupted.load(); });
    if (document.cancelled)
        return interruptedExitCode();
    const DocumentBytes encoded = encodeDocument(document.text, request.batch.encoding);
    if (!encoded.ok()) {
        printError(QStringLiteral("document 0: the character %1 has no Windows-1251 form").arg(encoded.unencodable));
        return Failure;
    }
    if (!writeOutput(encoded.bytes)) {
        printError(QStringLiteral("standard output cannot be written"));
        return Failure;
    }
    if (document.atCeiling && !request.quiet)
        printNote(QStringLiteral("lorewind2: the text reached the longest text one generation makes and ends there"));
    if (document.atWorkCeiling && !request.quiet)
        printNote(QStringLiteral("lorewind2: the generation reached the most work one generation does (%1 units; "
                                 "macros that multiply themselves?) and ends there")
                      .arg(DefaultWorkCeiling));
    return Success;
}

int writeBatch(const Request &request)
{
    QElapsedTimer clock;
    clock.start();
    ProgressLine line(!request.quiet);
    // The history is opened on this thread, which records the documents as the batch hands them over.
    std::optional<uniqueness::BatchRecorder> recorder;
    if (!request.historyPath.isEmpty())
        recorder.emplace(request.historyPath);
    const BatchOutcome outcome = runBatch(
        request.batch,
        [&](const BatchStatus &status) {
            if (status.phase == BatchPhase::Recording)
                line.showRecording(status.recorded + status.notRecorded, status.done);
            else
                line.show(status.done, status.total, status.codeUnits);
        },
        [] { return interruptFlag().load(); }, recorder ? &*recorder : nullptr);
    const uniqueness::BatchRecording recording = recorder ? recorder->result() : uniqueness::BatchRecording {};
    line.finish();
    const BatchStatus &status = outcome.status;
    if (outcome.result == BatchOutcome::Result::Failed)
        printError(outcome.error);
    if (!outcome.started)
        return Failure;
    if (!recording.error.isEmpty())
        printError(recording.unavailable ? recording.error
                                         : QStringLiteral("%1; %2 documents were not recorded in the history")
                                               .arg(recording.error)
                                               .arg(status.notRecorded));
    if (!request.quiet) {
        printNote(QStringLiteral("%1 of %2 documents, %3 bytes, %4 s, seed %5; %6")
                      .arg(status.done)
                      .arg(status.total)
                      .arg(status.bytes)
                      .arg(clock.elapsed() / 1000.0, 0, 'f', 2)
                      .arg(request.batch.seed)
                      .arg(outcome.manifestWritten ? outcome.manifestPath : QStringLiteral("no manifest written")));
        if (recording.meanUniqueAgainstHistory || recording.meanUniqueInBatch)
            printNote(QStringLiteral("mean uniqueness: %1% against the history, %2% within the batch; %3 recorded")
                          .arg(recording.meanUniqueAgainstHistory.value_or(1) * 100, 0, 'f', 1)
                          .arg(recording.meanUniqueInBatch.value_or(1) * 100, 0, 'f', 1)
                          .arg(status.recorded));
        if (status.atCeiling > 0)
            printNote(
                QStringLiteral("%1 documents reached the longest text one generation makes").arg(status.atCeiling));
        if (status.atWorkCeiling > 0)
            printNote(QStringLiteral("%1 documents reached the most work one generation does (macros that multiply "
                                     "themselves?)")
                          .arg(status.atWorkCeiling));
    }
    switch (outcome.result) {
    case BatchOutcome::Result::Done:
        return Success;
    case BatchOutcome::Result::Stopped:
        return interruptedExitCode();
    case BatchOutcome::Result::Failed:
        break;
    }
    return Failure;
}

} // namespace

int generateCommand(const QStringList &arguments)
{
    QString error;
    const std::optional<Request> request = readRequest(arguments, error);
    if (!request) {
        printError(error);
        return BadUsage;
    }
    if (!request->seedGiven && !request->quiet)
        printNote(QStringLiteral("seed %1").arg(request->batch.seed));
    return request->toFolder ? writeBatch(*request) : writeToStandardOutput(*request);
}

} // namespace lw::cli

// lorewind2 generate: one text to standard output, or a batch of documents and its manifest in a folder.

#include "batch/batchrun.h"
#include "batch/document.h"
#include "batch/seed.h"
#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/exportoptions.h"
#include "cli/figureoptions.h"
#include "cli/options.h"
#include "cli/shardauto.h"
#include "settings/programfolder.h"
#include "text/random.h"
#include "uniqueness/batchfigures.h"
#include "uniqueness/batchrecorder.h"
#include "uniqueness/measure.h"

#include <QElapsedTimer>
#include <QThread>

#include <cstring>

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

// Reads an option's value with parse and hands what it gives to apply; nothing to do when the option is
// not given. False, and error set, when the value does not parse.
template <typename Parse, typename Apply>
bool readValue(const QCommandLineParser &parser, const char *option, Parse parse, Apply apply, QString &error)
{
    const QString name = QLatin1StringView(option);
    if (!parser.isSet(name))
        return true;
    const auto parsed = parse(parser.value(name));
    if (!parsed) {
        error = invalidValue(name, parser.value(name));
        return false;
    }
    apply(*parsed);
    return true;
}

// A share from 0 to 1 written with a point ("0.9", "1", "0"): nothing else, so "90" or "0,9" are refused
// rather than read as something unintended.
std::optional<double> parseShare(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !(value >= 0 && value <= 1) || text.contains(u'e') || text.contains(u'E'))
        return std::nullopt;
    return value;
}

std::optional<qint64> parseAttempts(const QString &text)
{
    const auto attempts = parsePositive(text);
    return attempts && *attempts <= MaxAttempts ? attempts : std::nullopt;
}

std::optional<qint64> parseJobs(const QString &text)
{
    const auto jobs = parsePositive(text);
    return jobs && *jobs <= 4096 ? jobs : std::nullopt;
}

// The text figures each document of a batch gets in the manifest, with the keywords of --keywords or of
// each data row's --keywords-column; none with --no-figures. Returns why the options cannot be used.
QString applyFigureOptions(const QCommandLineParser &parser, BatchOptions &batch)
{
    const bool keywordsGiven = parser.isSet(QStringLiteral("keywords"));
    const QString column = parser.value(QStringLiteral("keywords-column"));
    if (parser.isSet(QStringLiteral("no-figures"))) {
        for (const char *option : { "keywords", "keywords-column", "stop-words" })
            if (parser.isSet(QLatin1StringView(option)))
                return QStringLiteral("--%1 gives figures: leave out --no-figures").arg(QLatin1StringView(option));
        return {};
    }
    if (keywordsGiven && !column.isEmpty())
        return QStringLiteral("give --keywords or --keywords-column, not both");
    if (!column.isEmpty()) {
        const std::optional<DataSource> &data = batch.setup.data();
        if (!data)
            return QStringLiteral("--keywords-column needs a data file (--data FILE)");
        if (data->table->columnIndex(column) < 0)
            return QStringLiteral("--keywords-column: the data file has no column \"%1\"; its columns: %2")
                .arg(column, data->table->columns().join(QStringLiteral(", ")));
    }
    QString error;
    std::optional<uniqueness::StopWords> stopWords = stopWordsFrom(parser, error);
    std::optional<QList<uniqueness::Keyword>> keywords
        = stopWords ? keywordsFrom(parser, *stopWords, error) : std::optional<QList<uniqueness::Keyword>>();
    if (!keywords)
        return error;
    const std::optional<DataSource> &data = batch.setup.data();
    batch.figures = std::make_shared<uniqueness::BatchFigures>(
        std::move(*stopWords), std::move(*keywords), data ? data->table : nullptr, column);
    return {};
}

std::optional<qint64> parseShards(const QString &text)
{
    const auto shards = parsePositive(text);
    return shards && *shards <= 1'000'000 ? shards : std::nullopt;
}

// --shard I/N, or --shard auto: the share from the job runner's variables (see shardauto.h), with --shards N
// as the count. False, and error set, when they give none; --shards without --shard auto is refused too.
bool readShard(const QCommandLineParser &parser, BatchOptions &batch, QString &error)
{
    if (parser.value(QStringLiteral("shard")) != u"auto") {
        if (parser.isSet(QStringLiteral("shards"))) {
            error = QStringLiteral("--shards N goes with --shard auto");
            return false;
        }
        return readValue(
            parser, "shard", parseShard,
            [&](std::pair<int, int> shard) { std::tie(batch.shardIndex, batch.shardCount) = shard; }, error);
    }
    std::optional<int> shards;
    if (parser.isSet(QStringLiteral("shards"))) {
        const std::optional<qint64> parsed = parseShards(parser.value(QStringLiteral("shards")));
        if (!parsed) {
            error = QStringLiteral("--shards: \"%1\" is not a count from 1 to 1000000")
                        .arg(parser.value(QStringLiteral("shards")));
            return false;
        }
        shards = int(*parsed);
    }
    const ShardFromRunner share = shardFromRunner(QProcessEnvironment::systemEnvironment(), shards);
    if (!share.error.isEmpty()) {
        error = share.error;
        return false;
    }
    batch.shardIndex = share.index;
    batch.shardCount = share.count;
    return true;
}

// Reads the options' values; a message and nothing else when one of them is not usable.
std::optional<Request> readRequest(const QCommandLineParser &parser, QString &error)
{
    Request request;
    BatchOptions &batch = request.batch;
    error = setupFromOptions(parser, GetProgramFolder(), batch.setup);
    if (error.isEmpty())
        error = applyLanguageOptions(parser, batch.setup);
    if (error.isEmpty())
        error = applyExportOptions(parser, batch.exports);
    if (error.isEmpty())
        error = applyFigureOptions(parser, batch);
    if (!error.isEmpty())
        return std::nullopt;
    request.quiet = parser.isSet(QStringLiteral("quiet"));
    request.toFolder = parser.isSet(QStringLiteral("out"));
    batch.outFolder = parser.value(QStringLiteral("out"));
    if (parser.isSet(QStringLiteral("name")))
        batch.namePattern = parser.value(QStringLiteral("name"));
    batch.overwrite = parser.isSet(QStringLiteral("overwrite"));
    batch.jobs = std::max(1, QThread::idealThreadCount());
    if (parser.isSet(QStringLiteral("history")) && parser.isSet(QStringLiteral("no-history"))) {
        error = QStringLiteral("--history and --no-history exclude each other");
        return std::nullopt;
    }
    // A task of a job runner records into a history of its own (--history), folded into one afterwards with
    // history merge: tasks on several machines never write one SQLite file at once.
    if (parser.isSet(QStringLiteral("history")))
        request.historyPath = parser.value(QStringLiteral("history"));
    else if (!parser.isSet(QStringLiteral("no-history")))
        request.historyPath = uniqueness::historyPathIn(GetProgramFolder());
    const bool read = readValue(
                          parser, "seed", parseSeed, [&](uint32_t seed) { batch.seed = seed; }, error)
        && readValue(
            parser, "count", parsePositive, [&](qint64 count) { batch.count = count; }, error)
        && readValue(
            parser, "jobs", parseJobs, [&](qint64 jobs) { batch.jobs = int(jobs); }, error)
        && readShard(parser, batch, error)
        && readValue(
            parser, "encoding", encodingFromName, [&](TextEncoding encoding) { batch.encoding = encoding; }, error)
        && readValue(
            parser, "min-uniqueness", parseShare, [&](double share) { batch.minUniqueness = share; }, error)
        && readValue(
            parser, "attempts", parseAttempts, [&](qint64 attempts) { batch.attempts = int(attempts); }, error);
    if (!read)
        return std::nullopt;
    // A data file and a folder but no count: one document per row.
    if (request.toFolder && batch.setup.data() && !parser.isSet(QStringLiteral("count")))
        batch.count = batch.setup.data()->table->rowCount();
    request.seedGiven = parser.isSet(QStringLiteral("seed"));
    if (!request.seedGiven)
        batch.seed = seedFromClock();
    return request;
}

// Why values that are each valid make no batch together (several documents without a folder, names that
// collide, a folder holding files the batch would replace); empty when they make one.
QString refusal(const Request &request)
{
    const BatchOptions &batch = request.batch;
    if (!request.toFolder && (batch.count > 1 || batch.shardCount > 1))
        return QStringLiteral("more than one document, or a share of a batch, needs --out DIR");
    if (!batch.minUniqueness && batch.attempts != DefaultAttempts)
        return QStringLiteral("--attempts needs --min-uniqueness");
    if (batch.minUniqueness && !request.toFolder)
        return QStringLiteral("--min-uniqueness applies to a batch: give --out DIR");
    if (batch.minUniqueness && request.historyPath.isEmpty())
        return QStringLiteral("--min-uniqueness measures against the history: leave out --no-history");
    if (!request.toFolder && batch.exports.publishes())
        return QStringLiteral("--export %1 needs --out DIR").arg(publish::formatName(batch.exports.format));
    if (const QString why = checkBatchOptions(batch); !why.isEmpty())
        return why;
    if (request.toFolder && !batch.overwrite) {
        if (const QString name = replacedFileName(batch); !name.isEmpty())
            return QStringLiteral("%1 already holds \"%2\", which this batch would replace; give --overwrite to "
                                  "replace it, or choose another folder")
                .arg(batch.outFolder, name);
    }
    return {};
}

// Standard output took no more: stopped by a signal (130, 143), or a write that failed, with the system's reason.
int outputFailure(int error)
{
    if (interruptFlag().load())
        return interruptedExitCode();
    printError(
        QStringLiteral("standard output cannot be written: %1").arg(QString::fromLocal8Bit(std::strerror(error))));
    return Failure;
}

// One text to standard output, written as it is made: each piece the generator hands on (about 64 KiB of whole
// steps) is encoded and written at once, so the text is never held whole, nor a whole encoded copy of it. The
// bytes are those of the whole text encoded at the end: the same generation, and pieces that never split a
// surrogate pair. A write that fails (a closed pipe, a full disk) or a character that Windows-1251 lacks
// stops the generation with a message; what was written before it stays written.
int writeToStandardOutput(const Request &request)
{
    const std::atomic<bool> &interrupted = interruptFlag();
    const GenerationSetup &setup = request.batch.setup;
    const TextEncoding encoding = request.batch.encoding;
    int writeError = 0;
    QString unencodable;
    const auto write = [&](QByteArrayView bytes) {
        writeError = writeOutputPiece(bytes, interrupted);
        return writeError == 0;
    };
    if (encoding == TextEncoding::Utf8Bom && !write("\xEF\xBB\xBF"))
        return outputFailure(writeError);
    QByteArray bytes; // one buffer for every piece
    const TextSink sink = [&](QStringView piece) {
        if (encoding != TextEncoding::Windows1251) {
            bytes.resize(0);
            appendUtf8(piece, bytes);
            return write(bytes);
        }
        const EncodedText encoded = encodeText(piece, encoding);
        if (!encoded.ok()) {
            unencodable = describeCharacter(piece, encoded.unencodable);
            return false;
        }
        return write(encoded.bytes);
    };
    // The single text of the command line is document 0 of a batch: the batch's seed and the data's first row.
    TextGenerator generator;
    Random::setSeed(request.batch.seed);
    generator.StreamText(
        setup.length(), setup.generatorSettings(), sink, [&](qsizetype, qsizetype) { return !interrupted.load(); });
    if (writeError != 0)
        return outputFailure(writeError);
    if (interrupted.load())
        return interruptedExitCode();
    if (!unencodable.isEmpty()) {
        printError(QStringLiteral("document 0: the character %1 has no Windows-1251 form").arg(unencodable));
        return Failure;
    }
    if (generator.stoppedAtCeiling() && !request.quiet)
        printNote(QStringLiteral("lorewind2: the text reached the longest text one generation makes and ends there"));
    if (generator.stoppedAtWorkCeiling() && !request.quiet)
        printNote(QStringLiteral("lorewind2: the generation reached the most work one generation does (%1 units; "
                                 "macros that multiply themselves?) and ends there")
                      .arg(DefaultWorkCeiling));
    return Success;
}

// The means of the documents' text figures, those the batch has.
QString figureSummary(const FigureValues &means)
{
    QStringList parts;
    const auto add = [&](Figure figure, const char *format, int decimals) {
        if (const std::optional<double> value = means.get(figure))
            parts.append(QString::fromLatin1(format).arg(*value, 0, 'f', decimals));
    };
    add(Figure::Readability, "readability %1", 1);
    add(Figure::Water, "water %1%", 1);
    add(Figure::NauseaClassic, "nausea %1 classic", 2);
    add(Figure::NauseaAcademic, "%1% academic", 1);
    add(Figure::KeywordDensity, "keyword density %1%", 1);
    return QStringLiteral("text figures, means: ") + parts.join(QStringLiteral(", "));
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
    // A floor is measured against the history: without one the batch would not be what was asked.
    if (request.batch.minUniqueness && recorder->result().unavailable) {
        printError(QStringLiteral("%1; --min-uniqueness needs it").arg(recorder->result().error));
        return BadUsage;
    }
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
        if (const FigureValues &means = outcome.manifest.figureMeans; !means.isEmpty())
            printNote(figureSummary(means));
        if (request.batch.minUniqueness)
            printNote(QStringLiteral("floor of uniqueness %1: %2 documents took more than one attempt, %3 stayed "
                                     "below it")
                          .arg(*request.batch.minUniqueness)
                          .arg(status.retried)
                          .arg(status.belowFloor));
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

int generate(const QCommandLineParser &parser)
{
    QString error;
    const std::optional<Request> request = readRequest(parser, error);
    if (request)
        error = refusal(*request);
    if (!error.isEmpty()) {
        printError(error);
        return BadUsage;
    }
    if (!request->seedGiven && !request->quiet)
        printNote(QStringLiteral("seed %1").arg(request->batch.seed));
    return request->toFolder ? writeBatch(*request) : writeToStandardOutput(*request);
}

} // namespace

Command generateCommand()
{
    QList<QCommandLineOption> options = settingOptions();
    options += {
        basesOption(),
        describedOption("seed", "batch seed, 0 to 4294967295 (default: from the clock, printed)", "S"),
        describedOption("count", "number of documents (default 1; with --data and --out, one per data row)", "N"),
        describedOption(
            "out", "write the documents and manifest.json there (default: one text to standard output)", "DIR"),
        describedOption("overwrite",
            "replace files of --out DIR that the batch writes again (without it, a folder that holds one is refused)"),
        describedOption("name",
            "file names; {index} is the zero-padded index, {seed} the document's seed (default text-{index}.txt)",
            "PATTERN"),
        describedOption("encoding", "utf-8 (default), utf-8-bom or windows-1251", "E"),
        describedOption("jobs", "worker threads (default: all cores)", "J"),
        describedOption("shard",
            "make only share I of N of the documents; auto: the share the job runner gives this task "
            "(JOB_COMPLETION_INDEX with --shards N, or SLURM_ARRAY_TASK_ID, _MIN and _COUNT)",
            "I/N"),
        describedOption(
            "shards", "with --shard auto: the number of shares (a Kubernetes Indexed Job's completions)", "N"),
        noRepeatOption(),
        dataOption(),
    };
    options += exportOptions();
    options += {
        describedOption("quiet", "no progress line and no summary"),
        describedOption("no-history", "do not compare the documents with the history nor record them there"),
        describedOption("history",
            "compare with and record in this history file instead of the program folder's history.sqlite (made "
            "when absent)",
            "FILE"),
        describedOption("no-figures", "leave the text figures (readability, water, nausea) out of the manifest"),
        keywordsOption(),
        keywordsColumnOption(),
        stopWordsOption(),
        describedOption("min-uniqueness",
            "make a document again while its share of shingles new to the history (as it was when the batch "
            "began) is below P, a share from 0 to 1 such as 0.9",
            "P"),
        describedOption("attempts",
            "the most attempts per document for --min-uniqueness (default 10, at most 1000); the best is kept", "A"),
    };
    return {
        .name = QStringLiteral("generate"),
        .summary = QStringLiteral("documents from the bases"),
        .description = QStringLiteral(
            "each value is given as the text its box in the window would hold («…» names the box as the window "
            "labels it); a value not given comes from the program's options.ini when there is one, else from the "
            "window's initial values."),
        .positional = {},
        .options = options,
        .execute = generate,
    };
}

} // namespace lw::cli

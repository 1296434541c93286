#include "batchrun.h"

#include "batch/batchobserver.h"
#include "batch/document.h"
#include "batch/seed.h"
#include "generator/lineformat.h"
#include "publish/dates.h"
#include "publish/slug.h"
#include "text/fileio.h"
#include "text/filelookup.h"
#include "text/folderlisting.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <condition_variable>
#include <iterator>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace lw {

std::pair<qint64, qint64> shardRange(qint64 count, int shardIndex, int shardCount)
{
    // 128-bit products: count may be near the largest qint64.
    const auto bound = [&](int i) { return qint64(__int128(count) * i / shardCount); };
    return { bound(shardIndex - 1), bound(shardIndex) };
}

QString documentFileName(const QString &pattern, qint64 count, qint64 index, uint32_t seed)
{
    const int width = int(QString::number(std::max<qint64>(count - 1, 0)).size());
    QString name = pattern;
    name.replace(QStringLiteral("{index}"), QStringLiteral("%1").arg(index, width, 10, QLatin1Char('0')));
    name.replace(QStringLiteral("{seed}"), QString::number(seed));
    return name;
}

namespace {

BatchOptionsProblem findExportProblem(const BatchOptions &options)
{
    using Kind = BatchOptionsProblem::Kind;
    const ExportOptions &exports = options.exports;
    if (!exports.publishes())
        return {};
    if (options.encoding != TextEncoding::Utf8)
        return { Kind::ExportEncoding, publish::formatName(exports.format) };
    if (options.shardCount > 1)
        return { Kind::ExportShare, publish::formatName(exports.format) };
    if (exports.wxrItems < 1)
        return { Kind::WxrItems, {} };
    if (!publish::datesFit(exportDateStart(exports), exports.dateStepSeconds, options.count))
        return { Kind::ExportDates, {} };
    for (const QString &column : { exports.tagsColumn, exports.categoryColumn }) {
        if (column.isEmpty())
            continue;
        if (!options.setup.data())
            return { Kind::NoDataForColumn, column };
        if (options.setup.data()->table->columnIndex(column) < 0)
            return { Kind::NoSuchColumn, column };
    }
    return {};
}

} // namespace

BatchOptionsProblem findBatchOptionsProblem(const BatchOptions &options)
{
    using Kind = BatchOptionsProblem::Kind;
    if (options.count < 1)
        return { Kind::Count, {} };
    if (options.shardCount < 1 || options.shardIndex < 1 || options.shardIndex > options.shardCount)
        return { Kind::Share, {} };
    if (options.jobs < 1)
        return { Kind::Jobs, {} };
    if (options.minUniqueness && !(*options.minUniqueness >= 0 && *options.minUniqueness <= 1))
        return { Kind::Floor, {} };
    if (options.attempts < 1 || options.attempts > MaxAttempts)
        return { Kind::Attempts, {} };
    if (!options.outFolder.isEmpty()) {
        const QString sample = documentFileName(options.namePattern, options.count, 0, 0);
        if (sample.isEmpty() || sample.contains(u'/') || sample == u"." || sample == u".."
            || (sample.startsWith(QStringLiteral("manifest"))
                && (sample.endsWith(QStringLiteral(".json")) || sample.endsWith(QStringLiteral(".journal")))))
            return { Kind::NameNotPlain, options.namePattern };
        // The longest name the batch makes: the last index and the widest seed.
        const QString longest = documentFileName(options.namePattern, options.count, options.count - 1, UINT32_MAX);
        if (nativePath(longest).size() > MaxFileNameBytes)
            return { Kind::NameTooLong, options.namePattern };
        if (options.count > 1 && !options.namePattern.contains(QStringLiteral("{index}")))
            return { Kind::NameNeedsIndex, options.namePattern };
        if (QFileInfo(options.outFolder).exists() && !QFileInfo(options.outFolder).isDir())
            return { Kind::OutputNotFolder, options.outFolder };
    }
    if (const BatchOptionsProblem problem = findExportProblem(options); problem.kind != Kind::None)
        return problem;
    const QString baseFolder = options.setup.baseFolder();
    if (!QFileInfo(baseFolder).isDir())
        return { Kind::NoBaseFolder, baseFolder };
    FolderLookup lookup(baseFolder);
    if (lookup.find(QString::fromUtf16(TemplateBaseName) + QStringLiteral(".txt")).isEmpty())
        return { Kind::NoTemplate, baseFolder };
    return {};
}

QString checkBatchOptions(const BatchOptions &options)
{
    const BatchOptionsProblem problem = findBatchOptionsProblem(options);
    switch (problem.kind) {
    case BatchOptionsProblem::Kind::None:
        return {};
    case BatchOptionsProblem::Kind::Count:
        return QStringLiteral("the count must be at least 1");
    case BatchOptionsProblem::Kind::Share:
        return QStringLiteral("the share must be I/N with 1 <= I <= N");
    case BatchOptionsProblem::Kind::Jobs:
        return QStringLiteral("the number of jobs must be at least 1");
    case BatchOptionsProblem::Kind::NameNotPlain:
        return QStringLiteral("the name pattern \"%1\" does not make a plain file name").arg(problem.subject);
    case BatchOptionsProblem::Kind::NameTooLong:
        return QStringLiteral("the name pattern \"%1\" makes file names longer than %2 bytes")
            .arg(problem.subject)
            .arg(MaxFileNameBytes);
    case BatchOptionsProblem::Kind::NameNeedsIndex:
        return QStringLiteral("the name pattern \"%1\" needs {index} to name %2 documents apart")
            .arg(problem.subject)
            .arg(options.count);
    case BatchOptionsProblem::Kind::OutputNotFolder:
        return QStringLiteral("the output folder \"%1\" is not a folder").arg(problem.subject);
    case BatchOptionsProblem::Kind::NoBaseFolder:
        return QStringLiteral("the base folder \"%1\" does not exist").arg(problem.subject);
    case BatchOptionsProblem::Kind::NoTemplate:
        return QStringLiteral("the base folder \"%1\" has no template %2.txt")
            .arg(problem.subject, QString::fromUtf16(TemplateBaseName));
    case BatchOptionsProblem::Kind::ExportEncoding:
        return QStringLiteral("the format %1 is written in UTF-8 only; leave out --encoding").arg(problem.subject);
    case BatchOptionsProblem::Kind::ExportShare:
        return QStringLiteral("the format %1 cannot be split into shares (its names and files span the whole "
                              "batch); make the batch in one run, or the shares as text")
            .arg(problem.subject);
    case BatchOptionsProblem::Kind::ExportDates:
        return QStringLiteral("the dates of %1 documents from that start and step go beyond the year 9999")
            .arg(options.count);
    case BatchOptionsProblem::Kind::WxrItems:
        return QStringLiteral("--wxr-items must be at least 1");
    case BatchOptionsProblem::Kind::Floor:
        return QStringLiteral("the floor of uniqueness must be a share from 0 to 1, such as 0.9");
    case BatchOptionsProblem::Kind::Attempts:
        return QStringLiteral("the attempts must be from 1 to %1").arg(MaxAttempts);
    case BatchOptionsProblem::Kind::NoDataForColumn:
        return QStringLiteral("the column \"%1\" needs a data file (--data FILE)").arg(problem.subject);
    case BatchOptionsProblem::Kind::NoSuchColumn:
        return QStringLiteral("the data file has no column \"%1\"; its columns: %2")
            .arg(problem.subject, options.setup.data()->table->columns().join(QStringLiteral(", ")));
    }
    return {};
}

namespace {

// The names of a folder, every kind of entry; names that are not UTF-8 cannot be a batch's.
QStringList folderNames(const QString &folder)
{
    QStringList names;
    for (const QByteArray &name : listFolder(nativePath(folder)).value_or(QList<QByteArray>()))
        names.append(QString::fromUtf8(name));
    return names;
}

// True when the manifest in the folder is one this batch wrote (or an earlier run of the same batch).
bool manifestOfThisBatch(const QString &path, const BatchOptions &options)
{
    const ReadResult read = readFileBytes(nativePath(path));
    if (!read.ok())
        return false;
    const std::optional<Manifest> manifest = Manifest::fromJson(read.bytes, nullptr);
    return manifest && manifest->seed == options.seed && manifest->count == options.count
        && manifest->shardIndex == options.shardIndex && manifest->shardCount == options.shardCount
        && manifest->namePattern == options.namePattern
        && (manifest->exported ? manifest->exported->format : publish::formatName(publish::Format::Text))
        == publish::formatName(options.exports.format);
}

// Whether name is a file that a batch in a format other than text may write.
bool publishedFileName(publish::Format format, const QString &name)
{
    static const QRegularExpression wxrFile(QStringLiteral("\\Adocuments-[0-9]+\\.xml\\z"));
    switch (format) {
    case publish::Format::Text:
        break;
    case publish::Format::Html:
    case publish::Format::Hugo:
        return name.endsWith(u".html") && publish::hasSlugShape(QStringView(name).chopped(5));
    case publish::Format::Jsonl:
    case publish::Format::WordpressCsv:
        return name == publish::batchFileName(format);
    case publish::Format::Wxr:
        return wxrFile.match(name).hasMatch();
    }
    return false;
}

// Whether name is the file name of a document of the run: the pattern read backwards (each {index} the
// same run of digits of the batch's width, each {seed} a number), then the name made again to compare.
class DocumentNameMatcher
{
public:
    explicit DocumentNameMatcher(const BatchOptions &options)
        : m_options(options)
    {
        std::tie(m_first, m_last) = shardRange(options.count, options.shardIndex, options.shardCount);
        const int width = int(QString::number(std::max<qint64>(options.count - 1, 0)).size());
        static const QRegularExpression field(QStringLiteral("\\{index\\}|\\{seed\\}"));
        QString expression = QStringLiteral("\\A");
        qsizetype at = 0;
        bool indexSeen = false;
        for (const QRegularExpressionMatch &match : field.globalMatch(options.namePattern)) {
            expression += QRegularExpression::escape(options.namePattern.mid(at, match.capturedStart() - at));
            if (match.captured() == u"{index}") {
                expression += indexSeen ? QStringLiteral("\\d{%1}").arg(width)
                                        : QStringLiteral("(?<index>\\d{%1})").arg(width);
                indexSeen = true;
            } else {
                expression += QStringLiteral("\\d{1,10}");
            }
            at = match.capturedEnd();
        }
        expression += QRegularExpression::escape(options.namePattern.mid(at)) + QStringLiteral("\\z");
        m_expression.setPattern(expression);
    }

    bool matches(const QString &name) const
    {
        const QRegularExpressionMatch match = m_expression.match(name);
        if (!match.hasMatch())
            return false;
        // Without {index} the one document's name is the pattern itself.
        const qint64 index = match.hasCaptured(u"index") ? match.captured(u"index").toLongLong() : m_first;
        return index >= m_first && index < m_last
            && documentFileName(m_options.namePattern, m_options.count, index, seedFor(m_options.seed, quint64(index)))
            == name;
    }

private:
    const BatchOptions &m_options;
    qint64 m_first = 0;
    qint64 m_last = 0;
    QRegularExpression m_expression;
};

} // namespace

QString replacedFileName(const BatchOptions &options)
{
    const QStringList names = folderNames(options.outFolder);
    if (names.isEmpty())
        return {};
    const QString manifestName = manifestFileName(options.shardIndex, options.shardCount);
    if (names.contains(manifestName))
        return manifestOfThisBatch(QDir(options.outFolder).filePath(manifestName), options) ? QString() : manifestName;
    const QString journalName = journalFileName(options.shardIndex, options.shardCount);
    if (names.contains(journalName))
        return journalName;
    if (options.exports.publishes()) {
        for (const QString &name : names)
            if (publishedFileName(options.exports.format, name))
                return name;
        return {};
    }
    const DocumentNameMatcher matcher(options);
    for (const QString &name : names)
        if (matcher.matches(name))
            return name;
    return {};
}

namespace {

Manifest manifestHeader(const BatchOptions &options, const QDateTime &dateStart)
{
    Manifest manifest;
    manifest.version = QStringLiteral(LW_VERSION);
    manifest.created = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    manifest.state = QString::fromUtf16(ManifestRunning);
    manifest.seed = options.seed;
    manifest.count = options.count;
    manifest.shardIndex = options.shardIndex;
    manifest.shardCount = options.shardCount;
    manifest.encoding = encodingName(options.encoding);
    manifest.namePattern = options.namePattern;
    manifest.settings = options.setup.namedTexts();
    manifest.baseFolder = options.setup.baseFolder();
    manifest.noRepeat = noRepeatName(options.setup.noRepeat());
    if (options.minUniqueness) {
        manifest.minUniqueness = options.minUniqueness;
        manifest.attempts = options.attempts;
    }
    if (const std::optional<DataSource> &data = options.setup.data())
        manifest.data = ManifestData { data->path, data->size, data->sha256, data->table->rowCount() };
    if (options.exports.publishes())
        manifest.exported = manifestExport(options.exports, dateStart);
    return manifest;
}

QString stateOf(BatchOutcome::Result result)
{
    switch (result) {
    case BatchOutcome::Result::Done:
        return QString::fromUtf16(ManifestComplete);
    case BatchOutcome::Result::Stopped:
        return QString::fromUtf16(ManifestStopped);
    case BatchOutcome::Result::Failed:
        break;
    }
    return QString::fromUtf16(ManifestFailed);
}

// One run of a batch in three steps: start (the folder, the first manifest, the journal, the threads),
// collect (the calling thread hands written documents to the observer and reports progress until every
// thread is done) and finish (the outcome, the sync, the final manifest).
class BatchRun
{
public:
    BatchRun(const BatchOptions &options, const std::function<void(const BatchStatus &)> &progress,
        const Interrupt &stop, BatchObserver *observer);
    BatchOutcome run();

private:
    bool start();
    void collect();
    void finish();

    // The worker threads' loop: documents by index until none is left, a failure or a stop.
    void work();
    void writeDocument(DocumentMaker &maker, UniquenessGauge *gauge, qint64 index);
    // A document made, again while it stays below the floor of uniqueness and attempts are left.
    struct Attempt
    {
        Document document;
        uint32_t seed = 0;
        int attempt = -1; // -1: no floor
        bool belowFloor = false;
    };
    Attempt makeDocument(DocumentMaker &maker, UniquenessGauge *gauge, qint64 index);
    // A document's file written (or its record published): listed, journaled, handed to the observer.
    void listWritten(const ManifestDocument &entry, std::any prepared, qint64 bytes, const Document &made);
    void journal(const QByteArray &line);
    void journalTaken(std::vector<ObservedDocument> &waiting, const std::vector<bool> &notRecorded);
    // Publishing: the drafts waiting whose turn has come, in document order (on the calling thread).
    void publishReady();
    void finishPublishing();
    void fail(const BatchFailure &failure, const QString &error);
    bool stopAsked() const { return m_stop && m_stop(); }
    bool stopping() const { return m_failed.load() || stopAsked(); }
    void report(BatchPhase phase);

    const BatchOptions &m_options;
    const std::function<void(const BatchStatus &)> &m_progress;
    const Interrupt &m_stop;
    BatchObserver *m_observer;
    const QByteArray m_folder; // native
    const QByteArray m_manifestName;
    const QByteArray m_journalName;
    // Publishing in a format other than text.
    const QDateTime m_dateStart;
    const publish::RecordOptions m_recordOptions;
    std::optional<RecordPublisher> m_publisher;
    BatchOutcome m_outcome;
    BatchFiles m_files;
    std::atomic<bool> m_failed { false };
    bool m_journaling = false;
    std::vector<std::thread> m_workers;

    std::mutex m_mutex; // guards the members below, which the worker threads share
    std::condition_variable m_changed;
    qint64 m_next = 0;
    qint64 m_last = 0;
    int m_running = 0;
    QString m_error;
    BatchFailure m_failure;
    BatchStatus m_status;
    QList<ManifestDocument> m_documents;
    AppendLog m_journal; // each finished document's entry, for a batch that cannot write its final manifest
    std::vector<ObservedDocument> m_observed; // written, not yet handed to the observer
    QSet<qint64> m_notRecorded; // documents whose record the observer gave up (calling thread only)
    // Publishing: documents made, by index, waiting for those before them; the next index to publish.
    struct PendingRecord
    {
        RecordDraft draft;
        std::any prepared;
        Document made; // without its text: whether a ceiling ended it
        int attempt = -1;
        bool belowFloor = false;
        FigureValues figures;
    };
    std::map<qint64, PendingRecord> m_pending;
    qint64 m_nextToPublish = 0;
};

// How far the threads may run ahead of the document publishing waits for, per thread: bounds the drafts
// held in memory when one document takes much longer than the others.
constexpr qint64 PublishAheadPerThread = 256;

BatchRun::BatchRun(const BatchOptions &options, const std::function<void(const BatchStatus &)> &progress,
    const Interrupt &stop, BatchObserver *observer)
    : m_options(options)
    , m_progress(progress)
    , m_stop(stop)
    , m_observer(observer)
    , m_folder(nativePath(options.outFolder))
    , m_manifestName(nativePath(manifestFileName(options.shardIndex, options.shardCount)))
    , m_journalName(nativePath(journalFileName(options.shardIndex, options.shardCount)))
    , m_dateStart(exportDateStart(options.exports))
    , m_recordOptions(recordOptions(options.exports, options.setup, m_dateStart))
{
    std::tie(m_next, m_last) = shardRange(options.count, options.shardIndex, options.shardCount);
    m_nextToPublish = m_next;
    if (options.exports.publishes())
        m_publisher.emplace(options.exports, m_recordOptions, m_folder);
    m_status.total = m_last - m_next;
    m_outcome.status.total = m_status.total;
    m_outcome.manifest = manifestHeader(options, m_dateStart);
    m_outcome.manifestPath = QDir(options.outFolder).filePath(QString::fromUtf8(m_manifestName));
}

BatchOutcome BatchRun::run()
{
    if (!start())
        return m_outcome;
    collect();
    finish();
    return m_outcome;
}

bool BatchRun::start()
{
    const auto failBeforeStart = [&](const BatchFailure &failure, const QString &error) {
        m_outcome.failure = failure;
        m_outcome.error = error;
        return false;
    };
    if (m_options.minUniqueness && !(m_observer && m_observer->measuresUniqueness()))
        return failBeforeStart({ BatchFailure::Kind::NoGauge, -1, {}, 0, {} },
            QStringLiteral("a floor of uniqueness needs the history, which this batch cannot use"));
    errno = 0;
    if (!QDir().mkpath(m_options.outFolder) || !QFileInfo(m_options.outFolder).isDir())
        return failBeforeStart(
            { BatchFailure::Kind::OutputFolder, -1, m_options.outFolder, errno ? errno : ENOTDIR, {} },
            QStringLiteral("the output folder \"%1\" cannot be made").arg(m_options.outFolder));
    if (!m_options.overwrite) {
        if (const QString name = replacedFileName(m_options); !name.isEmpty())
            return failBeforeStart({ BatchFailure::Kind::ExistingFile, -1, name, 0, {} },
                QStringLiteral("the output folder already holds \"%1\", which this batch would replace; give "
                               "--overwrite to replace it, or choose another folder")
                    .arg(name));
    }

    // The manifest is there before any document, padded with the room its entries will take, so that the
    // final one can be written over it when the disk is full.
    QByteArray placeholder = m_outcome.manifest.toJson();
    try {
        placeholder.append(QByteArray(manifestReserve(m_options, m_status.total), ' '));
    } catch (const std::bad_alloc &) {
        return failBeforeStart({ BatchFailure::Kind::Memory, -1, {}, ENOMEM, {} },
            QStringLiteral("not enough memory for the manifest of %1 documents").arg(m_status.total));
    }
    if (const WriteResult written = writeFileInFolder(m_folder, m_manifestName, placeholder); !written)
        return failBeforeStart(
            { BatchFailure::Kind::Manifest, -1, m_outcome.manifestPath, written.code, written.error },
            QStringLiteral("the manifest: %1").arg(written.error));
    // Without a journal (its name taken by something else) the final manifest alone lists the documents.
    m_journaling = m_journal.open(m_folder, m_journalName, nullptr);
    m_outcome.started = true;

    if (m_observer)
        m_observer->begin(m_status.total);
    const int threads = int(std::min<qint64>(m_options.jobs, std::max<qint64>(m_status.total, 1)));
    m_running = threads;
    for (int i = 0; i < threads; ++i)
        m_workers.emplace_back([this] { work(); });
    return true;
}

void BatchRun::work()
{
    DocumentMaker maker(m_options.setup, &m_files);
    // Opened on this thread, which alone uses it.
    std::unique_ptr<UniquenessGauge> gauge;
    if (m_options.minUniqueness) {
        gauge = m_observer->makeGauge();
        if (!gauge)
            fail({ BatchFailure::Kind::NoGauge, -1, {}, 0, {} },
                QStringLiteral("a floor of uniqueness needs the history, which this batch cannot use"));
    } else if (m_observer && m_observer->measuresUniqueness()) {
        // Each document is measured against the history here, in parallel, rather than where it is recorded.
        gauge = m_observer->makeGauge();
    }
    for (;;) {
        qint64 index;
        {
            std::unique_lock lock(m_mutex);
            // Publishing waits for documents in order: a thread does not run too far ahead of it.
            while (m_publisher && m_next - m_nextToPublish >= PublishAheadPerThread * m_options.jobs && !stopping())
                m_changed.wait_for(lock, std::chrono::milliseconds(100));
            if (m_next >= m_last || stopping())
                break;
            index = m_next++;
        }
        writeDocument(maker, gauge.get(), index);
    }
    std::lock_guard lock(m_mutex);
    --m_running;
    m_changed.notify_all();
}

BatchRun::Attempt BatchRun::makeDocument(DocumentMaker &maker, UniquenessGauge *gauge, qint64 index)
{
    const Interrupt stop = [this] { return stopping(); };
    const uint32_t documentSeed = seedFor(m_options.seed, quint64(index));
    Attempt kept { maker.make(documentSeed, index, stop), documentSeed, -1, false };
    if (!m_options.minUniqueness || !gauge || kept.document.cancelled)
        return kept;
    const double floor = *m_options.minUniqueness;
    kept.attempt = 0;
    double best = gauge->share(kept.document.text);
    // Every attempt before one that reaches the floor stayed below it, so the first that reaches it is also
    // the best so far.
    for (int attempt = 1; best < floor && attempt < m_options.attempts; ++attempt) {
        const uint32_t seed = attemptSeed(documentSeed, attempt);
        Document again = maker.make(seed, index, stop);
        if (again.cancelled)
            return { std::move(again), seed, attempt, false };
        const double share = gauge->share(again.text);
        if (share > best) {
            best = share;
            kept = { std::move(again), seed, attempt, false };
        }
    }
    kept.belowFloor = best < floor;
    return kept;
}

void BatchRun::writeDocument(DocumentMaker &maker, UniquenessGauge *gauge, qint64 index)
{
    Attempt made = makeDocument(maker, gauge, index);
    const Document &document = made.document;
    const uint32_t seed = made.seed;
    if (document.cancelled)
        return;
    if (m_publisher) {
        PendingRecord pending { draftRecord(
                                    m_options.exports, m_recordOptions, m_options.setup, index, seed, document.text),
            {}, { {}, false, document.atCeiling, document.atWorkCeiling }, made.attempt, made.belowFloor,
            m_options.figures ? m_options.figures->figuresOf(document.text, index) : FigureValues() };
        if (m_observer) {
            ManifestDocument provisional;
            provisional.index = index;
            provisional.seed = seed;
            provisional.length = document.text.size();
            pending.prepared = m_observer->prepare(provisional, document.text, gauge);
        }
        std::lock_guard lock(m_mutex);
        m_pending.emplace(index, std::move(pending));
        m_changed.notify_all();
        return;
    }
    const QString name = documentFileName(m_options.namePattern, m_options.count, index, seed);
    const DocumentBytes file = encodeDocument(document.text, m_options.encoding);
    if (!file.ok()) {
        fail({ BatchFailure::Kind::Unencodable, index, name, 0, file.unencodable },
            QStringLiteral("document %1 (%2): the character %3 has no Windows-1251 form")
                .arg(index)
                .arg(name, file.unencodable));
        return;
    }
    if (const WriteResult written = writeDocumentFile(m_folder, name, file.bytes); !written) {
        const auto kind = written.code == EEXIST ? BatchFailure::Kind::NotAFile : BatchFailure::Kind::Document;
        fail({ kind, index, name, written.code, written.error },
            QStringLiteral("document %1 (%2): %3").arg(index).arg(name, written.error));
        return;
    }
    ManifestDocument entry;
    entry.index = index;
    entry.seed = seed;
    entry.file = name;
    entry.length = document.text.size();
    entry.sha256 = file.sha256;
    entry.attempt = made.attempt;
    entry.belowFloor = made.belowFloor;
    if (m_options.figures)
        entry.figures = m_options.figures->figuresOf(document.text, index);
    std::any prepared = m_observer ? m_observer->prepare(entry, document.text, gauge) : std::any();
    listWritten(entry, std::move(prepared), file.bytes.size(), document);
}

void BatchRun::listWritten(const ManifestDocument &entry, std::any prepared, qint64 bytes, const Document &made)
{
    // With an observer the journal lists the document once the observer is done with it (see journal), so
    // that a batch killed while recording leaves a journal that matches the history.
    const QByteArray line = m_observer ? QByteArray() : journalLine(entry);
    std::lock_guard lock(m_mutex);
    m_documents.append(entry);
    if (m_observer)
        m_observed.push_back({ entry, std::move(prepared) });
    else
        journal(line);
    ++m_status.done;
    m_status.codeUnits += entry.length;
    m_status.bytes += bytes;
    m_status.atCeiling += made.atCeiling ? 1 : 0;
    m_status.atWorkCeiling += made.atWorkCeiling ? 1 : 0;
    m_status.retried += entry.attempt > 0 ? 1 : 0;
    m_status.belowFloor += entry.belowFloor ? 1 : 0;
    m_changed.notify_all();
}

void BatchRun::publishReady()
{
    if (!m_publisher)
        return;
    for (;;) {
        PendingRecord pending;
        {
            std::lock_guard lock(m_mutex);
            const auto found = m_pending.find(m_nextToPublish);
            if (m_failed.load() || found == m_pending.end())
                return;
            pending = std::move(found->second);
            m_pending.erase(found);
        }
        const qint64 index = pending.draft.index;
        RecordPublisher::Published published = m_publisher->publish(std::move(pending.draft));
        if (const WriteResult &written = published.written; !written) {
            const auto kind = written.code == EEXIST ? BatchFailure::Kind::NotAFile : BatchFailure::Kind::Document;
            fail({ kind, index, published.entry.file, written.code, written.error },
                QStringLiteral("document %1 (%2): %3").arg(index).arg(published.entry.file, written.error));
            return;
        }
        published.entry.attempt = pending.attempt;
        published.entry.belowFloor = pending.belowFloor;
        published.entry.figures = std::move(pending.figures);
        listWritten(published.entry, std::move(pending.prepared), published.bytes, pending.made);
        std::lock_guard lock(m_mutex);
        ++m_nextToPublish;
    }
}

// Ends the whole-batch files and keeps in the manifest only the documents of files that ended whole.
void BatchRun::finishPublishing()
{
    if (!m_publisher)
        return;
    if (const WriteResult ended = m_publisher->finish(); !ended)
        fail({ BatchFailure::Kind::Document, -1, m_publisher->currentFileName(), ended.code, ended.error },
            QStringLiteral("%1: %2").arg(m_publisher->currentFileName(), ended.error));
    QList<ManifestExportFile> files = m_publisher->files();
    if (!publish::writesFilePerRecord(m_options.exports.format)) {
        QSet<QString> whole;
        for (const ManifestExportFile &file : files)
            whole.insert(file.file);
        m_documents.removeIf([&](const ManifestDocument &entry) { return !whole.contains(entry.file); });
    }
    m_outcome.manifest.exported->files = std::move(files);
}

void BatchRun::fail(const BatchFailure &failure, const QString &error)
{
    std::lock_guard lock(m_mutex);
    if (!m_failed.exchange(true)) {
        m_error = error;
        m_failure = failure;
    }
    m_changed.notify_all();
}

void BatchRun::report(BatchPhase phase)
{
    if (!m_progress)
        return;
    BatchStatus now;
    {
        std::lock_guard lock(m_mutex);
        now = m_status;
    }
    now.phase = phase;
    if (m_observer) {
        now.recorded = m_observer->taken();
        now.notRecorded = m_observer->givenUp();
    }
    m_progress(now);
}

// The caller holds m_mutex. A journal that cannot take a line is given up: the final manifest still lists
// the document.
void BatchRun::journal(const QByteArray &line)
{
    if (m_journal.isOpen() && !m_journal.append(line))
        m_journal.close();
}

// The documents the observer is done with, from the front of waiting: listed in the journal with whether
// their record is in the history, and removed.
void BatchRun::journalTaken(std::vector<ObservedDocument> &waiting, const std::vector<bool> &notRecorded)
{
    const size_t done = std::min(notRecorded.size(), waiting.size());
    QByteArray lines;
    for (size_t i = 0; i < done; ++i) {
        ManifestDocument &entry = waiting[i].entry;
        entry.notRecorded = notRecorded[i];
        if (entry.notRecorded)
            m_notRecorded.insert(entry.index);
        lines += journalLine(entry);
    }
    waiting.erase(waiting.begin(), waiting.begin() + qsizetype(done));
    if (lines.isEmpty())
        return;
    std::lock_guard lock(m_mutex);
    journal(lines);
}

void BatchRun::collect()
{
    std::vector<ObservedDocument> waiting; // written, not yet taken by the observer
    for (bool writing = true; writing || !waiting.empty();) {
        {
            // Woken by every document written; the observer may keep documents waiting for a fuller group.
            std::unique_lock lock(m_mutex);
            if (m_running > 0)
                m_changed.wait_for(lock, std::chrono::milliseconds(waiting.empty() ? 100 : 20));
            writing = m_running > 0;
        }
        publishReady();
        {
            std::lock_guard lock(m_mutex);
            std::move(m_observed.begin(), m_observed.end(), std::back_inserter(waiting));
            m_observed.clear();
        }
        if (m_observer)
            journalTaken(waiting, m_observer->take(waiting, stopping(), writing));
        report(writing ? BatchPhase::Writing : BatchPhase::Recording);
    }
    if (m_observer && !stopping())
        m_observer->finishTaking([this] { return stopping(); });
    for (std::thread &worker : m_workers)
        worker.join();
}

void BatchRun::finish()
{
    finishPublishing();
    BatchOutcome &outcome = m_outcome;
    outcome.status = m_status;
    if (m_observer) {
        outcome.status.recorded = m_observer->taken();
        outcome.status.notRecorded = m_observer->givenUp();
    }
    report(BatchPhase::Finishing);
    outcome.manifest.documents = m_documents;
    for (ManifestDocument &document : outcome.manifest.documents)
        document.notRecorded = m_notRecorded.contains(document.index);
    std::sort(outcome.manifest.documents.begin(), outcome.manifest.documents.end(),
        [](const ManifestDocument &a, const ManifestDocument &b) { return a.index < b.index; });
    if (m_observer)
        m_observer->completeManifest(outcome.manifest);
    outcome.manifest.computeFigureMeans();
    const QByteArray nativeFolder = nativePath(m_options.setup.baseFolder());
    for (const FileRecord &file : m_files.records()) {
        QByteArray name = file.path;
        if (name.startsWith(nativeFolder))
            name = name.mid(nativeFolder.size());
        outcome.manifest.bases.append({ name, file.size, file.sha256, file.ok });
    }
    if (m_failed) {
        outcome.result = BatchOutcome::Result::Failed;
        outcome.error = m_error;
        outcome.failure = m_failure;
    } else {
        // A stop that came while the observer still had documents leaves them out of it: stopped too.
        outcome.result = stopAsked() && (outcome.status.done < outcome.status.total || outcome.status.notRecorded > 0)
            ? BatchOutcome::Result::Stopped
            : BatchOutcome::Result::Done;
    }

    // The documents reach the disk before the manifest that lists them.
    if (!syncFileSystemOf(m_folder) && outcome.result != BatchOutcome::Result::Failed) {
        outcome.result = BatchOutcome::Result::Failed;
        outcome.error = QStringLiteral("the documents could not be brought to the disk");
        outcome.failure = { BatchFailure::Kind::Sync, -1, m_options.outFolder, 0, {} };
        outcome.manifest.documents.clear();
    }
    outcome.manifest.state = stateOf(outcome.result);
    // A full disk may refuse a new file: the final manifest then goes into the room the first one reserved.
    const QByteArray json = outcome.manifest.toJson();
    WriteResult written = writeFileInFolder(m_folder, m_manifestName, json);
    if (!written && written.code != EEXIST)
        written = overwriteReservedInFolder(m_folder, m_manifestName, json);
    outcome.manifestWritten = written.ok();
    m_journal.close();
    if (written && m_journaling)
        ::unlink(QByteArray(m_folder + '/' + m_journalName).constData());
    if (!written && outcome.result != BatchOutcome::Result::Failed) {
        outcome.result = BatchOutcome::Result::Failed;
        outcome.error = QStringLiteral("the manifest: %1; the documents written are listed in %2")
                            .arg(written.error, QString::fromUtf8(m_journalName));
        outcome.failure = { BatchFailure::Kind::Manifest, -1, outcome.manifestPath, written.code, written.error };
    }
    if (m_progress)
        m_progress(outcome.status);
}

} // namespace

qint64 manifestEntryBound(const BatchOptions &options)
{
    // Every character of a name may take six bytes in JSON (\uXXXX); the rest of an entry, its indentation,
    // keys, numbers of at most 19 digits, the hash and two fractions of at most 25 characters, fits in 512.
    const QString longest = documentFileName(options.namePattern, options.count, options.count - 1, UINT32_MAX);
    // A published record's slug (at most 80 characters and a suffix of at most 20) twice, as slug and file.
    const qint64 slug = options.exports.publishes() ? 2 * (100 + 16) : 0;
    // "attempt" and "belowFloor" of a batch with a floor.
    const qint64 floor = options.minUniqueness ? 64 : 0;
    // The text figures: seven named numbers at most (see BatchFigures), each a line of its indentation, name
    // and number of at most 24 characters, under 64 bytes.
    const qint64 figures = options.figures ? 8 * 64 : 0;
    return 512 + 6 * qint64(longest.size()) + slug + floor + figures;
}

qint64 manifestReserve(const BatchOptions &options, qint64 documents)
{
    // The bases the documents read, bounded by every file of the base folder: a name's readable form and its
    // bytes in hex take at most eight bytes a byte, the rest of the entry less than 300.
    qint64 bases = 0;
    for (const QByteArray &name : listFolder(nativePath(options.setup.baseFolder())).value_or(QList<QByteArray>()))
        bases += 8 * name.size() + 300;
    // The data file's entry: its path, six bytes a character at most, and numbers and a hash.
    const std::optional<DataSource> &data = options.setup.data();
    const qint64 dataEntry = data ? 6 * qint64(data->path.size()) + 300 : 0;
    // The export's options, and its files: a WXR file per wxrItems documents, each entry under 200 bytes.
    qint64 exportEntry = 0;
    if (const ExportOptions &exports = options.exports; exports.publishes())
        exportEntry = 1024 + 6 * qint64(exports.tagsColumn.size() + exports.categoryColumn.size())
            + 200 * (documents / std::max(exports.wxrItems, 1) + 2);
    const qint64 figureMeans = options.figures ? 1024 : 0;
    return 4096 + bases + dataEntry + exportEntry + figureMeans + documents * manifestEntryBound(options);
}

BatchOutcome runBatch(const BatchOptions &options, const std::function<void(const BatchStatus &)> &progress,
    const Interrupt &stop, BatchObserver *observer)
{
    return BatchRun(options, progress, stop, observer).run();
}

} // namespace lw

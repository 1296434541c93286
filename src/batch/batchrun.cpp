#include "batchrun.h"

#include "batch/batchobserver.h"
#include "batch/document.h"
#include "batch/seed.h"
#include "generator/lineformat.h"
#include "text/fileio.h"
#include "text/filelookup.h"
#include "text/folderlisting.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <condition_variable>
#include <iterator>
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

BatchOptionsProblem findBatchOptionsProblem(const BatchOptions &options)
{
    using Kind = BatchOptionsProblem::Kind;
    if (options.count < 1)
        return { Kind::Count, {} };
    if (options.shardCount < 1 || options.shardIndex < 1 || options.shardIndex > options.shardCount)
        return { Kind::Share, {} };
    if (options.jobs < 1)
        return { Kind::Jobs, {} };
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
        && manifest->namePattern == options.namePattern;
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
    const DocumentNameMatcher matcher(options);
    for (const QString &name : names)
        if (matcher.matches(name))
            return name;
    return {};
}

namespace {

Manifest manifestHeader(const BatchOptions &options)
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
    if (const std::optional<DataSource> &data = options.setup.data())
        manifest.data = ManifestData { data->path, data->size, data->sha256, data->table->rowCount() };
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
    void writeDocument(DocumentMaker &maker, qint64 index);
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
};

BatchRun::BatchRun(const BatchOptions &options, const std::function<void(const BatchStatus &)> &progress,
    const Interrupt &stop, BatchObserver *observer)
    : m_options(options)
    , m_progress(progress)
    , m_stop(stop)
    , m_observer(observer)
    , m_folder(nativePath(options.outFolder))
    , m_manifestName(nativePath(manifestFileName(options.shardIndex, options.shardCount)))
    , m_journalName(nativePath(journalFileName(options.shardIndex, options.shardCount)))
{
    std::tie(m_next, m_last) = shardRange(options.count, options.shardIndex, options.shardCount);
    m_status.total = m_last - m_next;
    m_outcome.status.total = m_status.total;
    m_outcome.manifest = manifestHeader(options);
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

    const int threads = int(std::min<qint64>(m_options.jobs, std::max<qint64>(m_status.total, 1)));
    m_running = threads;
    for (int i = 0; i < threads; ++i)
        m_workers.emplace_back([this] { work(); });
    return true;
}

void BatchRun::work()
{
    DocumentMaker maker(m_options.setup, &m_files);
    for (;;) {
        qint64 index;
        {
            std::lock_guard lock(m_mutex);
            if (m_next >= m_last || stopping())
                break;
            index = m_next++;
        }
        writeDocument(maker, index);
    }
    std::lock_guard lock(m_mutex);
    --m_running;
    m_changed.notify_all();
}

void BatchRun::writeDocument(DocumentMaker &maker, qint64 index)
{
    const uint32_t seed = seedFor(m_options.seed, quint64(index));
    const Document document = maker.make(seed, index, [this] { return stopping(); });
    if (document.cancelled)
        return;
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
    const ManifestDocument entry { index, seed, name, document.text.size(), file.sha256, {}, {} };
    std::any prepared = m_observer ? m_observer->prepare(entry, document.text) : std::any();
    const QByteArray line = journalLine(entry);
    std::lock_guard lock(m_mutex);
    m_documents.append(entry);
    // A journal that cannot take a line is given up: the final manifest still lists the document.
    if (m_journal.isOpen() && !m_journal.append(line))
        m_journal.close();
    if (m_observer)
        m_observed.push_back({ entry, std::move(prepared) });
    ++m_status.done;
    m_status.codeUnits += document.text.size();
    m_status.bytes += file.bytes.size();
    m_status.atCeiling += document.atCeiling ? 1 : 0;
    m_status.atWorkCeiling += document.atWorkCeiling ? 1 : 0;
    m_changed.notify_all();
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

void BatchRun::collect()
{
    std::vector<ObservedDocument> waiting; // written, not yet taken by the observer
    for (bool writing = true; writing || !waiting.empty();) {
        {
            std::unique_lock lock(m_mutex);
            if (m_running > 0 && waiting.empty())
                m_changed.wait_for(lock, std::chrono::milliseconds(100));
            writing = m_running > 0;
            std::move(m_observed.begin(), m_observed.end(), std::back_inserter(waiting));
            m_observed.clear();
        }
        if (m_observer)
            m_observer->take(waiting, stopping());
        report(writing ? BatchPhase::Writing : BatchPhase::Recording);
    }
    for (std::thread &worker : m_workers)
        worker.join();
}

void BatchRun::finish()
{
    BatchOutcome &outcome = m_outcome;
    outcome.status = m_status;
    if (m_observer) {
        outcome.status.recorded = m_observer->taken();
        outcome.status.notRecorded = m_observer->givenUp();
    }
    report(BatchPhase::Finishing);
    outcome.manifest.documents = m_documents;
    std::sort(outcome.manifest.documents.begin(), outcome.manifest.documents.end(),
        [](const ManifestDocument &a, const ManifestDocument &b) { return a.index < b.index; });
    if (m_observer)
        m_observer->completeManifest(outcome.manifest);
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
    return 512 + 6 * qint64(longest.size());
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
    return 4096 + bases + dataEntry + documents * manifestEntryBound(options);
}

BatchOutcome runBatch(const BatchOptions &options, const std::function<void(const BatchStatus &)> &progress,
    const Interrupt &stop, BatchObserver *observer)
{
    return BatchRun(options, progress, stop, observer).run();
}

} // namespace lw

#include "batchrun.h"

#include "batch/document.h"
#include "batch/seed.h"
#include "generator/lineformat.h"
#include "text/fileio.h"
#include "text/filelookup.h"
#include "uniqueness/history.h"
#include "uniqueness/shingles.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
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

// The names of a folder, as the file system gives them; names that are not UTF-8 cannot be a batch's.
QStringList folderNames(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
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

// The shared state of one run's threads.
class Run
{
public:
    Run(const BatchOptions &options, const std::atomic<bool> *stop)
        : m_options(options)
        , m_stop(stop)
        , m_folder(nativePath(options.outFolder))
    {
        std::tie(m_next, m_last) = shardRange(options.count, options.shardIndex, options.shardCount);
        m_status.total = m_last - m_next;
    }

    void work();
    void fail(const BatchFailure &failure, const QString &error);
    bool stopAsked() const { return m_stop && m_stop->load(); }
    bool stopping() const { return m_failed.load() || stopAsked(); }

    const BatchOptions &m_options;
    const std::atomic<bool> *m_stop;
    const QByteArray m_folder; // native
    BatchFiles m_files;
    std::atomic<bool> m_failed { false };

    bool m_measure = false; // shingle each document for the history

    std::mutex m_mutex; // guards the members below
    std::condition_variable m_changed;
    qint64 m_next = 0;
    qint64 m_last = 0;
    int m_running = 0;
    QString m_error;
    BatchFailure m_failure;
    BatchStatus m_status;
    QList<ManifestDocument> m_documents;
    AppendLog m_journal; // each finished document's entry, for a batch that cannot write its final manifest
    // Documents written and shingled, waiting for the calling thread to compare and record them.
    struct Measured
    {
        qint64 index;
        uint32_t seed;
        QString file;
        qint64 length;
        std::vector<quint64> sampled; // sampled shingle hashes, by position
    };
    std::vector<Measured> m_measured;
};

void Run::fail(const BatchFailure &failure, const QString &error)
{
    std::lock_guard lock(m_mutex);
    if (!m_failed.exchange(true)) {
        m_error = error;
        m_failure = failure;
    }
    m_changed.notify_all();
}

void Run::work()
{
    const std::function<bool()> stop = [this] { return stopping(); };
    DocumentMaker maker(m_options.setup, &m_files);
    for (;;) {
        qint64 index;
        {
            std::lock_guard lock(m_mutex);
            if (m_next >= m_last || stopping())
                break;
            index = m_next++;
        }
        const uint32_t seed = seedFor(m_options.seed, quint64(index));
        const Document document = maker.make(seed, stop);
        if (document.cancelled)
            break;
        const QString name = documentFileName(m_options.namePattern, m_options.count, index, seed);
        const EncodedText encoded = encodeText(document.text, m_options.encoding);
        if (!encoded.ok()) {
            const QString character = describeCharacter(document.text, encoded.unencodable);
            fail({ BatchFailure::Kind::Unencodable, index, name, 0, character },
                QStringLiteral("document %1 (%2): the character %3 has no Windows-1251 form")
                    .arg(index)
                    .arg(name, character));
            break;
        }
        if (const WriteResult written = writeFileInFolder(m_folder, nativePath(name), encoded.bytes, WriteSync::Later);
            !written) {
            const auto kind = written.code == EEXIST ? BatchFailure::Kind::NotAFile : BatchFailure::Kind::Document;
            fail({ kind, index, name, written.code, written.error },
                QStringLiteral("document %1 (%2): %3").arg(index).arg(name, written.error));
            break;
        }
        std::vector<quint64> sampled;
        if (m_measure) {
            if (const auto shingles = uniqueness::shingle(document.text, uniqueness::DefaultWidth))
                sampled = uniqueness::sampledPositions(shingles->hashes);
        }
        const ManifestDocument entry { index, seed, name, document.text.size(), sha256Hex(encoded.bytes), {}, {} };
        const QByteArray line = journalLine(entry);
        std::lock_guard lock(m_mutex);
        m_documents.append(entry);
        // A journal that cannot take a line is given up: the final manifest still lists the document.
        if (m_journal.isOpen() && !m_journal.append(line))
            m_journal.close();
        if (m_measure)
            m_measured.push_back({ index, seed, name, document.text.size(), std::move(sampled) });
        ++m_status.done;
        m_status.codeUnits += document.text.size();
        m_status.bytes += encoded.bytes.size();
        m_status.atCeiling += document.atCeiling ? 1 : 0;
        m_status.atWorkCeiling += document.atWorkCeiling ? 1 : 0;
        m_changed.notify_all();
    }
    std::lock_guard lock(m_mutex);
    --m_running;
    m_changed.notify_all();
}

// Compares each document with the history as it was before the batch and records it there, on the calling
// thread (a history belongs to the thread that opened it). Records go in groups of one transaction each,
// a group closed after RecordingGroupMs, so that a stop and the progress are looked at between groups. The
// first group the history refuses (locked by another program, full disk) ends its use for this batch.
class Recorder
{
public:
    Recorder(BatchOutcome &outcome, const QString &path)
        : m_outcome(outcome)
    {
        if (path.isEmpty())
            return;
        m_history = uniqueness::History::open(path, &outcome.historyError);
        outcome.historyUnavailable = m_history == nullptr;
        if (m_history)
            m_before = m_history->lastId();
    }
    bool measuring() const { return m_history != nullptr || m_gaveUp; }

    // Takes documents written; returns when they are all recorded (or counted as not recorded), or when
    // a group took its time: the rest wait for the next call. stop: the rest are not recorded.
    void take(std::vector<Run::Measured> &waiting, bool stop)
    {
        QElapsedTimer clock;
        clock.start();
        QList<std::pair<uniqueness::TextIdentity, std::vector<quint64>>> group;
        qsizetype taken = 0;
        for (; taken < qsizetype(waiting.size()); ++taken) {
            Run::Measured &document = waiting[size_t(taken)];
            if (!m_history || stop) {
                ++m_outcome.status.notRecorded;
            } else {
                const uniqueness::AgainstHistory against = m_history->compare(document.sampled, m_before, 0);
                if (against.share())
                    m_againstHistory.insert(document.index, *against.share());
                group.append({ { QDateTime::currentDateTimeUtc(), document.seed, document.file, document.length },
                    document.sampled });
            }
            m_sampledOf.insert(document.index, std::move(document.sampled));
            if (!group.isEmpty() && clock.elapsed() >= RecordingGroupMs) {
                ++taken;
                break;
            }
        }
        waiting.erase(waiting.begin(), waiting.begin() + taken);
        if (group.isEmpty())
            return;
        if (m_history->recordAll(group) == group.size()) {
            m_outcome.status.recorded += group.size();
            return;
        }
        m_outcome.status.notRecorded += group.size();
        m_outcome.historyError = QStringLiteral("the history: %1").arg(m_history->lastError());
        m_outcome.historyGaveUp = true;
        m_gaveUp = true;
        m_history.reset();
    }

    // The shares of each document (see ManifestDocument) and their means.
    void addUniqueness() const;

private:
    BatchOutcome &m_outcome;
    std::unique_ptr<uniqueness::History> m_history;
    bool m_gaveUp = false;
    qint64 m_before = 0;
    QHash<qint64, std::vector<quint64>> m_sampledOf; // document index -> its sampled shingles
    QHash<qint64, double> m_againstHistory;
};

// Each document's shares: against the history (already computed) and within the batch, where a shingle
// counts as unique when no other document of the batch holds it.
void Recorder::addUniqueness() const
{
    QHash<quint64, int> holders; // sampled shingle -> documents holding it
    for (const std::vector<quint64> &sampled : m_sampledOf) {
        std::vector<quint64> distinct = sampled;
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        for (quint64 hash : distinct)
            ++holders[hash];
    }
    double historySum = 0, batchSum = 0;
    int historyCount = 0, batchCount = 0;
    for (ManifestDocument &document : m_outcome.manifest.documents) {
        if (m_againstHistory.contains(document.index)) {
            document.uniqueAgainstHistory = m_againstHistory.value(document.index);
            historySum += *document.uniqueAgainstHistory;
            ++historyCount;
        }
        const std::vector<quint64> sampled = m_sampledOf.value(document.index);
        if (sampled.empty())
            continue;
        const auto alone
            = std::count_if(sampled.begin(), sampled.end(), [&](quint64 hash) { return holders.value(hash) == 1; });
        document.uniqueInBatch = double(alone) / double(sampled.size());
        batchSum += *document.uniqueInBatch;
        ++batchCount;
    }
    if (historyCount > 0)
        m_outcome.meanUniqueAgainstHistory = historySum / historyCount;
    if (batchCount > 0)
        m_outcome.meanUniqueInBatch = batchSum / batchCount;
}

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
    return manifest;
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
    for (const QString &name : folderNames(options.setup.baseFolder()))
        bases += 8 * nativePath(name).size() + 300;
    return 4096 + bases + documents * manifestEntryBound(options);
}

BatchOutcome runBatch(const BatchOptions &options, const std::function<void(const BatchStatus &)> &progress,
    const std::atomic<bool> *stop)
{
    BatchOutcome outcome;
    Run run(options, stop);
    outcome.status.total = run.m_status.total;
    outcome.manifest = manifestHeader(options);
    const QString manifestName = manifestFileName(options.shardIndex, options.shardCount);
    const QByteArray journalName = nativePath(journalFileName(options.shardIndex, options.shardCount));
    outcome.manifestPath = QDir(options.outFolder).filePath(manifestName);
    const auto failBeforeStart = [&](const BatchFailure &failure, const QString &error) {
        outcome.failure = failure;
        outcome.error = error;
        return outcome;
    };
    errno = 0;
    if (!QDir().mkpath(options.outFolder) || !QFileInfo(options.outFolder).isDir())
        return failBeforeStart({ BatchFailure::Kind::OutputFolder, -1, options.outFolder, errno ? errno : ENOTDIR, {} },
            QStringLiteral("the output folder \"%1\" cannot be made").arg(options.outFolder));
    if (!options.overwrite) {
        if (const QString name = replacedFileName(options); !name.isEmpty())
            return failBeforeStart({ BatchFailure::Kind::ExistingFile, -1, name, 0, {} },
                QStringLiteral("the output folder already holds \"%1\", which this batch would replace; give "
                               "--overwrite to replace it, or choose another folder")
                    .arg(name));
    }

    // The manifest is there before any document, padded with the room its entries will take, so that the
    // final one can be written over it when the disk is full.
    QByteArray placeholder = outcome.manifest.toJson();
    try {
        placeholder.append(QByteArray(manifestReserve(options, run.m_status.total), ' '));
    } catch (const std::bad_alloc &) {
        return failBeforeStart({ BatchFailure::Kind::Memory, -1, {}, ENOMEM, {} },
            QStringLiteral("not enough memory for the manifest of %1 documents").arg(run.m_status.total));
    }
    if (const WriteResult written = writeFileInFolder(run.m_folder, nativePath(manifestName), placeholder); !written)
        return failBeforeStart({ BatchFailure::Kind::Manifest, -1, outcome.manifestPath, written.code, written.error },
            QStringLiteral("the manifest: %1").arg(written.error));
    placeholder = QByteArray();
    // Without a journal (its name taken by something else) the final manifest alone lists the documents.
    const bool journaling = run.m_journal.open(run.m_folder, journalName, nullptr);
    outcome.started = true;

    Recorder recorder(outcome, options.historyPath);
    run.m_measure = recorder.measuring();
    std::vector<Run::Measured> waiting; // written, not yet recorded
    const auto report = [&](BatchPhase phase) {
        if (!progress)
            return;
        BatchStatus now;
        {
            std::lock_guard lock(run.m_mutex);
            now = run.m_status;
        }
        now.phase = phase;
        now.recorded = outcome.status.recorded;
        now.notRecorded = outcome.status.notRecorded;
        progress(now);
    };

    const int threads = int(std::min<qint64>(options.jobs, std::max<qint64>(run.m_status.total, 1)));
    std::vector<std::thread> workers;
    run.m_running = threads;
    for (int i = 0; i < threads; ++i)
        workers.emplace_back([&run] { run.work(); });
    for (bool writing = true; writing || !waiting.empty();) {
        {
            std::unique_lock lock(run.m_mutex);
            if (run.m_running > 0 && waiting.empty())
                run.m_changed.wait_for(lock, std::chrono::milliseconds(100));
            writing = run.m_running > 0;
            std::move(run.m_measured.begin(), run.m_measured.end(), std::back_inserter(waiting));
            run.m_measured.clear();
        }
        recorder.take(waiting, run.stopping());
        report(writing ? BatchPhase::Writing : BatchPhase::Recording);
    }
    for (std::thread &worker : workers)
        worker.join();

    const BatchStatus history = outcome.status;
    outcome.status = run.m_status;
    outcome.status.recorded = history.recorded;
    outcome.status.notRecorded = history.notRecorded;
    report(BatchPhase::Finishing);
    outcome.manifest.documents = run.m_documents;
    std::sort(outcome.manifest.documents.begin(), outcome.manifest.documents.end(),
        [](const ManifestDocument &a, const ManifestDocument &b) { return a.index < b.index; });
    recorder.addUniqueness();
    const QString baseFolder = options.setup.baseFolder();
    const QByteArray nativeFolder = nativePath(baseFolder);
    for (const FileRecord &file : run.m_files.records()) {
        QByteArray name = file.path;
        if (name.startsWith(nativeFolder))
            name = name.mid(nativeFolder.size());
        outcome.manifest.bases.append({ name, file.size, file.sha256, file.ok });
    }
    if (run.m_failed) {
        outcome.result = BatchOutcome::Result::Failed;
        outcome.error = run.m_error;
        outcome.failure = run.m_failure;
    } else {
        // A stop that came while recording leaves documents out of the history: the batch was stopped too.
        outcome.result
            = run.stopAsked() && (outcome.status.done < outcome.status.total || outcome.status.notRecorded > 0)
            ? BatchOutcome::Result::Stopped
            : BatchOutcome::Result::Done;
    }

    // The documents reach the disk before the manifest that lists them.
    if (!syncFileSystemOf(run.m_folder) && outcome.result != BatchOutcome::Result::Failed) {
        outcome.result = BatchOutcome::Result::Failed;
        outcome.error = QStringLiteral("the documents could not be brought to the disk");
        outcome.failure = { BatchFailure::Kind::Sync, -1, options.outFolder, 0, {} };
        outcome.manifest.documents.clear();
    }
    switch (outcome.result) {
    case BatchOutcome::Result::Done:
        outcome.manifest.state = QString::fromUtf16(ManifestComplete);
        break;
    case BatchOutcome::Result::Stopped:
        outcome.manifest.state = QString::fromUtf16(ManifestStopped);
        break;
    case BatchOutcome::Result::Failed:
        outcome.manifest.state = QString::fromUtf16(ManifestFailed);
        break;
    }
    // A full disk may refuse a new file: the final manifest then goes into the room the first one reserved.
    const QByteArray json = outcome.manifest.toJson();
    WriteResult written = writeFileInFolder(run.m_folder, nativePath(manifestName), json);
    if (!written && written.code != EEXIST)
        written = overwriteReservedInFolder(run.m_folder, nativePath(manifestName), json);
    outcome.manifestWritten = written.ok();
    run.m_journal.close();
    if (written && journaling)
        ::unlink(QByteArray(run.m_folder + '/' + journalName).constData());
    if (!written && outcome.result != BatchOutcome::Result::Failed) {
        outcome.result = BatchOutcome::Result::Failed;
        outcome.error = QStringLiteral("the manifest: %1; the documents written are listed in %2")
                            .arg(written.error, QString::fromUtf8(journalName));
        outcome.failure = { BatchFailure::Kind::Manifest, -1, outcome.manifestPath, written.code, written.error };
    }
    if (progress)
        progress(outcome.status);
    return outcome;
}

} // namespace lw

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
#include <QFileInfo>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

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

QString checkBatchOptions(const BatchOptions &options)
{
    if (options.count < 1)
        return QStringLiteral("the count must be at least 1");
    if (options.shardCount < 1 || options.shardIndex < 1 || options.shardIndex > options.shardCount)
        return QStringLiteral("the share must be I/N with 1 <= I <= N");
    if (options.jobs < 1)
        return QStringLiteral("the number of jobs must be at least 1");
    if (!options.outFolder.isEmpty()) {
        const QString sample = documentFileName(options.namePattern, options.count, 0, 0);
        if (sample.isEmpty() || sample.contains(u'/') || sample == u"." || sample == u".."
            || (sample.startsWith(QStringLiteral("manifest")) && sample.endsWith(QStringLiteral(".json"))))
            return QStringLiteral("the name pattern \"%1\" does not make a plain file name").arg(options.namePattern);
        if (options.count > 1 && !options.namePattern.contains(QStringLiteral("{index}")))
            return QStringLiteral("the name pattern \"%1\" needs {index} to name %2 documents apart")
                .arg(options.namePattern)
                .arg(options.count);
        if (QFileInfo(options.outFolder).exists() && !QFileInfo(options.outFolder).isDir())
            return QStringLiteral("the output folder \"%1\" is not a folder").arg(options.outFolder);
    }
    const QString baseFolder = options.setup.baseFolder();
    if (!QFileInfo(baseFolder).isDir())
        return QStringLiteral("the base folder \"%1\" does not exist").arg(baseFolder);
    FolderLookup lookup(baseFolder);
    if (lookup.find(QString::fromUtf16(TemplateBaseName) + QStringLiteral(".txt")).isEmpty())
        return QStringLiteral("the base folder \"%1\" has no template %2.txt")
            .arg(baseFolder, QString::fromUtf16(TemplateBaseName));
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
    {
        std::tie(m_next, m_last) = shardRange(options.count, options.shardIndex, options.shardCount);
        m_status.total = m_last - m_next;
    }

    void work();
    void fail(const QString &error);
    bool stopping() const { return m_failed.load() || (m_stop && m_stop->load()); }

    const BatchOptions &m_options;
    const std::atomic<bool> *m_stop;
    BatchFiles m_files;
    std::atomic<bool> m_failed { false };

    bool m_measure = false; // shingle each document for the history

    std::mutex m_mutex; // guards the members below
    std::condition_variable m_changed;
    qint64 m_next = 0;
    qint64 m_last = 0;
    int m_running = 0;
    QString m_error;
    BatchStatus m_status;
    QList<ManifestDocument> m_documents;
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

void Run::fail(const QString &error)
{
    std::lock_guard lock(m_mutex);
    if (!m_failed.exchange(true))
        m_error = error;
    m_changed.notify_all();
}

void Run::work()
{
    const QString folder = m_options.outFolder.endsWith(u'/') ? m_options.outFolder : m_options.outFolder + u'/';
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
            fail(QStringLiteral("document %1 (%2): the character %3 has no Windows-1251 form")
                     .arg(index)
                     .arg(name, describeCharacter(document.text, encoded.unencodable)));
            break;
        }
        if (const WriteResult written = writeFileBytes(nativePath(folder + name), encoded.bytes, WriteSync::Later);
            !written) {
            fail(QStringLiteral("document %1: %2").arg(index).arg(written.error));
            break;
        }
        std::vector<quint64> sampled;
        if (m_measure) {
            if (const auto shingles = uniqueness::shingle(document.text, uniqueness::DefaultWidth))
                sampled = uniqueness::sampledPositions(shingles->hashes);
        }
        std::lock_guard lock(m_mutex);
        m_documents.append({ index, seed, name, document.text.size(), sha256Hex(encoded.bytes), {}, {} });
        if (m_measure)
            m_measured.push_back({ index, seed, name, document.text.size(), std::move(sampled) });
        ++m_status.done;
        m_status.codeUnits += document.text.size();
        m_status.bytes += encoded.bytes.size();
        m_status.atCeiling += document.atCeiling ? 1 : 0;
        m_changed.notify_all();
    }
    std::lock_guard lock(m_mutex);
    --m_running;
    m_changed.notify_all();
}

Manifest manifestHeader(const BatchOptions &options)
{
    Manifest manifest;
    manifest.version = QStringLiteral(LW_VERSION);
    manifest.created = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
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

// Room for the manifest's entries: generous bounds on a document's and a base's entry.
qint64 manifestReserve(const BatchOptions &options, qint64 documents)
{
    qint64 bases = 0;
    QDir folder(options.setup.baseFolder());
    const QStringList names = folder.entryList(QDir::Files | QDir::System | QDir::Hidden);
    for (const QString &name : names)
        bases += 3 * name.toUtf8().size() + 200;
    return 4096 + bases + documents * (6 * options.namePattern.size() + 300);
}

// Each document's shares: against the history (already computed) and within the batch, where a shingle
// counts as unique when no other document of the batch holds it.
void addUniqueness(BatchOutcome &outcome, const QHash<qint64, std::vector<quint64>> &sampledOf,
    const QHash<qint64, double> &againstHistory)
{
    QHash<quint64, int> holders; // sampled shingle -> documents holding it
    for (const std::vector<quint64> &sampled : sampledOf) {
        std::vector<quint64> distinct = sampled;
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        for (quint64 hash : distinct)
            ++holders[hash];
    }
    double historySum = 0, batchSum = 0;
    int historyCount = 0, batchCount = 0;
    for (ManifestDocument &document : outcome.manifest.documents) {
        if (againstHistory.contains(document.index)) {
            document.uniqueAgainstHistory = againstHistory.value(document.index);
            historySum += *document.uniqueAgainstHistory;
            ++historyCount;
        }
        const std::vector<quint64> sampled = sampledOf.value(document.index);
        if (sampled.empty())
            continue;
        const auto alone
            = std::count_if(sampled.begin(), sampled.end(), [&](quint64 hash) { return holders.value(hash) == 1; });
        document.uniqueInBatch = double(alone) / double(sampled.size());
        batchSum += *document.uniqueInBatch;
        ++batchCount;
    }
    if (historyCount > 0)
        outcome.meanUniqueAgainstHistory = historySum / historyCount;
    if (batchCount > 0)
        outcome.meanUniqueInBatch = batchSum / batchCount;
}

} // namespace

BatchOutcome runBatch(const BatchOptions &options, const std::function<void(const BatchStatus &)> &progress,
    const std::atomic<bool> *stop)
{
    BatchOutcome outcome;
    Run run(options, stop);
    outcome.manifest = manifestHeader(options);
    outcome.manifestPath = QDir(options.outFolder).filePath(manifestFileName(options.shardIndex, options.shardCount));
    const QByteArray manifestPath = nativePath(outcome.manifestPath);
    const auto failBeforeStart = [&](const QString &error) {
        outcome.error = error;
        return outcome;
    };
    if (!QDir().mkpath(options.outFolder))
        return failBeforeStart(QStringLiteral("the output folder \"%1\" cannot be made").arg(options.outFolder));

    // The manifest is there before any document, padded with the room its entries will take.
    QByteArray placeholder = outcome.manifest.toJson();
    placeholder.append(QByteArray(manifestReserve(options, run.m_status.total), ' '));
    if (const WriteResult written = writeFileBytes(manifestPath, placeholder); !written)
        return failBeforeStart(QStringLiteral("the manifest: %1").arg(written.error));

    // The history is used on this thread only: documents are compared with what it held before the batch
    // began (so the shares do not depend on the order in which threads finish), and recorded one by one.
    std::unique_ptr<uniqueness::History> history;
    if (!options.historyPath.isEmpty())
        history = uniqueness::History::open(options.historyPath, &outcome.historyError);
    const qint64 historyBefore = history ? history->lastId() : 0;
    run.m_measure = history != nullptr;
    QHash<qint64, std::vector<quint64>> sampledOf; // document index -> its sampled shingles
    QHash<qint64, double> againstHistory;
    const auto compareAndRecord = [&](std::vector<Run::Measured> measured) {
        for (Run::Measured &document : measured) {
            const uniqueness::AgainstHistory against = history->compare(document.sampled, historyBefore, 0);
            if (against.share())
                againstHistory.insert(document.index, *against.share());
            const uniqueness::TextIdentity identity { QDateTime::currentDateTimeUtc(), document.seed, document.file,
                document.length };
            if (history->record(identity, document.sampled))
                ++outcome.status.recorded;
            else if (outcome.historyError.isEmpty())
                outcome.historyError = QStringLiteral("the history: %1").arg(history->lastError());
            sampledOf.insert(document.index, std::move(document.sampled));
        }
    };

    const int threads = int(std::min<qint64>(options.jobs, std::max<qint64>(run.m_status.total, 1)));
    std::vector<std::thread> workers;
    run.m_running = threads;
    for (int i = 0; i < threads; ++i)
        workers.emplace_back([&run] { run.work(); });
    {
        std::unique_lock lock(run.m_mutex);
        for (bool running = true; running;) {
            running = run.m_running > 0;
            if (running)
                run.m_changed.wait_for(lock, std::chrono::milliseconds(100));
            std::vector<Run::Measured> measured = std::move(run.m_measured);
            run.m_measured.clear();
            BatchStatus now = run.m_status;
            lock.unlock();
            if (history)
                compareAndRecord(std::move(measured));
            now.recorded = outcome.status.recorded;
            if (progress)
                progress(now);
            lock.lock();
        }
    }
    for (std::thread &worker : workers)
        worker.join();

    const qint64 recorded = outcome.status.recorded;
    outcome.status = run.m_status;
    outcome.status.recorded = recorded;
    outcome.manifest.documents = run.m_documents;
    if (history)
        addUniqueness(outcome, sampledOf, againstHistory);
    std::sort(outcome.manifest.documents.begin(), outcome.manifest.documents.end(),
        [](const ManifestDocument &a, const ManifestDocument &b) { return a.index < b.index; });
    const QString baseFolder = options.setup.baseFolder();
    for (const FileRecord &file : run.m_files.records()) {
        QByteArray name = file.path;
        const QByteArray nativeFolder = nativePath(baseFolder);
        if (name.startsWith(nativeFolder))
            name = name.mid(nativeFolder.size());
        outcome.manifest.bases.append({ name, file.size, file.sha256, file.ok });
    }
    if (run.m_failed) {
        outcome.result = BatchOutcome::Result::Failed;
        outcome.error = run.m_error;
    } else {
        outcome.result = stop && stop->load() && outcome.status.done < outcome.status.total
            ? BatchOutcome::Result::Stopped
            : BatchOutcome::Result::Done;
    }

    // The documents reach the disk before the manifest that lists them.
    if (!syncFileSystemOf(nativePath(options.outFolder)) && outcome.result != BatchOutcome::Result::Failed) {
        outcome.result = BatchOutcome::Result::Failed;
        outcome.error = QStringLiteral("the documents could not be brought to the disk");
        outcome.manifest.documents.clear();
    }
    // A full disk may refuse a new file: the reserved one is then rewritten in place.
    const QByteArray json = outcome.manifest.toJson();
    WriteResult written = writeFileBytes(manifestPath, json);
    if (!written)
        written = writeFileInPlace(manifestPath, json);
    outcome.manifestWritten = written.ok();
    if (!written && outcome.result != BatchOutcome::Result::Failed) {
        outcome.result = BatchOutcome::Result::Failed;
        outcome.error = QStringLiteral("the manifest: %1").arg(written.error);
    }
    if (progress)
        progress(outcome.status);
    return outcome;
}

} // namespace lw

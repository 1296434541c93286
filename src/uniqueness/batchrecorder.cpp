#include "batchrecorder.h"

#include "uniqueness/batchuniqueness.h"
#include "uniqueness/knownshingles.h"
#include "uniqueness/shingles.h"

#include <QDateTime>
#include <algorithm>

namespace lw::uniqueness {

BatchRecorder::BatchRecorder(const QString &historyPath)
    : m_historyPath(historyPath)
{
    m_history = History::open(historyPath, &m_result.error);
    m_result.unavailable = m_history == nullptr;
    if (m_history)
        m_before = m_history->lastId();
}

BatchRecorder::~BatchRecorder()
{
    m_stopReading = true;
    if (m_reader.joinable())
        m_reader.join();
}

namespace {

// The share of a text's sampled positions that no earlier text has (see AgainstHistory); nothing without one.
std::optional<double> shareAgainst(const KnownShingles &known, const std::vector<quint64> &sampled)
{
    if (sampled.empty())
        return std::nullopt;
    return double(known.countNovel(sampled)) / double(sampled.size());
}

} // namespace

void BatchRecorder::begin(qint64 documents)
{
    if (!m_history || m_before == 0 || documents <= 0)
        return;
    // Read when it costs less than the look-ups it saves, and fits in memory (see KnownShingles).
    const qint64 rows = m_history->shingleRows(m_before);
    if (rows <= 0 || rows > KnownShinglesMaxRows || documents * KnownShinglesTextsPerDocument < m_history->count())
        return;
    m_reading = true;
    m_reader = std::thread([this, rows] { readKnown(rows); });
}

void BatchRecorder::readKnown(qint64 rows)
{
    try {
        // A connection of this thread's own, closed before the worker threads turn to what it read.
        std::optional<std::vector<quint64>> hashes;
        if (const std::unique_ptr<History> history = History::open(m_historyPath, nullptr))
            hashes = history->knownHashes(m_before, rows, m_stopReading);
        if (hashes) {
            m_knownHashes = std::make_unique<KnownShingles>(std::move(*hashes));
            m_known.store(m_knownHashes.get(), std::memory_order_release);
        }
    } catch (const std::bad_alloc &) {
        // Without the memory for it, the documents are looked up in the history (see completeManifest).
    }
    m_reading = false;
}

namespace {

// A worker thread's connection to the history, comparing with the texts recorded before the batch (ids up to
// before): through the earlier texts' shingles in memory once the recorder has read them, else one look-up
// in the history's index per shingle.
class HistoryGauge : public UniquenessGauge
{
public:
    HistoryGauge(std::unique_ptr<History> history, qint64 before, const std::atomic<const KnownShingles *> &known)
        : m_history(std::move(history))
        , m_before(before)
        , m_known(known)
    {
    }
    double share(const QString &text) override
    {
        // An empty history holds none of the text's shingles: no need to shingle it.
        if (m_before == 0)
            return 1;
        const std::optional<Shingles> shingles = shingle(text, DefaultWidth);
        if (!shingles)
            return 1;
        return against(sampledPositions(shingles->hashes)).value_or(1);
    }
    // The share of a text's sampled shingle positions that no earlier text has; nothing without one.
    std::optional<double> against(const std::vector<quint64> &sampled)
    {
        if (sampled.empty())
            return std::nullopt;
        // An empty history is never asked.
        if (m_before == 0)
            return 1.0;
        if (const KnownShingles *known = m_known.load(std::memory_order_acquire)) {
            // The connection is not needed any more, and its read of one state of the file would hold the
            // writer's checkpoints back.
            m_history.reset();
            return shareAgainst(*known, sampled);
        }
        // Read from one state of the file for a while: each state the recording thread commits would
        // otherwise empty this connection's cache of the index's pages, to be read again.
        if (!m_snapshotAge.isValid() || m_snapshotAge.elapsed() >= ReadSnapshotMs) {
            m_history->renewSnapshot();
            m_snapshotAge.start();
        }
        return m_history->compare(sampled, m_before, 0).share();
    }

private:
    std::unique_ptr<History> m_history;
    qint64 m_before;
    const std::atomic<const KnownShingles *> &m_known;
    QElapsedTimer m_snapshotAge;
};

// What a worker thread works out for a document: its sampled shingles and, when the thread has a gauge,
// its share against the history, or that the share waits for the earlier texts' shingles being read.
struct Prepared
{
    std::vector<quint64> sampled;
    bool measured = false;
    bool deferred = false;
    std::optional<double> againstHistory;
};

} // namespace

std::unique_ptr<UniquenessGauge> BatchRecorder::makeGauge()
{
    if (m_result.unavailable)
        return nullptr;
    // An empty history is never asked (see share): no connection to open, and none to wait for the lock.
    if (m_before == 0)
        return std::make_unique<HistoryGauge>(nullptr, 0, m_known);
    std::unique_ptr<History> history = History::open(m_historyPath, nullptr);
    if (!history)
        return nullptr;
    return std::make_unique<HistoryGauge>(std::move(history), m_before, m_known);
}

std::any BatchRecorder::prepare(const ManifestDocument &, const QString &text, UniquenessGauge *gauge)
{
    // Without a history from the start there is nothing to record, and no shares are given at all.
    Prepared prepared;
    if (m_result.unavailable)
        return prepared;
    if (const std::optional<Shingles> shingles = shingle(text, DefaultWidth)) {
        // Sorted here, in parallel: the shares and the records need only which hashes a document holds and
        // how often, and the recording thread then sorts nothing.
        prepared.sampled = sampledPositions(shingles->hashes);
        std::sort(prepared.sampled.begin(), prepared.sampled.end());
    }
    // The gauges of this batch's threads are all of this recorder's making.
    if (auto *history = static_cast<HistoryGauge *>(gauge)) {
        // While the earlier texts' shingles are being read, a document's share waits for them rather than
        // costing a look-up in the history per shingle: it is the same share.
        if (m_reading && !m_known.load(std::memory_order_acquire)) {
            prepared.deferred = true;
        } else {
            prepared.againstHistory = history->against(prepared.sampled);
            prepared.measured = true;
        }
    }
    return prepared;
}
std::vector<bool> BatchRecorder::take(std::vector<ObservedDocument> &waiting, bool stop, bool more)
{
    std::vector<bool> notRecorded;
    if (waiting.empty())
        return notRecorded;
    if (m_result.unavailable) {
        notRecorded.assign(waiting.size(), false);
        return notRecorded;
    }
    if (!m_history || stop) {
        // Given up: the history refused a group, or the batch is stopping.
        for (ObservedDocument &document : waiting)
            keepSampled(document);
        notRecorded.assign(waiting.size(), true);
        m_result.notRecorded += qint64(waiting.size());
        return notRecorded;
    }
    // A group is committed when it is full, when its oldest document has waited long enough, or when no more
    // documents are coming.
    if (!m_groupClock.isValid())
        m_groupClock.start();
    if (more && qsizetype(waiting.size()) < RecordingGroupDocuments && m_groupClock.elapsed() < RecordingGroupMs)
        return notRecorded;
    m_groupClock.invalidate();
    const size_t size = std::min<size_t>(waiting.size(), RecordingGroupDocuments);
    QList<std::pair<TextIdentity, std::vector<quint64>>> group;
    group.reserve(qsizetype(size));
    for (size_t i = 0; i < size; ++i) {
        const ManifestDocument &document = waiting[i].entry;
        const std::vector<quint64> &sampled = keepSampled(waiting[i]);
        group.append({ { QDateTime::currentDateTimeUtc(), document.seed, document.file, document.length }, sampled });
    }
    const bool committed = m_history->recordAll(group, QuickMergePairs) == group.size();
    notRecorded.assign(size, !committed);
    if (committed) {
        m_result.recorded += qint64(size);
        return notRecorded;
    }
    m_result.notRecorded += qint64(size);
    m_result.error = QStringLiteral("the history: %1").arg(m_history->lastError());
    m_result.gaveUp = true;
    m_history.reset();
    return notRecorded;
}

void BatchRecorder::finishTaking(const std::function<bool()> &stop)
{
    // A merge given up or failed leaves the runs as they were: the next record makes it.
    if (m_history)
        m_history->mergeRuns(stop);
}

// Keeps a document's sampled shingles for its share within the batch, and its share against the history
// (measured here when its thread could not open a connection of its own; at the end when it waits for the
// earlier texts' shingles).
const std::vector<quint64> &BatchRecorder::keepSampled(ObservedDocument &document)
{
    Prepared prepared = std::any_cast<Prepared>(std::move(document.prepared));
    const qint64 index = document.entry.index;
    if (prepared.deferred)
        m_deferred.push_back(index);
    else if (!prepared.measured && m_history)
        prepared.againstHistory = m_history->compare(prepared.sampled, m_before, 0).share();
    if (prepared.againstHistory)
        m_againstHistory.insert(index, *prepared.againstHistory);
    return *m_sampledOf.insert(index, std::move(prepared.sampled));
}

// Each document's shares: against the history (already measured) and within the batch (see
// uniqueWithinList), over every document the batch handed over.
void BatchRecorder::completeManifest(Manifest &manifest)
{
    // The shares that waited for the earlier texts' shingles, once they are read (or, when they could not be,
    // through a connection to the history, with the same result); nothing else is compared after this.
    if (m_deferred.empty())
        m_stopReading = true;
    if (m_reader.joinable())
        m_reader.join();
    if (!m_deferred.empty()) {
        std::unique_ptr<History> opened;
        History *history = m_history.get();
        if (!m_knownHashes && !history) {
            opened = History::open(m_historyPath, nullptr);
            history = opened.get();
        }
        for (const qint64 index : m_deferred) {
            const auto kept = m_sampledOf.constFind(index);
            if (kept == m_sampledOf.cend())
                continue;
            const std::vector<quint64> &sampled = kept.value();
            const std::optional<double> share = m_knownHashes ? shareAgainst(*m_knownHashes, sampled)
                : history                                     ? history->compare(sampled, m_before, 0).share()
                                                              : std::nullopt;
            if (share)
                m_againstHistory.insert(index, *share);
        }
        m_deferred.clear();
    }
    m_known = nullptr;
    m_knownHashes.reset();
    std::vector<qint64> indexes;
    std::vector<std::vector<quint64>> sampled;
    for (auto it = m_sampledOf.begin(); it != m_sampledOf.end(); ++it) {
        indexes.push_back(it.key());
        sampled.push_back(std::move(it.value()));
    }
    m_sampledOf.clear();
    const std::vector<std::optional<double>> shares = uniqueWithinList(sampled);
    QHash<qint64, double> withinBatch;
    for (size_t i = 0; i < indexes.size(); ++i)
        if (shares[i])
            withinBatch.insert(indexes[i], *shares[i]);
    double historySum = 0, batchSum = 0;
    int historyCount = 0, batchCount = 0;
    for (ManifestDocument &document : manifest.documents) {
        if (m_againstHistory.contains(document.index)) {
            document.uniqueAgainstHistory = m_againstHistory.value(document.index);
            historySum += *document.uniqueAgainstHistory;
            ++historyCount;
        }
        if (withinBatch.contains(document.index)) {
            document.uniqueInBatch = withinBatch.value(document.index);
            batchSum += *document.uniqueInBatch;
            ++batchCount;
        }
    }
    if (historyCount > 0)
        m_result.meanUniqueAgainstHistory = historySum / historyCount;
    if (batchCount > 0)
        m_result.meanUniqueInBatch = batchSum / batchCount;
}

} // namespace lw::uniqueness

#include "batchrecorder.h"

#include "uniqueness/shingles.h"

#include <QDateTime>
#include <QElapsedTimer>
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

BatchRecorder::~BatchRecorder() = default;

namespace {

// Compares with the texts recorded before the batch (ids up to before) through its own connection.
class HistoryGauge : public UniquenessGauge
{
public:
    HistoryGauge(std::unique_ptr<History> history, qint64 before)
        : m_history(std::move(history))
        , m_before(before)
    {
    }
    double share(const QString &text) override
    {
        // An empty history holds none of the text's shingles: no need to ask it.
        if (m_before == 0)
            return 1;
        const std::optional<Shingles> shingles = shingle(text, DefaultWidth);
        if (!shingles)
            return 1;
        return m_history->compare(shingles->hashes, m_before, 0).share().value_or(1);
    }

private:
    std::unique_ptr<History> m_history;
    qint64 m_before;
};

} // namespace

std::unique_ptr<UniquenessGauge> BatchRecorder::makeGauge()
{
    if (m_result.unavailable)
        return nullptr;
    // An empty history is never asked (see share): no connection to open, and none to wait for the lock.
    if (m_before == 0)
        return std::make_unique<HistoryGauge>(nullptr, 0);
    std::unique_ptr<History> history = History::open(m_historyPath, nullptr);
    if (!history)
        return nullptr;
    return std::make_unique<HistoryGauge>(std::move(history), m_before);
}

std::any BatchRecorder::prepare(const ManifestDocument &, const QString &text)
{
    // Without a history from the start there is nothing to record, and no shares are given at all.
    std::vector<quint64> sampled;
    if (m_result.unavailable)
        return sampled;
    if (const std::optional<Shingles> shingles = shingle(text, DefaultWidth))
        sampled = sampledPositions(shingles->hashes);
    return sampled;
}

void BatchRecorder::take(std::vector<ObservedDocument> &waiting, bool stop)
{
    if (m_result.unavailable) {
        waiting.clear();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    QList<std::pair<TextIdentity, std::vector<quint64>>> group;
    size_t taken = 0;
    for (; taken < waiting.size(); ++taken) {
        const ManifestDocument &document = waiting[taken].entry;
        std::vector<quint64> sampled = std::any_cast<std::vector<quint64>>(std::move(waiting[taken].prepared));
        if (!m_history || stop) {
            ++m_result.notRecorded;
        } else {
            const AgainstHistory against = m_history->compare(sampled, m_before, 0);
            if (against.share())
                m_againstHistory.insert(document.index, *against.share());
            group.append(
                { { QDateTime::currentDateTimeUtc(), document.seed, document.file, document.length }, sampled });
        }
        m_sampledOf.insert(document.index, std::move(sampled));
        if (!group.isEmpty() && clock.elapsed() >= RecordingGroupMs) {
            ++taken;
            break;
        }
    }
    waiting.erase(waiting.begin(), waiting.begin() + qsizetype(taken));
    if (group.isEmpty())
        return;
    if (m_history->recordAll(group) == group.size()) {
        m_result.recorded += group.size();
        return;
    }
    m_result.notRecorded += group.size();
    m_result.error = QStringLiteral("the history: %1").arg(m_history->lastError());
    m_result.gaveUp = true;
    m_history.reset();
}

// Each document's shares: against the history (already computed) and within the batch, where a shingle
// counts as unique when no other document of the batch holds it.
void BatchRecorder::completeManifest(Manifest &manifest)
{
    QHash<quint64, int> holders; // sampled shingle -> documents holding it
    for (const std::vector<quint64> &sampled : std::as_const(m_sampledOf)) {
        std::vector<quint64> distinct = sampled;
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        for (quint64 hash : distinct)
            ++holders[hash];
    }
    double historySum = 0, batchSum = 0;
    int historyCount = 0, batchCount = 0;
    for (ManifestDocument &document : manifest.documents) {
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
        m_result.meanUniqueAgainstHistory = historySum / historyCount;
    if (batchCount > 0)
        m_result.meanUniqueInBatch = batchSum / batchCount;
}

} // namespace lw::uniqueness

#pragma once

// Records a batch's documents in the history of texts as the batch writes them: each document is shingled
// and compared with the history as it was before the batch began (so the figures do not depend on the order
// in which threads finish) on the worker thread that wrote it, through that thread's own connection; the
// records go in on the batch's calling thread (a history belongs to the thread that opened it), in groups of
// one transaction each, a group closed after RecordingGroupMs or RecordingGroupDocuments, whichever comes
// first: a kill loses at most the group being written, and the batch looks at a stop and shows its progress
// in between. The batch lists a document in its journal once its group is committed. The first group the
// history refuses (held by another program, a full disk) ends its use for the batch: the rest are counted as
// not recorded. At the end each document's entry gets its shares against the history and within the batch.
//
// A batch large enough for it against its history reads the earlier texts' shingles into memory once, on a
// thread of its own, as it begins (see KnownShingles), and compares in memory from then on: the documents
// written while it reads get their shares at the end, the attempts of a floor are compared through the
// threads' connections meanwhile. Either way gives the same shares.

#include "batch/batchobserver.h"
#include "uniqueness/history.h"

#include <QElapsedTimer>
#include <QHash>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

namespace lw::uniqueness {

class KnownShingles;

// A group of records is committed once this much time has passed since its first document was taken, or it
// holds this many documents: a few hundred documents per transaction keep recording far cheaper than
// generating, and a tenth of a second bounds what a kill can lose and how long a stop waits.
inline constexpr int RecordingGroupMs = 100;
inline constexpr int RecordingGroupDocuments = 256;
// How long a worker thread compares with one state of the history before it looks at a newer one: what it
// compares with (the texts before the batch) is in every state, and the writer can fold the log into the
// file only up to the oldest state still read.
inline constexpr int ReadSnapshotMs = 2000;

// What became of the history in a batch.
struct BatchRecording
{
    bool unavailable = false; // it could not be opened (or is not a regular file): nothing was compared
    bool gaveUp = false; // it was opened, then refused a group: the rest were not recorded
    QString error; // why, in one line
    qint64 recorded = 0;
    qint64 notRecorded = 0; // written but not recorded (given up, or the batch was stopped first)
    // Means over the documents of their shares (see ManifestDocument).
    std::optional<double> meanUniqueAgainstHistory;
    std::optional<double> meanUniqueInBatch;
};

class BatchRecorder : public BatchObserver
{
public:
    // Opens the history at path (see History::open); when it cannot, the batch goes on without it.
    explicit BatchRecorder(const QString &historyPath);
    ~BatchRecorder() override;

    void begin(qint64 documents) override;
    std::any prepare(const ManifestDocument &document, const QString &text, UniquenessGauge *gauge) override;
    std::vector<bool> take(std::vector<ObservedDocument> &waiting, bool stop, bool more) override;
    void finishTaking(const std::function<bool()> &stop) override;
    qint64 taken() const override { return m_result.recorded; }
    qint64 givenUp() const override { return m_result.notRecorded; }
    void completeManifest(Manifest &manifest) override;
    bool measuresUniqueness() const override { return !m_result.unavailable; }
    // A connection of its own to the history, for the worker thread that calls it; nothing when the history
    // cannot be opened there.
    std::unique_ptr<UniquenessGauge> makeGauge() override;

    const BatchRecording &result() const { return m_result; }

private:
    const std::vector<quint64> &keepSampled(ObservedDocument &document);
    // On the reading thread: the earlier texts' shingles into memory (rows: how many the texts hold).
    void readKnown(qint64 rows);

    QString m_historyPath;
    BatchRecording m_result;
    std::unique_ptr<History> m_history;
    qint64 m_before = 0; // the newest record before the batch
    QElapsedTimer m_groupClock; // since the oldest document waiting to be recorded came
    QHash<qint64, std::vector<quint64>> m_sampledOf; // document index -> its sampled shingles
    QHash<qint64, double> m_againstHistory;
    std::vector<qint64> m_deferred; // documents whose share against the history waits for m_known
    // The earlier texts' shingles in memory, once read: the reading thread sets m_known, which the worker
    // threads read, and owns it until the batch is over. m_reading: it is reading them.
    std::thread m_reader;
    std::atomic<bool> m_reading { false };
    std::atomic<bool> m_stopReading { false };
    std::unique_ptr<KnownShingles> m_knownHashes;
    std::atomic<const KnownShingles *> m_known { nullptr };
};

} // namespace lw::uniqueness

#pragma once

// The history of texts made before: an SQLite file (history.sqlite beside options.ini) holding each
// recorded text's identity and its sampled shingle hashes (see isSampled) as sorted runs (see shingleruns.h).
//
// Every record (or group of records) is one transaction in a write-ahead log, so a program killed while
// writing loses at most that record and never the file. Opening costs a few milliseconds whatever the size:
// a file that is not an SQLite database, another program's database or one of a newer schema is refused
// with a message at once, and the whole file goes through SQLite's quick check only when it was left
// uncleanly: its write-ahead log (<path>-wal) holds frames while no connection, of this program or another,
// has it open (SQLite removes the log when the last connection closes; a kill or a stopped machine leaves
// it). A refused file is left as it is; the program then goes on without a history. checkIntegrity checks
// the whole file on request (lorewind2 history check). An object belongs to the thread that opened it.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace lw::uniqueness {

inline constexpr char16_t HistoryFileName[] = u"history.sqlite";
// Version 3 keeps the shingles as runs; versions 1 and 2 kept them in a table indexed by hash (and 2 its latest
// ones in a second such table), carried over into runs when opened. A program of an earlier version would not
// read the runs.
inline constexpr int HistorySchemaVersion = 3;
// A record that nobody should wait for (a batch's group, a text saved in the window) makes only the merges of
// runs (see shingleruns.h) that write up to this many pairs, 16 MiB, a few tenths of a second; the larger ones
// are made at the end of a batch, where a stop gives them up, or by a record of the command line.
inline constexpr qint64 QuickMergePairs = qint64(1) << 20;
// How much of the file a connection that compares a batch's documents reads through a memory map.
inline constexpr qint64 HistoryMapBytes = qint64(1) << 30;
// How long a write waits for another program that holds the history's lock before it fails: long enough to
// pass another batch's group of records, short enough that a batch, a stop or a window never waits long.
inline constexpr int HistoryLockWaitMs = 1000;
// Shingles held by more earlier texts than this are left out when looking for the closest texts: they
// tell texts apart no more than a word does, and would make the search read every record.
inline constexpr int ClosestTextsHashLimit = 1000;

struct TextIdentity
{
    QDateTime created; // UTC
    std::optional<quint32> seed;
    QString source; // a file name, or "window"
    qint64 length = 0; // code units
};

struct EarlierText
{
    qint64 id = 0;
    TextIdentity identity;
    double share = 0; // of this text's sampled shingles that it holds too
};

struct AgainstHistory
{
    qsizetype sampled = 0; // this text's sampled shingles (positions)
    qsizetype novel = 0; // of them, those no earlier text has
    QList<EarlierText> closest; // most shared first
    std::optional<double> share() const
    {
        return sampled > 0 ? std::optional<double>(double(novel) / double(sampled)) : std::nullopt;
    }
};

struct IntegrityReport
{
    QStringList problems; // SQLite's, one a line, and missing tables or columns; none when sound
    qint64 texts = 0;
};

// Another history folded into this one: its texts added, and those this history held already (the same
// created time, seed, source, length and number of shingles). A refused file adds nothing.
struct MergeReport
{
    QString error; // why the file was refused; empty when it was merged
    qint64 merged = 0;
    qint64 present = 0;
};

class History
{
public:
    ~History();
    History(const History &) = delete;
    History &operator=(const History &) = delete;

    // Opens (or creates) the file; nothing, with the reason in error, when it cannot be used.
    static std::unique_ptr<History> open(const QString &path, QString *error);

    // The id of the newest record; 0 when there is none.
    qint64 lastId();
    qint64 count();

    // Records a text: its identity and the distinct sampled hashes of its shingles. The new id, or nothing.
    std::optional<qint64> record(const TextIdentity &identity, const std::vector<quint64> &shingleHashes);
    // The sampled shingles of a text (positions, repeats included) against the records with id <= upTo
    // (all when not given). top: how many of the closest earlier texts to give.
    AgainstHistory compare(const std::vector<quint64> &shingleHashes, std::optional<qint64> upTo = {}, int top = 5);
    // How many shingle rows the texts with id <= upTo hold, from the texts' own counts (no read of the index).
    qint64 shingleRows(qint64 upTo);
    // The distinct sampled hashes that the texts with id <= upTo hold, sorted, read from one state of the file;
    // nothing when they cannot be read, or when stop is set on the way. reserve: how many to make room for.
    std::optional<std::vector<quint64>> knownHashes(qint64 upTo, qint64 reserve, const std::atomic<bool> &stop);
    // Records many texts in one transaction (all or none): a batch's group of documents, or the benchmark
    // filling a history quickly. The number recorded. Only merges of runs that hold up to mergeUpTo pairs
    // together are made on the way (see shingleruns.h); mergeRuns makes the others.
    qsizetype recordAll(const QList<std::pair<TextIdentity, std::vector<quint64>>> &texts,
        qint64 mergeUpTo = std::numeric_limits<qint64>::max());
    // Makes the merges of runs that records left undone, in one transaction; gives them all up, leaving the
    // runs as they were, as soon as stop says so (looked at several times a second). True when done.
    bool mergeRuns(const std::function<bool()> &stop);
    bool clear();
    // Ends the read transaction this connection holds, if any, and begins another: the comparisons until the
    // next call all read one state of the file, whose pages this connection keeps in its cache however often
    // another connection writes. A batch's worker threads renew theirs now and then (see ReadSnapshotMs), so
    // that the writer's checkpoints can move on.
    bool renewSnapshot();
    // Moves the write-ahead log into the file itself (the file's size is then the history's size); the
    // benchmark measures the history's size this way.
    void checkpoint();
    QString lastError() const { return m_error; }

    // SQLite's full integrity check of the file and the history's tables; see historymerge.cpp.
    IntegrityReport checkIntegrity();
    // Folds the history at path into this one, in one transaction; see historymerge.cpp.
    MergeReport merge(const QString &path);

private:
    History() = default;
    // Records texts in one transaction (all or none); the id of the last, or nothing.
    std::optional<qint64> commit(const QList<std::pair<TextIdentity, std::vector<quint64>>> &texts, qint64 mergeUpTo);
    QString connect(const QString &path);
    QString m_connection;
    QString m_file; // canonical path, once the connection holds it
    QString m_error;
    bool m_reading = false; // a read transaction of renewSnapshot is open
    bool m_mapped = false;
};

// The sampled hashes among a text's shingle hashes, with their repeats, by position.
std::vector<quint64> sampledPositions(const std::vector<quint64> &hashes);

} // namespace lw::uniqueness

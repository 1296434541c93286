#pragma once

// The history's shingle rows, one (hash, text) pair per distinct sampled hash of a recorded text, kept as
// sorted runs. A run's pairs are in order (the hash read as a signed integer, as SQLite holds it, then the
// text) in chunks of up to RunChunkPairs pairs; each run is a table of its own, `run_N` (N its number in the
// table `runs`, which counts its pairs), a chunk a row (first hash, last hash, the pairs as a blob of 16 bytes
// each: hash and text, little-endian) in the run's order, indexed by last hash. A group of records adds one
// run, written once in its order; then, while the second smallest run holds fewer than twice the pairs of the
// smallest, the two are merged into a new run and their tables dropped (as long as it stays within
// RunMergeMaxPairs). Run sizes so at least double from one to the next: a history holds about log2 of its
// pairs over a group's runs, and a pair is rewritten about as often. A hash is looked up with one seek of
// each run's index.
//
// Against a table of rows indexed by hash, writing a pair costs its 16 bytes in a chunk, not a step through
// a B-tree whose pages are spread over the whole file: recording a group rewrites no page of the runs before;
// and a merged run's pages are freed whole, with its table, without being written again.
//
// Every function works inside the caller's transaction on the connection db, on the tables of schema (the
// history's own "main", or another history attached under a name).

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class QSqlDatabase;
struct sqlite3;
struct sqlite3_stmt;

namespace lw::uniqueness {

// 3,840 bytes: a chunk and its row fit in one page of 4,096 bytes, with no overflow page to follow.
inline constexpr int RunChunkPairs = 240;
// Runs are not merged beyond this many pairs (4 GiB, some 1.3 million texts of 6,000 characters): a larger
// history keeps several runs of this size rather than rewrite them all once more each time its size doubles.
inline constexpr qint64 RunMergeMaxPairs = qint64(1) << 28;

struct ShinglePair
{
    qint64 hash = 0; // the 64 bits of the hash, as SQLite stores an integer
    qint64 text = 0;
    auto operator<=>(const ShinglePair &) const = default;
};

// The SQLite connection under Qt's driver: the runs are written and read through SQLite's own statements, a
// bind and a step per chunk, where Qt's layer would cost more than the work. Null when there is none.
sqlite3 *sqliteHandle(const QSqlDatabase &db);

// The statement that makes the table of runs (each run's own table is made as it is written).
extern const char *const RunsTableSql;

// Writes one new run, pair by pair in order; nothing is written for a run without pairs.
class RunWriter
{
public:
    explicit RunWriter(sqlite3 *db);
    ~RunWriter();
    RunWriter(const RunWriter &) = delete;
    RunWriter &operator=(const RunWriter &) = delete;
    bool add(const ShinglePair &pair);
    // Writes the last chunk and the run's row; false when a write failed (see error()).
    bool finish();
    qint64 pairs() const { return m_pairs; }
    const QString &error() const { return m_error; }

private:
    bool flush();
    sqlite3 *m_db;
    sqlite3_stmt *m_insert = nullptr;
    qint64 m_run = 0;
    qint64 m_pairs = 0;
    std::vector<uchar> m_chunk;
    qint64 m_first = 0;
    qint64 m_last = 0;
    QString m_error;
};

// Pairs read in order from a history's file.
class PairReader
{
public:
    virtual ~PairReader() = default;
    // The next pair; nothing at the end or when it cannot be read (failed() then says so).
    virtual std::optional<ShinglePair> next() = 0;
    virtual bool failed() const = 0;
};

// Reads one run in order, chunk by chunk.
class RunReader : public PairReader
{
public:
    RunReader(sqlite3 *db, const QString &schema, qint64 run);
    ~RunReader() override;
    RunReader(const RunReader &) = delete;
    RunReader &operator=(const RunReader &) = delete;
    std::optional<ShinglePair> next() override;
    // The pairs of the next chunk (those next() has not given yet); empty at the end, as next().
    std::span<const ShinglePair> nextChunk();
    bool failed() const override { return m_failed; }

private:
    sqlite3_stmt *m_chunks = nullptr;
    std::vector<ShinglePair> m_pairs;
    size_t m_at = 0;
    bool m_failed = false;
};

// Reads the rows of a table of an earlier version's history (`shingles`, `recent`: hash and text, indexed by
// both) in its index's order, the order of a run.
class TableReader : public PairReader
{
public:
    TableReader(sqlite3 *db, const QString &schema, const QString &table);
    ~TableReader() override;
    TableReader(const TableReader &) = delete;
    TableReader &operator=(const TableReader &) = delete;
    std::optional<ShinglePair> next() override;
    bool failed() const override { return m_failed; }

private:
    sqlite3_stmt *m_rows = nullptr;
    bool m_failed = false;
};

// Writes what reader gives as a new run, each pair's text under the id textId gives it (the pairs of a text it
// gives none are left out); the ids must keep the texts' order. Empty when done, else why not.
QString copyRun(sqlite3 *db, PairReader &reader, const std::function<std::optional<qint64>(qint64)> &textId);

// The runs of schema, oldest first; nothing when they cannot be read.
std::optional<std::vector<qint64>> runsOf(sqlite3 *db, const QString &schema);
// The pairs each run of the history holds, by run.
std::optional<std::vector<std::pair<qint64, qint64>>> runSizes(sqlite3 *db);

// Writes the sorted pairs as a new run and merges runs as described above, those whose merged run would hold
// no more than mergeUpTo pairs. Empty when done, else why not.
QString addRun(sqlite3 *db, const std::vector<ShinglePair> &sorted, qint64 mergeUpTo = RunMergeMaxPairs);
// Merges runs while the two smallest are close in size (see above) and hold no more than mergeUpTo pairs
// together. stop, looked at between chunks: give up (the caller then rolls the transaction back). Empty when
// done, else why not.
QString mergeRuns(sqlite3 *db, qint64 mergeUpTo = RunMergeMaxPairs, const std::function<bool()> &stop = {});
// Removes every run.
bool removeRuns(sqlite3 *db, QString *error);

// Looks hashes up in every run of the history, as it was when made (the caller holds the read).
class RunLookup
{
public:
    explicit RunLookup(sqlite3 *db);
    ~RunLookup();
    RunLookup(const RunLookup &) = delete;
    RunLookup &operator=(const RunLookup &) = delete;
    // Whether a text with id <= upTo holds hash.
    bool holds(qint64 hash, qint64 upTo);
    // The texts with id <= upTo that hold hash, added to texts until it has more than limit.
    void holders(qint64 hash, qint64 upTo, qsizetype limit, std::vector<qint64> &texts);

private:
    // Calls found for each pair of hash with text <= upTo in the run of seek, until it returns false; false then.
    bool scan(sqlite3_stmt *seek, qint64 hash, qint64 upTo, const std::function<bool(qint64)> &found);
    std::vector<sqlite3_stmt *> m_seeks; // one per run
};

// What a whole check finds wrong in the history's runs (pairs out of order, outside their chunk's first and
// last hash, a blob that is not whole pairs, a run's count of pairs, a run without its table or a table
// without its run), one a line.
QStringList runProblems(sqlite3 *db);

} // namespace lw::uniqueness

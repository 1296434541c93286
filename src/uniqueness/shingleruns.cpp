/*
 * Stores the history's (hash, text) pairs as sorted runs, each a SQLite table of chunks, in the
 * manner of a log-structured merge tree. addRun writes a sorted batch through RunWriter as a new
 * run and then lets mergeRuns join the smallest ones; RunReader streams a run back in order, and
 * RunLookup searches the runs for one hash. A run counts once its row is in the table of runs,
 * which finish() inserts last. No function here begins or rolls back a transaction, so what was
 * written before an error or a stop stays unless the caller undoes it.
 */
#include "shingleruns.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <QtEndian>
#include <algorithm>
#include <utility>

#include <sqlite3.h>

namespace lw::uniqueness {

namespace {

// A pair is stored as two little-endian 64-bit integers, the hash in bytes 0 to 7 and the text in
// bytes 8 to 15, so a file reads the same on any processor.
constexpr int PairBytes = 16;

// The name of a run's table.
QByteArray tableOf(qint64 run)
{
    return QByteArrayLiteral("run_") + QByteArray::number(run);
}

// The runs' tables of the history, by number: what its file holds, whether the table of runs names them or not.
constexpr char RunTablesQuery[] = "SELECT CAST(substr(name, 5) AS INTEGER) FROM sqlite_schema WHERE type = 'table' "
                                  "AND name GLOB 'run_[0-9]*' ORDER BY 1";

// SQLite keeps one message per connection, that of its latest call, so it has to be fetched before
// another statement runs. A null connection gives a fixed text, not an empty one.
QString errorOf(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Null stands for each kind of failure, a null connection included. A statement that is returned
// belongs to the caller, who must finalize it.
sqlite3_stmt *prepare(sqlite3 *db, const QByteArray &sql)
{
    sqlite3_stmt *statement = nullptr;
    if (!db || sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

// Pair 2, for example, is read from bytes 32 to 39 and 40 to 47. The index is not checked: it must
// be below what pairsIn returned.
ShinglePair pairAt(const uchar *bytes, qsizetype i)
{
    return { qFromLittleEndian<qint64>(bytes + i * PairBytes), qFromLittleEndian<qint64>(bytes + i * PairBytes + 8) };
}

// The pairs of a chunk's blob: its whole pairs (a damaged blob's odd bytes at the end are not read).
qsizetype pairsIn(sqlite3_stmt *statement, int column, const uchar *&bytes)
{
    // The pointer belongs to SQLite and holds until the statement is stepped, reset or finalized.
    // A blob of 40 bytes gives 2 pairs; an empty one gives a null pointer and so 0.
    bytes = static_cast<const uchar *>(sqlite3_column_blob(statement, column));
    return bytes ? sqlite3_column_bytes(statement, column) / PairBytes : 0;
}

// sqlite3_exec runs a whole list of statements separated by semicolons, which mergeTwo relies on,
// and stops at the first that fails.
bool run(sqlite3 *db, const char *sql, QString *error)
{
    if (db && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    if (error)
        *error = errorOf(db);
    return false;
}

} // namespace

const char *const RunsTableSql = "CREATE TABLE IF NOT EXISTS runs (run INTEGER PRIMARY KEY, pairs INTEGER NOT NULL)";

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    // The variant holds a copy of the driver's pointer, so its data is a pointer to that pointer.
    // The type name is checked before the cast because another driver's handle would be read as
    // the wrong type. The connection remains the driver's: it must not be closed through this
    // handle.
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.data());
}

RunWriter::RunWriter(sqlite3 *db)
    : m_db(db)
{
    // Past every run's table too: a table a damaged file holds without its run is never written into.
    const QByteArray last
        = "SELECT MAX((SELECT COALESCE(MAX(run), 0) FROM runs), (SELECT COALESCE(MAX(CAST(substr(name, "
          "5) AS INTEGER)), 0) FROM sqlite_schema WHERE type = 'table' AND name GLOB 'run_[0-9]*')) + 1";
    // With runs up to 4 and a stray table run_7 the new run is 8; with none at all it is 1, so a
    // number of 0 or less means that the query failed. The number is taken now but its table is
    // made at the first flush, so two writers must not be filled side by side: both would get the
    // same number.
    if (sqlite3_stmt *next = prepare(db, last)) {
        if (sqlite3_step(next) == SQLITE_ROW)
            m_run = sqlite3_column_int64(next, 0);
        sqlite3_finalize(next);
    }
    if (m_run <= 0)
        m_error = errorOf(db);
    m_chunk.reserve(size_t(RunChunkPairs) * PairBytes);
}

RunWriter::~RunWriter()
{
    sqlite3_finalize(m_insert);
}

// Pairs must come in strictly ascending order, by hash and then by text. This is not checked here,
// but the chunk's first and last hash and the searches in it depend on it. After an error each
// further call returns false, so a caller may just leave its loop and let finish() report.
bool RunWriter::add(const ShinglePair &pair)
{
    if (!m_error.isEmpty())
        return false;
    if (m_chunk.empty())
        m_first = pair.hash;
    m_last = pair.hash;
    const size_t at = m_chunk.size();
    m_chunk.resize(at + PairBytes);
    qToLittleEndian(pair.hash, m_chunk.data() + at);
    qToLittleEndian(pair.text, m_chunk.data() + at + 8);
    ++m_pairs;
    // A full chunk is written at once, so the buffer does not outgrow what the constructor
    // reserved. The result is false only when that write fails.
    return m_chunk.size() < size_t(RunChunkPairs) * PairBytes || flush();
}

bool RunWriter::flush()
{
    if (m_chunk.empty())
        return true;
    // The run's table is made with its first chunk: a run without pairs leaves nothing.
    if (!m_insert) {
        const QByteArray table = tableOf(m_run);
        if (!run(m_db,
                ("CREATE TABLE " + table + " (first INTEGER NOT NULL, last INTEGER NOT NULL, pairs BLOB NOT NULL)")
                    .constData(),
                &m_error)
            || !(m_insert = prepare(m_db, "INSERT INTO " + table + " (first, last, pairs) VALUES (?1, ?2, ?3)"))) {
            if (m_error.isEmpty())
                m_error = errorOf(m_db);
            return false;
        }
    }
    sqlite3_bind_int64(m_insert, 1, m_first);
    sqlite3_bind_int64(m_insert, 2, m_last);
    // SQLITE_STATIC makes SQLite read the buffer in place without a copy. The chunk must therefore
    // stay unchanged until the step is done and the binding is cleared, and is emptied only after
    // that.
    sqlite3_bind_blob(m_insert, 3, m_chunk.data(), int(m_chunk.size()), SQLITE_STATIC);
    const bool written = sqlite3_step(m_insert) == SQLITE_DONE;
    sqlite3_reset(m_insert);
    sqlite3_clear_bindings(m_insert);
    m_chunk.clear();
    if (!written)
        m_error = errorOf(m_db);
    return written;
}

// Must be called after the last pair: it writes the chunk that is still part full, then the index,
// then the row in the table of runs. Until that row is there, look-ups and merges do not know the
// run.
bool RunWriter::finish()
{
    if (!m_error.isEmpty() || !flush())
        return false;
    // No pairs means no table and no row either, and that is a success.
    if (m_pairs == 0)
        return true;
    // Indexed once whole, in one sort, rather than entry by entry.
    const QByteArray table = tableOf(m_run);
    // The index serves RunLookup, which seeks the first chunk whose last hash is not below the one
    // it wants.
    if (!run(m_db, ("CREATE INDEX " + table + "_by_last ON " + table + " (last)").constData(), &m_error))
        return false;
    sqlite3_stmt *row = prepare(m_db, "INSERT INTO runs (run, pairs) VALUES (?1, ?2)");
    bool written = false;
    if (row) {
        sqlite3_bind_int64(row, 1, m_run);
        sqlite3_bind_int64(row, 2, m_pairs);
        written = sqlite3_step(row) == SQLITE_DONE;
    }
    if (!written)
        m_error = errorOf(m_db);
    sqlite3_finalize(row);
    return written;
}

RunReader::RunReader(sqlite3 *db, const QString &schema, qint64 run)
{
    // Chunks were inserted in ascending order, so the order of their rowids is the order of the
    // pairs. The schema goes into the statement unquoted and must be a plain name, such as main or
    // that of an attached database.
    m_chunks = prepare(db, "SELECT pairs FROM " + schema.toUtf8() + '.' + tableOf(run) + " ORDER BY rowid");
    m_failed = m_chunks == nullptr;
}

RunReader::~RunReader()
{
    sqlite3_finalize(m_chunks);
}

std::span<const ShinglePair> RunReader::nextChunk()
{
    // If next() has taken part of the current chunk, the rest of it is handed over first, so the
    // two ways of reading can be mixed without losing or repeating a pair. The span points into
    // m_pairs and is valid until the reader is used again.
    if (m_at < m_pairs.size()) {
        const size_t from = std::exchange(m_at, m_pairs.size());
        return std::span(m_pairs).subspan(from);
    }
    while (!m_failed && m_chunks) {
        const int step = sqlite3_step(m_chunks);
        if (step != SQLITE_ROW) {
            // Running out of rows is the normal end; any other result is a failure. The statement
            // is dropped in both cases, since stepping a finished one again would start the query
            // anew.
            m_failed = step != SQLITE_DONE;
            sqlite3_finalize(m_chunks);
            m_chunks = nullptr;
            break;
        }
        const uchar *bytes = nullptr;
        const qsizetype count = pairsIn(m_chunks, 0, bytes);
        m_pairs.resize(size_t(count));
        for (qsizetype i = 0; i < count; ++i)
            m_pairs[size_t(i)] = pairAt(bytes, i);
        // The whole chunk counts as handed over; next() sets the position back to 0 when it wants
        // to give the pairs out singly. A chunk without a whole pair is skipped, because an empty
        // span means the end.
        m_at = m_pairs.size();
        if (count > 0)
            return m_pairs;
    }
    m_pairs.clear();
    m_at = 0;
    return {};
}

std::optional<ShinglePair> RunReader::next()
{
    if (m_at >= m_pairs.size()) {
        const std::span<const ShinglePair> chunk = nextChunk();
        if (chunk.empty())
            return std::nullopt;
        m_at = 0;
    }
    return m_pairs[m_at++];
}

TableReader::TableReader(sqlite3 *db, const QString &schema, const QString &table)
{
    // An ordinary table promises no order of its own, so the query sorts by hash and text, the
    // order a RunWriter needs.
    m_rows
        = prepare(db, QStringLiteral("SELECT hash, text FROM %1.%2 ORDER BY hash, text").arg(schema, table).toUtf8());
    m_failed = m_rows == nullptr;
}

TableReader::~TableReader()
{
    sqlite3_finalize(m_rows);
}

std::optional<ShinglePair> TableReader::next()
{
    // Nothing is returned both at the end and after a failure, so the caller has to ask failed()
    // to tell them apart.
    if (!m_rows)
        return std::nullopt;
    const int step = sqlite3_step(m_rows);
    if (step == SQLITE_ROW)
        return ShinglePair { sqlite3_column_int64(m_rows, 0), sqlite3_column_int64(m_rows, 1) };
    m_failed = step != SQLITE_DONE;
    sqlite3_finalize(m_rows);
    m_rows = nullptr;
    return std::nullopt;
}

// Copies a reader's pairs into a new run under other text numbers, leaving out those for which
// textId gives nothing. Nothing is sorted again, so textId must keep the order of the texts: if 1
// became 9 and 2 became 3, the pairs (5, 1) and (5, 2) would be written as (5, 9) and (5, 3), out
// of order.
QString copyRun(sqlite3 *db, PairReader &reader, const std::function<std::optional<qint64>(qint64)> &textId)
{
    RunWriter writer(db);
    while (const std::optional<ShinglePair> pair = reader.next())
        if (const std::optional<qint64> id = textId(pair->text); id && !writer.add({ pair->hash, *id }))
            break;
    // Asked before finish(), because a reader that failed ends its pairs early and the part read
    // so far would be registered as a whole run.
    if (reader.failed())
        return errorOf(db);
    return writer.finish() ? QString() : writer.error();
}

namespace {

// The rows of a query of one or two integer columns (the second 0 when there is one); nothing when they
// cannot be read.
std::optional<std::vector<std::pair<qint64, qint64>>> integerRows(sqlite3 *db, const QByteArray &sql)
{
    sqlite3_stmt *query = prepare(db, sql);
    if (!query)
        return std::nullopt;
    const bool two = sqlite3_column_count(query) > 1;
    std::vector<std::pair<qint64, qint64>> rows;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(query)) == SQLITE_ROW)
        rows.emplace_back(sqlite3_column_int64(query, 0), two ? sqlite3_column_int64(query, 1) : 0);
    sqlite3_finalize(query);
    // Rows read before an error are thrown away: a partial list of runs would pass for a complete
    // one.
    return step == SQLITE_DONE ? std::optional(rows) : std::nullopt;
}

// The first column of integerRows.
std::optional<std::vector<qint64>> integers(sqlite3 *db, const QByteArray &sql)
{
    const std::optional<std::vector<std::pair<qint64, qint64>>> rows = integerRows(db, sql);
    if (!rows)
        return std::nullopt;
    std::vector<qint64> firsts;
    firsts.reserve(rows->size());
    for (const auto &row : *rows)
        firsts.push_back(row.first);
    return firsts;
}

} // namespace

std::optional<std::vector<std::pair<qint64, qint64>>> runSizes(sqlite3 *db)
{
    return integerRows(db, "SELECT run, pairs FROM runs ORDER BY run");
}

std::optional<std::vector<qint64>> runsOf(sqlite3 *db, const QString &schema)
{
    return integers(db, QStringLiteral("SELECT run FROM %1.runs ORDER BY run").arg(schema).toUtf8());
}

// Equal pairs stand side by side in sorted input, so comparing with the one before is enough: (3,
// 1), (3, 1), (3, 2) is written as two pairs. The new run is complete before any merge begins.
QString addRun(sqlite3 *db, const std::vector<ShinglePair> &sorted, qint64 mergeUpTo)
{
    RunWriter writer(db);
    for (size_t i = 0; i < sorted.size(); ++i)
        if ((i == 0 || sorted[i] != sorted[i - 1]) && !writer.add(sorted[i]))
            break;
    if (!writer.finish())
        return writer.error();
    return mergeRuns(db, mergeUpTo);
}

namespace {

// Merges runs a and b into a new run and removes them.
QString mergeTwo(sqlite3 *db, qint64 a, qint64 b, const std::function<bool()> &stop)
{
    QString error;
    {
        // The readers live in a block of their own so that their statements are finalized before
        // the tables are dropped; SQLite refuses to drop a table that is still being read.
        RunReader first(db, QStringLiteral("main"), a);
        RunReader second(db, QStringLiteral("main"), b);
        RunWriter merged(db);
        std::optional<ShinglePair> x = first.next(), y = second.next();
        ShinglePair last;
        bool any = false;
        while (x || y) {
            // The smaller head goes first, and on a tie the one from run a. Runs (1, 1), (3, 2)
            // and (1, 1), (2, 5) give (1, 1), (2, 5), (3, 2): the second (1, 1) equals the last
            // pair written and is passed over.
            const bool fromFirst = x && (!y || *x <= *y);
            const ShinglePair pair = fromFirst ? *x : *y;
            (fromFirst ? x : y) = (fromFirst ? first : second).next();
            if (any && last == pair)
                continue;
            last = pair;
            any = true;
            if (!merged.add(pair))
                break;
            // The interrupt is asked once per 65,536 pairs written. Runs a and b are still whole
            // at that point, while the chunks of the new one are already in its table.
            if ((merged.pairs() & 0xFFFF) == 0 && stop && stop())
                return QStringLiteral("stopped");
        }
        if (first.failed() || second.failed())
            return errorOf(db);
        if (!merged.finish())
            return merged.error();
    }
    // Dropping a table frees its pages without writing them again, as deleting its rows one by one would.
    const QByteArray remove = "DROP TABLE IF EXISTS " + tableOf(a) + "; DROP TABLE IF EXISTS " + tableOf(b)
        + "; DELETE FROM runs WHERE run IN (" + QByteArray::number(a) + ", " + QByteArray::number(b) + ")";
    return run(db, remove.constData(), &error) ? QString() : error;
}

} // namespace

// Joins the two smallest runs again and again while they are of similar size, so that the number
// of runs a look-up must seek in stays low without rewriting a large run for each small addition.
QString mergeRuns(sqlite3 *db, qint64 mergeUpTo, const std::function<bool()> &stop)
{
    for (;;) {
        // (run, pairs) of the two smallest.
        const std::optional<std::vector<std::pair<qint64, qint64>>> smallest
            = integerRows(db, "SELECT run, pairs FROM runs ORDER BY pairs, run LIMIT 2");
        if (!smallest)
            return errorOf(db);
        const std::vector<std::pair<qint64, qint64>> &runs = *smallest;
        if (runs.size() < 2)
            return {};
        // Counted so that no number a damaged file may hold overflows: small <= limit <= 2^28.
        const qint64 limit = std::min(mergeUpTo, RunMergeMaxPairs), small = runs[0].second, large = runs[1].second;
        // Runs of 100 and 150 pairs are merged, as 150 is below 200; a next run of 600 is then
        // left alone beside the 250, as it is not below 500. With a limit of 240 the first two
        // would stay apart too, since 150 is more than the 140 left.
        if (small <= 0 || small > limit || large > limit - small || large >= 2 * small)
            return {};
        if (stop && stop())
            return QStringLiteral("stopped");
        if (const QString error = mergeTwo(db, runs[0].first, runs[1].first, stop); !error.isEmpty())
            return error;
    }
}

namespace {

// The numbers of the runs' tables in the file (see RunTablesQuery); nothing when they cannot be read.
std::optional<std::vector<qint64>> runTables(sqlite3 *db)
{
    return integers(db, RunTablesQuery);
}

} // namespace

// Goes by the tables found in the file rather than by the table of runs, so tables without a row
// are dropped as well. Their names are all read before the first drop, as SQLite does not drop
// tables while a query is still open.
bool removeRuns(sqlite3 *db, QString *error)
{
    const std::optional<std::vector<qint64>> tables = runTables(db);
    if (!tables) {
        if (error)
            *error = errorOf(db);
        return false;
    }
    for (qint64 table : *tables)
        if (!run(db, ("DROP TABLE " + tableOf(table)).constData(), error))
            return false;
    return run(db, "DELETE FROM runs", error);
}

RunLookup::RunLookup(sqlite3 *db)
{
    // One statement per run is prepared here and used again for each look-up. The list of runs is
    // read this once, so a run added later is not searched by this object.
    for (qint64 run : runsOf(db, QStringLiteral("main")).value_or(std::vector<qint64>()))
        if (sqlite3_stmt *seek
            = prepare(db, "SELECT first, pairs FROM " + tableOf(run) + " WHERE last >= ?1 ORDER BY last, rowid"))
            m_seeks.push_back(seek);
}

RunLookup::~RunLookup()
{
    for (sqlite3_stmt *seek : m_seeks)
        sqlite3_finalize(seek);
}

// Calls found for the texts up to upTo that hold hash in one run, in ascending order. The result
// is false when found asked to stop and true when the pairs ran out. With chunks ending at 10, 20,
// 20 and 30, a search for 20 begins in the second and may go on into the fourth.
bool RunLookup::scan(sqlite3_stmt *seek, qint64 hash, qint64 upTo, const std::function<bool(qint64)> &found)
{
    sqlite3_bind_int64(seek, 1, hash);
    bool more = true;
    // The chunks from the first whose last hash is not below hash: a hash's pairs may go on into the next.
    while (more && sqlite3_step(seek) == SQLITE_ROW && sqlite3_column_int64(seek, 0) <= hash) {
        const uchar *bytes = nullptr;
        const qsizetype count = pairsIn(seek, 1, bytes);
        // A binary search for the first pair whose hash is not below the wanted one. For 7 among
        // 4, 7, 7, 9 the bounds go from 0 and 4 to 0 and 2, 0 and 1, then 1 and 1: the first 7,
        // from which its texts are read on.
        qsizetype low = 0, high = count;
        while (low < high) {
            const qsizetype middle = low + (high - low) / 2;
            if (pairAt(bytes, middle).hash < hash)
                low = middle + 1;
            else
                high = middle;
        }
        for (; low < count; ++low) {
            const ShinglePair pair = pairAt(bytes, low);
            // A hash's pairs come by text: past upTo, none of the rest counts.
            if (pair.hash != hash || pair.text > upTo) {
                more = false;
                break;
            }
            if (!found(pair.text)) {
                sqlite3_reset(seek);
                return false;
            }
        }
    }
    // The reset ends the read and lets the statement be bound to another hash next time.
    sqlite3_reset(seek);
    return true;
}

bool RunLookup::holds(qint64 hash, qint64 upTo)
{
    // The callback stops at the first text it is given, so a scan that returns false has found
    // one; the runs after that are not searched.
    return std::any_of(m_seeks.begin(), m_seeks.end(),
        [&](sqlite3_stmt *seek) { return !scan(seek, hash, upTo, [](qint64) { return false; }); });
}

void RunLookup::holders(qint64 hash, qint64 upTo, qsizetype limit, std::vector<qint64> &texts)
{
    for (sqlite3_stmt *seek : m_seeks) {
        const bool all = scan(seek, hash, upTo, [&](qint64 text) {
            texts.push_back(text);
            // Stops only after one text more than the limit: with a limit of 3 and an empty list,
            // up to 4 are added, which tells the caller that there are more than 3. Texts already
            // in the list count too, as it is not cleared here.
            return qsizetype(texts.size()) <= limit;
        });
        if (!all)
            return;
    }
}

QStringList runProblems(sqlite3 *db)
{
    QStringList problems;
    const auto problem = [&](qint64 run, const QString &what) {
        problems.append(QStringLiteral("run %1 of the shingles: %2").arg(run).arg(what));
    };
    const std::optional<std::vector<std::pair<qint64, qint64>>> runs = runSizes(db);
    const std::optional<std::vector<qint64>> tables = runTables(db);
    if (!runs || !tables)
        return { errorOf(db) };
    for (const auto &[run, pairs] : *runs) {
        // The binary search works because the query for the tables returns their numbers in
        // ascending order.
        if (!std::binary_search(tables->begin(), tables->end(), run)) {
            problem(run, QStringLiteral("its table is missing"));
            continue;
        }
        sqlite3_stmt *chunks = prepare(db, "SELECT first, last, pairs FROM " + tableOf(run) + " ORDER BY rowid");
        if (!chunks) {
            problem(run, errorOf(db));
            continue;
        }
        qint64 counted = 0;
        ShinglePair previous;
        bool any = false, ordered = true, bounded = true, whole = true;
        while (sqlite3_step(chunks) == SQLITE_ROW) {
            const uchar *bytes = nullptr;
            const qsizetype count = pairsIn(chunks, 2, bytes);
            // A chunk like this is left out of the count and of the checks on order, so the run is
            // usually reported for its number of pairs as well.
            if (count == 0 || sqlite3_column_bytes(chunks, 2) % PairBytes != 0) {
                whole = false;
                continue;
            }
            counted += count;
            bounded = bounded && pairAt(bytes, 0).hash == sqlite3_column_int64(chunks, 0)
                && pairAt(bytes, count - 1).hash == sqlite3_column_int64(chunks, 1);
            // The previous pair is carried over from chunk to chunk, so disorder between two
            // chunks is seen as well. The comparison is strict: a repeated pair counts as out of
            // order. After the first fault the rest is not compared.
            for (qsizetype i = 0; i < count && ordered; ++i) {
                const ShinglePair pair = pairAt(bytes, i);
                ordered = !any || previous < pair;
                previous = pair;
                any = true;
            }
        }
        sqlite3_finalize(chunks);
        if (!whole)
            problem(run, QStringLiteral("a chunk is not made of whole pairs"));
        if (!bounded)
            problem(run, QStringLiteral("a chunk's first or last hash is not its own"));
        if (!ordered)
            problem(run, QStringLiteral("the pairs are out of order"));
        if (counted != pairs)
            problem(run, QStringLiteral("it holds %1 pairs, not %2").arg(counted).arg(pairs));
    }
    // The opposite direction: tables that no row in the table of runs names, which look-ups and
    // merges would pass over.
    for (qint64 table : *tables)
        if (std::none_of(runs->begin(), runs->end(), [&](const auto &run) { return run.first == table; }))
            problem(table, QStringLiteral("its chunks belong to no run"));
    return problems;
}

} // namespace lw::uniqueness

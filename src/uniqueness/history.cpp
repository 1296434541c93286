#include "history.h"

#include "uniqueness/shingleruns.h"
#include "uniqueness/shingles.h"
#include "uniqueness/uniquenesstext.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>
#include <algorithm>
#include <mutex>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lw::uniqueness {

namespace {

QAtomicInteger<quint64> g_connections;

// The page cache of a connection, and of one that reads the whole index once (see knownHashes), in KiB.
constexpr int HistoryCacheKiB = 65536;
constexpr int ScanCacheKiB = 2048;
// What the write-ahead log is cut back to once it has been copied into the file: a merge of large runs makes it
// as large as the run for a moment, and it would otherwise keep that size on the disk.
constexpr qint64 WalKeptBytes = qint64(64) << 20;

// SQLite stores integers signed: a hash goes in as the same 64 bits read as signed.
qint64 stored(quint64 hash)
{
    return qint64(hash);
}

// SQLite's own words for the failures a user meets (another program holding the file, a file that is no
// database, a full disk, ...), exactly as SQLite writes them, translated where a translation is loaded; any
// other text of SQLite's stays as it is.
QString sqliteText(const QString &english)
{
    static const char *const known[] = {
        QT_TRANSLATE_NOOP("lw::uniqueness::UniquenessText", "access permission denied"),
        QT_TRANSLATE_NOOP("lw::uniqueness::UniquenessText", "database is locked"),
        QT_TRANSLATE_NOOP("lw::uniqueness::UniquenessText", "database table is locked"),
        QT_TRANSLATE_NOOP("lw::uniqueness::UniquenessText", "out of memory"),
        QT_TRANSLATE_NOOP("lw::uniqueness::UniquenessText", "attempt to write a readonly database"),
        QT_TRANSLATE_NOOP("lw::uniqueness::UniquenessText", "disk I/O error"),
        QT_TRANSLATE_NOOP("lw::uniqueness::UniquenessText", "database disk image is malformed"),
        QT_TRANSLATE_NOOP("lw::uniqueness::UniquenessText", "database or disk is full"),
        QT_TRANSLATE_NOOP("lw::uniqueness::UniquenessText", "unable to open database file"),
        QT_TRANSLATE_NOOP("lw::uniqueness::UniquenessText", "file is not a database"),
    };
    for (const char *text : known) {
        if (english == QLatin1StringView(text))
            return UniquenessText::tr(text);
    }
    return english;
}

// QSqlError::text(), joined as Qt joins it, with SQLite's part through sqliteText (Qt translates its own part).
QString errorText(const QSqlError &error)
{
    QString text = sqliteText(error.databaseText());
    if (!text.isEmpty() && !error.databaseText().endsWith(u'\n') && !error.driverText().isEmpty())
        text += u' ';
    return text + error.driverText();
}

// Why path cannot hold a history: empty for a regular file, a link to one, or no entry at all.
QString notAHistoryFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st
    {
    };
    if (::lstat(native.constData(), &st) != 0)
        return errno == ENOENT ? QString() : qt_error_string(errno);
    if (S_ISLNK(st.st_mode) && ::stat(native.constData(), &st) != 0)
        return UniquenessText::tr("the symbolic link names no file");
    if (S_ISDIR(st.st_mode))
        return UniquenessText::tr("it is a folder");
    if (!S_ISREG(st.st_mode))
        return UniquenessText::tr("it is not a regular file");
    return {};
}

bool run(QSqlDatabase &db, const QString &statement, QString *error)
{
    QSqlQuery query(db);
    if (query.exec(statement))
        return true;
    if (error)
        *error = errorText(query.lastError());
    return false;
}

// The distinct sampled hashes among a text's shingle hashes: what the history keeps of a text.
std::vector<quint64> distinctSampled(const std::vector<quint64> &hashes)
{
    std::vector<quint64> result = sampledPositions(hashes);
    // A batch hands over its documents' sampled shingles already sorted, from its worker threads.
    if (!std::is_sorted(result.begin(), result.end()))
        std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

QString sqliteError(sqlite3 *db)
{
    return db ? sqliteText(QString::fromUtf8(sqlite3_errmsg(db)))
              : UniquenessText::tr("the SQLite connection is not available");
}

// Moves the shingle rows of a history of an earlier version (a table indexed by hash, and from version 2 a
// table of recent ones) into runs, read in their index's order, and drops those tables; the caller holds the
// transaction. Empty when done, else why not.
QString carryOver(QSqlDatabase &db)
{
    sqlite3 *handle = sqliteHandle(db);
    QSqlQuery tables(db);
    if (!handle || !tables.exec(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table'")))
        return errorText(tables.lastError());
    QStringList names;
    while (tables.next())
        names.append(tables.value(0).toString());
    tables.finish();
    for (const char *table : { "shingles", "recent" }) {
        if (!names.contains(QLatin1StringView(table)))
            continue;
        TableReader rows(handle, QStringLiteral("main"), QString::fromLatin1(table));
        QString why = copyRun(handle, rows, [](qint64 text) { return std::optional(text); });
        if (!why.isEmpty())
            return sqliteText(why);
        if (!run(db, QStringLiteral("DROP TABLE %1").arg(QLatin1StringView(table)), &why))
            return why;
    }
    return {};
}

// Takes a file out of those this process has open (see the end of this file).
void forget(const QString &file);

} // namespace

std::vector<quint64> sampledPositions(const std::vector<quint64> &hashes)
{
    std::vector<quint64> result;
    for (quint64 hash : hashes)
        if (isSampled(hash))
            result.push_back(hash);
    return result;
}

History::~History()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    forget(m_file);
}

std::unique_ptr<History> History::open(const QString &path, QString *error)
{
    std::unique_ptr<History> history(new History);
    history->m_connection = QStringLiteral("lorewind2-history-%1").arg(++g_connections);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), history->m_connection);
    const auto fail = [&](const QString &why) {
        if (error)
            *error = UniquenessText::tr("the history %1 cannot be used: %2").arg(path, why);
        return nullptr;
    };
    if (!db.isValid())
        return fail(UniquenessText::tr("the SQLite driver of Qt is not installed"));
    // Only a regular file (or none yet): SQLite would otherwise open a device or follow a link anywhere and
    // make its journal beside whatever the link names (/dev/null-journal).
    if (const QString why = notAHistoryFile(path); !why.isEmpty())
        return fail(why);
    // The name as a URI, so that another history can be attached read-only (merge); the path's own
    // characters (?, #, %) are escaped and mean nothing to SQLite.
    db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(HistoryLockWaitMs));
    if (const QString why = history->connect(path); !why.isEmpty())
        return fail(why);
    QString why;
    if (!run(db, QStringLiteral("PRAGMA journal_mode=WAL"), &why)
        || !run(db, QStringLiteral("PRAGMA synchronous=NORMAL"), &why)
        || !run(db, QStringLiteral("PRAGMA busy_timeout=%1").arg(HistoryLockWaitMs), &why)
        || !run(db, QStringLiteral("PRAGMA cache_size=-%1").arg(HistoryCacheKiB), &why)
        || !run(db, QStringLiteral("PRAGMA journal_size_limit=%1").arg(WalKeptBytes), &why))
        return fail(why);
    // The tables in one transaction, so that a kill cannot leave a history without its schema's version.
    if (!db.transaction())
        return fail(errorText(db.lastError()));
    if (!run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)"), &why)
        || !run(db,
            QStringLiteral("CREATE TABLE IF NOT EXISTS texts (id INTEGER PRIMARY KEY, created TEXT NOT NULL, seed "
                           "INTEGER, source TEXT NOT NULL, length INTEGER NOT NULL, shingles INTEGER NOT NULL)"),
            &why)
        || !run(db, QString::fromLatin1(RunsTableSql), &why)) {
        db.rollback();
        return fail(why);
    }
    QSqlQuery version(db);
    if (!version.exec(QStringLiteral("SELECT value FROM meta WHERE key = 'schema'"))) {
        why = errorText(version.lastError());
        db.rollback();
        return fail(why);
    }
    const std::optional<int> schema = version.next() ? std::optional<int>(version.value(0).toInt()) : std::nullopt;
    version.finish();
    if (schema > HistorySchemaVersion) {
        db.rollback();
        return fail(UniquenessText::tr("it was written by a newer version of the program"));
    }
    // A history of an earlier version has its shingle rows in tables indexed by hash: they become runs.
    if (schema && *schema < HistorySchemaVersion)
        why = carryOver(db);
    if ((why.isEmpty() && schema != HistorySchemaVersion
            && !run(db,
                QStringLiteral("INSERT OR REPLACE INTO meta (key, value) VALUES ('schema', '%1')")
                    .arg(HistorySchemaVersion),
                &why))
        || !why.isEmpty() || !db.commit()) {
        if (why.isEmpty())
            why = errorText(db.lastError());
        db.rollback();
        return fail(why);
    }
    return history;
}

qint64 History::lastId()
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    return query.exec(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM texts")) && query.next()
        ? query.value(0).toLongLong()
        : 0;
}

qint64 History::count()
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    return query.exec(QStringLiteral("SELECT COUNT(*) FROM texts")) && query.next() ? query.value(0).toLongLong() : 0;
}

namespace {

// Inserts one text's row; its id, or nothing. The caller holds the transaction.
std::optional<qint64> insertTextRow(QSqlDatabase &db, const TextIdentity &identity, qsizetype shingles, QString &error)
{
    QSqlQuery text(db);
    text.prepare(QStringLiteral("INSERT INTO texts (created, seed, source, length, shingles) VALUES (?, ?, ?, ?, ?)"));
    text.addBindValue(identity.created.toUTC().toString(Qt::ISODate));
    text.addBindValue(identity.seed ? QVariant(qint64(*identity.seed)) : QVariant());
    text.addBindValue(identity.source);
    text.addBindValue(identity.length);
    text.addBindValue(qint64(shingles));
    if (!text.exec()) {
        error = errorText(text.lastError());
        return std::nullopt;
    }
    return text.lastInsertId().toLongLong();
}

// Inserts texts, and their distinct sampled hashes as one run (see shingleruns.h); the caller holds the
// transaction.
bool insertTexts(QSqlDatabase &db, const QList<std::pair<TextIdentity, std::vector<quint64>>> &texts, QString &error,
    qint64 &lastId, qint64 mergeUpTo)
{
    std::vector<ShinglePair> pairs;
    for (const auto &[identity, shingleHashes] : texts) {
        const std::vector<quint64> hashes = distinctSampled(shingleHashes);
        const std::optional<qint64> id = insertTextRow(db, identity, qsizetype(hashes.size()), error);
        if (!id)
            return false;
        lastId = *id;
        for (quint64 hash : hashes)
            pairs.push_back({ stored(hash), *id });
    }
    std::sort(pairs.begin(), pairs.end());
    sqlite3 *handle = sqliteHandle(db);
    if (!handle) {
        error = sqliteError(handle);
        return false;
    }
    error = addRun(handle, pairs, mergeUpTo);
    if (!error.isEmpty())
        error = sqliteText(error);
    return error.isEmpty();
}

// Of a text's sampled positions, those whose hash no text with id <= upTo holds.
qsizetype countNovel(QSqlDatabase &db, const std::vector<quint64> &positions, qint64 upTo)
{
    if (positions.empty())
        return 0;
    std::vector<quint64> distinct = positions;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    RunLookup lookup(sqliteHandle(db));
    std::vector<quint64> known;
    for (quint64 hash : distinct)
        if (lookup.holds(stored(hash), upTo))
            known.push_back(hash);
    return std::count_if(positions.begin(), positions.end(),
        [&](quint64 hash) { return !std::binary_search(known.begin(), known.end(), hash); });
}

} // namespace

std::optional<qint64> History::record(const TextIdentity &identity, const std::vector<quint64> &shingleHashes)
{
    return commit({ { identity, shingleHashes } }, RunMergeMaxPairs);
}

qsizetype History::recordAll(const QList<std::pair<TextIdentity, std::vector<quint64>>> &texts, qint64 mergeUpTo)
{
    return texts.isEmpty() || commit(texts, mergeUpTo) ? texts.size() : 0;
}

bool History::mergeRuns(const std::function<bool()> &stop)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    sqlite3 *handle = sqliteHandle(db);
    if (!handle || !db.transaction()) {
        m_error = errorText(db.lastError());
        return false;
    }
    // The removal of a merged run is one long statement: SQLite asks stop on the way.
    std::function<bool()> stopAsked = stop;
    const auto asked = [](void *stop) { return (*static_cast<std::function<bool()> *>(stop))() ? 1 : 0; };
    sqlite3_progress_handler(handle, 100'000, asked, &stopAsked);
    const QString why = uniqueness::mergeRuns(handle, RunMergeMaxPairs, stop);
    sqlite3_progress_handler(handle, 0, nullptr, nullptr);
    if (!why.isEmpty() || !db.commit()) {
        m_error = why.isEmpty() ? errorText(db.lastError()) : sqliteText(why);
        db.rollback();
        return false;
    }
    return true;
}

std::optional<qint64> History::commit(
    const QList<std::pair<TextIdentity, std::vector<quint64>>> &texts, qint64 mergeUpTo)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    if (!db.transaction()) {
        m_error = errorText(db.lastError());
        return std::nullopt;
    }
    qint64 lastId = 0;
    if (!insertTexts(db, texts, m_error, lastId, mergeUpTo)) {
        db.rollback();
        return std::nullopt;
    }
    if (!db.commit()) {
        m_error = errorText(db.lastError());
        db.rollback();
        return std::nullopt;
    }
    return lastId;
}

AgainstHistory History::compare(const std::vector<quint64> &shingleHashes, std::optional<qint64> upTo, int top)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    AgainstHistory result;
    const std::vector<quint64> positions = sampledPositions(shingleHashes);
    result.sampled = qsizetype(positions.size());
    const qint64 limit = upTo.value_or(std::numeric_limits<qint64>::max());
    if (top <= 0) {
        result.novel = countNovel(db, positions, limit);
        return result;
    }
    RunLookup lookup(sqliteHandle(db));
    QHash<quint64, bool> known; // hash -> some earlier text holds it
    QHash<qint64, int> shared; // earlier text -> distinct sampled hashes shared
    std::vector<qint64> texts;
    for (quint64 hash : positions) {
        auto it = known.find(hash);
        if (it == known.end()) {
            texts.clear();
            lookup.holders(stored(hash), limit, ClosestTextsHashLimit, texts);
            it = known.insert(hash, !texts.empty());
            if (qsizetype(texts.size()) <= ClosestTextsHashLimit)
                for (qint64 text : texts)
                    ++shared[text];
        }
        if (!it.value())
            ++result.novel;
    }
    QList<std::pair<qint64, int>> ranked;
    for (auto it = shared.cbegin(); it != shared.cend(); ++it)
        ranked.append({ it.key(), it.value() });
    std::sort(ranked.begin(), ranked.end(),
        [](const auto &a, const auto &b) { return a.second != b.second ? a.second > b.second : a.first > b.first; });
    const qsizetype distinct = known.size();
    QSqlQuery identity(db);
    identity.prepare(QStringLiteral("SELECT created, seed, source, length FROM texts WHERE id = ?"));
    for (qsizetype i = 0; i < std::min<qsizetype>(top, ranked.size()); ++i) {
        EarlierText earlier;
        earlier.id = ranked[i].first;
        earlier.share = distinct > 0 ? double(ranked[i].second) / double(distinct) : 0;
        identity.bindValue(0, earlier.id);
        if (identity.exec() && identity.next()) {
            earlier.identity.created = QDateTime::fromString(identity.value(0).toString(), Qt::ISODate);
            if (!identity.value(1).isNull())
                earlier.identity.seed = quint32(identity.value(1).toLongLong());
            earlier.identity.source = identity.value(2).toString();
            earlier.identity.length = identity.value(3).toLongLong();
        }
        result.closest.append(earlier);
    }
    return result;
}

qint64 History::shingleRows(qint64 upTo)
{
    QSqlQuery rows(QSqlDatabase::database(m_connection));
    rows.prepare(QStringLiteral("SELECT COALESCE(SUM(shingles), 0) FROM texts WHERE id <= ?"));
    rows.addBindValue(upTo);
    return rows.exec() && rows.next() ? rows.value(0).toLongLong() : 0;
}

std::optional<std::vector<quint64>> History::knownHashes(qint64 upTo, qint64 reserve, const std::atomic<bool> &stop)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    // From one state of the file (a record on the way may merge runs), page by page
    // through a small cache: read whole through the memory map or the usual cache, every page of the file
    // would count as this process's memory.
    if (m_reading)
        db.commit();
    m_reading = false;
    run(db, QStringLiteral("PRAGMA cache_size=-%1").arg(ScanCacheKiB), nullptr);
    if (!db.transaction()) {
        m_error = errorText(db.lastError());
        run(db, QStringLiteral("PRAGMA cache_size=-%1").arg(HistoryCacheKiB), nullptr);
        return std::nullopt;
    }
    sqlite3 *handle = sqliteHandle(db);
    // Each run in its order, by hash: the distinct sampled hashes of its pairs up to upTo, sorted (stored signed,
    // and a sampled hash has its highest bit clear); the largest run first, in room for every run's hashes, the
    // others then merged into it from the back. Room reserved and not used is never touched.
    std::optional<std::vector<std::pair<qint64, qint64>>> runs = handle ? runSizes(handle) : std::nullopt;
    bool done = runs.has_value();
    std::vector<quint64> hashes, other;
    if (done) {
        std::sort(runs->begin(), runs->end(), [](const auto &a, const auto &b) { return a.second > b.second; });
        qint64 room = 0;
        for (const auto &run : *runs)
            room += std::clamp<qint64>(run.second, 0, std::numeric_limits<qint32>::max());
        hashes.reserve(size_t(std::clamp<qint64>(room, 0, std::max<qint64>(reserve, 0) + RunChunkPairs)));
    }
    qint64 chunks = 0;
    for (size_t r = 0; done && r < runs->size(); ++r) {
        std::vector<quint64> &into = r == 0 ? hashes : other;
        into.clear();
        RunReader reader(handle, QStringLiteral("main"), (*runs)[r].first);
        for (std::span<const ShinglePair> chunk; done && !(chunk = reader.nextChunk()).empty();) {
            if ((++chunks & 0xFF) == 0 && stop.load(std::memory_order_relaxed))
                done = false;
            // Only sampled hashes are recorded, but a history merged from elsewhere may hold others; no
            // comparison asks for them.
            for (const ShinglePair &pair : chunk) {
                const auto hash = quint64(pair.hash);
                if (pair.text <= upTo && isSampled(hash) && (into.empty() || into.back() != hash))
                    into.push_back(hash);
            }
        }
        done = done && !reader.failed();
        if (!done)
            break;
        if (!std::is_sorted(into.begin(), into.end())) {
            std::sort(into.begin(), into.end());
            into.erase(std::unique(into.begin(), into.end()), into.end());
        }
        if (r == 0)
            continue;
        size_t from = hashes.size(), rest = other.size();
        hashes.resize(from + rest);
        for (size_t to = hashes.size(); rest > 0;) {
            if (from > 0 && hashes[from - 1] > other[rest - 1])
                hashes[--to] = hashes[--from];
            else
                hashes[--to] = other[--rest];
        }
        hashes.erase(std::unique(hashes.begin(), hashes.end()), hashes.end());
    }
    if (!done && !stop)
        m_error = sqliteError(handle);
    db.commit();
    run(db, QStringLiteral("PRAGMA cache_size=-%1").arg(HistoryCacheKiB), nullptr);
    if (!done)
        return std::nullopt;
    return hashes;
}

bool History::renewSnapshot()
{
    // The file's pages are read through a memory map rather than copied into this connection's cache: a
    // batch's threads each read much of the index, and would each hold a copy of it.
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    if (!m_mapped) {
        m_mapped = true;
        run(db, QStringLiteral("PRAGMA mmap_size=%1").arg(HistoryMapBytes), nullptr);
    }
    if (m_reading)
        db.commit();
    m_reading = db.transaction();
    return m_reading;
}

void History::checkpoint()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    run(db, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), nullptr);
}

bool History::clear()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    QString why;
    if (!db.transaction() || !removeRuns(sqliteHandle(db), &why) || !run(db, QStringLiteral("DELETE FROM texts"), &why)
        || !db.commit()) {
        m_error = why.isEmpty() ? errorText(db.lastError()) : why;
        db.rollback();
        return false;
    }
    run(db, QStringLiteral("VACUUM"), nullptr);
    return true;
}

namespace {

// The histories this process has open, by their file's canonical path, with how many connections each;
// the mutex also keeps one History::open at a time between looking at a file and taking it (see connect).
std::mutex g_openFiles;
QHash<QString, int> g_connectionsTo;

void forget(const QString &file)
{
    if (file.isEmpty())
        return;
    const std::lock_guard lock(g_openFiles);
    if (--g_connectionsTo[file] <= 0)
        g_connectionsTo.remove(file);
}

// Whether another program has the file open: every connection to a history in write-ahead-log mode holds a
// shared lock on byte 128 of the "-shm" file beside it (the lock by which SQLite tells that it is not the
// first) for as long as it is open. An open-file-description lock is asked, so that this process's own
// locks count too. Closing the descriptor drops every lock this process holds on that file, so this is only
// asked when this process holds none (no History of it open, the caller holding g_openFiles).
bool heldByAnotherProgram(const QString &shmPath)
{
    const int fd = ::open(QFile::encodeName(shmPath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock lock
    {
    };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 128;
    lock.l_len = 1;
    const bool held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

} // namespace

// Opens the connection and takes the file as the first connection to it would. SQLite empties and removes the
// write-ahead log when the last connection closes; a log with frames in it that no connection holds was left
// by a program that was killed, or a machine that stopped, while it had the history open. Only then does the
// whole file go through SQLite's quick check (about 20 ms per 1,000 texts); any other open reads a page or
// two. SQLite still notices a file that is not a database at all, whenever.
QString History::connect(const QString &path)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const std::lock_guard lock(g_openFiles);
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QFileInfo wal(canonical + QStringLiteral("-wal"));
    const bool leftUnclean = !canonical.isEmpty() && wal.exists() && wal.size() > 0
        && !g_connectionsTo.contains(canonical) && !heldByAnotherProgram(canonical + QStringLiteral("-shm"));
    if (!db.open())
        return errorText(db.lastError());
    // The first read takes the file (and its shared memory's lock); a file that is not a database fails here.
    QSqlQuery tables(db);
    if (!tables.exec(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table'")))
        return errorText(tables.lastError());
    QStringList names;
    while (tables.next())
        names.append(tables.value(0).toString());
    tables.finish();
    m_file = QFileInfo(path).canonicalFilePath();
    ++g_connectionsTo[m_file];
    if (!names.isEmpty() && !names.contains(QStringLiteral("meta")))
        return UniquenessText::tr("it is another program's database, not a history of texts");
    if (leftUnclean) {
        QSqlQuery check(db);
        // Its rows hold lines, the first of each database "*** in database main ***"; at some damage (a page
        // it cannot read) SQLite stops it with an error instead.
        QStringList problems;
        if (check.exec(QStringLiteral("PRAGMA quick_check")))
            while (check.next())
                for (const QString &line : check.value(0).toString().split(u'\n', Qt::SkipEmptyParts))
                    if (line != u"ok" && !line.startsWith(u"***"))
                        problems.append(line);
        if (const QSqlError failed = check.lastError(); failed.isValid())
            return (failed.nativeErrorCode().toInt() & 0xff) == 11 // SQLITE_CORRUPT
                ? UniquenessText::tr("the file is damaged (%1)").arg(sqliteText(failed.databaseText()))
                : errorText(failed);
        if (problems.size() == 1)
            return UniquenessText::tr("the file is damaged (%1)").arg(problems.first());
        if (problems.size() > 1)
            return UniquenessText::tr(
                "the file is damaged (%1, and %n more problems)", nullptr, int(problems.size() - 1))
                .arg(problems.first());
    }
    return {};
}

} // namespace lw::uniqueness

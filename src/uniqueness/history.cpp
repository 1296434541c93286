#include "history.h"

#include "uniqueness/shingles.h"

#include <QAtomicInteger>
#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

#include <sys/stat.h>

namespace lw::uniqueness {

namespace {

QAtomicInteger<quint64> g_connections;

// SQLite stores integers signed: a hash goes in as the same 64 bits read as signed.
qint64 stored(quint64 hash)
{
    return qint64(hash);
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
        return QStringLiteral("the symbolic link names no file");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("it is a folder");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("it is not a regular file");
    return {};
}

bool run(QSqlDatabase &db, const QString &statement, QString *error)
{
    QSqlQuery query(db);
    if (query.exec(statement))
        return true;
    if (error)
        *error = query.lastError().text();
    return false;
}

// The distinct sampled hashes among a text's shingle hashes: what the history keeps of a text.
std::vector<quint64> distinctSampled(const std::vector<quint64> &hashes)
{
    std::vector<quint64> result = sampledPositions(hashes);
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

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
}

std::unique_ptr<History> History::open(const QString &path, QString *error)
{
    std::unique_ptr<History> history(new History);
    history->m_connection = QStringLiteral("lorewind2-history-%1").arg(++g_connections);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), history->m_connection);
    const auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("the history %1 cannot be used: %2").arg(path, why);
        return nullptr;
    };
    if (!db.isValid())
        return fail(QStringLiteral("the SQLite driver of Qt is not installed"));
    // Only a regular file (or none yet): SQLite would otherwise open a device or follow a link anywhere and
    // make its journal beside whatever the link names (/dev/null-journal).
    if (const QString why = notAHistoryFile(path); !why.isEmpty())
        return fail(why);
    db.setDatabaseName(path);
    if (!db.open())
        return fail(db.lastError().text());
    QString why;
    QSqlQuery check(db);
    if (!check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next() || check.value(0).toString() != u"ok")
        return fail(check.lastError().isValid() ? check.lastError().text() : QStringLiteral("the file is damaged"));
    check.finish();
    if (!run(db, QStringLiteral("PRAGMA journal_mode=WAL"), &why)
        || !run(db, QStringLiteral("PRAGMA synchronous=NORMAL"), &why)
        || !run(db, QStringLiteral("PRAGMA busy_timeout=%1").arg(HistoryLockWaitMs), &why)
        || !run(db, QStringLiteral("PRAGMA cache_size=-65536"), &why))
        return fail(why);
    if (!run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)"), &why)
        || !run(db,
            QStringLiteral("CREATE TABLE IF NOT EXISTS texts (id INTEGER PRIMARY KEY, created TEXT NOT NULL, seed "
                           "INTEGER, source TEXT NOT NULL, length INTEGER NOT NULL, shingles INTEGER NOT NULL)"),
            &why)
        || !run(db,
            QStringLiteral("CREATE TABLE IF NOT EXISTS shingles (hash INTEGER NOT NULL, text INTEGER NOT NULL, "
                           "PRIMARY KEY (hash, text)) WITHOUT ROWID"),
            &why))
        return fail(why);
    QSqlQuery version(db);
    if (!version.exec(QStringLiteral("SELECT value FROM meta WHERE key = 'schema'")))
        return fail(version.lastError().text());
    if (version.next()) {
        if (version.value(0).toInt() > HistorySchemaVersion)
            return fail(QStringLiteral("it was written by a newer version of the program"));
    } else if (!run(db,
                   QStringLiteral("INSERT INTO meta (key, value) VALUES ('schema', '%1')").arg(HistorySchemaVersion),
                   &why)) {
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

// Inserts one text and its distinct sampled hashes; the caller holds the transaction.
std::optional<qint64> insertText(
    QSqlDatabase &db, const TextIdentity &identity, const std::vector<quint64> &shingleHashes, QString &error)
{
    const std::vector<quint64> hashes = distinctSampled(shingleHashes);
    QSqlQuery text(db);
    text.prepare(QStringLiteral("INSERT INTO texts (created, seed, source, length, shingles) VALUES (?, ?, ?, ?, ?)"));
    text.addBindValue(identity.created.toUTC().toString(Qt::ISODate));
    text.addBindValue(identity.seed ? QVariant(qint64(*identity.seed)) : QVariant());
    text.addBindValue(identity.source);
    text.addBindValue(identity.length);
    text.addBindValue(qint64(hashes.size()));
    if (!text.exec()) {
        error = text.lastError().text();
        return std::nullopt;
    }
    const qint64 id = text.lastInsertId().toLongLong();
    QSqlQuery shingle(db);
    if (!shingle.prepare(QStringLiteral("INSERT OR IGNORE INTO shingles (hash, text) VALUES (?, ?)"))) {
        error = shingle.lastError().text();
        return std::nullopt;
    }
    for (quint64 hash : hashes) {
        shingle.bindValue(0, stored(hash));
        shingle.bindValue(1, id);
        if (!shingle.exec()) {
            error = shingle.lastError().text();
            return std::nullopt;
        }
    }
    return id;
}

} // namespace

std::optional<qint64> History::record(const TextIdentity &identity, const std::vector<quint64> &shingleHashes)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    if (!db.transaction()) {
        m_error = db.lastError().text();
        return std::nullopt;
    }
    const std::optional<qint64> id = insertText(db, identity, shingleHashes, m_error);
    if (!id || !db.commit()) {
        if (id)
            m_error = db.lastError().text();
        db.rollback();
        return std::nullopt;
    }
    return id;
}

qsizetype History::recordAll(const QList<std::pair<TextIdentity, std::vector<quint64>>> &texts)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    if (!db.transaction()) {
        m_error = db.lastError().text();
        return 0;
    }
    for (const auto &[identity, hashes] : texts) {
        if (!insertText(db, identity, hashes, m_error)) {
            db.rollback();
            return 0;
        }
    }
    if (!db.commit()) {
        m_error = db.lastError().text();
        db.rollback();
        return 0;
    }
    return texts.size();
}

AgainstHistory History::compare(const std::vector<quint64> &shingleHashes, std::optional<qint64> upTo, int top)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    AgainstHistory result;
    const std::vector<quint64> positions = sampledPositions(shingleHashes);
    result.sampled = qsizetype(positions.size());
    const qint64 limit = upTo.value_or(std::numeric_limits<qint64>::max());
    // Without closest texts to find, one holder tells enough.
    QSqlQuery holders(db);
    holders.prepare(QStringLiteral("SELECT text FROM shingles WHERE hash = ? AND text <= ? LIMIT %1")
                        .arg(top > 0 ? ClosestTextsHashLimit + 1 : 1));
    QHash<quint64, bool> known; // hash -> some earlier text holds it
    QHash<qint64, int> shared; // earlier text -> distinct sampled hashes shared
    for (quint64 hash : positions) {
        auto it = known.find(hash);
        if (it == known.end()) {
            holders.bindValue(0, stored(hash));
            holders.bindValue(1, limit);
            QList<qint64> texts;
            if (holders.exec())
                while (holders.next())
                    texts.append(holders.value(0).toLongLong());
            it = known.insert(hash, !texts.isEmpty());
            if (top > 0 && texts.size() <= ClosestTextsHashLimit)
                for (qint64 text : std::as_const(texts))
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

void History::checkpoint()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    run(db, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), nullptr);
}

bool History::clear()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    QString why;
    if (!db.transaction() || !run(db, QStringLiteral("DELETE FROM shingles"), &why)
        || !run(db, QStringLiteral("DELETE FROM texts"), &why) || !db.commit()) {
        m_error = why.isEmpty() ? db.lastError().text() : why;
        db.rollback();
        return false;
    }
    run(db, QStringLiteral("VACUUM"), nullptr);
    return true;
}

} // namespace lw::uniqueness

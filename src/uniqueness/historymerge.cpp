// The whole check of a history, and folding another history into one: the shares of a history made on
// other machines (or by other shards of a batch) brought back together, each text once.

#include "history.h"

#include "uniqueness/shingleruns.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <sqlite3.h>
#include <sys/stat.h>

namespace lw::uniqueness {

namespace {

// The name the other history is attached under while it is merged.
constexpr char Attached[] = "merged";

// SQLite's own words for what went wrong, without the driver's ("Unable to execute statement"); a lock held
// past the wait said plainly.
QString reason(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    if (ok && ((code & 0xff) == 5 || (code & 0xff) == 6)) // SQLITE_BUSY, SQLITE_LOCKED
        return QStringLiteral("another program holds it locked (waited %1 s)").arg(HistoryLockWaitMs / 1000.0);
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

// SQLITE_CORRUPT: SQLite read a page that is not what it should be.
bool isDamage(const QSqlError &error)
{
    return (error.nativeErrorCode().toInt() & 0xff) == 11;
}

bool exec(QSqlDatabase &db, const QString &statement, QString &error)
{
    QSqlQuery query(db);
    if (query.exec(statement))
        return true;
    error = reason(query.lastError());
    return false;
}

// What SQLite's integrity check finds in the database attached as schema ("main" or Attached), one problem
// a line; nothing when it is sound. error: why the check could not run (not a database, locked).
QStringList integrityProblems(QSqlDatabase &db, const QString &schema, QString &error)
{
    QSqlQuery check(db);
    check.setForwardOnly(true);
    // SQLite stops its check with an error at some damage (a page it cannot read): one problem more.
    const auto failed = [&](QStringList problems) {
        if (isDamage(check.lastError()))
            problems.append(check.lastError().databaseText());
        else
            error = reason(check.lastError());
        return problems;
    };
    if (!check.exec(QStringLiteral("PRAGMA %1.integrity_check").arg(schema)))
        return failed({});
    // Its rows hold lines, the first of each database "*** in database main ***".
    QStringList problems;
    while (check.next())
        for (const QString &line : check.value(0).toString().split(u'\n', Qt::SkipEmptyParts))
            if (line != u"ok" && !line.startsWith(u"***"))
                problems.append(line);
    return check.lastError().isValid() ? failed(problems) : problems;
}

bool hasTable(QSqlDatabase &db, const QString &schema, const QString &table)
{
    QSqlQuery tables(db);
    tables.prepare(QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = ?").arg(schema));
    tables.addBindValue(table);
    return tables.exec() && tables.next();
}

// Why the database attached as schema is not a history this program can read: the tables and columns it
// reads, and a schema's version no newer than its own. Empty when it is one.
QString notAHistory(QSqlDatabase &db, const QString &schema)
{
    // The shingles as runs (version 3 on), or in a table indexed by hash (versions 1 and 2).
    const bool runs = hasTable(db, schema, QStringLiteral("runs"));
    QList<std::pair<QString, QStringList>> expected {
        { QStringLiteral("meta"), { QStringLiteral("key"), QStringLiteral("value") } },
        { QStringLiteral("texts"),
            { QStringLiteral("id"), QStringLiteral("created"), QStringLiteral("seed"), QStringLiteral("source"),
                QStringLiteral("length"), QStringLiteral("shingles") } },
    };
    if (runs)
        expected.append({ QStringLiteral("runs"), { QStringLiteral("run"), QStringLiteral("pairs") } });
    else
        expected.append({ QStringLiteral("shingles"), { QStringLiteral("hash"), QStringLiteral("text") } });
    for (const auto &[table, columns] : expected) {
        QSqlQuery info(db);
        if (!info.exec(QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, table)))
            return reason(info.lastError());
        QStringList found;
        while (info.next())
            found.append(info.value(1).toString());
        if (found.isEmpty())
            return QStringLiteral("it is not a history of texts (no table \"%1\")").arg(table);
        for (const QString &column : columns)
            if (!found.contains(column))
                return QStringLiteral("it is not a history of texts (no column \"%1\" in \"%2\")").arg(column, table);
    }
    QSqlQuery version(db);
    if (!version.exec(QStringLiteral("SELECT value FROM %1.meta WHERE key = 'schema'").arg(schema)))
        return reason(version.lastError());
    bool ok = false;
    const int number = version.next() ? version.value(0).toString().toInt(&ok) : 0;
    if (!ok || number < 1)
        return QStringLiteral("it is not a history of texts (no schema version)");
    if (number > HistorySchemaVersion)
        return QStringLiteral("it was written by a newer version of the program");
    return {};
}

// What tells two records of a history apart: a text counts as held already when this history has one of the
// same identity.
struct Identity
{
    QString created;
    std::optional<qint64> seed;
    QString source;
    qint64 length = 0;
    qint64 shingles = 0;
    bool operator==(const Identity &) const = default;
};

size_t qHash(const Identity &identity, size_t seed = 0)
{
    return qHashMulti(seed, identity.created, identity.seed.has_value(), identity.seed.value_or(0), identity.source,
        identity.length, identity.shingles);
}

// The identity in the columns created, seed, source, length, shingles from first on.
Identity identityAt(const QSqlQuery &query, int first)
{
    const QVariant seed = query.value(first + 1);
    return { query.value(first).toString(), seed.isNull() ? std::nullopt : std::optional<qint64>(seed.toLongLong()),
        query.value(first + 2).toString(), query.value(first + 3).toLongLong(), query.value(first + 4).toLongLong() };
}

// Why the file at path cannot be merged into the history whose file is target, before SQLite reads it.
QString notMergeable(const QString &path, const QString &target)
{
    struct stat source
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &source) != 0)
        return errno == ENOENT ? QStringLiteral("there is no such file") : qt_error_string(errno);
    if (S_ISDIR(source.st_mode))
        return QStringLiteral("it is a folder");
    if (!S_ISREG(source.st_mode))
        return QStringLiteral("it is not a regular file");
    struct stat own
    {
    };
    if (::stat(QFile::encodeName(target).constData(), &own) == 0 && own.st_dev == source.st_dev
        && own.st_ino == source.st_ino)
        return QStringLiteral("it is this history itself");
    return {};
}

// The attached history's shingles, each under its text's new id (newIds; those of a text not merged are
// left out), as runs of this history: each run of theirs (a version 3 history), or each of their tables
// indexed by hash (earlier versions), becomes one, in its order. Their ids are given in their order, so a
// run keeps its order under the new ids. Empty when done, else why not.
QString addTheirShingles(QSqlDatabase &db, const QHash<qint64, qint64> &newIds)
{
    sqlite3 *handle = sqliteHandle(db);
    if (!handle)
        return QStringLiteral("the SQLite connection is not available");
    const QString attached = QString::fromLatin1(Attached);
    const auto newId = [&](qint64 text) -> std::optional<qint64> {
        const auto id = newIds.constFind(text);
        return id == newIds.cend() ? std::nullopt : std::optional(*id);
    };
    if (hasTable(db, attached, QStringLiteral("runs"))) {
        const std::optional<std::vector<qint64>> runs = runsOf(handle, attached);
        if (!runs)
            return QString::fromUtf8(sqlite3_errmsg(handle));
        for (qint64 run : *runs) {
            RunReader reader(handle, attached, run);
            if (const QString why = copyRun(handle, reader, newId); !why.isEmpty())
                return why;
        }
    } else {
        for (const QString &table : { QStringLiteral("shingles"), QStringLiteral("recent") }) {
            if (!hasTable(db, attached, table))
                continue;
            TableReader reader(handle, attached, table);
            if (const QString why = copyRun(handle, reader, newId); !why.isEmpty())
                return why;
        }
    }
    return mergeRuns(handle);
}

// Checks the attached history and adds its texts that db does not hold, in one transaction: all or none.
QString foldIn(QSqlDatabase &db, MergeReport &report)
{
    const QString attached = QString::fromLatin1(Attached);
    QString error;
    const QStringList problems = integrityProblems(db, attached, error);
    if (!problems.isEmpty())
        return QStringLiteral("it is damaged: %1").arg(problems.first());
    if (!error.isEmpty())
        return error;
    if (const QString why = notAHistory(db, attached); !why.isEmpty())
        return why;
    // The write lock from the start: a history another program holds is refused after the usual wait, before
    // anything is read.
    if (!exec(db, QStringLiteral("BEGIN IMMEDIATE"), error))
        return QStringLiteral("this history cannot be written: %1").arg(error);
    const auto rollBack = [&](const QString &why) {
        QString ignored;
        exec(db, QStringLiteral("ROLLBACK"), ignored);
        report.merged = report.present = 0;
        return why;
    };
    QSet<Identity> held;
    {
        QSqlQuery ours(db);
        ours.setForwardOnly(true);
        if (!ours.exec(QStringLiteral("SELECT created, seed, source, length, shingles FROM main.texts")))
            return rollBack(reason(ours.lastError()));
        while (ours.next())
            held.insert(identityAt(ours, 0));
    }
    QHash<qint64, qint64> newIds; // their text -> its id here
    {
        QSqlQuery theirs(db);
        theirs.setForwardOnly(true);
        QSqlQuery text(db);
        if (!theirs.exec(QStringLiteral("SELECT id, created, seed, source, length, shingles FROM %1.texts ORDER BY id")
                             .arg(attached))
            || !text.prepare(QStringLiteral(
                "INSERT INTO main.texts (created, seed, source, length, shingles) VALUES (?, ?, ?, ?, ?)")))
            return rollBack(reason(theirs.lastError().isValid() ? theirs.lastError() : text.lastError()));
        while (theirs.next()) {
            // Against this history as it was: a text the other holds twice stays twice, as it was recorded.
            if (held.contains(identityAt(theirs, 1))) {
                ++report.present;
                continue;
            }
            for (int column = 1; column <= 5; ++column)
                text.bindValue(column - 1, theirs.value(column));
            if (!text.exec())
                return rollBack(reason(text.lastError()));
            newIds.insert(theirs.value(0).toLongLong(), text.lastInsertId().toLongLong());
            ++report.merged;
        }
        if (theirs.lastError().isValid())
            return rollBack(reason(theirs.lastError()));
    }
    if (report.merged > 0)
        error = addTheirShingles(db, newIds);
    if (!error.isEmpty() || !exec(db, QStringLiteral("COMMIT"), error))
        return rollBack(error);
    return {};
}

} // namespace

IntegrityReport History::checkIntegrity()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    IntegrityReport report;
    QString error;
    report.problems = integrityProblems(db, QStringLiteral("main"), error);
    if (!error.isEmpty())
        report.problems.append(error);
    if (report.problems.isEmpty()) {
        if (const QString why = notAHistory(db, QStringLiteral("main")); !why.isEmpty())
            report.problems.append(why);
        else if (sqlite3 *handle = sqliteHandle(db))
            report.problems.append(runProblems(handle));
    }
    report.texts = count();
    return report;
}

MergeReport History::merge(const QString &path)
{
    MergeReport report;
    if (const QString why = notMergeable(path, m_file); !why.isEmpty()) {
        report.error = why;
        return report;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    // Read only: SQLite would otherwise fold the other's write-ahead log into its file on detaching it.
    QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    uri.setQuery(QStringLiteral("mode=ro"));
    {
        QSqlQuery attach(db);
        attach.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(QLatin1StringView(Attached)));
        attach.addBindValue(uri.toString(QUrl::FullyEncoded));
        if (!attach.exec()) {
            report.error = reason(attach.lastError());
            return report;
        }
    }
    report.error = foldIn(db, report);
    QString ignored;
    exec(db, QStringLiteral("DETACH DATABASE %1").arg(QLatin1StringView(Attached)), ignored);
    return report;
}

} // namespace lw::uniqueness

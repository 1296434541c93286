#pragma once

// Histories of texts on disk for tests: texts whose overlaps are known, files written whole, damage where
// neither opening nor attaching a file reads.

#include "bytefiles.h"
#include "uniqueness/history.h"
#include "uniqueness/shingles.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTest>
#include <algorithm>

namespace historyfixture {

using namespace lw::uniqueness;

using Texts = QList<std::pair<TextIdentity, std::vector<quint64>>>;

// count words from the counter first on, spelled with letters only: no word repeats.
inline QString wordsFrom(int first, int count)
{
    QStringList words;
    for (int i = first; i < first + count; ++i) {
        QString word;
        for (int rest = i + 1; rest > 0; rest /= 26)
            word.append(QChar(u'a' + rest % 26));
        words.append(word);
    }
    return words.join(u' ');
}

// Text n as recorded: a file of its own at a second of its own, seed n.
inline std::pair<TextIdentity, std::vector<quint64>> recorded(int n, const QString &text)
{
    const TextIdentity identity { QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC).addSecs(n), quint32(n),
        QStringLiteral("text-%1.txt").arg(n), text.size() };
    return { identity, shingle(text, DefaultWidth)->hashes };
}

// Text n: 300 words, the last 200 of them shared with text n + 1, so that texts have closest neighbours.
inline std::pair<TextIdentity, std::vector<quint64>> textNumber(int n)
{
    return recorded(n, wordsFrom(n * 100, 300));
}

inline Texts textsNumbered(int first, int last)
{
    Texts texts;
    for (int n = first; n <= last; ++n)
        texts.append(textNumber(n));
    return texts;
}

// Texts of 2,000 words each: enough pages (about 150) for damage in the middle of the file.
inline Texts manyTexts()
{
    Texts texts;
    for (int n = 0; n < 60; ++n)
        texts.append(recorded(1000 + n, wordsFrom(100'000 + n * 2000, 2000)));
    return texts;
}

// A history file holding texts, closed again (so its write-ahead log is folded in and gone).
inline void writeHistory(const QString &path, const Texts &texts)
{
    QString error;
    const std::unique_ptr<History> history = History::open(path, &error);
    QVERIFY2(history, qPrintable(error));
    QCOMPARE(history->recordAll(texts), texts.size());
}

// Runs statements on a file through a connection of its own (not a History), as another program would; false
// when one fails.
inline bool runDirectly(const QString &path, const QStringList &statements)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("direct"));
        db.setDatabaseName(path);
        ok = db.open();
        for (const QString &statement : statements)
            ok = ok && QSqlQuery(db).exec(statement);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("direct"));
    return ok;
}

// The first row a query gives, read as another program would (see runDirectly); empty when it gives none.
inline QVariantList queryDirectly(const QString &path, const QString &query)
{
    QVariantList row;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("direct"));
        db.setDatabaseName(path);
        QSqlQuery rows(db);
        if (db.open() && rows.exec(query) && rows.next())
            for (int column = 0; column < rows.record().count(); ++column)
                row.append(rows.value(column));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("direct"));
    return row;
}

// A history file as a program of schema version 1 or 2 wrote it: the shingle rows in a table indexed by hash,
// and with version 2 those of the second half of the texts in the table of recent ones.
inline void writeEarlierVersion(const QString &path, int version, const Texts &texts)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("earlier"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)")));
        QVERIFY(query.exec(QStringLiteral("INSERT INTO meta VALUES ('schema', '%1')").arg(version)));
        QVERIFY(query.exec(QStringLiteral("CREATE TABLE texts (id INTEGER PRIMARY KEY, created TEXT NOT NULL, seed "
                                          "INTEGER, source TEXT NOT NULL, length INTEGER NOT NULL, shingles INTEGER "
                                          "NOT NULL)")));
        for (const char *table : { "shingles", "recent" })
            if (version >= 2 || qstrcmp(table, "shingles") == 0)
                QVERIFY(query.exec(QStringLiteral("CREATE TABLE %1 (hash INTEGER NOT NULL, text INTEGER NOT NULL, "
                                                  "PRIMARY KEY (hash, text)) WITHOUT ROWID")
                                       .arg(QLatin1StringView(table))));
        QVERIFY(db.transaction());
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const auto &[identity, hashes] = texts[i];
            std::vector<quint64> sampled = sampledPositions(hashes);
            std::sort(sampled.begin(), sampled.end());
            sampled.erase(std::unique(sampled.begin(), sampled.end()), sampled.end());
            QVERIFY(query.prepare(QStringLiteral("INSERT INTO texts VALUES (?, ?, ?, ?, ?, ?)")));
            for (const QVariant &value : { QVariant(i + 1), QVariant(identity.created.toString(Qt::ISODate)),
                     identity.seed ? QVariant(qint64(*identity.seed)) : QVariant(), QVariant(identity.source),
                     QVariant(identity.length), QVariant(qint64(sampled.size())) })
                query.addBindValue(value);
            QVERIFY(query.exec());
            const bool recent = version >= 2 && i >= texts.size() / 2;
            QVERIFY(query.prepare(QStringLiteral("INSERT INTO %1 VALUES (?, ?)")
                                      .arg(recent ? QStringLiteral("recent") : QStringLiteral("shingles"))));
            for (quint64 hash : sampled) {
                query.bindValue(0, qint64(hash));
                query.bindValue(1, i + 1);
                QVERIFY(query.exec());
            }
        }
        QVERIFY(db.commit());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("earlier"));
}

// Garbage over pages in the middle of a file, where neither opening nor attaching reads.
inline void damageMiddle(const QString &path)
{
    QByteArray bytes = testfiles::readBytes(path);
    QVERIFY2(bytes.size() >= 64 * 4096, "too few pages to damage the middle");
    const qsizetype middle = bytes.size() / 2 / 4096 * 4096;
    bytes.replace(middle, 16 * 4096, QByteArray(16 * 4096, 'x'));
    QVERIFY(testfiles::writeBytes(path, bytes));
}

} // namespace historyfixture

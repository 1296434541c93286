// The history's file where it meets other programs and other machines: opening after an unclean end, the
// whole check, and folding the histories of other program folders into one.

#include "bytefiles.h"
#include "historyfixture.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace lw::uniqueness;
using namespace historyfixture;

namespace {

struct Comparison
{
    qsizetype novel = 0;
    QList<std::pair<QString, double>> closest; // source, share
    bool operator==(const Comparison &) const = default;
};

Comparison comparedWith(History &history, const std::vector<quint64> &hashes)
{
    const AgainstHistory against = history.compare(hashes);
    Comparison result { against.novel, {} };
    for (const EarlierText &earlier : against.closest)
        result.closest.append({ earlier.identity.source, earlier.share });
    return result;
}

} // namespace

class TestHistoryMerge : public QObject
{
    Q_OBJECT

private slots:
    // GIVEN shares copied from one history that then went apart, WHEN they are merged into a history that
    // holds some of their texts, THEN every text is there once, and comparing with the merged history tells
    // what comparing with one that recorded every text tells.
    void shouldHoldEachTextOnceAfterMergingOverlappingShares()
    {
        QTemporaryDir dir;
        writeHistory(dir.filePath(u"a.sqlite"_s), textsNumbered(0, 5));
        writeHistory(dir.filePath(u"b.sqlite"_s), textsNumbered(3, 9));
        writeHistory(dir.filePath(u"all.sqlite"_s), textsNumbered(0, 9));
        writeHistory(dir.filePath(u"history.sqlite"_s), textsNumbered(0, 1));
        const QByteArray share = testfiles::readBytes(dir.filePath(u"a.sqlite"_s));

        QString error;
        const std::unique_ptr<History> history = History::open(dir.filePath(u"history.sqlite"_s), &error);
        QVERIFY2(history, qPrintable(error));
        const auto merged = [&](const QString &name) {
            const MergeReport report = history->merge(dir.filePath(name));
            return QList<qint64> { report.merged, report.present } << (report.error.isEmpty() ? 0 : -1);
        };
        QCOMPARE(merged(u"a.sqlite"_s), (QList<qint64> { 4, 2, 0 }));
        QCOMPARE(merged(u"b.sqlite"_s), (QList<qint64> { 4, 3, 0 }));
        QCOMPARE(merged(u"a.sqlite"_s), (QList<qint64> { 0, 6, 0 }));
        QCOMPARE(history->count(), 10);
        QCOMPARE(testfiles::readBytes(dir.filePath(u"a.sqlite"_s)), share); // read only

        const std::unique_ptr<History> direct = History::open(dir.filePath(u"all.sqlite"_s), &error);
        QVERIFY2(direct, qPrintable(error));
        for (int n : { 0, 4, 9, 10 }) {
            const std::vector<quint64> hashes = textNumber(n).second;
            QCOMPARE(comparedWith(*history, hashes), comparedWith(*direct, hashes));
        }
        QCOMPARE(history->compare(textNumber(4).second).closest.value(0).identity.seed, std::optional<quint32>(4u));
        QCOMPARE(history->checkIntegrity().problems, QStringList());
    }

    // GIVEN histories written by earlier versions (their shingles as rows of tables indexed by hash), WHEN they
    // are merged, THEN their shingles come over as runs, the merged history answers as one that recorded every
    // text does, and the files merged stay as they were.
    void shouldMergeHistoriesOfEarlierVersions()
    {
        QTemporaryDir dir;
        writeEarlierVersion(dir.filePath(u"one.sqlite"_s), 1, textsNumbered(0, 5));
        writeEarlierVersion(dir.filePath(u"two.sqlite"_s), 2, textsNumbered(3, 9));
        writeHistory(dir.filePath(u"all.sqlite"_s), textsNumbered(0, 9));
        writeHistory(dir.filePath(u"history.sqlite"_s), textsNumbered(0, 1));
        const QByteArray one = testfiles::readBytes(dir.filePath(u"one.sqlite"_s));
        const QByteArray two = testfiles::readBytes(dir.filePath(u"two.sqlite"_s));
        QString error;
        const std::unique_ptr<History> history = History::open(dir.filePath(u"history.sqlite"_s), &error);
        QVERIFY2(history, qPrintable(error));
        for (const QString &name : { u"one.sqlite"_s, u"two.sqlite"_s }) {
            const MergeReport report = history->merge(dir.filePath(name));
            QVERIFY2(report.error.isEmpty(), qPrintable(report.error));
        }
        QCOMPARE(history->count(), 10);
        QCOMPARE(testfiles::readBytes(dir.filePath(u"one.sqlite"_s)), one);
        QCOMPARE(testfiles::readBytes(dir.filePath(u"two.sqlite"_s)), two);
        const std::unique_ptr<History> direct = History::open(dir.filePath(u"all.sqlite"_s), &error);
        QVERIFY2(direct, qPrintable(error));
        for (int n : { 0, 4, 9, 10 }) {
            const std::vector<quint64> hashes = textNumber(n).second;
            QCOMPARE(comparedWith(*history, hashes), comparedWith(*direct, hashes));
        }
        QCOMPARE(history->checkIntegrity().problems, QStringList());
    }

    // Whatever is wrong with the other file, it is refused with a message and this history is left as it was.
    void shouldRefuseAFileAndLeaveTheHistoryAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("damaged") << u"damaged"_s << u"damaged"_s;
        QTest::newRow("not SQLite") << u"text"_s << u"not a database"_s;
        QTest::newRow("another program's database") << u"foreign"_s << u"not a history of texts"_s;
        QTest::newRow("a newer schema") << u"newer"_s << u"newer version"_s;
        QTest::newRow("this history locked by another program") << u"locked"_s << u"locked"_s;
        QTest::newRow("this history itself") << u"itself"_s << u"this history itself"_s;
        QTest::newRow("this history under another name") << u"link"_s << u"this history itself"_s;
        QTest::newRow("missing") << u"missing"_s << u"no such file"_s;
        QTest::newRow("a folder") << u"folder"_s << u"folder"_s;
    }
    void shouldRefuseAFileAndLeaveTheHistoryAlone()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString target = dir.filePath(u"history.sqlite"_s);
        QString other = dir.filePath(u"other.sqlite"_s);
        writeHistory(target, textsNumbered(0, 2));
        if (kind == u"damaged") {
            writeHistory(other, manyTexts());
            damageMiddle(other);
        } else if (kind == u"text") {
            QVERIFY(testfiles::writeBytes(other, QByteArray(8192, 'x')));
        } else if (kind == u"foreign") {
            QVERIFY(runDirectly(other, { u"CREATE TABLE texts (id INTEGER PRIMARY KEY, body TEXT)"_s }));
        } else if (kind == u"newer") {
            writeHistory(other, textsNumbered(5, 6));
            QVERIFY(runDirectly(other,
                { u"UPDATE meta SET value = '%1' WHERE key = 'schema'"_s.arg(
                    lw::uniqueness::HistorySchemaVersion + 1) }));
        } else if (kind == u"locked") {
            writeHistory(other, textsNumbered(5, 6));
        } else if (kind == u"itself") {
            other = target;
        } else if (kind == u"link") {
            QVERIFY(QFile::link(target, other));
        } else if (kind == u"folder") {
            QVERIFY(QDir().mkdir(other));
        }
        const QByteArray before = testfiles::readBytes(target);

        QString error;
        std::unique_ptr<History> history = History::open(target, &error);
        QVERIFY2(history, qPrintable(error));
        QSqlDatabase holder;
        if (kind == u"locked") {
            holder = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"holder"_s);
            holder.setDatabaseName(target);
            QVERIFY(holder.open());
            QVERIFY(QSqlQuery(holder).exec(u"BEGIN EXCLUSIVE"_s));
            QVERIFY(QSqlQuery(holder).exec(u"INSERT INTO meta (key, value) VALUES ('held', 'elsewhere')"_s));
        }
        const MergeReport report = history->merge(other);
        if (kind == u"locked") {
            QVERIFY(QSqlQuery(holder).exec(u"ROLLBACK"_s));
            holder.close();
            holder = QSqlDatabase();
            QSqlDatabase::removeDatabase(u"holder"_s);
        }
        QVERIFY2(report.error.contains(message), qPrintable(report.error));
        QCOMPARE(report.merged, 0);
        QCOMPARE(history->count(), 3);
        history.reset();
        QCOMPARE(testfiles::readBytes(target), before);
    }

    // A file left by a program that was killed while it had it open goes through the quick check at the next
    // open; a file another program has open was taken by that program, and opens without the check.
    void shouldCheckTheFileAtOpenOnlyAfterAnUncleanEnd()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"history.sqlite"_s);
        writeHistory(path, manyTexts());
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            QString error;
            const std::unique_ptr<History> history = History::open(path, &error);
            if (!history || !history->record(textNumber(100).first, {}))
                ::_exit(1);
            [[maybe_unused]] const ssize_t n = ::write(ready[1], "r", 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char byte = 0;
        QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
        ::close(ready[0]);
        QVERIFY(QFileInfo(path + u"-wal"_s).size() > 0);
        damageMiddle(path);

        QString error;
        const bool openedWhileHeld = History::open(path, &error) != nullptr;
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        QVERIFY2(openedWhileHeld, qPrintable(error));
        QVERIFY(!History::open(path, &error));
        QVERIFY2(error.contains(u"damaged"_s), qPrintable(error));
    }

    // A copy taken while a program had the history open (its log beside it): it opens with every text, the
    // one still in the log too, and merges read-only; the same copy damaged is refused at open. A file that
    // was closed cleanly opens without the check, and the whole check finds its damage.
    void shouldOpenACopyTakenWhileTheHistoryWasOpen()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"history.sqlite"_s);
        const QString copy = dir.filePath(u"copy.sqlite"_s);
        writeHistory(path, manyTexts());
        {
            QString error;
            const std::unique_ptr<History> history = History::open(path, &error);
            QVERIFY2(history, qPrintable(error));
            QVERIFY(history->record(textNumber(100).first, {}));
            QVERIFY(QFileInfo(path + u"-wal"_s).size() > 0);
            QVERIFY(QFile::copy(path, copy));
            QVERIFY(QFile::copy(path + u"-wal"_s, copy + u"-wal"_s));
        }
        const QString damaged = dir.filePath(u"damaged.sqlite"_s);
        QVERIFY(QFile::copy(copy, damaged));
        QVERIFY(QFile::copy(copy + u"-wal"_s, damaged + u"-wal"_s));
        damageMiddle(damaged);

        QString error;
        {
            const QByteArray log = testfiles::readBytes(copy + u"-wal"_s);
            const std::unique_ptr<History> merged = History::open(dir.filePath(u"merged.sqlite"_s), &error);
            QVERIFY2(merged, qPrintable(error));
            QCOMPARE(merged->merge(copy).merged, 61);
            QCOMPARE(testfiles::readBytes(copy + u"-wal"_s), log);
        }
        {
            const std::unique_ptr<History> opened = History::open(copy, &error);
            QVERIFY2(opened, qPrintable(error));
            QCOMPARE(opened->count(), 61);
        }
        QVERIFY(!History::open(damaged, &error));
        QVERIFY2(error.contains(u"damaged"_s), qPrintable(error));

        damageMiddle(path);
        const std::unique_ptr<History> unchecked = History::open(path, &error);
        QVERIFY2(unchecked, qPrintable(error));
        QVERIFY(!unchecked->checkIntegrity().problems.isEmpty());
    }

    // Opening refuses at once what is no history of this program's: another program's database, a newer
    // schema; and creates nothing in them.
    void shouldRefuseAnotherProgramsDatabaseAtOpen()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"history.sqlite"_s);
        QVERIFY(runDirectly(path, { u"CREATE TABLE notes (body TEXT)"_s }));
        const QByteArray before = testfiles::readBytes(path);
        QString error;
        QVERIFY(!History::open(path, &error));
        QVERIFY2(error.contains(u"another program's database"_s), qPrintable(error));
        QCOMPARE(testfiles::readBytes(path), before);
    }
};

QTEST_GUILESS_MAIN(TestHistoryMerge)
#include "tst_historymerge.moc"

// Uniqueness by word shingles: the definition on hand-computed texts, and the history database.

#include "bytefiles.h"
#include "uniqueness/history.h"
#include "uniqueness/shingles.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace lw::uniqueness;

namespace {

Shingles shinglesOf(const QString &text, int width)
{
    return *shingle(text, width);
}

// Many words that repeat nothing, from a counter: "w1a w1b w2a …" spelled with letters only.
QString wordsFrom(int first, int count)
{
    QStringList words;
    for (int i = first; i < first + count; ++i) {
        QString word;
        for (int n = i; n > 0; n /= 26)
            word.append(QChar(u'a' + n % 26));
        words.append(word);
    }
    return words.join(u' ');
}

} // namespace

class TestUniqueness : public QObject
{
    Q_OBJECT

private slots:
    void theMeasureOnHandComputedTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<int>("shingles");
        QTest::addColumn<int>("unique");
        QTest::addColumn<QStringList>("repeated"); // "phrase×count@start-end"
        QTest::newRow("repeats") << u"Раз два три, раз два три; раз!"_s << 3
                                 << QStringList { u"раз"_s, u"два"_s, u"три"_s, u"раз"_s, u"два"_s, u"три"_s, u"раз"_s }
                                 << 5 << 1 << QStringList { u"раз два три×2@0-11"_s, u"два три раз×2@4-16"_s };
        QTest::newRow("markup leaves nothing")
            << u"<h1>One two</h1>\r\n{br}<p>three FOUR</p>"_s << 3
            << QStringList { u"one"_s, u"two"_s, u"three"_s, u"four"_s } << 2 << 2 << QStringList();
        QTest::newRow("digits are word characters, punctuation is not")
            << u"Рост-2026 года: ЁЖ ёж_ё"_s << 3
            << QStringList { u"рост"_s, u"2026"_s, u"года"_s, u"ёж"_s, u"ёж"_s, u"ё"_s } << 4 << 4 << QStringList();
        QTest::newRow("a lone < or { is no markup")
            << u"a < b { c d"_s << 3 << QStringList { u"a"_s, u"b"_s, u"c"_s, u"d"_s } << 2 << 2 << QStringList();
        QTest::newRow("fewer words than a shingle")
            << u"только два"_s << 3 << QStringList { u"только"_s, u"два"_s } << 0 << 0 << QStringList();
        QTest::newRow("width 4") << u"a b c d a b c d"_s << 4
                                 << QStringList { u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s } << 5
                                 << 3 << QStringList { u"a b c d×2@0-7"_s };
    }
    void theMeasureOnHandComputedTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QStringList, words);
        QFETCH(int, shingles);
        QFETCH(int, unique);
        QFETCH(QStringList, repeated);
        const Shingles result = shinglesOf(text, width);
        QStringList found;
        for (const Word &word : result.words)
            found.append(text.sliced(word.start, word.end - word.start).toLower());
        QCOMPARE(found, words);
        const WithinText within = measureWithin(text, result);
        QCOMPARE(within.shingles, shingles);
        QCOMPARE(within.unique, unique);
        QCOMPARE(within.share().has_value(), shingles > 0);
        QStringList phrases;
        for (const RepeatedPhrase &phrase : within.repeated)
            phrases.append(u"%1×%2@%3-%4"_s.arg(phrase.phrase).arg(phrase.count).arg(phrase.start).arg(phrase.end));
        QCOMPARE(phrases, repeated);
    }

    // The documented hash, recomputed outside the program (Python) for these phrases.
    void theHashIsFnv1aOfTheUtf8Words()
    {
        QCOMPARE(phraseHash(u"раз два три"_s), 301506440511861801ULL);
        QCOMPARE(phraseHash(u"one two three four"_s), 16872442088848170039ULL);
        QCOMPARE(shinglesOf(u"РАЗ, два — три."_s, 3).hashes, (std::vector<quint64> { 301506440511861801ULL }));
        QCOMPARE(shinglesOf(u"A b C"_s, 3).hashes, (std::vector<quint64> { 7624391895601202607ULL }));
    }

    void theHistoryKnowsWhatWasMadeBefore()
    {
        QTemporaryDir dir;
        QString error;
        std::unique_ptr<History> history = History::open(dir.filePath(u"history.sqlite"_s), &error);
        QVERIFY2(history, qPrintable(error));
        const QString text = wordsFrom(1, 2000);
        const Shingles shingles = shinglesOf(text, DefaultWidth);

        const AgainstHistory first = history->compare(shingles.hashes);
        QVERIFY(first.sampled > 300); // about a quarter of the shingles
        QCOMPARE(first.novel, first.sampled);
        const std::optional<qint64> id
            = history->record({ QDateTime::currentDateTimeUtc(), 77u, u"a.txt"_s, text.size() }, shingles.hashes);
        QVERIFY(id);

        const AgainstHistory again = history->compare(shingles.hashes);
        QCOMPARE(again.share(), std::optional<double>(0.0));
        QCOMPARE(again.closest.size(), 1);
        QCOMPARE(again.closest[0].identity.source, u"a.txt"_s);
        QCOMPARE(again.closest[0].identity.seed, std::optional<quint32>(77u));
        QCOMPARE(again.closest[0].share, 1.0);
        // Only records up to an id count: a batch compares against what was there before it began.
        QCOMPARE(history->compare(shingles.hashes, *id - 1).novel, again.sampled);

        const Shingles other = shinglesOf(wordsFrom(5000, 2000), DefaultWidth);
        QVERIFY(*history->compare(other.hashes).share() > 0.99);

        QVERIFY(history->clear());
        QCOMPARE(history->count(), 0);
        QCOMPARE(history->compare(shingles.hashes).novel, again.sampled);
    }

    void aDamagedOrNewerFileIsRefusedWithAMessage_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("newerSchema");
        QTest::newRow("not a database") << QByteArray(8192, 'x') << QString();
        QTest::newRow("a newer schema") << QByteArray() << u"99"_s;
    }
    void aDamagedOrNewerFileIsRefusedWithAMessage()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, newerSchema);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"history.sqlite"_s);
        if (!content.isEmpty()) {
            QVERIFY(testfiles::writeBytes(path, content));
        } else {
            QString error;
            QVERIFY(History::open(path, &error));
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"direct"_s);
                db.setDatabaseName(path);
                QVERIFY(db.open());
                QVERIFY(QSqlQuery(db).exec(u"UPDATE meta SET value = '%1' WHERE key = 'schema'"_s.arg(newerSchema)));
                db.close();
            }
            QSqlDatabase::removeDatabase(u"direct"_s);
        }
        QString error;
        QVERIFY(!History::open(path, &error));
        QVERIFY2(error.contains(path), qPrintable(error));
    }

    // A program killed while it records loses at most that record: the file opens with every earlier one.
    void aKillWhileRecordingKeepsEveryEarlierRecord()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"history.sqlite"_s);
        const Shingles shingles = shinglesOf(wordsFrom(1, 3000), DefaultWidth);
        int pipeFds[2];
        QCOMPARE(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeFds[0]);
            QString error;
            std::unique_ptr<History> history = History::open(path, &error);
            for (int i = 0; history; ++i) {
                if (!history->record({ QDateTime::currentDateTimeUtc(), quint32(i), u"loop"_s, 1 }, shingles.hashes))
                    ::_exit(1);
                [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], "r", 1);
            }
            ::_exit(1);
        }
        ::close(pipeFds[1]);
        char buffer[64];
        qsizetype recorded = 0;
        while (recorded < 20) {
            const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
            QVERIFY(n > 0);
            recorded += n;
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(pipeFds[0]);

        QString error;
        std::unique_ptr<History> history = History::open(path, &error);
        QVERIFY2(history, qPrintable(error));
        QVERIFY(history->count() >= recorded);
        // Each record is whole: every text holds all its shingles.
        QCOMPARE(history->compare(shingles.hashes).closest.value(0).share, 1.0);
    }
};

QTEST_GUILESS_MAIN(TestUniqueness)
#include "tst_uniqueness.moc"

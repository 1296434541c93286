// Uniqueness by word shingles: the definition on hand-computed texts, and the history database.

#include "bytefiles.h"
#include "historyfixture.h"
#include "uniqueness/batchrecorder.h"
#include "uniqueness/history.h"
#include "uniqueness/knownshingles.h"
#include "uniqueness/shingles.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <algorithm>
#include <atomic>
#include <cmath>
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

// Stands for a translation: every text of the uniqueness messages' context comes back in brackets.
class MarkingTranslator : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "lw::uniqueness::UniquenessText") != 0)
            return {};
        return u'[' + QString::fromUtf8(source) + u']';
    }
};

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

    // Texts recorded one at a time (each its own run, runs merged as they come): every comparison answers as a
    // plain search of every text's hashes does, for the texts up to any id, and so does what a batch reads of
    // its earlier texts (every distinct sampled hash of the texts up to an id, nothing of a later text); the
    // whole check finds the runs sound, and they stay few.
    void everyRecordIsFoundInItsRunAndAfterMerges()
    {
        QTemporaryDir dir;
        QString error;
        std::unique_ptr<History> history = History::open(dir.filePath(u"history.sqlite"_s), &error);
        QVERIFY2(history, qPrintable(error));
        // Lengths that leave runs of very different sizes side by side, and overlaps with the text before.
        const QList<std::pair<int, int>> spans { { 1, 2000 }, { 1800, 400 }, { 2100, 60 }, { 2150, 2000 },
            { 4000, 300 }, { 4200, 300 }, { 4400, 300 }, { 4600, 50 }, { 1, 2000 }, { 9000, 900 } };
        std::vector<std::vector<quint64>> held; // each text's distinct sampled hashes
        std::vector<qint64> ids { 0 };
        const auto plainNovel = [&](const std::vector<quint64> &positions, size_t texts) {
            return qsizetype(std::count_if(positions.begin(), positions.end(), [&](quint64 hash) {
                return std::none_of(held.begin(), held.begin() + qsizetype(texts),
                    [&](const auto &text) { return std::binary_search(text.begin(), text.end(), hash); });
            }));
        };
        const Shingles probe = shinglesOf(wordsFrom(1500, 3000), DefaultWidth);
        const std::vector<quint64> probePositions = sampledPositions(probe.hashes);
        const std::atomic<bool> go { false };
        for (const auto &[first, count] : spans) {
            const Shingles text = shinglesOf(wordsFrom(first, count), DefaultWidth);
            std::vector<quint64> sampled = sampledPositions(text.hashes);
            std::sort(sampled.begin(), sampled.end());
            sampled.erase(std::unique(sampled.begin(), sampled.end()), sampled.end());
            held.push_back(sampled);
            const std::optional<qint64> id
                = history->record({ QDateTime::currentDateTimeUtc(), std::nullopt, u"t"_s, 1 }, text.hashes);
            QVERIFY(id);
            ids.push_back(*id);
            for (size_t texts = 0; texts < ids.size(); ++texts) {
                QCOMPARE(history->compare(probe.hashes, ids[texts], 0).novel, plainNovel(probePositions, texts));
                QCOMPARE(history->compare(probe.hashes, ids[texts]).novel, plainNovel(probePositions, texts));
                std::vector<quint64> expected;
                for (size_t i = 0; i < texts; ++i)
                    expected.insert(expected.end(), held[i].begin(), held[i].end());
                std::sort(expected.begin(), expected.end());
                expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
                const std::optional<std::vector<quint64>> read = history->knownHashes(ids[texts], 0, go);
                QVERIFY(read);
                QCOMPARE(*read, expected);
            }
        }
        const IntegrityReport report = history->checkIntegrity();
        QCOMPARE(report.problems, QStringList());
        QCOMPARE(report.texts, qint64(spans.size()));
        history.reset();
        const QVariantList runs = historyfixture::queryDirectly(
            dir.filePath(u"history.sqlite"_s), u"SELECT COUNT(*), SUM(pairs) FROM runs"_s);
        QCOMPARE(runs.size(), 2);
        // Each run holds at least twice the pairs of the next smaller one.
        QVERIFY2(runs[0].toInt() <= 1 + std::log2(runs[1].toDouble()), qPrintable(runs[0].toString()));
    }

    // A hash held by more texts than a chunk holds pairs has its pairs spread over several chunks: every one of
    // them is found, the latest texts included (the closest texts, most shared and then newest first, are those
    // of the last chunk), and the texts up to an id are told apart.
    void aHashHeldByManyTextsIsFoundInEveryChunk()
    {
        QTemporaryDir dir;
        QString error;
        std::unique_ptr<History> history = History::open(dir.filePath(u"history.sqlite"_s), &error);
        QVERIFY2(history, qPrintable(error));
        const Shingles text = shinglesOf(wordsFrom(1, 40), DefaultWidth);
        QList<std::pair<TextIdentity, std::vector<quint64>>> texts;
        for (int n = 1; n <= 700; ++n)
            texts.append({ { QDateTime::currentDateTimeUtc(), quint32(n), u"copy"_s, 1 }, text.hashes });
        QCOMPARE(history->recordAll(texts), texts.size());
        const AgainstHistory against = history->compare(text.hashes);
        QCOMPARE(against.novel, 0);
        QCOMPARE(against.closest.size(), 5);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(against.closest[i].identity.seed, std::optional<quint32>(700u - quint32(i)));
        QCOMPARE(history->compare(text.hashes, 1, 0).novel, 0);
        QCOMPARE(history->compare(text.hashes, 0, 0).novel, against.sampled);
        QCOMPARE(history->compare(text.hashes, 1).closest.size(), 1);
        QCOMPARE(history->checkIntegrity().problems, QStringList());
    }

    // Records that leave their larger merges undone (a batch's groups) keep every text found; the merges made
    // later give the same answers from fewer runs, and merges given up part-way (a stop) leave the runs as they
    // were.
    void mergesLeftForLaterGiveTheSameAnswers()
    {
        QTemporaryDir dir;
        QString error;
        std::unique_ptr<History> history = History::open(dir.filePath(u"history.sqlite"_s), &error);
        QVERIFY2(history, qPrintable(error));
        const auto runs = [&] {
            return historyfixture::queryDirectly(dir.filePath(u"history.sqlite"_s), u"SELECT COUNT(*) FROM runs"_s)
                .value(0, -1)
                .toLongLong();
        };
        for (int group = 0; group < 8; ++group) {
            QList<std::pair<TextIdentity, std::vector<quint64>>> texts;
            for (int n = 0; n < 4; ++n)
                texts.append({ { QDateTime::currentDateTimeUtc(), quint32(group * 4 + n), u"t"_s, 1 },
                    shinglesOf(wordsFrom((group * 4 + n) * 300, 600), DefaultWidth).hashes });
            QCOMPARE(history->recordAll(texts, 1), texts.size());
        }
        QCOMPARE(runs(), 8);
        const Shingles probe = shinglesOf(wordsFrom(2000, 6000), DefaultWidth);
        const AgainstHistory before = history->compare(probe.hashes);
        const auto sameAsBefore = [&] {
            const AgainstHistory now = history->compare(probe.hashes);
            QCOMPARE(now.novel, before.novel);
            QCOMPARE(now.closest.size(), before.closest.size());
            for (qsizetype i = 0; i < now.closest.size(); ++i) {
                QCOMPARE(now.closest[i].id, before.closest[i].id);
                QCOMPARE(now.closest[i].share, before.closest[i].share);
            }
        };
        for (const int askedBeforeStop : { 0, 1, 3 }) {
            int asked = 0;
            QVERIFY(!history->mergeRuns([&] { return asked++ >= askedBeforeStop; }));
            QCOMPARE(runs(), 8);
            sameAsBefore();
        }
        // What a batch does at its end.
        BatchRecorder(dir.filePath(u"history.sqlite"_s)).finishTaking([] { return false; });
        QCOMPARE(runs(), 1);
        sameAsBefore();
        QCOMPARE(history->checkIntegrity().problems, QStringList());
    }

    // A run damaged inside a sound SQLite file (by another program, or a disk) is named by the whole check and
    // read without harm: comparing, recording and merging still work on what can be read.
    void aDamagedRunIsNamedByTheCheck_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("problem");
        QTest::newRow("a blob of odd bytes")
            << u"UPDATE run_1 SET pairs = X'0102030405' WHERE rowid = 1"_s << u"a chunk is not made of whole pairs"_s;
        QTest::newRow("pairs out of order")
            << u"UPDATE run_1 SET pairs = substr(pairs, 17) || substr(pairs, 1, 16) WHERE rowid = 1"_s
            << u"the pairs are out of order"_s;
        QTest::newRow("a wrong count") << u"UPDATE runs SET pairs = 9223372036854775807"_s << u"pairs, not"_s;
        QTest::newRow("chunks of no run") << u"DELETE FROM runs"_s << u"its chunks belong to no run"_s;
        QTest::newRow("a run without its table") << u"DROP TABLE run_1"_s << u"its table is missing"_s;
    }
    void aDamagedRunIsNamedByTheCheck()
    {
        QFETCH(QString, damage);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"history.sqlite"_s);
        const historyfixture::Texts texts = historyfixture::textsNumbered(0, 9);
        historyfixture::writeHistory(path, texts);
        QVERIFY(historyfixture::runDirectly(path, { damage }));
        QString error;
        std::unique_ptr<History> history = History::open(path, &error);
        QVERIFY2(history, qPrintable(error));
        const QStringList problems = history->checkIntegrity().problems;
        QVERIFY2(problems.join(u'\n').contains(problem), qPrintable(problems.join(u'\n')));
        const std::vector<quint64> hashes = historyfixture::textNumber(4).second;
        QVERIFY(history->compare(hashes).sampled > 0);
        QVERIFY(history->record(historyfixture::textNumber(11).first, hashes));
        history->mergeRuns([] { return false; });
        QVERIFY(history->compare(hashes).sampled > 0);
    }

    // The earlier texts' shingles in memory answer as a search of the plain sorted list does, whatever their
    // number and spread (evenly, as hashes are, or crowded into one entry of the directory), for hashes held,
    // their neighbours, others, repeated positions and hashes that are not sampled.
    void knownShinglesAnswerAsAPlainSearchDoes_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<quint64>("below"); // the held hashes are drawn below this
        QTest::newRow("none") << 0 << (quint64(1) << 62);
        QTest::newRow("one") << 1 << (quint64(1) << 62);
        QTest::newRow("many, spread evenly") << 200000 << (quint64(1) << 62);
        QTest::newRow("many, crowded together") << 5000 << quint64(20000);
    }
    void knownShinglesAnswerAsAPlainSearchDoes()
    {
        QFETCH(int, held);
        QFETCH(quint64, below);
        QRandomGenerator random(held);
        std::vector<quint64> hashes;
        for (int i = 0; i < held; ++i)
            hashes.push_back(random.generate64() % below);
        std::sort(hashes.begin(), hashes.end());
        hashes.erase(std::unique(hashes.begin(), hashes.end()), hashes.end());
        const KnownShingles known(hashes);
        QCOMPARE(known.size(), qsizetype(hashes.size()));

        std::vector<quint64> positions { 0, (quint64(1) << 62) - 1, quint64(1) << 62, ~quint64(0) };
        for (int i = 0; i < 3000; ++i) {
            const quint64 some = hashes.empty() ? random.generate64() : hashes[random.bounded(int(hashes.size()))];
            positions.insert(positions.end(),
                { some, some, some + 1, some - 1, some | (quint64(1) << 63), random.generate64() >> 2 });
        }
        qsizetype novel = 0;
        for (quint64 hash : positions) {
            const bool held = isSampled(hash) && std::binary_search(hashes.begin(), hashes.end(), hash);
            QCOMPARE(known.contains(hash), held);
            novel += held ? 0 : 1;
        }
        QCOMPARE(known.countNovel(positions), novel);
        std::sort(positions.begin(), positions.end());
        QCOMPARE(known.countNovel(positions), novel);
    }

    // A history written by an earlier version (its shingles in a table indexed by hash, and from version 2
    // the latest in a table of recent ones) opens, keeps its texts and their shingles as runs, and answers as a
    // history that recorded the same texts does; the old tables are gone.
    void aHistoryOfAnEarlierVersionIsCarriedOver_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("version 1") << 1;
        QTest::newRow("version 2") << 2;
    }
    void aHistoryOfAnEarlierVersionIsCarriedOver()
    {
        QFETCH(int, version);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"history.sqlite"_s);
        const historyfixture::Texts texts = historyfixture::textsNumbered(0, 9);
        historyfixture::writeEarlierVersion(path, version, texts);
        historyfixture::writeHistory(dir.filePath(u"direct.sqlite"_s), texts);
        QString error;
        std::unique_ptr<History> history = History::open(path, &error);
        QVERIFY2(history, qPrintable(error));
        std::unique_ptr<History> direct = History::open(dir.filePath(u"direct.sqlite"_s), &error);
        QVERIFY2(direct, qPrintable(error));
        QCOMPARE(history->count(), 10);
        for (int n : { 0, 4, 9, 10 }) {
            const std::vector<quint64> hashes = historyfixture::textNumber(n).second;
            const AgainstHistory carried = history->compare(hashes), recorded = direct->compare(hashes);
            QCOMPARE(carried.novel, recorded.novel);
            QCOMPARE(carried.closest.size(), recorded.closest.size());
            for (qsizetype i = 0; i < carried.closest.size(); ++i) {
                QCOMPARE(carried.closest[i].identity.source, recorded.closest[i].identity.source);
                QCOMPARE(carried.closest[i].share, recorded.closest[i].share);
            }
        }
        QVERIFY(history->record(historyfixture::textNumber(11).first, historyfixture::textNumber(11).second));
        QCOMPARE(history->checkIntegrity().problems, QStringList());
        history.reset();
        const QVariantList schema
            = historyfixture::queryDirectly(path, u"SELECT value FROM meta WHERE key = 'schema'"_s);
        QCOMPARE(schema.size(), 1);
        QCOMPARE(schema[0].toInt(), HistorySchemaVersion);
        const QVariantList old = historyfixture::queryDirectly(
            path, u"SELECT COUNT(*) FROM sqlite_schema WHERE name IN ('shingles', 'recent')"_s);
        QCOMPARE(old.size(), 1);
        QCOMPARE(old[0].toInt(), 0);
    }

    // The reason is English, SQLite's own words included; the window, which loads a translation, gets each part
    // of the message through it.
    void aDamagedNewerOrOddFileIsRefusedWithItsReason_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("newerSchema");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a database") << QByteArray(8192, 'x') << QString() << u"file is not a database"_s;
        QTest::newRow("a newer schema") << QByteArray() << u"99"_s
                                        << u"it was written by a newer version of the program"_s;
        QTest::newRow("a folder") << QByteArray() << QString() << u"it is a folder"_s;
    }
    void aDamagedNewerOrOddFileIsRefusedWithItsReason()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, newerSchema);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"history.sqlite"_s);
        if (!content.isEmpty()) {
            QVERIFY(testfiles::writeBytes(path, content));
        } else if (newerSchema.isEmpty()) {
            QVERIFY(QDir().mkdir(path));
        } else {
            QString error;
            QVERIFY(History::open(path, &error));
            QVERIFY(historyfixture::runDirectly(
                path, { u"UPDATE meta SET value = '%1' WHERE key = 'schema'"_s.arg(newerSchema) }));
        }
        QString error;
        QVERIFY(!History::open(path, &error));
        QVERIFY2(error.startsWith(u"the history %1 cannot be used: %2"_s.arg(path, reason)), qPrintable(error));

        MarkingTranslator marking;
        QCoreApplication::installTranslator(&marking);
        QVERIFY(!History::open(path, &error));
        QCoreApplication::removeTranslator(&marking);
        QVERIFY2(error.startsWith(u"[the history %1 cannot be used: [%2]"_s.arg(path, reason)), qPrintable(error));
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

// The batch engine's own definitions: seeds, shares, file names, the manifest, the values it starts from.

#include "batch/batchexport.h"
#include "batch/batchfiles.h"
#include "batch/batchobserver.h"
#include "batch/batchrun.h"
#include "batch/document.h"
#include "batch/generationsetup.h"
#include "batch/manifest.h"
#include "batch/seed.h"
#include "bytefiles.h"
#include "smalldisk.h"
#include "uniqueness/batchfigures.h"
#include "uniqueness/batchrecorder.h"
#include "uniqueness/history.h"
#include "uniqueness/knownshingles.h"
#include "uniqueness/shingles.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <limits>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A batch of the sample bases into folder, 3000 characters a document.
lw::BatchOptions optionsIn(const QString &folder)
{
    lw::BatchOptions options;
    options.setup = lw::GenerationSetup::initial(QString());
    options.setup.setBaseFolder(QStringLiteral(LW_SAMPLE_BASES "/"));
    options.setup.setText(u"SpinEdit5"_s, u"3000"_s);
    options.outFolder = folder;
    options.seed = 11;
    return options;
}

// A document's entry with the fields a batch always fills, and its shares when given.
lw::ManifestDocument entryOf(qint64 index, uint32_t seed, const QString &file, qint64 length, const QByteArray &sha256,
    std::optional<double> history = {}, std::optional<double> batch = {})
{
    lw::ManifestDocument entry;
    entry.index = index;
    entry.seed = seed;
    entry.file = file;
    entry.length = length;
    entry.sha256 = sha256;
    entry.uniqueAgainstHistory = history;
    entry.uniqueInBatch = batch;
    return entry;
}

// Scores each text by its bytes alone, so that a test can score every attempt again by itself: a gauge that
// depends on nothing but the text, as the history's does for one batch.
double scoreOf(const QString &text)
{
    return double(qHash(text, 0) % 1000) / 1000.0;
}

class ScoringObserver : public lw::BatchObserver
{
public:
    std::any prepare(const lw::ManifestDocument &, const QString &, lw::UniquenessGauge *) override { return {}; }
    std::vector<bool> take(std::vector<lw::ObservedDocument> &waiting, bool, bool) override
    {
        m_taken += qint64(waiting.size());
        return std::vector<bool>(waiting.size(), false);
    }
    void finishTaking(const std::function<bool()> &) override { takenAtFinish.append(m_taken); }
    qint64 taken() const override { return m_taken; }
    qint64 givenUp() const override { return 0; }
    void completeManifest(lw::Manifest &) override { }
    bool measuresUniqueness() const override { return true; }
    QList<qint64> takenAtFinish; // how many documents were taken at each call of finishTaking
    std::unique_ptr<lw::UniquenessGauge> makeGauge() override
    {
        struct Gauge : lw::UniquenessGauge
        {
            double share(const QString &text) override { return scoreOf(text); }
        };
        return std::make_unique<Gauge>();
    }

private:
    qint64 m_taken = 0;
};

} // namespace

class TestBatch : public QObject
{
    Q_OBJECT

private slots:
    // The README's definition, recomputed independently (Python) for these pairs.
    void seedForFollowsItsDefinition_data()
    {
        QTest::addColumn<quint32>("batchSeed");
        QTest::addColumn<quint64>("index");
        QTest::addColumn<quint32>("expected");
        QTest::newRow("document 0 takes the batch seed") << 4000000000u << quint64(0) << 4000000000u;
        QTest::newRow("0, 1") << 0u << quint64(1) << 3793791033u;
        QTest::newRow("1, 1") << 1u << quint64(1) << 2433363436u;
        QTest::newRow("42, 2") << 42u << quint64(2) << 686809907u;
        QTest::newRow("highest seed") << 4294967295u << quint64(1) << 1940994978u;
        QTest::newRow("millionth document") << 123456789u << quint64(1000000) << 1189454042u;
    }
    void seedForFollowsItsDefinition()
    {
        QFETCH(quint32, batchSeed);
        QFETCH(quint64, index);
        QFETCH(quint32, expected);
        QCOMPARE(lw::seedFor(batchSeed, index), expected);
    }

    void sharesCoverEveryDocumentOnce_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<int>("shares");
        QTest::newRow("fewer documents than shares") << qint64(2) << 5;
        QTest::newRow("uneven") << qint64(40) << 3;
        QTest::newRow("one share") << qint64(7) << 1;
        QTest::newRow("huge count") << (qint64(1) << 62) << 7;
    }
    void sharesCoverEveryDocumentOnce()
    {
        QFETCH(qint64, count);
        QFETCH(int, shares);
        qint64 next = 0;
        for (int i = 1; i <= shares; ++i) {
            const auto [first, last] = lw::shardRange(count, i, shares);
            QCOMPARE(first, next);
            QVERIFY(last >= first && last - first <= count / shares + 1);
            next = last;
        }
        QCOMPARE(next, count);
    }

    void fileNamesArePaddedToTheLastIndex_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("index");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one document") << u"text-{index}.txt"_s << qint64(1) << qint64(0) << u"text-0.txt"_s;
        QTest::newRow("ten documents") << u"text-{index}.txt"_s << qint64(10) << qint64(3) << u"text-3.txt"_s;
        QTest::newRow("eleven documents") << u"text-{index}.txt"_s << qint64(11) << qint64(3) << u"text-03.txt"_s;
        QTest::newRow("seed and index") << u"{seed}_{index}.html"_s << qint64(1000) << qint64(42) << u"77_042.html"_s;
    }
    void fileNamesArePaddedToTheLastIndex()
    {
        QFETCH(QString, pattern);
        QFETCH(qint64, count);
        QFETCH(qint64, index);
        QFETCH(QString, expected);
        QCOMPARE(lw::documentFileName(pattern, count, index, 77), expected);
    }

    void manifestReadsBackWhatWasWritten()
    {
        lw::Manifest manifest;
        manifest.version = u"2.0"_s;
        manifest.created = u"2026-12-15T10:00:00Z"_s;
        manifest.seed = 4294967295u;
        manifest.count = 12;
        manifest.shardIndex = 2;
        manifest.shardCount = 3;
        manifest.encoding = u"windows-1251"_s;
        manifest.namePattern = u"{index}.txt"_s;
        manifest.settings = { { u"heading-open"_s, u"<h1>"_s }, { u"separator"_s, u"{br}\r\n"_s } };
        manifest.baseFolder = u"/tmp/базы/"_s;
        manifest.bases = { { "shablon.txt", 10, "ab", true }, { "\xE4\xE0\xED\xED\xFB\xE5.txt", 0, "cd", false } };
        manifest.documents = { entryOf(4, 99, u"04.txt"_s, 6001, "ef", 0.25) };

        QString error;
        const std::optional<lw::Manifest> back = lw::Manifest::fromJson(manifest.toJson(), &error);
        QVERIFY2(back, qPrintable(error));
        QCOMPARE(back->toJson(), manifest.toJson());
        QCOMPARE(back->bases.at(1).nativeName, manifest.bases.at(1).nativeName); // a Windows-1251 name, exactly
        QCOMPARE(back->documents.at(0).seed, 99u);
        QCOMPARE(back->documents.at(0).uniqueAgainstHistory, std::optional<double>(0.25));
        QCOMPARE(back->documents.at(0).uniqueInBatch, std::optional<double>());

        QVERIFY(!lw::Manifest::fromJson("{\"program\":\"other\"}", &error));
        QVERIFY(!lw::Manifest::fromJson("not json", &error));
        QVERIFY(!error.isEmpty());
    }

    // The first manifest reserves room for every entry, so that the last can be written into it on a full
    // disk: the widest entry a pattern can give (escaped characters, the largest numbers, long fractions).
    void theReservedRoomHoldsTheWidestEntry_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::newRow("plain") << u"{index}"_s;
        QTest::newRow("control characters and an emoji") << u"\x01\t\"\\😀д-{seed}-{index}{index}"_s;
    }
    void theReservedRoomHoldsTheWidestEntry()
    {
        QFETCH(QString, pattern);
        lw::BatchOptions options;
        options.namePattern = pattern;
        options.count = (qint64(1) << 62) + 3;
        lw::Manifest manifest;
        const qsizetype empty = manifest.toJson().size();
        for (int i = 0; i < 3; ++i) {
            const qint64 index = options.count - 1 - i;
            manifest.documents.append(
                entryOf(index, 4294967295u, lw::documentFileName(pattern, options.count, index, 4294967295u),
                    std::numeric_limits<qint64>::max(), QByteArray(64, 'f'), 1.0 / 3 * 1e-7, 2.0 / 7));
        }
        QVERIFY(manifest.toJson().size() - empty <= 3 * lw::manifestEntryBound(options));

        // Published, with a floor and the text figures: a slug of 80 characters and the longest suffix, the
        // most attempts, and every figure at its widest.
        options.exports.format = lw::publish::Format::Wxr;
        options.minUniqueness = 0.5;
        options.figures = std::make_shared<lw::uniqueness::BatchFigures>(
            lw::uniqueness::StopWords(), QList<lw::uniqueness::Keyword>());
        lw::FigureValues figures;
        for (int figure = 0; figure < lw::FigureCount; ++figure)
            figures.set(lw::Figure(figure), -1.2345678901234567e-300);
        for (lw::ManifestDocument &document : manifest.documents) {
            document.slug = QString(80, u'a') + u"-9223372036854775807"_s;
            document.file = u"documents-2147483647.xml"_s;
            document.attempt = lw::MaxAttempts;
            document.belowFloor = true;
            document.figures = figures;
        }
        QVERIFY(manifest.toJson().size() - empty <= 3 * lw::manifestEntryBound(options));
    }

    // A journal line cut by a kill is left out; the rest are read back by index, each once.
    void theJournalListsWholeLinesOnly()
    {
        const lw::ManifestDocument first = entryOf(1, 7, u"один.txt"_s, 10, "aa");
        const lw::ManifestDocument second = entryOf(0, 8, u"b.txt"_s, 20, "bb");
        QByteArray journal = lw::journalLine(first) + lw::journalLine(second) + lw::journalLine(first);
        journal += lw::journalLine(entryOf(2, 9, u"c.txt"_s, 30, "cc")).left(20);
        const QList<lw::ManifestDocument> documents = lw::documentsFromJournal(journal);
        QCOMPARE(documents.size(), 2);
        QCOMPARE(documents.at(0).file, u"b.txt"_s);
        QCOMPARE(documents.at(1).file, u"один.txt"_s);
        QCOMPARE(documents.at(1).seed, 7u);
    }

    // Asked to stop while documents are still being recorded in the history, the batch stops there: every
    // document written is listed, those not recorded are counted, and the manifest says it was stopped.
    void aStopWhileRecordingEndsTheRecording()
    {
        QTemporaryDir folder;
        lw::BatchOptions options = optionsIn(folder.path());
        options.count = 300;
        options.jobs = 2;
        lw::uniqueness::BatchRecorder recorder(folder.filePath(u"history.sqlite"_s));
        std::atomic<bool> stop { false };
        bool recordingSeen = false;
        const lw::BatchOutcome outcome = lw::runBatch(
            options,
            [&](const lw::BatchStatus &status) {
                if (status.phase == lw::BatchPhase::Recording && status.recorded + status.notRecorded < status.done) {
                    recordingSeen = true;
                    stop = true;
                }
            },
            [&] { return stop.load(); }, &recorder);
        if (!recordingSeen)
            QSKIP("the history kept up with the writing: there was no recording phase to stop");
        QCOMPARE(outcome.result, lw::BatchOutcome::Result::Stopped);
        QCOMPARE(outcome.status.done, 300);
        QCOMPARE(outcome.manifest.documents.size(), 300);
        QVERIFY(outcome.status.notRecorded > 0);
        QCOMPARE(outcome.status.recorded + outcome.status.notRecorded, 300);
        QCOMPARE(outcome.manifest.state, u"stopped"_s);
    }

    // The disk fills up after the last document: the final manifest goes into the room the first one
    // reserved, shares of the history included, and the journal is no longer needed.
    void aDiskFullAtTheEndStillGetsTheWholeManifest()
    {
        if (geteuid() != 0)
            QSKIP("mounting a small disk needs root");
        QTemporaryDir folder;
        testfiles::SmallDisk disk(folder.filePath(u"disk"_s), u"16m"_s);
        QVERIFY(disk.mounted());
        lw::BatchOptions options = optionsIn(folder.filePath(u"disk/out"_s));
        options.setup.setText(u"SpinEdit5"_s, u"500"_s);
        options.count = 1000; // enough entries for two fractions each to outgrow any slack of a rough reserve
        options.namePattern = u"{index}"_s;
        const QString history = folder.filePath(u"history.sqlite"_s);
        // Earlier texts in the history make each document's share against it a long fraction too.
        lw::BatchOptions earlier = options;
        earlier.outFolder = folder.filePath(u"earlier"_s);
        earlier.count = 200;
        earlier.seed = 12;
        {
            lw::uniqueness::BatchRecorder recorder(history);
            QCOMPARE(lw::runBatch(earlier, {}, {}, &recorder).result, lw::BatchOutcome::Result::Done);
        }
        lw::uniqueness::BatchRecorder recorder(history);
        const lw::BatchOutcome outcome = lw::runBatch(
            options,
            [&](const lw::BatchStatus &status) {
                if (status.phase == lw::BatchPhase::Finishing)
                    QVERIFY(disk.fill(0));
            },
            {}, &recorder);
        QVERIFY2(outcome.result == lw::BatchOutcome::Result::Done, qPrintable(outcome.error));
        QVERIFY(outcome.manifestWritten);
        const std::optional<lw::Manifest> written
            = lw::Manifest::fromJson(testfiles::readBytes(folder.filePath(u"disk/out/manifest.json"_s)), nullptr);
        QVERIFY(written);
        QCOMPARE(written->documents.size(), 1000);
        QCOMPARE(written->state, u"complete"_s);
        QVERIFY(written->documents.last().uniqueInBatch.has_value());
        QVERIFY(written->documents.last().uniqueAgainstHistory < 1);
        QVERIFY(!QFileInfo::exists(folder.filePath(u"disk/out/manifest.journal"_s)));
    }

    // Each document's share against the history is the one its text gets from the history alone as it was when
    // the batch began, whether the batch reads the earlier texts' shingles into memory (a batch large against
    // its history) or looks them up one by one (a small one), with one thread or two, with a floor, and when
    // the documents come faster than the earlier texts are read (a history of many more texts, unlike them).
    void eachShareAgainstTheHistoryIsTheTextsOwn_data()
    {
        QTest::addColumn<int>("earlier"); // documents of another seed
        QTest::addColumn<int>("unlike"); // texts of 100 shingles that no document has
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("jobs");
        QTest::addColumn<double>("floor"); // 0: none
        QTest::addColumn<bool>("inMemory");
        QTest::newRow("read into memory") << 40 << 0 << 60 << 2 << 0.0 << true;
        QTest::newRow("read into memory, one thread") << 40 << 0 << 20 << 1 << 0.0 << true;
        QTest::newRow("read into memory, with a floor") << 40 << 0 << 40 << 2 << 0.8 << true;
        QTest::newRow("read into memory, the documents waiting") << 40 << 2000 << 100 << 2 << 0.0 << true;
        QTest::newRow("looked up") << 200 << 1200 << 5 << 2 << 0.0 << false;
    }
    void eachShareAgainstTheHistoryIsTheTextsOwn()
    {
        QFETCH(int, earlier);
        QFETCH(int, unlike);
        QFETCH(int, count);
        QFETCH(int, jobs);
        QFETCH(double, floor);
        QFETCH(bool, inMemory);
        QVERIFY2((qint64(count) * lw::uniqueness::KnownShinglesTextsPerDocument >= earlier + unlike) == inMemory,
            "the batch no longer takes the way this row is for");
        QTemporaryDir folder;
        const QString history = folder.filePath(u"history.sqlite"_s);
        lw::BatchOptions options = optionsIn(folder.filePath(u"earlier"_s));
        options.setup.setText(u"SpinEdit5"_s, u"600"_s);
        options.count = earlier;
        options.seed = 12;
        {
            lw::uniqueness::BatchRecorder recorder(history);
            QCOMPARE(lw::runBatch(options, {}, {}, &recorder).result, lw::BatchOutcome::Result::Done);
        }
        QString error;
        std::unique_ptr<lw::uniqueness::History> plain = lw::uniqueness::History::open(history, &error);
        QVERIFY2(plain, qPrintable(error));
        QList<std::pair<lw::uniqueness::TextIdentity, std::vector<quint64>>> unlikeTexts;
        QRandomGenerator random(5);
        for (int i = 0; i < unlike; ++i) {
            std::vector<quint64> hashes(100);
            for (quint64 &hash : hashes)
                hash = random.generate64() >> 2;
            unlikeTexts.append({ { QDateTime::currentDateTimeUtc(), std::nullopt, u"unlike"_s, 1 }, hashes });
        }
        QCOMPARE(plain->recordAll(unlikeTexts), unlike);
        const qint64 before = plain->lastId();

        options.outFolder = folder.filePath(u"batch"_s);
        options.count = count;
        options.jobs = jobs;
        options.seed = 11;
        if (floor > 0) {
            options.minUniqueness = floor;
            options.attempts = 3;
        }
        lw::uniqueness::BatchRecorder recorder(history);
        const lw::BatchOutcome outcome = lw::runBatch(options, {}, {}, &recorder);
        QVERIFY2(outcome.result == lw::BatchOutcome::Result::Done, qPrintable(outcome.error));
        QCOMPARE(outcome.manifest.documents.size(), count);
        int shared = 0;
        for (const lw::ManifestDocument &document : outcome.manifest.documents) {
            const QString text = QString::fromUtf8(testfiles::readBytes(folder.filePath(u"batch/"_s + document.file)));
            const std::optional<lw::uniqueness::Shingles> shingles
                = lw::uniqueness::shingle(text, lw::uniqueness::DefaultWidth);
            QVERIFY(shingles);
            QCOMPARE(document.uniqueAgainstHistory, plain->compare(shingles->hashes, before, 0).share());
            shared += document.uniqueAgainstHistory < 1 ? 1 : 0;
        }
        QVERIFY(shared > 0); // the earlier texts hold some of the documents' shingles
    }

    // A file holding the whole batch: WXR files of at most N items, each counted as written, one file even
    // without records; a write that fails part-way keeps the old file and leaves nothing else behind.
    void aBatchFileAppearsWholeOrNotAtAll()
    {
        QTemporaryDir folder;
        const QByteArray native = lw::nativePath(folder.path());
        lw::BatchFileStream wxr(lw::publish::Format::Wxr, 2, native);
        for (const QByteArray item : { "<item>1</item>", "<item>2</item>", "<item>3</item>" })
            QVERIFY(wxr.add(item).ok());
        QCOMPARE(wxr.files().size(), 1); // the second is still being written
        QVERIFY(!QFileInfo::exists(folder.filePath(u"documents-2.xml"_s)));
        QVERIFY(wxr.finish().ok());
        QCOMPARE(wxr.files().size(), 2);
        QCOMPARE(wxr.files()[1].records, 1);
        for (const lw::ManifestExportFile &file : wxr.files()) {
            const QByteArray bytes = testfiles::readBytes(folder.filePath(file.file));
            QCOMPARE(bytes.size(), file.size);
            QCOMPARE(lw::sha256Hex(bytes), file.sha256);
            QVERIFY(bytes.startsWith("<?xml") && bytes.endsWith("</rss>\n"));
        }

        lw::BatchFileStream empty(lw::publish::Format::WordpressCsv, 1, native);
        QVERIFY(empty.finish().ok());
        QCOMPARE(testfiles::readBytes(folder.filePath(u"documents.csv"_s)), lw::publish::wordpressCsvHeader());

        QVERIFY(testfiles::writeBytes(folder.filePath(u"documents.jsonl"_s), "old\n"));
        const QStringList before = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        {
            lw::BatchFileStream jsonl(lw::publish::Format::Jsonl, 1, native);
            QVERIFY(jsonl.add("{\"a\":1}\n").ok());
            lw::setWriteFaultForTests(lw::WriteFault { 4, 0, ENOSPC });
            const lw::WriteResult failed = jsonl.add("{\"a\":2}\n");
            lw::setWriteFaultForTests(std::nullopt);
            QCOMPARE(failed.code, ENOSPC);
            QVERIFY(!jsonl.finish().ok());
        }
        QCOMPARE(testfiles::readBytes(folder.filePath(u"documents.jsonl"_s)), QByteArray("old\n"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), before);
    }

    // Each document keeps the first attempt that reaches the floor, else the best of them (the earliest of
    // equals): every attempt is made again here from its stated seed and scored to check the choice; the
    // choice and the counts do not depend on the threads.
    void theFloorKeepsTheFirstAttemptThatReachesItElseTheBest_data()
    {
        QTest::addColumn<double>("floor");
        QTest::newRow("reachable") << 0.7;
        QTest::newRow("out of reach") << 1.0;
    }
    // The watcher's work for the end (the history's larger merges) comes once, after every document is taken,
    // and not at all when the batch stops.
    void theEndsWorkComesOnceAfterEveryDocumentUnlessStopped()
    {
        QTemporaryDir folder;
        lw::BatchOptions options = optionsIn(folder.filePath(u"done"_s));
        options.count = 30;
        options.jobs = 2;
        ScoringObserver done;
        QCOMPARE(lw::runBatch(options, {}, {}, &done).result, lw::BatchOutcome::Result::Done);
        QCOMPARE(done.takenAtFinish, QList<qint64> { 30 });
        options.outFolder = folder.filePath(u"stopped"_s);
        ScoringObserver stopped;
        std::atomic<int> asked { 0 };
        const lw::BatchOutcome outcome = lw::runBatch(
            options, {}, [&] { return ++asked > 3; }, &stopped);
        QCOMPARE(outcome.manifest.state, u"stopped"_s);
        QCOMPARE(stopped.takenAtFinish, QList<qint64>());
    }

    void theFloorKeepsTheFirstAttemptThatReachesItElseTheBest()
    {
        QFETCH(double, floor);
        QTemporaryDir folder;
        QList<lw::ManifestDocument> byJobs[2];
        for (const int jobs : { 1, 2 }) {
            lw::BatchOptions options = optionsIn(folder.filePath(u"jobs%1"_s.arg(jobs)));
            options.setup.setText(u"SpinEdit5"_s, u"600"_s);
            options.count = 12;
            options.jobs = jobs;
            options.minUniqueness = floor;
            options.attempts = 4;
            ScoringObserver observer;
            const lw::BatchOutcome outcome = lw::runBatch(options, {}, {}, &observer);
            QVERIFY2(outcome.result == lw::BatchOutcome::Result::Done, qPrintable(outcome.error));
            byJobs[jobs - 1] = outcome.manifest.documents;
            qint64 retried = 0, below = 0;
            for (const lw::ManifestDocument &document : outcome.manifest.documents) {
                const uint32_t documentSeed = lw::seedFor(options.seed, quint64(document.index));
                QList<double> scores;
                for (int attempt = 0; attempt < options.attempts; ++attempt)
                    scores << scoreOf(lw::generateDocument(options.setup, lw::attemptSeed(documentSeed, attempt)).text);
                const auto reaching = std::find_if(scores.begin(), scores.end(), [&](double s) { return s >= floor; });
                const int expected = reaching != scores.end()
                    ? int(reaching - scores.begin())
                    : int(std::max_element(scores.begin(), scores.end()) - scores.begin());
                QCOMPARE(document.attempt, expected);
                QCOMPARE(document.seed, lw::attemptSeed(documentSeed, expected));
                QCOMPARE(document.belowFloor, reaching == scores.end());
                retried += document.attempt > 0 ? 1 : 0;
                below += document.belowFloor ? 1 : 0;
            }
            QCOMPARE(outcome.status.retried, retried);
            QCOMPARE(outcome.status.belowFloor, below);
            if (floor >= 1.0)
                QCOMPARE(below, 12);
            else
                QVERIFY(retried > 0 && below < 12);
        }
        for (qsizetype i = 0; i < byJobs[0].size(); ++i) {
            QCOMPARE(byJobs[1][i].attempt, byJobs[0][i].attempt);
            QCOMPARE(byJobs[1][i].sha256, byJobs[0][i].sha256);
        }
    }

    // Attempt 0 is the document's own seed; no attempt of document 0 repeats a document of its batch.
    void attemptSeedsFollowTheirRule()
    {
        QCOMPARE(lw::attemptSeed(12345u, 0), 12345u);
        QCOMPARE(lw::attemptSeed(12345u, 3), lw::seedFor(~12345u, 3));
        for (int attempt = 1; attempt < 50; ++attempt)
            for (quint64 index = 1; index < 50; ++index)
                QVERIFY(lw::attemptSeed(lw::seedFor(7, 0), attempt) != lw::seedFor(7, index));
    }

    void setupReadsTheSettingsFileAsTheWindowDoes()
    {
        QTemporaryDir program;
        QVERIFY(testfiles::writeBytes(program.filePath(u"options.ini"_s),
            "\xEF\xBB\xBF<F1_SE5>-3</F1_SE5><F1_SE1>x</F1_SE1><F1_SE4>999999999</F1_SE4><F1_M4>a\nb</"
            "F1_M4><F1_E7>другая</F1_E7>"));
        lw::GenerationSetup setup = lw::GenerationSetup::initial(program.path() + u'/');
        QVERIFY(setup.applySettingsFile(program.path() + u'/'));
        QCOMPARE(setup.text(u"SpinEdit5"_s), u"0"_s); // clamped to its spin edit's range
        QCOMPARE(setup.text(u"SpinEdit1"_s), u"3"_s); // not a number: left as it was
        QCOMPARE(setup.text(u"SpinEdit4"_s), u"777777777"_s);
        QCOMPARE(setup.text(u"Memo4"_s), u"a\r\nb"_s);
        QCOMPARE(setup.baseFolder(), program.path() + u"/Data/другая/"_s);

        setup.setText(u"SpinEdit2"_s, u"12x"_s); // typed: kept as text, read as the minimum
        QCOMPARE(setup.text(u"SpinEdit2"_s), u"12x"_s);
        QCOMPARE(setup.generatorSettings().sentencesHigh, 1);
        QCOMPARE(setup.length(), 0);
    }
};

QTEST_MAIN(TestBatch)
#include "tst_batch.moc"

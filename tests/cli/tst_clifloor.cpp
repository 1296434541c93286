// A batch with a floor of uniqueness against a real history: documents that the history already holds are
// made again from their attempt seeds, the kept attempt is recorded and regenerated exactly, the threads do
// not change the result; values that cannot give a floor are refused before anything is written.

#include "batch/manifest.h"
#include "batch/seed.h"
#include "clifixture.h"
#include "manifestcheck.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QStringList Batch { u"generate"_s, u"--seed"_s, u"9"_s, u"--count"_s, u"20"_s, u"--length"_s, u"3000"_s,
    u"--quiet"_s };

} // namespace

class TestCliFloor : public QObject
{
    Q_OBJECT

private slots:
    // The history holds the batch's own first attempts, so every document's attempt 0 has nothing new: each is
    // made again, and one or two threads keep the same attempts.
    void documentsTheHistoryHoldsAreMadeAgain()
    {
        QList<lw::ManifestDocument> byJobs[2];
        for (const int jobs : { 1, 2 }) {
            PortableCopy copy;
            QCOMPARE(copy.run(Batch + QStringList { u"--out"_s, u"first"_s }).exitCode, 0);
            const CliRun run = copy.run(Batch
                + QStringList { u"--out"_s, u"again"_s, u"--min-uniqueness"_s, u"0.38"_s, u"--attempts"_s, u"6"_s,
                    u"--jobs"_s, QString::number(jobs) });
            QVERIFY2(run.exitCode == 0, run.err.constData());
            QCOMPARE(checkAgainstManifest(copy.folder() + u"again"_s), QString());
            const std::optional<lw::Manifest> manifest = readManifest(copy.folder() + u"again/manifest.json"_s);
            QCOMPARE(manifest->minUniqueness, 0.38);
            QCOMPARE(manifest->attempts, 6);
            int below = 0;
            for (const lw::ManifestDocument &document : manifest->documents) {
                QVERIFY(document.attempt >= 1 && document.attempt < 6);
                QCOMPARE(document.seed, lw::attemptSeed(lw::seedFor(9, quint64(document.index)), document.attempt));
                QVERIFY(document.uniqueAgainstHistory.has_value());
                QCOMPARE(document.belowFloor, *document.uniqueAgainstHistory < 0.38);
                below += document.belowFloor ? 1 : 0;
            }
            QVERIFY2(below > 0 && below < 20, "the floor is to be reached by some documents and missed by others");
            QVERIFY2(run.err.isEmpty(), run.err.constData()); // quiet
            const CliRun loud = copy.run({ u"regenerate"_s, u"again/manifest.json"_s, u"--verify"_s });
            QVERIFY2(loud.exitCode == 0, loud.err.constData());
            byJobs[jobs - 1] = manifest->documents;
        }
        for (qsizetype i = 0; i < 20; ++i) {
            QCOMPARE(byJobs[1][i].attempt, byJobs[0][i].attempt);
            QCOMPARE(byJobs[1][i].sha256, byJobs[0][i].sha256);
        }
    }

    void theSummaryCountsAttemptsAndDocumentsBelowTheFloor()
    {
        PortableCopy copy;
        QCOMPARE(copy.run(Batch + QStringList { u"--out"_s, u"first"_s }).exitCode, 0);
        QStringList loud = Batch;
        loud.removeAll(u"--quiet"_s);
        const CliRun run = copy.run(
            loud + QStringList { u"--out"_s, u"again"_s, u"--min-uniqueness"_s, u"1"_s, u"--attempts"_s, u"2"_s });
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains("floor of uniqueness 1: 20 documents took more than one attempt, 20 stayed below it"),
            run.err.constData());
        const std::optional<lw::Manifest> manifest = readManifest(copy.folder() + u"again/manifest.json"_s);
        for (const lw::ManifestDocument &document : manifest->documents)
            QVERIFY(document.belowFloor);
    }

    void valuesThatGiveNoFloorAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("above 1") << QStringList { u"--min-uniqueness"_s, u"1.5"_s } << u"--min-uniqueness"_s;
        QTest::newRow("below 0") << QStringList { u"--min-uniqueness"_s, u"-0.1"_s } << u"--min-uniqueness"_s;
        QTest::newRow("percent") << QStringList { u"--min-uniqueness"_s, u"90"_s } << u"--min-uniqueness"_s;
        QTest::newRow("comma") << QStringList { u"--min-uniqueness"_s, u"0,9"_s } << u"--min-uniqueness"_s;
        QTest::newRow("no attempts") << QStringList { u"--min-uniqueness"_s, u"0.5"_s, u"--attempts"_s, u"0"_s }
                                     << u"--attempts"_s;
        QTest::newRow("attempts alone") << QStringList { u"--attempts"_s, u"3"_s } << u"--attempts needs"_s;
        QTest::newRow("no history") << QStringList { u"--min-uniqueness"_s, u"0.5"_s, u"--no-history"_s }
                                    << u"leave out --no-history"_s;
        QTest::newRow("history unusable")
            << QStringList { u"--min-uniqueness"_s, u"0.5"_s } << u"--min-uniqueness needs it"_s;
    }
    void valuesThatGiveNoFloorAreRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        PortableCopy copy;
        if (QByteArrayView(QTest::currentDataTag()) == "history unusable")
            QVERIFY(QDir().mkpath(copy.folder() + u"history.sqlite"_s));
        const CliRun run = copy.run(Batch + QStringList { u"--out"_s, u"o"_s } + arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
        QVERIFY(!QFileInfo::exists(copy.folder() + u"o"_s));
    }
};

QTEST_GUILESS_MAIN(TestCliFloor)
#include "tst_clifloor.moc"

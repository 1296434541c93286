// Batches from the command line where they meet the rest of the machine: links and foreign files in the
// output folder, a history that is a device or held by another program, signals in every phase, a kill,
// name patterns the file system cannot take, manifests that are no file.

#include "clifixture.h"
#include "manifestcheck.h"
#include "uniqueness/batchrecorder.h"
#include "uniqueness/history.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

qsizetype documentsIn(const QString &folder)
{
    return QDir(folder).entryList({ u"text-*"_s }, QDir::Files).size();
}

} // namespace

class TestBatchSeams : public QObject
{
    Q_OBJECT

private slots:
    // A document name or the manifest's name that is a link in the output folder: the file it points to is
    // never touched, whether the batch refuses the folder or is told to overwrite.
    void linksInTheOutputFolderAreNeverWrittenThrough_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("linkName");
        QTest::newRow("a document's name") << u"generate"_s << u"text-1.txt"_s;
        QTest::newRow("the manifest's name") << u"generate"_s << u"manifest.json"_s;
        QTest::newRow("the journal's name") << u"generate"_s << u"manifest.journal"_s;
        QTest::newRow("regenerate into a folder") << u"regenerate"_s << u"text-1.txt"_s;
    }
    void linksInTheOutputFolderAreNeverWrittenThrough()
    {
        QFETCH(QString, command);
        QFETCH(QString, linkName);
        PortableCopy copy;
        QDir(copy.folder()).mkpath(u"victim"_s);
        QDir(copy.folder()).mkpath(u"out"_s);
        const QString victim = copy.folder() + u"victim/important.conf"_s;
        QVERIFY(testfiles::writeBytes(victim, "precious"));
        QVERIFY(QFile::link(u"../victim/important.conf"_s, copy.folder() + u"out/"_s + linkName));

        const QStringList batch { u"--seed"_s, u"1"_s, u"--count"_s, u"2"_s, u"--no-history"_s, u"--quiet"_s };
        if (command == u"generate") {
            // Refused as a file the batch would replace, named in the message.
            const CliRun refused = copy.run(QStringList { u"generate"_s, u"--out"_s, u"out"_s } + batch);
            QCOMPARE(refused.exitCode, 2);
            QVERIFY2(refused.err.contains(linkName.toUtf8()), refused.err.constData());
            // Told to overwrite: the link is refused, never followed.
            const CliRun forced
                = copy.run(QStringList { u"generate"_s, u"--out"_s, u"out"_s, u"--overwrite"_s } + batch);
            QVERIFY2(forced.exitCode != 0 || linkName == u"manifest.journal", forced.err.constData());
        } else {
            QCOMPARE(copy.run(QStringList { u"generate"_s, u"--out"_s, u"made"_s } + batch).exitCode, 0);
            const CliRun run = copy.run({ u"regenerate"_s, u"made/manifest.json"_s, u"--out"_s, u"out"_s });
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains("symbolic link"), run.err.constData());
        }
        QCOMPARE(testfiles::readBytes(victim), QByteArray("precious"));
        QVERIFY(QFileInfo(copy.folder() + u"out/"_s + linkName).isSymLink());
    }

    void aNameTakenByAFolderOrAFifoIsRefusedWithItsKind_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("a folder") << false;
        QTest::newRow("a FIFO") << true;
    }
    void aNameTakenByAFolderOrAFifoIsRefusedWithItsKind()
    {
        QFETCH(bool, fifo);
        PortableCopy copy;
        const QString taken = copy.folder() + u"out/text-0.txt"_s;
        if (fifo) {
            QDir(copy.folder()).mkpath(u"out"_s);
            QCOMPARE(::mkfifo(testfiles::native(taken).constData(), 0644), 0);
        } else {
            QDir(copy.folder()).mkpath(taken);
        }
        const CliRun run = copy.run({ u"generate"_s, u"--seed"_s, u"1"_s, u"--count"_s, u"2"_s, u"--jobs"_s, u"1"_s,
            u"--out"_s, u"out"_s, u"--overwrite"_s, u"--no-history"_s });
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(fifo ? "taken by a special file" : "taken by a folder"), run.err.constData());
        QCOMPARE(readManifest(copy.folder() + u"out/manifest.json"_s)->documents.size(), 0);
        QCOMPARE(QFileInfo(taken).isDir(), !fifo);
    }

    // Files of the user's (or another batch's) would be replaced: refused, named, unless --overwrite; the
    // same batch again into its own folder goes on.
    void aBatchReplacesOnlyWhatItMadeUnlessToldOtherwise()
    {
        PortableCopy copy;
        QDir(copy.folder()).mkpath(u"out"_s);
        QVERIFY(testfiles::writeBytes(copy.folder() + u"out/text-3.txt"_s, "my own essay"));
        const QStringList batch { u"generate"_s, u"--count"_s, u"5"_s, u"--out"_s, u"out"_s, u"--no-history"_s };
        const CliRun refused = copy.run(batch + QStringList { u"--seed"_s, u"1"_s });
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.err.contains("text-3.txt") && refused.err.contains("--overwrite"), refused.err.constData());
        QCOMPARE(testfiles::readBytes(copy.folder() + u"out/text-3.txt"_s), QByteArray("my own essay"));
        QCOMPARE(QDir(copy.folder() + u"out"_s).entryList(QDir::Files).size(), 1);

        QCOMPARE(copy.run(batch + QStringList { u"--seed"_s, u"1"_s, u"--overwrite"_s }).exitCode, 0);
        QCOMPARE(checkAgainstManifest(copy.folder() + u"out"_s), QString());
        QCOMPARE(copy.run(batch + QStringList { u"--seed"_s, u"1"_s }).exitCode, 0); // its own folder
        const CliRun other = copy.run(batch + QStringList { u"--seed"_s, u"2"_s }); // another batch's
        QCOMPARE(other.exitCode, 2);
        QVERIFY2(other.err.contains("manifest.json"), other.err.constData());
    }

    // A history that is a link to a device or a folder is not opened: nothing is made beside the device.
    void aHistoryThatIsNoFileIsRefusedAndNothingIsMadeBesideIt_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("a device") << u"/dev/null"_s;
        QTest::newRow("a folder") << u"."_s;
    }
    void aHistoryThatIsNoFileIsRefusedAndNothingIsMadeBesideIt()
    {
        QFETCH(QString, target);
        const QString besideDevice = target + u"-journal"_s;
        const bool existedBefore = QFileInfo::exists(besideDevice);
        PortableCopy copy;
        QVERIFY(QFile::link(target, copy.folder() + u"history.sqlite"_s));
        const CliRun run = copy.run({ u"generate"_s, u"--seed"_s, u"1"_s, u"--count"_s, u"3"_s, u"--out"_s, u"b"_s });
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains("history.sqlite cannot be used"), run.err.constData());
        QCOMPARE(checkAgainstManifest(copy.folder() + u"b"_s), QString());
        const CliRun record = copy.run({ u"uniqueness"_s, u"--record"_s, u"b/text-0.txt"_s });
        QCOMPARE(record.exitCode, 1); // nothing could be recorded
        if (!existedBefore) {
            const bool madeBeside = QFileInfo::exists(besideDevice);
            QFile::remove(besideDevice);
            QVERIFY(!madeBeside);
        }
        QVERIFY(!QFileInfo::exists(copy.folder() + u"history.sqlite-journal"_s));
        QVERIFY(!QFileInfo::exists(copy.folder() + u"history.sqlite-wal"_s));
    }

    // Another program holds the history's write lock for the whole batch: the batch waits for it once,
    // goes on without it, says how many documents were not recorded, and still stops at once on Ctrl+C.
    void aLockedHistoryNeverHoldsABatch()
    {
        PortableCopy copy;
        QCOMPARE(
            copy.run({ u"generate"_s, u"--seed"_s, u"1"_s, u"--count"_s, u"2"_s, u"--out"_s, u"first"_s }).exitCode, 0);
        const QString historyPath = copy.folder() + u"history.sqlite"_s;
        // The lock is held by a process of its own, as another program would.
        QProcess holder;
        holder.start(QStringLiteral(LW_HOLD_LOCK), { historyPath });
        QVERIFY(holder.waitForReadyRead(30'000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));

        const CliRun run = copy.run(
            { u"generate"_s, u"--seed"_s, u"2"_s, u"--count"_s, u"40"_s, u"--length"_s, u"2000"_s, u"--out"_s, u"b"_s },
            60'000);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains("were not recorded in the history"), run.err.constData());
        QCOMPARE(readManifest(copy.folder() + u"b/manifest.json"_s)->documents.size(), 40);

        RunningBatch batch(
            copy, { u"generate"_s, u"--seed"_s, u"3"_s, u"--count"_s, u"100000"_s, u"--out"_s, u"c"_s, u"--quiet"_s });
        QTRY_VERIFY_WITH_TIMEOUT(documentsIn(copy.folder() + u"c"_s) >= 3, 60'000);
        batch.signal(SIGINT);
        QCOMPARE(batch.waitForExit(10'000), 130);
        QCOMPARE(checkAgainstManifest(copy.folder() + u"c"_s), QString());
        holder.kill();
        holder.waitForFinished();
    }

    // Ctrl+C and SIGTERM stop a batch soon whatever it is doing, with the shell's exit codes, whole
    // documents and a manifest that says the batch was stopped; --quiet keeps the summary away.
    void signalsStopABatchInEveryPhase_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("history");
        QTest::newRow("Ctrl+C while writing") << int(SIGINT) << 130 << false;
        QTest::newRow("SIGTERM while writing") << int(SIGTERM) << 143 << false;
        QTest::newRow("Ctrl+C while writing and recording") << int(SIGINT) << 130 << true;
        QTest::newRow("SIGTERM while writing and recording") << int(SIGTERM) << 143 << true;
    }
    void signalsStopABatchInEveryPhase()
    {
        QFETCH(int, signal);
        QFETCH(int, exitCode);
        QFETCH(bool, history);
        PortableCopy copy;
        QStringList arguments { u"generate"_s, u"--seed"_s, u"3"_s, u"--count"_s, u"100000"_s, u"--length"_s, u"3000"_s,
            u"--out"_s, u"big"_s, u"--quiet"_s };
        if (!history)
            arguments << u"--no-history"_s;
        RunningBatch batch(copy, arguments);
        QTRY_VERIFY_WITH_TIMEOUT(documentsIn(copy.folder() + u"big"_s) >= 20, 60'000);
        batch.signal(signal);
        QCOMPARE(batch.waitForExit(10'000), exitCode);
        QCOMPARE(batch.process().readAllStandardError(), QByteArray()); // quiet: no summary
        QCOMPARE(checkAgainstManifest(copy.folder() + u"big"_s), QString());
        const std::optional<lw::Manifest> manifest = readManifest(copy.folder() + u"big/manifest.json"_s);
        QCOMPARE(manifest->state, u"stopped"_s);
        QVERIFY(manifest->documents.size() >= 20);
        QVERIFY(!QFileInfo::exists(copy.folder() + u"big/manifest.journal"_s));

        const CliRun verify = copy.run({ u"regenerate"_s, u"big/manifest.json"_s, u"--verify"_s });
        QCOMPARE(verify.exitCode, 1);
        QVERIFY2(verify.err.contains(u"incomplete: %1 of 100000"_s.arg(manifest->documents.size()).toUtf8()),
            verify.err.constData());
    }

    // A batch killed outright leaves its journal: the documents it lists are whole, and verifying says how
    // many of the batch are there.
    void aKilledBatchIsListedByItsJournal()
    {
        PortableCopy copy;
        RunningBatch batch(copy,
            { u"generate"_s, u"--seed"_s, u"5"_s, u"--count"_s, u"100000"_s, u"--length"_s, u"3000"_s, u"--out"_s,
                u"k"_s, u"--no-history"_s, u"--quiet"_s });
        QTRY_VERIFY_WITH_TIMEOUT(documentsIn(copy.folder() + u"k"_s) >= 20, 60'000);
        batch.signal(SIGKILL);
        QCOMPARE(batch.waitForExit(10'000), -1);
        QCOMPARE(readManifest(copy.folder() + u"k/manifest.json"_s)->state, u"running"_s);
        const QList<lw::ManifestDocument> journaled
            = lw::documentsFromJournal(testfiles::readBytes(copy.folder() + u"k/manifest.journal"_s));
        QVERIFY(journaled.size() >= 20);

        const CliRun verify = copy.run({ u"regenerate"_s, u"k/manifest.json"_s, u"--verify"_s });
        QCOMPARE(verify.exitCode, 1);
        QVERIFY2(verify.err.contains(u"verified %1 of %1 documents"_s.arg(journaled.size()).toUtf8()),
            verify.err.constData());
        QVERIFY2(
            verify.err.contains(u"incomplete: %1 of 100000"_s.arg(journaled.size()).toUtf8()), verify.err.constData());
    }

    // A batch killed while it records in the history: the history opens with every committed group, every
    // document the journal lists is recorded there, and the history holds at most the group that was being
    // committed at the kill beyond them.
    void aKillWhileRecordingLeavesAHistoryThatMatchesTheJournal()
    {
        PortableCopy copy;
        RunningBatch batch(copy,
            { u"generate"_s, u"--seed"_s, u"5"_s, u"--count"_s, u"100000"_s, u"--length"_s, u"3000"_s, u"--out"_s,
                u"k"_s, u"--quiet"_s });
        const QString journal = copy.folder() + u"k/manifest.journal"_s;
        QTRY_VERIFY_WITH_TIMEOUT(lw::documentsFromJournal(testfiles::readBytes(journal)).size() >= 300, 60'000);
        batch.signal(SIGKILL);
        QCOMPARE(batch.waitForExit(10'000), -1);

        const QList<lw::ManifestDocument> journaled = lw::documentsFromJournal(testfiles::readBytes(journal));
        QString error;
        const std::unique_ptr<lw::uniqueness::History> history
            = lw::uniqueness::History::open(copy.folder() + u"history.sqlite"_s, &error);
        QVERIFY2(history, qPrintable(error));
        QSet<QString> recorded;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"sources"_s);
            db.setDatabaseName(copy.folder() + u"history.sqlite"_s);
            QVERIFY(db.open());
            QSqlQuery sources(db);
            QVERIFY(sources.exec(u"SELECT source FROM texts"_s));
            while (sources.next())
                recorded.insert(sources.value(0).toString());
        }
        QSqlDatabase::removeDatabase(u"sources"_s);
        QCOMPARE(history->count(), qint64(recorded.size()));
        for (const lw::ManifestDocument &document : journaled) {
            QVERIFY(!document.notRecorded);
            QVERIFY2(recorded.contains(document.file), qPrintable(document.file));
        }
        QVERIFY(recorded.size() >= journaled.size());
        QVERIFY(recorded.size() - journaled.size() <= lw::uniqueness::RecordingGroupDocuments);
    }

    // Bases whose lines multiply themselves, every value at its largest: with no cancel button on the
    // command line, each document ends by itself at the work ceiling and says so.
    void aBaseThatMultipliesItselfEndsByItself()
    {
        PortableCopy copy;
        QVERIFY(testfiles::writeBytes(copy.baseFolder() + u"a.txt"_s, "{a/1}{a/1}.cat1\r\n"));
        QVERIFY(testfiles::writeBytes(
            copy.baseFolder() + u"shablon.txt"_s, "x{a/1}.cat1\r\ny{a/1}.cat2\r\nz{a/1}.cat3\r\n"));
        QStringList largest { u"generate"_s, u"--seed"_s, u"1"_s };
        for (const char *option : { "length", "article-min", "article-max", "sentences-min", "sentences-max" })
            largest << u"--"_s + QLatin1StringView(option) << u"777777777"_s;
        const CliRun one = copy.run(largest, 300'000);
        QCOMPARE(one.exitCode, 0);
        QVERIFY2(one.err.contains("the most work one generation does"), one.err.constData());
        const CliRun batch
            = copy.run(largest + QStringList { u"--count"_s, u"2"_s, u"--out"_s, u"b"_s, u"--no-history"_s }, 300'000);
        QCOMPARE(batch.exitCode, 0);
        QVERIFY2(batch.err.contains("2 documents reached the most work"), batch.err.constData());
        QCOMPARE(testfiles::readBytes(copy.folder() + u"b/text-0.txt"_s), one.out);
    }

    void namesAndManifestsTheFileSystemCannotTakeAreRefusedFirst_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("a name pattern of 300 characters") << QStringList { u"generate"_s, u"--seed"_s, u"1"_s,
            u"--count"_s, u"3"_s, u"--out"_s, u"o"_s, u"--name"_s, QString(300, u'x') + u"{index}"_s }
                                                          << QByteArray("longer than 255 bytes");
        QTest::newRow("an output folder that is a file")
            << QStringList { u"generate"_s, u"--seed"_s, u"1"_s, u"--count"_s, u"3"_s, u"--out"_s, u"lorewind2"_s }
            << QByteArray("is not a folder");
        QTest::newRow("a manifest that is a folder")
            << QStringList { u"regenerate"_s, u"Data"_s } << QByteArray("not a regular file");
        QTest::newRow("a manifest that is a device")
            << QStringList { u"regenerate"_s, u"/dev/zero"_s } << QByteArray("not a regular file");
        QTest::newRow("a missing manifest")
            << QStringList { u"regenerate"_s, u"none.json"_s } << QByteArray("no such file");
    }
    void namesAndManifestsTheFileSystemCannotTakeAreRefusedFirst()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, message);
        PortableCopy copy;
        const CliRun run = copy.run(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), run.err.constData());
        QVERIFY2(!run.err.contains(" of 0"), run.err.constData());
        QVERIFY(!QFileInfo::exists(copy.folder() + u"o"_s));
    }
};

QTEST_MAIN(TestBatchSeams)
#include "tst_batchseams.moc"

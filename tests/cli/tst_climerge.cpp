// lorewind2 merge: the manifests of a batch's shares joined into the manifest the batch made in one run
// writes, and every way a set of shares is not one whole batch refused with nothing written.

#include "clifixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Returns an empty object, not an error, when the bytes are not a JSON object, so a caller that
// relies on the contents has to check them.
QJsonObject readJson(const QString &path)
{
    return QJsonDocument::fromJson(testfiles::readBytes(path)).object();
}

// Parses the file, lets edit change the object in place and writes the whole object back. It
// returns void because QVERIFY returns from the function it stands in; a failure here is recorded,
// but the calling test runs on.
void editJson(const QString &path, const std::function<void(QJsonObject &)> &edit)
{
    QJsonObject object = readJson(path);
    edit(object);
    QVERIFY(testfiles::writeBytes(path, QJsonDocument(object).toJson()));
}

// Copies the files of one folder into a new one.
void copyFolder(const QString &from, const QString &to)
{
    // mkpath also succeeds when the folder is already there, but QFile::copy never replaces a
    // file, so the target must hold none of the same names.
    QVERIFY(QDir().mkpath(to));
    for (const QString &name : QDir(from).entryList(QDir::Files))
        QVERIFY(QFile::copy(from + u'/' + name, to + u'/' + name));
}

} // namespace

// The split batch is generated once, in initTestCase, because generating is the costly step. Tests
// that damage or merge it work on a copy made with copyFolder in a temporary folder of their own,
// so m_shares and m_foreign must stay as initTestCase left them. The comparison with an unsplit
// run generates its own batches. All of them run the same program copy, m_copy.
class TestCliMerge : public QObject
{
    Q_OBJECT

    // A batch of 10 documents: one run's share of it goes into out.
    QStringList batch(const QString &out, const QStringList &extra) const
    {
        // extra comes last so that it can override what stands here: the foreign share passes
        // --seed 43 after this --seed 42, and the refusal test expects 43 in its manifest.
        return QStringList { u"generate"_s, u"--seed"_s, u"42"_s, u"--count"_s, u"10"_s, u"--length"_s, u"800"_s,
            u"--bases"_s, m_copy.baseFolder(), u"--out"_s, out, u"--quiet"_s }
        + extra;
    }

    // Runs generate; with freshHistory in a program folder of its own, whose history is empty.
    void generate(const QString &out, const QStringList &extra, bool freshHistory)
    {
        QStringList arguments = batch(out, extra);
        // Declared outside the if so that the folder lives until the run has ended; it is deleted
        // on return, so the next call cannot see this one's history.
        QTemporaryDir programFolder;
        if (freshHistory)
            arguments += { u"--program-folder"_s, programFolder.path() };
        // Without freshHistory the run uses the program folder of m_copy, which all tests share;
        // the one row that does so passes --no-history.
        const CliRun run = m_copy.run(arguments);
        QVERIFY2(run.exitCode == 0, run.err.constData());
    }

    PortableCopy m_copy;
    QTemporaryDir m_work;
    QString m_shares; // the three shares of the batch, each with a history of its own
    QString m_foreign; // share 2 of 3 of the batch with another seed

private slots:
    // Qt Test calls this once before the first test, and skips the tests if it fails.
    void initTestCase()
    {
        m_shares = m_work.filePath(u"shares"_s);
        m_foreign = m_work.filePath(u"foreign"_s);
        // Out of order on purpose, since shares may finish in any order. Each has a history of its
        // own, as if made on separate machines.
        for (const QString &share : { u"2/3"_s, u"3/3"_s, u"1/3"_s })
            generate(m_shares, { u"--shard"_s, share }, true);
        // Only the seed differs from the real share 2 of 3, so the seed is what the merge has to
        // name when it refuses this one.
        generate(m_foreign, { u"--shard"_s, u"2/3"_s, u"--seed"_s, u"43"_s }, true);
    }

    // The shares, written in any order, merge into the unsplit batch's manifest field for field but its time:
    // the documents, the bases, the figures' means, and each document's uniqueness within the batch measured
    // again over all ten (each share measured it over its own only).
    void theMergedManifestIsTheUnsplitBatchs_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("freshHistory");
        QTest::newRow("without history") << QStringList { u"--no-history"_s } << false;
        QTest::newRow("a fresh history each run") << QStringList() << true;
        // Even with --no-figures each document must carry a numeric batch uniqueness, as this row
        // also goes through the remeasuring check at the end of the test.
        QTest::newRow("windows-1251, fresh history")
            << QStringList { u"--encoding"_s, u"windows-1251"_s, u"--no-figures"_s } << true;
        QTest::newRow("utf-8-bom, fresh history") << QStringList { u"--encoding"_s, u"utf-8-bom"_s } << true;
    }
    void theMergedManifestIsTheUnsplitBatchs()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, freshHistory);
        const QTemporaryDir dir;
        const QString whole = dir.filePath(u"whole"_s);
        const QString split = dir.filePath(u"split"_s);
        generate(whole, options, freshHistory);
        // Four shares of ten documents cannot be equal in size, so this covers an uneven split as
        // well as shares written out of order.
        for (const QString &share : { u"3/4"_s, u"1/4"_s, u"4/4"_s, u"2/4"_s })
            generate(split, options + QStringList { u"--shard"_s, share }, freshHistory);

        const CliRun merged = m_copy.run({ u"merge"_s, split });
        QVERIFY2(merged.exitCode == 0, merged.err.constData());
        // Without --quiet the summary goes to standard error; its counts show that all four shares
        // were found.
        QVERIFY2(merged.err.contains("4 shares, 10 documents"), merged.err.constData());

        QJsonObject expected = readJson(whole + u"/manifest.json"_s);
        QJsonObject actual = readJson(split + u"/manifest.json"_s);
        // The time is the one field that may differ between the two manifests. It is checked for
        // being there before it is removed, so a merge that forgot it still fails.
        QVERIFY(!actual.value(u"created"_s).toString().isEmpty());
        expected.remove(u"created"_s);
        actual.remove(u"created"_s);
        // Keys are compared both ways first; the loop below goes over the expected keys and would
        // not notice an extra one.
        QCOMPARE(actual.keys(), expected.keys());
        for (const QString &key : expected.keys())
            if (key != u"documents")
                QCOMPARE(actual.value(key), expected.value(key));
        const QJsonArray documents = actual.value(u"documents"_s).toArray();
        // The count has to be right before the loop indexes the array. Comparing document by
        // document makes a failure point at one entry instead of the whole array.
        QCOMPARE(documents.size(), 10);
        for (qsizetype i = 0; i < documents.size(); ++i)
            QCOMPARE(documents[i].toObject(), expected.value(u"documents"_s).toArray()[i].toObject());

        // What follows needs a batch uniqueness in every document and applies only to the runs
        // that keep a history.
        if (!freshHistory)
            return;
        // The test means something only when the shares' own figures were not already the batch's.
        bool remeasured = false;
        for (int share = 1; share <= 4; ++share)
            for (const QJsonValue &entry :
                readJson(split + u"/manifest-%1-of-4.json"_s.arg(share)).value(u"documents"_s).toArray()) {
                // The merge leaves the shares' manifests in place, so their own figures can still
                // be read here. A document's index is its place in the whole batch, counted from
                // 0, and not its place in the share, so it leads straight to the merged entry.
                const QJsonObject document = entry.toObject();
                const QJsonValue wholeBatch = documents[document.value(u"index"_s).toInt()]
                                                  .toObject()
                                                  .value(u"uniqueness"_s)
                                                  .toObject()
                                                  .value(u"batch"_s);
                // A missing figure would differ from the share's number and set remeasured for the
                // wrong reason.
                QVERIFY(wholeBatch.isDouble());
                // One difference is enough: a document whose nearest match lies in its own share
                // may keep the same figure.
                remeasured |= document.value(u"uniqueness"_s).toObject().value(u"batch"_s) != wholeBatch;
            }
        QVERIFY(remeasured);
    }

    // Whatever makes the shares not one whole batch is refused in one line, naming the share, and nothing is
    // written; a document's file that is not the one the batch wrote fails the merge with 1.
    void aSetOfSharesThatIsNotOneBatchIsRefused_data()
    {
        // Picks the branch of the if chain in the test. A name that matches no branch leaves the
        // shares whole, and the row then fails because the merge succeeds.
        QTest::addColumn<QString>("damage");
        // 2 where the set of manifests or the target is refused, 1 where the manifests fit
        // together but a document's file does not.
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("a share of another batch")
            << u"foreign"_s << 2
            << u"share 2 of 3 (manifest-2-of-3.json) is not of the batch of share 1: its seed is 43 where share 1's "
               "is 42"_s;
        QTest::newRow("a share missing") << u"missing"_s << 2 << u"share 3 of 3 is missing: manifest-3-of-3.json"_s;
        QTest::newRow("a share twice") << u"twice"_s << 2
                                       << u"manifest-3-of-3.json records share 2 of 3, not the share its name says"_s;
        QTest::newRow("a share of another split")
            << u"other split"_s << 2 << u"split the batch into different numbers of shares (3 and 4)"_s;
        QTest::newRow("a share stopped")
            << u"stopped"_s << 2
            << u"share 2 of 3 (manifest-2-of-3.json) was stopped before its end: run that share again"_s;
        QTest::newRow("a share still running")
            << u"running"_s << 2 << u"share 1 of 3 (manifest-1-of-3.json) is still running"_s;
        QTest::newRow("a share without one of its documents")
            << u"document left out"_s << 2
            << u"share 2 of 3 (manifest-2-of-3.json) does not list exactly its documents 3 to 5: document 4 is "
               "missing"_s;
        QTest::newRow("a base read with other bytes")
            << u"base"_s << 2
            << u"share 2 of 3 (manifest-2-of-3.json) is not of the batch of share 1 of 3 (manifest-1-of-3.json): the "
               "base shablon.txt they read differs"_s;
        QTest::newRow("manifest.json there")
            << u"manifest.json"_s << 2 << u"already holds \"manifest.json\"; give --overwrite to replace it"_s;
        QTest::newRow("no share at all") << u"no shares"_s << 2 << u"holds no share's manifest"_s;
        QTest::newRow("a document's file changed")
            << u"changed file"_s << 1 << u"has changed since the batch wrote it"_s;
        QTest::newRow("a document's file gone") << u"deleted file"_s << 1 << u"text-7.txt is missing"_s;
    }
    void aSetOfSharesThatIsNotOneBatchIsRefused()
    {
        QFETCH(QString, damage);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const QTemporaryDir dir;
        const QString folder = dir.filePath(u"batch"_s);
        copyFolder(m_shares, folder);
        // Shares count from 1 in the file names, while documents count from 0.
        const auto share = [&](int index) { return folder + u"/manifest-%1-of-3.json"_s.arg(index); };
        const auto setState = [&](int index, const QString &state) {
            editJson(share(index), [&](QJsonObject &manifest) { manifest.insert(u"state"_s, state); });
        };
        // Only the manifest is swapped; the document files stay those of the real share 2, so the
        // refusal has to come from comparing the manifests.
        if (damage == u"foreign") {
            QVERIFY(QFile::remove(share(2)));
            QVERIFY(QFile::copy(m_foreign + u"/manifest-2-of-3.json"_s, share(2)));
        } else if (damage == u"missing") {
            QVERIFY(QFile::remove(share(3)));
        } else if (damage == u"twice") {
            // The copy keeps its "2/3" inside, under the file name of share 3, so name and
            // contents disagree.
            QVERIFY(QFile::remove(share(3)));
            QVERIFY(QFile::copy(share(2), share(3)));
        } else if (damage == u"other split") {
            // The recorded share is changed along with the name, otherwise this would be refused
            // for a name that does not match, as in the "twice" case. The three shares of 3 stay
            // beside it.
            QVERIFY(QFile::copy(share(2), folder + u"/manifest-2-of-4.json"_s));
            editJson(folder + u"/manifest-2-of-4.json"_s,
                [](QJsonObject &manifest) { manifest.insert(u"shard"_s, u"2/4"_s); });
        } else if (damage == u"stopped") {
            setState(2, u"stopped"_s);
        } else if (damage == u"running") {
            setState(1, u"running"_s);
        } else if (damage == u"document left out") {
            editJson(share(2), [](QJsonObject &manifest) {
                // value() gives a copy, so the changed array has to be inserted again.
                QJsonArray documents = manifest.value(u"documents"_s).toArray();
                // Share 2 holds documents 3, 4 and 5, so position 1 is document 4, the one the
                // message names.
                documents.removeAt(1);
                manifest.insert(u"documents"_s, documents);
            });
        } else if (damage == u"base") {
            // The template, which every share reads.
            editJson(share(2), [](QJsonObject &manifest) {
                // The array is rebuilt in its old order with one digest changed. The replacement
                // has the 64 digits of a SHA-256, so it differs in value and not in form.
                QJsonArray bases;
                for (const QJsonValue &value : manifest.value(u"bases"_s).toArray()) {
                    QJsonObject base = value.toObject();
                    if (base.value(u"file"_s) == u"shablon.txt"_s)
                        base.insert(u"sha256"_s, QString(64, u'0'));
                    bases.append(base);
                }
                manifest.insert(u"bases"_s, bases);
            });
        } else if (damage == u"manifest.json") {
            // Not a real manifest: its mere presence must stop the merge, and its bytes are
            // compared afterwards to show that it was left alone.
            QVERIFY(testfiles::writeBytes(folder + u"/manifest.json"_s, "{}"));
        } else if (damage == u"no shares") {
            // The texts stay, so the folder is not empty but has nothing to merge.
            for (int index = 1; index <= 3; ++index)
                QVERIFY(QFile::remove(share(index)));
        } else if (damage == u"changed file") {
            // A line break at the end is enough: the text reads the same, but its bytes are no
            // longer those the batch wrote.
            QVERIFY(testfiles::writeBytes(
                folder + u"/text-4.txt"_s, testfiles::readBytes(folder + u"/text-4.txt"_s) + "\r\n"));
        } else if (damage == u"deleted file") {
            QVERIFY(QFile::remove(folder + u"/text-7.txt"_s));
        }
        // Taken after the damage and just before the merge, so that any file the merge adds or
        // removes shows up, a leftover temporary file included.
        const QStringList before = QDir(folder).entryList(QDir::Files);
        const QByteArray manifestBefore = testfiles::readBytes(folder + u"/manifest.json"_s);

        const CliRun run = m_copy.run({ u"merge"_s, folder });
        QCOMPARE(run.exitCode, exitCode);
        const QString error = QString::fromUtf8(run.err);
        // The count of line breaks holds the message to one line; the prefix and the piece from
        // the row show that it is the expected refusal and not another with the same exit code.
        QVERIFY2(error.startsWith(u"lorewind2: "_s) && error.count(u'\n') == 1 && error.contains(message),
            qPrintable(error));
        QVERIFY(run.out.isEmpty());
        QCOMPARE(QDir(folder).entryList(QDir::Files), before);
        QCOMPARE(testfiles::readBytes(folder + u"/manifest.json"_s), manifestBefore);
    }

    // --overwrite replaces a manifest.json there, with the same merge.
    void overwriteReplacesAManifestThere()
    {
        const QTemporaryDir dir;
        const QString folder = dir.filePath(u"batch"_s);
        copyFolder(m_shares, folder);
        QCOMPARE(m_copy.run({ u"merge"_s, folder, u"--quiet"_s }).exitCode, 0);
        const QByteArray first = testfiles::readBytes(folder + u"/manifest.json"_s);
        // Spoiling the file first proves that the second merge really writes; otherwise a run that
        // did nothing would pass.
        QVERIFY(testfiles::writeBytes(folder + u"/manifest.json"_s, "{}"));
        const CliRun again = m_copy.run({ u"merge"_s, folder, u"--overwrite"_s, u"--quiet"_s });
        QCOMPARE(again.exitCode, 0);
        QVERIFY(again.err.isEmpty());
        // Equal byte for byte, the created time included, so merging the same shares again must
        // give the same time too.
        QCOMPARE(testfiles::readBytes(folder + u"/manifest.json"_s), first);
    }

    void theCommandLineOfMerge_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output"); // a piece of standard output, or of standard error on exit 2
        QTest::newRow("help") << QStringList { u"merge"_s, u"--help"_s } << 0 << u"lorewind2 merge FOLDER [options]"_s;
        // The error is compared whole, so the unknown option must be the only complaint, with
        // nothing said about the folder.
        QTest::newRow("a typo") << QStringList { u"merge"_s, u"shares"_s, u"--overwirte"_s } << 2
                                << u"lorewind2: Unknown option 'overwirte'; did you mean --overwrite?\n"_s;
        QTest::newRow("no folder") << QStringList { u"merge"_s } << 2
                                   << u"lorewind2: missing FOLDER; see lorewind2 merge --help\n"_s;
        QTest::newRow("not a folder") << QStringList { u"merge"_s, u"nowhere"_s } << 2
                                      << u"lorewind2: the folder \"nowhere\" does not exist\n"_s;
    }
    void theCommandLineOfMerge()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        const CliRun run = m_copy.run(arguments);
        QCOMPARE(run.exitCode, exitCode);
        const QString text = QString::fromUtf8(exitCode == 0 ? run.out : run.err);
        // Help is long and only has to contain the piece; an error must match entirely, down to
        // its line break.
        QVERIFY2(exitCode == 0 ? text.contains(output) : text == output, qPrintable(text));
    }
};

// Runs on QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestCliMerge)
#include "tst_climerge.moc"

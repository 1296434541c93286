// lorewind2 history: its words and help, the whole check, and merging the histories of other program
// folders, run as a user runs them.

#include "bytefiles.h"
#include "clifixture.h"
#include "historyfixture.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace historyfixture;

namespace {

// The usage lines of a help ("lorewind2 history merge FILE... [options]"), without what the general help
// says beside them.
QStringList usageLines(const QByteArray &help)
{
    QStringList lines;
    for (const QString &line : QString::fromUtf8(help).split(u'\n'))
        if (line.startsWith(u"  lorewind2 "_s))
            lines.append(line.trimmed().split(u"  "_s).first());
    return lines;
}

} // namespace

class TestCliHistory : public QObject
{
    Q_OBJECT

    QByteArray m_sound; // a history of 60 texts, with pages enough to damage

private slots:
    void initTestCase()
    {
        QTemporaryDir dir;
        writeHistory(dir.filePath(u"history.sqlite"_s), manyTexts());
        m_sound = testfiles::readBytes(dir.filePath(u"history.sqlite"_s));
    }

    // history --help shows each of its forms; a form's help, only that form.
    void helpShowsTheFormsAsked_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("usage");
        const QString clear = u"lorewind2 history clear [options]"_s;
        const QString check = u"lorewind2 history check [options]"_s;
        const QString merge = u"lorewind2 history merge FILE... [options]"_s;
        QTest::newRow("history") << QStringList { u"history"_s, u"--help"_s } << QStringList { clear, check, merge };
        QTest::newRow("history check") << QStringList { u"history"_s, u"check"_s, u"-h"_s } << QStringList { check };
        QTest::newRow("history merge") << QStringList { u"history"_s, u"merge"_s, u"a.sqlite"_s, u"--help"_s }
                                       << QStringList { merge };
        QTest::newRow("help history merge")
            << QStringList { u"help"_s, u"history"_s, u"merge"_s } << QStringList { merge };
        QTest::newRow("the general help") << QStringList { u"--help"_s } << QStringList { clear, check, merge };
    }
    void helpShowsTheFormsAsked()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, usage);
        PortableCopy copy;
        const CliRun run = copy.run(arguments);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
        const QStringList lines = usageLines(run.out).filter(u"lorewind2 history"_s);
        QCOMPARE(lines, usage);
        QVERIFY(!QFileInfo::exists(copy.folder() + u"history.sqlite"_s));
    }

    // history check reads the whole file and changes nothing in it.
    void checkTellsASoundHistoryFromADamagedOne_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::newRow("sound") << u"sound"_s << 0 << "the history is sound (60 texts)\n"_ba << QByteArray();
        QTest::newRow("damaged in the middle") << u"damaged"_s << 1 << "Page "_ba
                                               << "is damaged ("_ba;
        QTest::newRow("not a database") << u"text"_s << 1 << QByteArray()
                                        << "cannot be used: file is not a database"_ba;
        QTest::newRow("none yet") << u"none"_s << 0 << QByteArray() << "there is no history yet"_ba;
    }
    void checkTellsASoundHistoryFromADamagedOne()
    {
        QFETCH(QString, file);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        PortableCopy copy;
        const QString path = copy.folder() + u"history.sqlite"_s;
        if (file == u"text")
            QVERIFY(testfiles::writeBytes(path, QByteArray(8192, 'x')));
        else if (file != u"none")
            QVERIFY(testfiles::writeBytes(path, m_sound));
        if (file == u"damaged")
            damageMiddle(path);
        const QByteArray before = testfiles::readBytes(path);

        const CliRun run = copy.run({ u"history"_s, u"check"_s });
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(out.isEmpty() ? run.out.isEmpty() : run.out.startsWith(out), run.out.constData());
        QVERIFY2(err.isEmpty() ? run.err.isEmpty() : run.err.contains(err), run.err.constData());
        QCOMPARE(testfiles::readBytes(path), before);
    }

    // Each file is merged or refused on its own, with a line each; a refusal makes the exit code 1. A history
    // another program holds is refused after the wait and keeps its texts.
    void mergeReportsEachFile()
    {
        PortableCopy copy;
        const QString target = copy.folder() + u"history.sqlite"_s;
        writeHistory(target, textsNumbered(0, 1));
        writeHistory(copy.folder() + u"a.sqlite"_s, textsNumbered(0, 5));
        writeHistory(copy.folder() + u"b.sqlite"_s, textsNumbered(3, 9));
        QVERIFY(testfiles::writeBytes(copy.folder() + u"notes.txt"_s, "not a history\n"));

        const CliRun run = copy.run({ u"history"_s, u"merge"_s, u"a.sqlite"_s, u"notes.txt"_s, u"b.sqlite"_s,
            u"missing.sqlite"_s, u"history.sqlite"_s });
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(
            run.out, "a.sqlite: merged 4 texts, 2 already present\nb.sqlite: merged 4 texts, 3 already present\n"_ba);
        QCOMPARE(run.err,
            "lorewind2: notes.txt: not merged: file is not a database\n"
            "lorewind2: missing.sqlite: not merged: there is no such file\n"
            "lorewind2: history.sqlite: not merged: it is this history itself\n"_ba);
        QCOMPARE(copy.run({ u"history"_s, u"merge"_s, u"b.sqlite"_s }).out,
            "b.sqlite: merged 0 texts, 7 already present\n"_ba);

        const QByteArray before = testfiles::readBytes(target);
        QProcess holder;
        holder.start(QStringLiteral(LW_HOLD_LOCK), { target });
        QVERIFY(holder.waitForReadyRead(30'000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));
        const CliRun locked = copy.run({ u"history"_s, u"merge"_s, u"a.sqlite"_s });
        holder.kill();
        holder.waitForFinished();
        QCOMPARE(locked.exitCode, 1);
        QVERIFY2(locked.err.startsWith("lorewind2: a.sqlite: not merged: this history cannot be written: another "
                                       "program holds it locked"),
            locked.err.constData());
        QCOMPARE(testfiles::readBytes(target), before);
        QCOMPARE(copy.run({ u"history"_s, u"check"_s }).out, "the history is sound (10 texts)\n"_ba);
    }
};

QTEST_GUILESS_MAIN(TestCliHistory)
#include "tst_clihistory.moc"

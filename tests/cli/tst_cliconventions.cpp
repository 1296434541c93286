// The conventions a command line user expects of every command: a refused value names the values that are
// taken, a typo gets the nearest option, the short options are the long ones, --quiet keeps only what was
// asked for, and "-" reads standard input.

#include "clifixture.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Runs the copy with input on its standard input.
CliRun runWithInput(const PortableCopy &copy, const QStringList &arguments, const QByteArray &input)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        environment.remove(QLatin1StringView(name));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(copy.folder());
    process.start(copy.executable(), arguments);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(120'000);
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
        process.readAllStandardError() };
}

// Every file of a folder with its bytes, the manifests left out (they hold the time).
QMap<QString, QByteArray> documentsIn(const QString &folder)
{
    QMap<QString, QByteArray> documents;
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        if (!name.startsWith(u"manifest"_s))
            documents.insert(name, testfiles::readBytes(folder + u'/' + name));
    return documents;
}

// What --quiet keeps of a command's standard output.
enum class Kept {
    Nothing,
    Report,
    Problems, // the report's lines that name a problem
};

} // namespace

Q_DECLARE_METATYPE(Kept)

class TestCliConventions : public QObject
{
    Q_OBJECT

private slots:
    // A value that is not taken is refused before anything is made, with the values that are taken; a number
    // the window's box would read as its minimum is a mistake on a command line.
    void aRefusedValueListsTheValidOnes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("error");
        const QStringList batch { u"generate"_s, u"--out"_s, u"never"_s };
        QTest::newRow("encoding") << batch + QStringList { u"--encoding"_s, u"cp1251"_s }
                                  << "--encoding: \"cp1251\" is not valid; the encodings are utf-8, utf-8-bom, "
                                     "windows-1251"_ba;
        QTest::newRow("count") << batch + QStringList { u"--count"_s, u"0"_s }
                               << "--count: \"0\" is not valid; give a whole number, 1 or more"_ba;
        QTest::newRow("short count") << batch + QStringList { u"-n"_s, u"many"_s }
                                     << "--count: \"many\" is not valid; give a whole number, 1 or more"_ba;
        QTest::newRow("jobs") << batch + QStringList { u"--jobs"_s, u"0"_s }
                              << "--jobs: \"0\" is not valid; give a whole number from 1 to 4096"_ba;
        QTest::newRow("share") << batch + QStringList { u"--shard"_s, u"3/2"_s }
                               << "--shard: \"3/2\" is not valid; give I/N with I from 1 to N and N at most 1000000, "
                                  "such as 2/4, or auto"_ba;
        QTest::newRow("seed") << batch + QStringList { u"-s"_s, u"4294967296"_s }
                              << "--seed: \"4294967296\" is not valid; give a whole number from 0 to 4294967295"_ba;
        QTest::newRow("attempts") << batch + QStringList { u"--min-uniqueness"_s, u"0.5"_s, u"--attempts"_s, u"0"_s }
                                  << "--attempts: \"0\" is not valid; give a whole number from 1 to 1000"_ba;
        QTest::newRow("floor") << batch + QStringList { u"--min-uniqueness"_s, u"90"_s }
                               << "--min-uniqueness: \"90\" is not valid; give a share from 0 to 1 written with a "
                                  "point, such as 0.9"_ba;
        QTest::newRow("length, no number") << QStringList { u"generate"_s, u"--length"_s, u"abc"_s }
                                           << "--length: \"abc\" is not valid; give a whole number from 0 to "
                                              "777777777"_ba;
        QTest::newRow("sentences below the box") << QStringList { u"generate"_s, u"--sentences-max"_s, u"-1"_s }
                                                 << "--sentences-max: \"-1\" is not valid; give a whole number from 1 "
                                                    "to 777777777"_ba;
        QTest::newRow("article above the box") << batch + QStringList { u"--article-min"_s, u"777777778"_s }
                                               << "--article-min: \"777777778\" is not valid; give a whole number "
                                                  "from 1 to 777777777"_ba;
        QTest::newRow("shingle") << QStringList { u"uniqueness"_s, u"a.txt"_s, u"--shingle"_s, u"11"_s }
                                 << "--shingle: \"11\" is not valid; give a number of words from 3 to 10"_ba;
    }
    void aRefusedValueListsTheValidOnes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, error);
        PortableCopy copy;
        const CliRun run = copy.run(arguments);
        QCOMPARE(run.err, "lorewind2: " + error + '\n');
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
        QVERIFY(!QFileInfo::exists(copy.folder() + u"never"_s));
        QVERIFY(!QFileInfo::exists(copy.folder() + u"history.sqlite"_s));
    }

    // Each command, and each of the history's, suggests the nearest of its own options, short ones never.
    void aTypoGetsTheNearestOptionOfThatCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("error");
        QTest::newRow("generate") << QStringList { u"generate"_s, u"--cuont"_s, u"3"_s }
                                  << "Unknown option 'cuont'; did you mean --count?"_ba;
        QTest::newRow("generate, a value after =") << QStringList { u"generate"_s, u"--encodnig=utf-8"_s }
                                                   << "Unknown option 'encodnig'; did you mean --encoding?"_ba;
        QTest::newRow("regenerate") << QStringList { u"regenerate"_s, u"m.json"_s, u"--verfy"_s }
                                    << "Unknown option 'verfy'; did you mean --verify?"_ba;
        QTest::newRow("merge") << QStringList { u"merge"_s, u"b"_s, u"--overwrit"_s }
                               << "Unknown option 'overwrit'; did you mean --overwrite?"_ba;
        QTest::newRow("check") << QStringList { u"check"_s, u"--quite"_s }
                               << "Unknown option 'quite'; did you mean "
                                  "--quiet?"_ba;
        QTest::newRow("uniqueness") << QStringList { u"uniqueness"_s, u"a.txt"_s, u"--shingles"_s, u"5"_s }
                                    << "Unknown option 'shingles'; did you mean --shingle?"_ba;
        QTest::newRow("history clear") << QStringList { u"history"_s, u"clear"_s, u"--ys"_s }
                                       << "Unknown option 'ys'; did you mean --yes?"_ba;
        QTest::newRow("history check") << QStringList { u"history"_s, u"check"_s, u"--quiett"_s }
                                       << "Unknown option 'quiett'; did you mean --quiet?"_ba;
        QTest::newRow("history merge") << QStringList { u"history"_s, u"merge"_s, u"a.sqlite"_s, u"--qiet"_s }
                                       << "Unknown option 'qiet'; did you mean --quiet?"_ba;
        QTest::newRow("an option of another command")
            << QStringList { u"check"_s, u"--count"_s, u"3"_s } << "Unknown option 'count'."_ba;
        QTest::newRow("a letter") << QStringList { u"generate"_s, u"-x"_s } << "Unknown option 'x'."_ba;
    }
    void aTypoGetsTheNearestOptionOfThatCommand()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, error);
        const CliRun run = PortableCopy().run(arguments);
        QCOMPARE(run.err, "lorewind2: " + error + '\n');
        QCOMPARE(run.exitCode, 2);
    }

    // -n, -o, -s, -j and -q are --count, --out, --seed, --jobs and --quiet, word for word and byte for byte.
    void shortOptionsAreTheLongOnes_data()
    {
        QTest::addColumn<QStringList>("shortLine");
        QTest::addColumn<QStringList>("longLine");
        QTest::newRow("one text") << QStringList { u"generate"_s, u"-s"_s, u"5"_s, u"--length"_s, u"400"_s }
                                  << QStringList { u"generate"_s, u"--seed"_s, u"5"_s, u"--length"_s, u"400"_s };
        QTest::newRow("a batch") << QStringList { u"generate"_s, u"-s9"_s, u"-n"_s, u"3"_s, u"-o"_s, u"out"_s, u"-j"_s,
            u"2"_s, u"-q"_s, u"--length"_s, u"400"_s }
                                 << QStringList { u"generate"_s, u"--seed=9"_s, u"--count"_s, u"3"_s, u"--out"_s,
                                        u"out"_s, u"--jobs"_s, u"2"_s, u"--quiet"_s, u"--length"_s, u"400"_s };
        QTest::newRow("again") << QStringList { u"regenerate"_s, u"b/manifest.json"_s, u"-o"_s, u"out"_s,
            u"-q"_s } << QStringList { u"regenerate"_s, u"b/manifest.json"_s, u"--out"_s, u"out"_s, u"--quiet"_s };
    }
    void shortOptionsAreTheLongOnes()
    {
        QFETCH(QStringList, shortLine);
        QFETCH(QStringList, longLine);
        const QStringList batch { u"generate"_s, u"--seed"_s, u"4"_s, u"--count"_s, u"2"_s, u"--length"_s, u"300"_s,
            u"--out"_s, u"b"_s, u"--quiet"_s, u"--no-history"_s };
        PortableCopy shortCopy;
        PortableCopy longCopy;
        QCOMPARE(shortCopy.run(batch).exitCode, 0);
        QCOMPARE(longCopy.run(batch).exitCode, 0);
        const CliRun shortRun = shortCopy.run(shortLine);
        const CliRun longRun = longCopy.run(longLine);
        QCOMPARE(shortRun.exitCode, 0);
        QCOMPARE(longRun.exitCode, 0);
        QCOMPARE(shortRun.out, longRun.out);
        QCOMPARE(shortRun.err, longRun.err);
        QCOMPARE(documentsIn(shortCopy.folder() + u"out"_s), documentsIn(longCopy.folder() + u"out"_s));
    }

    // Every command takes --quiet: on success it prints no note and no summary, only what was asked for (a
    // report, the problems, or nothing where the exit code is the answer).
    void quietKeepsOnlyWhatWasAskedFor_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Kept>("kept");
        QTest::newRow("generate") << QStringList { u"generate"_s, u"--seed"_s, u"2"_s, u"--count"_s, u"2"_s,
            u"--length"_s, u"300"_s, u"--out"_s, u"c"_s }
                                  << Kept::Nothing;
        QTest::newRow("regenerate") << QStringList { u"regenerate"_s, u"b/manifest.json"_s, u"--verify"_s }
                                    << Kept::Nothing;
        QTest::newRow("merge") << QStringList { u"merge"_s, u"s"_s } << Kept::Nothing;
        QTest::newRow("check") << QStringList { u"check"_s } << Kept::Nothing;
        QTest::newRow("check, warnings") << QStringList { u"check"_s, u"--bases"_s, u"odd"_s } << Kept::Problems;
        QTest::newRow("check as json") << QStringList { u"check"_s, u"--bases"_s, u"odd"_s, u"--format"_s, u"json"_s }
                                       << Kept::Report;
        QTest::newRow("uniqueness") << QStringList { u"uniqueness"_s, u"b/text-0.txt"_s, u"--against-history"_s }
                                    << Kept::Report;
        QTest::newRow("uniqueness, no history to compare with") << QStringList { u"uniqueness"_s, u"b/text-0.txt"_s,
            u"--against-history"_s, u"--program-folder"_s, u"nohistory"_s }
                                                                << Kept::Report;
        QTest::newRow("history check") << QStringList { u"history"_s, u"check"_s } << Kept::Nothing;
        QTest::newRow("history merge") << QStringList { u"history"_s, u"merge"_s, u"other.sqlite"_s } << Kept::Nothing;
        QTest::newRow("history clear") << QStringList { u"history"_s, u"clear"_s, u"--yes"_s } << Kept::Nothing;
    }
    void quietKeepsOnlyWhatWasAskedFor()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Kept, kept);
        // A batch recorded in the history, a copy of that history, a batch made in two shares, bases with two
        // warnings (a base no macro names, and an untagged line), and a program folder whose history is a folder.
        const auto prepared = [] {
            auto copy = std::make_unique<PortableCopy>();
            const QStringList batch { u"generate"_s, u"--seed"_s, u"1"_s, u"--count"_s, u"2"_s, u"--length"_s, u"300"_s,
                u"--quiet"_s };
            (void)copy->run(batch + QStringList { u"--out"_s, u"b"_s });
            QFile::copy(copy->folder() + u"history.sqlite"_s, copy->folder() + u"other.sqlite"_s);
            for (const QString &share : { u"1/2"_s, u"2/2"_s })
                (void)copy->run(batch + QStringList { u"--out"_s, u"s"_s, u"--shard"_s, share, u"--no-history"_s });
            QDir().mkpath(copy->folder() + u"odd"_s);
            testfiles::writeBytes(copy->folder() + u"odd/shablon.txt"_s, "Heading.cat1\r\nplain\r\n");
            testfiles::writeBytes(copy->folder() + u"odd/lonely.txt"_s, "word.cat1\r\n");
            QDir().mkpath(copy->folder() + u"nohistory/history.sqlite"_s);
            return copy;
        };
        const auto loud = prepared();
        const auto quiet = prepared();
        QCOMPARE(QDir(quiet->folder() + u"s"_s).entryList({ u"manifest-*"_s }).size(), 2);

        const CliRun loudRun = loud->run(arguments);
        const CliRun quietRun = quiet->run(arguments + QStringList { u"--quiet"_s });
        QCOMPARE(loudRun.exitCode, 0);
        QCOMPARE(quietRun.exitCode, 0);
        QVERIFY2(!(loudRun.out + loudRun.err).isEmpty(), "the command says nothing that --quiet could leave out");
        QCOMPARE(quietRun.err, QByteArray());
        // A report names the copy's folder where it names a file of it, and the times the closest texts were
        // recorded (each copy made its own).
        static const QRegularExpression time(u"\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d"_s);
        const QString loudOut
            = QString::fromUtf8(loudRun.out).replace(loud->folder(), quiet->folder()).replace(time, u"TIME"_s);
        const QString quietOut = QString::fromUtf8(quietRun.out).replace(time, u"TIME"_s);
        QString expected;
        if (kept == Kept::Report)
            expected = loudOut;
        for (const QString &line : loudOut.split(u'\n'))
            if (kept == Kept::Problems && line.contains(u": warning: "_s))
                expected += line + u'\n';
        if (kept == Kept::Problems)
            QCOMPARE(expected.count(u'\n'), 2);
        QCOMPARE(quietOut, expected);
    }

    // "-" is standard input: measured, reported and recorded as a file with those bytes is; read once only.
    void uniquenessReadsStandardInput()
    {
        PortableCopy copy;
        QCOMPARE(copy.run({ u"generate"_s, u"-s"_s, u"6"_s, u"--length"_s, u"2000"_s, u"-n"_s, u"1"_s, u"-o"_s, u"b"_s,
                              u"-q"_s, u"--no-history"_s })
                     .exitCode,
            0);
        const QByteArray text = testfiles::readBytes(copy.folder() + u"b/text-0.txt"_s);
        const CliRun fromFile = copy.run({ u"uniqueness"_s, u"b/text-0.txt"_s, u"--format"_s, u"json"_s });
        const CliRun fromInput = runWithInput(copy, { u"uniqueness"_s, u"-"_s, u"--format"_s, u"json"_s }, text);
        QCOMPARE(fromInput.exitCode, 0);
        QCOMPARE(fromInput.err, QByteArray());
        QCOMPARE(QString::fromUtf8(fromInput.out), QString::fromUtf8(fromFile.out).replace(u"b/text-0.txt"_s, u"-"_s));

        // Recorded, the text is in the history under the name of standard input: the same bytes from the file
        // are then no longer new.
        QCOMPARE(runWithInput(copy, { u"uniqueness"_s, u"-"_s, u"--record"_s, u"-q"_s }, text).exitCode, 0);
        const CliRun again = copy.run({ u"uniqueness"_s, u"b/text-0.txt"_s, u"--against-history"_s });
        QVERIFY2(again.out.contains("unique against 1 earlier texts: 0.0%\n  shares 100.0% with standard input ("),
            again.out.constData());

        const CliRun twice = runWithInput(copy, { u"uniqueness"_s, u"-"_s, u"-"_s }, text);
        QCOMPARE(twice.exitCode, 2);
        QCOMPARE(twice.err, "lorewind2: standard input (-) can be read once only\n"_ba);
    }
};

QTEST_MAIN(TestCliConventions)
#include "tst_cliconventions.moc"

// The command line as a user runs it: a portable copy of the program, no display, real files.

#include "app/tform1.h"
#include "argvlist.h"
#include "batch/generationsetup.h"
#include "batch/manifest.h"
#include "batch/seed.h"
#include "checkfixture.h"
#include "cli/command.h"
#include "cli/commandline.h"
#include "clifixture.h"
#include "controls/memobox.h"
#include "controls/spinedit.h"
#include "manifestcheck.h"
#include "settings/programfolder.h"
#include "smalldisk.h"
#include "text/random.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Goes from an option's name to the window's control through the SettingNames table. Null means
// that the table has no such name or the form has no such child; typeOptions turns that into a
// test failure that names the option.
QWidget *controlOf(TForm1 &form, const QString &option)
{
    for (const lw::SettingName &setting : lw::SettingNames)
        if (option == QLatin1StringView(setting.name))
            return form.findChild<QWidget *>(QLatin1StringView(setting.control));
    return nullptr;
}

// Types the options' values into the window's boxes, as a user would.
void typeOptions(TForm1 &form, const QStringList &arguments)
{
    // The arguments are read in pairs, a name and then its value, and mid(2) drops the two dashes:
    // "--length" is looked up as "length". Flags without a value would shift the pairs, so rows
    // may hold only options that take one.
    for (qsizetype i = 0; i + 1 < arguments.size(); i += 2) {
        QWidget *control = controlOf(form, arguments[i].mid(2));
        QVERIFY2(control, qPrintable(arguments[i]));
        // The value goes into the spin box's line edit as text instead of being set as a number,
        // so that the box itself has to read input such as "$BB8" or a number outside its range.
        if (auto *spin = qobject_cast<lw::SpinEdit *>(control))
            spin->lineEdit()->setText(arguments[i + 1]);
        else if (auto *memo = qobject_cast<lw::MemoBox *>(control))
            memo->setText(arguments[i + 1]);
        else
            qobject_cast<QLineEdit *>(control)->setText(arguments[i + 1]);
    }
}

} // namespace

// Tests that run the program do so in a PortableCopy of their own, so no test sees another's files
// or history. A function ending in _data supplies the rows for the function named without that
// ending. The exit codes expected here follow one scheme: 0 for work done, 1 for work that failed
// or found problems, 2 for a command line that is refused, and 130 for a batch stopped by SIGINT.
class TestCli : public QObject
{
    Q_OBJECT

private slots:
    // The seeds include both ends of the unsigned 32-bit range, 0 and 4294967295. In each row the
    // options are name and value pairs, because typeOptions also types them into the window.
    void oneTextIsTheWindowsFirstPress_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("optionsIni");
        QTest::newRow("initial values") << 0u << QStringList() << QByteArray();
        QTest::newRow("highest seed, own markup")
            << 4294967295u
            << QStringList { u"--length"_s, u"1500"_s, u"--heading-open"_s, u"<h2 class=\"t\">"_s, u"--heading-close"_s,
                   u"</h2>{br}"_s, u"--paragraph-open"_s, QString(), u"--separator"_s, u"{br}—{br}\n"_s }
            << QByteArray();
        // The file holds numbers such as -4 and 99999999999, the second too large for 32 bits. The
        // process and the window must bring them into range alike, and the option must win over
        // the file on both sides.
        QTest::newRow("options.ini, clamped, then an option over it")
            << 77u << QStringList { u"--sentences-max"_s, u"2"_s }
            << QByteArray("<F1_SE5>3000</F1_SE5><F1_SE1>-4</F1_SE1><F1_SE3>99999999999</F1_SE3>"
                          "<F1_E3><b></F1_E3><F1_M4>\n*\r</F1_M4><F1_SE2>9</F1_SE2>");
        // In Pascal's notation $BB8 is hexadecimal: 11 * 256 + 11 * 16 + 8 = 3000. The lower
        // article bound, 900, is deliberately above the upper one, 300; what counts is that both
        // sides treat the pair alike.
        QTest::newRow("Cyrillic markup, article bounds reversed")
            << 99u
            << QStringList { u"--paragraph-open"_s, u"<абзац>"_s, u"--article-min"_s, u"900"_s, u"--article-max"_s,
                   u"300"_s, u"--length"_s, u"$BB8"_s }
            << QByteArray();
    }
    // Makes one text twice from the same folder, seed and settings: once by the program as a
    // process, once by pressing Button1 of a form inside this test. The command line's output is
    // right when it equals the text the window shows.
    void oneTextIsTheWindowsFirstPress()
    {
        QFETCH(quint32, seed);
        QFETCH(QStringList, options);
        QFETCH(QByteArray, optionsIni);
        PortableCopy copy;
        // The file has to be there before either side starts. A row without options.ini writes
        // none, so both sides begin with their initial values.
        if (!optionsIni.isEmpty())
            QVERIFY(testfiles::writeBytes(copy.folder() + u"options.ini"_s, optionsIni));

        const CliRun run = copy.run(QStringList { u"generate"_s, u"--seed"_s, QString::number(seed) } + options);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.err.isEmpty()); // a given seed is not printed

        // The form runs inside the test's own process, whose program folder is not the copy's.
        // This points it at the copy, so that it works with the same options.ini and bases as the
        // process did.
        lw::setProgramFolderForTests(copy.folder());
        {
            TForm1 form;
            form.FormShow();
            typeOptions(form, options);
            // The seed is set last, just before the press: random numbers drawn while the form was
            // built, shown and filled in would otherwise move the sequence on and give another
            // text.
            lw::Random::setSeed(seed);
            form.Button1->click();
            QVERIFY(!form.Memo1->text().isEmpty());
            QCOMPARE(QString::fromUtf8(run.out), form.Memo1->text());
        }
        // The block above has already destroyed the form, so the folder is put back only when
        // nothing uses it any more; later tests in this process must not inherit a folder that is
        // deleted with the copy.
        lw::setProgramFolderForTests(QString());
    }

    // Makes the same 40 documents with one job, with two jobs and as three separate shares, then
    // compares the three folders name by name and byte by byte. By default the runs also record in
    // the copy's one history, so this holds only while a growing history does not influence the
    // texts.
    void documentsDoNotDependOnThreadsOrShares()
    {
        PortableCopy copy;
        const QStringList batch { u"generate"_s, u"--seed"_s, u"123"_s, u"--count"_s, u"40"_s, u"--length"_s, u"3000"_s,
            u"--quiet"_s, u"--out"_s };
        QCOMPARE(copy.run(batch + QStringList { u"one"_s, u"--jobs"_s, u"1"_s }).exitCode, 0);
        QCOMPARE(copy.run(batch + QStringList { u"two"_s, u"--jobs"_s, u"2"_s }).exitCode, 0);
        for (const QString &share : { u"1/3"_s, u"2/3"_s, u"3/3"_s })
            QCOMPARE(copy.run(batch + QStringList { u"shares"_s, u"--shard"_s, share }).exitCode, 0);

        // entryList sorts by name unless told otherwise, so lists from different folders can be
        // compared directly. The index is padded to the width of the batch's last one: 40
        // documents end at 39, hence text-00, while a batch of 6 has text-3.
        const QStringList names = QDir(copy.folder() + u"one"_s).entryList({ u"text-*.txt"_s });
        QCOMPARE(names.size(), 40);
        QCOMPARE(names.first(), u"text-00.txt"_s);
        for (const QString &other : { u"two"_s, u"shares"_s }) {
            QCOMPARE(QDir(copy.folder() + other).entryList({ u"text-*.txt"_s }), names);
            for (const QString &name : names)
                QVERIFY2(testfiles::readBytes(copy.folder() + u"one/"_s + name)
                        == testfiles::readBytes(copy.folder() + other + u'/' + name),
                    qPrintable(other + u'/' + name));
        }
        QCOMPARE(checkAgainstManifest(copy.folder() + u"one"_s), QString());
        // The shares' manifests list each document once.
        QStringList shareManifests;
        // checkAgainstManifest gathers the names in a set, so it would not notice a document
        // listed by two shares. The sum does: three manifests with each of the 40 documents once
        // give 40, and one listed twice would give 41.
        qsizetype listedByShares = 0;
        for (int i = 1; i <= 3; ++i) {
            shareManifests.append(lw::manifestFileName(i, 3));
            listedByShares += readManifest(copy.folder() + u"shares/"_s + shareManifests.last())->documents.size();
        }
        QCOMPARE(listedByShares, 40);
        QCOMPARE(checkAgainstManifest(copy.folder() + u"shares"_s, shareManifests), QString());

        // Document k is the single text of the batch seed's k-th seed.
        const CliRun single
            = copy.run({ u"generate"_s, u"--length"_s, u"3000"_s, u"--seed"_s, QString::number(lw::seedFor(123, 7)) });
        // The index counts from 0, so seedFor(123, 7) belongs to text-07.txt. The length is given
        // again because the single text is the same only with the same settings as the batch.
        QCOMPARE(single.out, testfiles::readBytes(copy.folder() + u"one/text-07.txt"_s));
    }

    // Takes one folder through a series of states: whole, damaged, repaired, copied to another
    // folder, and at last cut off from its bases. Each step relies on what the one before left
    // behind, so the order matters.
    void regenerationChecksTheBasesThenMakesTheSameBytes()
    {
        PortableCopy copy;
        // The batch is not in the default encoding, and the regenerate calls below never name one.
        // Equal bytes therefore show that regeneration finds the encoding through the manifest.
        QCOMPARE(copy.run({ u"generate"_s, u"--seed"_s, u"5"_s, u"--count"_s, u"6"_s, u"--encoding"_s,
                              u"windows-1251"_s, u"--out"_s, u"b"_s, u"--quiet"_s })
                     .exitCode,
            0);
        const QString manifest = copy.folder() + u"b/manifest.json"_s;
        QCOMPARE(copy.run({ u"regenerate"_s, manifest, u"--verify"_s }).exitCode, 0);

        // The bytes are kept before the file is removed, since they are what the regenerated
        // document is later compared with.
        const QByteArray original = testfiles::readBytes(copy.folder() + u"b/text-3.txt"_s);
        // One document goes missing and another has wrong contents. Verification must name both,
        // so it may neither stop at the first problem nor look only at whether the files exist.
        QVERIFY(QFile::remove(copy.folder() + u"b/text-3.txt"_s));
        QVERIFY(testfiles::writeBytes(copy.folder() + u"b/text-4.txt"_s, "tampered"));
        const CliRun verify = copy.run({ u"regenerate"_s, manifest, u"--verify"_s });
        QCOMPARE(verify.exitCode, 1);
        QVERIFY(verify.err.contains("text-3.txt") && verify.err.contains("text-4.txt"));

        // --index may be given more than once. Only text-3 is compared with kept bytes here; that
        // text-4 was repaired too follows from the --verify after it, which checks the folder
        // again.
        QCOMPARE(copy.run({ u"regenerate"_s, manifest, u"--index"_s, u"3"_s, u"--index"_s, u"4"_s }).exitCode, 0);
        QCOMPARE(testfiles::readBytes(copy.folder() + u"b/text-3.txt"_s), original);
        QCOMPARE(copy.run({ u"regenerate"_s, manifest, u"--verify"_s }).exitCode, 0);
        QCOMPARE(copy.run({ u"regenerate"_s, manifest, u"--out"_s, u"again"_s }).exitCode, 0);
        QCOMPARE(testfiles::readBytes(copy.folder() + u"again/text-3.txt"_s), original);

        // An edited base is named, and nothing is written.
        QFile base(copy.baseFolder() + u"adj.txt"_s);
        // One more word at the end is enough to make this base differ from the one the batch was
        // made with, although it is still a text file that can be read.
        QVERIFY(base.open(QIODevice::Append));
        base.write("\r\nновое.cat1");
        base.close();
        // With every document in place, a run that wrongly went ahead might leave no trace. The
        // gap gives it something to write, and the last check of this test looks for exactly that
        // file.
        QVERIFY(QFile::remove(copy.folder() + u"b/text-3.txt"_s));
        // Both uses have to refuse: verifying with changed bases would compare against other
        // texts, and regenerating would write them.
        for (const QStringList &more : { QStringList { u"--verify"_s }, QStringList() }) {
            const CliRun run = copy.run(QStringList { u"regenerate"_s, manifest } + more);
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains("adj.txt"), run.err.constData());
        }
        QVERIFY(!QFile::exists(copy.folder() + u"b/text-3.txt"_s));
    }

    // QProcess collects standard error through a pipe, so the program has no terminal there. The
    // test checks the summary line by line and then that --quiet leaves the stream empty.
    void standardErrorHoldsASummaryButNoProgressLineWhenNotATerminal()
    {
        PortableCopy copy;
        const CliRun run
            = copy.run({ u"generate"_s, u"--count"_s, u"3"_s, u"--out"_s, u"p"_s, u"--length"_s, u"500"_s });
        QCOMPARE(run.exitCode, 0);
        // Without --seed the clock's seed is printed first, and recorded.
        const QList<QByteArray> lines = run.err.trimmed().split('\n');
        // The four lines are the seed, the count, the uniqueness and the text figures. trimmed()
        // above removes the last line break, which would otherwise make split() return a fifth,
        // empty piece.
        QCOMPARE(lines.size(), 4);
        QVERIFY2(lines[0].startsWith("seed ") && lines[1].startsWith("3 of 3 documents")
                && lines[2].startsWith("mean uniqueness") && lines[3].startsWith("text figures, means: readability"),
            run.err.constData());
        // The documents went into the history, empty before: each is wholly new against it.
        QVERIFY2(lines[2].startsWith("mean uniqueness: 100.0% against the history"), run.err.constData());
        QVERIFY(lines[2].endsWith("3 recorded"));
        // A progress line redraws itself by returning to the start of the line, so a carriage
        // return anywhere in the output would give one away.
        QVERIFY(!run.err.contains('\r'));
        // "seed " is five characters long, so mid(5) leaves the number alone. The same number must
        // be in the manifest and in the summary line, or a batch started without --seed could not
        // be repeated.
        const QByteArray seed = lines[0].mid(5);
        QCOMPARE(QByteArray::number(readManifest(copy.folder() + u"p/manifest.json"_s)->seed), seed);
        QVERIFY(lines[1].contains("seed " + seed));

        // A new folder is used, because the first one now holds another batch's files. --quiet
        // also drops the line with the clock's seed, which is then found only in the manifest.
        const CliRun quiet = copy.run({ u"generate"_s, u"--count"_s, u"3"_s, u"--out"_s, u"q"_s, u"--quiet"_s });
        QCOMPARE(quiet.exitCode, 0);
        QCOMPARE(quiet.err, QByteArray());
    }

    void encodings_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QByteArray>("expectedStart");
        QTest::newRow("utf-8") << u"utf-8"_s << QByteArray("<h1>");
        // These three bytes are the UTF-8 byte-order mark, and the text has to follow them at
        // once.
        QTest::newRow("utf-8 with its mark") << u"utf-8-bom"_s << QByteArray("\xEF\xBB\xBF<h1>");
        QTest::newRow("windows-1251") << u"windows-1251"_s << QByteArray("<h1>");
    }
    // The text without --encoding serves as the reference; the same seed and length are then
    // written in the row's encoding and compared as whole byte strings, not just at their start.
    void encodings()
    {
        QFETCH(QString, encoding);
        QFETCH(QByteArray, expectedStart);
        PortableCopy copy;
        const QStringList common { u"generate"_s, u"--seed"_s, u"31"_s, u"--length"_s, u"2000"_s };
        const QString text = QString::fromUtf8(copy.run(common).out);
        const CliRun run = copy.run(common + QStringList { u"--encoding"_s, encoding });
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.startsWith(expectedStart));
        // Keeps the comparison meaningful. Without a Cyrillic letter the encodings would give the
        // same bytes, and without a CR LF pair a changed line ending would go unnoticed.
        QVERIFY(text.contains(u"\r\n"_s) && text.contains(QChar(u'а')));
        if (encoding == u"windows-1251") {
            QByteArray expected;
            // The expected bytes come from the program's own encoder applied to the reference
            // text, so this row shows that the output passes through it unchanged. It must return
            // true, meaning that the text holds no character the encoding lacks.
            QVERIFY(lw::encodeWindows1251(text, expected));
            QCOMPARE(run.out, expected);
        } else {
            // "<h1>" is 4 bytes, so the subtraction leaves the length of the mark: 4 - 4 = 0 for
            // utf-8 and 7 - 4 = 3 for utf-8-bom. What follows it must be the plain UTF-8 text.
            QCOMPARE(run.out.mid(expectedStart.size() - 4), text.toUtf8());
        }
    }

    // The separator holds 中, which is U+4E2D and has no byte in windows-1251. The character must
    // be refused and named by its code, never replaced by a question mark.
    void windows1251RefusesACharacterItLacks()
    {
        PortableCopy copy;
        const QStringList args { u"generate"_s, u"--seed"_s, u"1"_s, u"--separator"_s, u"中{br}"_s, u"--encoding"_s,
            u"windows-1251"_s, u"--quiet"_s };
        // Standard output has to stay empty on failure, so that a caller who redirects it to a
        // file does not get half a text. --quiet is given, and the error is still printed.
        const CliRun single = copy.run(args);
        QCOMPARE(single.exitCode, 1);
        QVERIFY(single.out.isEmpty());
        QVERIFY2(single.err.contains("U+4E2D"), single.err.constData());

        // In a batch the message also says which document failed. The manifest must still be
        // readable and list nothing that is not there, even though no document could be written.
        const CliRun batch = copy.run(args + QStringList { u"--count"_s, u"3"_s, u"--out"_s, u"w"_s });
        QCOMPARE(batch.exitCode, 1);
        QVERIFY2(batch.err.contains("document ") && batch.err.contains("U+4E2D"), batch.err.constData());
        QCOMPARE(checkAgainstManifest(copy.folder() + u"w"_s), QString());
        QVERIFY(QDir(copy.folder() + u"w"_s).entryList({ u"text-*"_s }).isEmpty());
    }

    void badOptionsWriteNothing_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("count 0") << QStringList { u"--count"_s, u"0"_s };
        QTest::newRow("negative seed") << QStringList { u"--seed"_s, u"-1"_s };
        // 4294967296 is 2^32, one past the largest seed; the highest one that is accepted,
        // 4294967295, is used in oneTextIsTheWindowsFirstPress.
        QTest::newRow("seed past 32 bits") << QStringList { u"--seed"_s, u"4294967296"_s };
        // Shares count from 1 up to their number, so with three of them 1/3 to 3/3 are valid. 4/3
        // lies above that range and 0/2, in the next row, below it.
        QTest::newRow("share past its count") << QStringList { u"--shard"_s, u"4/3"_s };
        QTest::newRow("share 0") << QStringList { u"--shard"_s, u"0/2"_s };
        QTest::newRow("unknown encoding") << QStringList { u"--encoding"_s, u"latin1"_s };
        QTest::newRow("pattern leaving the folder") << QStringList { u"--name"_s, u"../x{index}"_s };
        // Without {index} both documents would get the same name and the second would replace the
        // first. The count of 2 is needed here, since a single document could not collide.
        QTest::newRow("pattern naming one file") << QStringList { u"--name"_s, u"same.txt"_s, u"--count"_s, u"2"_s };
        QTest::newRow("no jobs") << QStringList { u"--jobs"_s, u"0"_s };
        QTest::newRow("unknown option") << QStringList { u"--colour"_s, u"red"_s };
        QTest::newRow("stray argument") << QStringList { u"extra"_s };
        QTest::newRow("missing base folder") << QStringList { u"--subfolder"_s, u"nowhere"_s };
        // In the copy, Data holds only the subfolder with the bases and no base files itself, so
        // the folder exists but cannot be used.
        QTest::newRow("folder without a template") << QStringList { u"--bases"_s, u"Data"_s };
        QTest::newRow("bases named twice")
            << QStringList { u"--subfolder"_s, u"construct"_s, u"--bases"_s, u"Data/construct"_s };
        QTest::newRow("an empty base folder, not the root") << QStringList { u"--bases="_s };
    }
    // Every row also names an output folder. Since that folder must not exist afterwards, the
    // options have to be checked before anything is created. The error must be one line that
    // begins with the program's name.
    void badOptionsWriteNothing()
    {
        QFETCH(QStringList, options);
        PortableCopy copy;
        const CliRun run = copy.run(QStringList { u"generate"_s, u"--out"_s, u"never"_s } + options);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.startsWith("lorewind2: ") && run.err.count('\n') == 1, run.err.constData());
        QVERIFY(!QFileInfo::exists(copy.folder() + u"never"_s));
    }

    // The window takes no words but Qt's own; every other line is the command line's, display or not.
    void onlyQtsOwnOptionsOpenTheWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("commandLine");
        QTest::newRow("nothing") << QStringList {} << false;
        QTest::newRow("a style") << QStringList { u"-style"_s, u"fusion"_s } << false;
        QTest::newRow("a style after =") << QStringList { u"-style=fusion"_s } << false;
        // Qt takes its own options with one dash or two, so --platform must not be mistaken for
        // one of the program's options because of its dashes.
        QTest::newRow("a platform, two dashes")
            << QStringList { u"--platform"_s, u"offscreen"_s, u"-reverse"_s } << false;
        QTest::newRow("a command") << QStringList { u"generate"_s } << true;
        QTest::newRow("a typo") << QStringList { u"generat"_s, u"--count"_s, u"5"_s } << true;
        QTest::newRow("an option") << QStringList { u"--count"_s, u"5"_s } << true;
        QTest::newRow("-v") << QStringList { u"-v"_s } << true;
        // "fusion" belongs to -style, but the word after it belongs to nothing, so a scan that
        // stopped at the first Qt option would wrongly open the window.
        QTest::newRow("a word after Qt's option") << QStringList { u"-style"_s, u"fusion"_s, u"notes.txt"_s } << true;
        QTest::newRow("a flag given a value") << QStringList { u"-reverse=1"_s } << true;
        QTest::newRow("--") << QStringList { u"--"_s } << true;
    }
    // Asks the deciding function directly with an argc and argv built from the row, without
    // starting the program. A wrong answer therefore shows up as a failed comparison, not as a
    // process that waits with its window open.
    void onlyQtsOwnOptionsOpenTheWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, commandLine);
        ArgvList line(arguments);
        QCOMPARE(lw::cli::isCommandLine(line.argc, line.argv()), commandLine);
    }

    void aWordThatIsNoCommandGetsAMessageNotTheWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("error");
        // The shared ending of the messages that suggest no command. Rows with a suggestion are
        // spelled out whole, since a question mark stands there in place of the semicolon.
        const QByteArray seeHelp = "; see lorewind2 --help\n";
        QTest::newRow("a typo") << QStringList { u"generat"_s, u"--count"_s,
            u"5"_s } << "lorewind2: unknown command \"generat\"; did you mean \"generate\"? see lorewind2 --help\n"_ba;
        QTest::newRow("capitals") << QStringList {
            u"Generate"_s
        } << "lorewind2: unknown command \"Generate\"; did you mean \"generate\"? see lorewind2 --help\n"_ba;
        // "regenerat" is one letter away from "regenerate" but three from "generate" (two removed,
        // one added), so the suggestion has to be the nearest command and not the first that is
        // close enough.
        QTest::newRow("nearer the longer word")
            << QStringList { u"regenerat"_s }
            << "lorewind2: unknown command \"regenerat\"; did you mean \"regenerate\"? see lorewind2 --help\n"_ba;
        QTest::newRow("an option first") << QStringList { u"--count"_s, u"5"_s }
                                         << "lorewind2: unknown command \"--count\"" + seeHelp;
        QTest::newRow("a file") << QStringList { u"notes.txt"_s }
                                << "lorewind2: unknown command \"notes.txt\"" + seeHelp;
        // A line feed is shown in caret notation as ^J, so that a word from the command line
        // cannot break the message into two lines.
        QTest::newRow("a line break") << QStringList { u"a\nb"_s } << "lorewind2: unknown command \"a^Jb\"" + seeHelp;
        QTest::newRow("help on a typo") << QStringList { u"help"_s,
            u"chek"_s } << "lorewind2: unknown command \"chek\"; did you mean \"check\"? see lorewind2 --help\n"_ba;
    }
    // Compares the whole message and not a part of it. Standard output must stay empty, so a
    // script that reads it never takes an error for a result.
    void aWordThatIsNoCommandGetsAMessageNotTheWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, error);
        PortableCopy copy;
        const CliRun run = copy.run(arguments);
        QCOMPARE(run.err, error);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
    }

    void theVersionUnderEveryUsualName_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("-v") << QStringList { u"-v"_s };
        QTest::newRow("-V") << QStringList { u"-V"_s };
        QTest::newRow("--version") << QStringList { u"--version"_s };
        QTest::newRow("a command's --version") << QStringList { u"check"_s, u"--version"_s };
        // A count of 0 and the misspelled --cuont would each be refused on their own. --version
        // comes last here and still wins, so it must be looked for before the other options are
        // judged.
        QTest::newRow("among a command's bad options")
            << QStringList { u"generate"_s, u"--count"_s, u"0"_s, u"--cuont"_s, u"--version"_s };
    }
    void theVersionUnderEveryUsualName()
    {
        QFETCH(QStringList, arguments);
        // The temporary copy lives until the end of this statement, so its folder is deleted only
        // after run() has returned. The result holds its own byte arrays and stays valid.
        const CliRun run = PortableCopy().run(arguments);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(
            QRegularExpression(u"^lorewind2 \\d+\\.\\d+[^\\n]*\\n$"_s).match(QString::fromUtf8(run.out)).hasMatch(),
            run.out.constData());
        QCOMPARE(run.err, QByteArray());
    }

    // COMMAND --help (or -h) says how that one command is used, whatever else the line holds, and does nothing.
    void eachCommandExplainsItselfOnHelp_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("synopsis");
        QTest::addColumn<QString>("option");
        QTest::newRow("generate") << QStringList { u"generate"_s, u"--help"_s } << u"lorewind2 generate [options]"_s
                                  << u"--count N"_s;
        // The line holds a bad count, an unknown option and an output folder before -h. Help has
        // to win over all of them, and the folder named here must not appear.
        QTest::newRow("generate among bad options")
            << QStringList { u"generate"_s, u"--count"_s, u"0"_s, u"--cuont"_s, u"--out"_s, u"never"_s, u"-h"_s }
            << u"lorewind2 generate [options]"_s << u"--no-history"_s;
        QTest::newRow("regenerate") << QStringList { u"regenerate"_s, u"-h"_s } << u"lorewind2 regenerate MANIFEST"_s
                                    << u"--verify"_s;
        QTest::newRow("check") << QStringList { u"check"_s, u"--help"_s } << u"lorewind2 check"_s << u"--format"_s;
        QTest::newRow("uniqueness") << QStringList { u"uniqueness"_s, u"--help"_s } << u"lorewind2 uniqueness FILE"_s
                                    << u"--against-history"_s;
        QTest::newRow("history") << QStringList { u"history"_s, u"clear"_s, u"--help"_s }
                                 << u"lorewind2 history clear"_s << u"--yes"_s;
        QTest::newRow("help COMMAND") << QStringList { u"help"_s, u"check"_s } << u"lorewind2 check"_s << u"--format"_s;
    }
    // The help must begin with the synopsis of the very command that was asked about and contain
    // one of its options. Neither an output folder nor a history may be created on the way.
    void eachCommandExplainsItselfOnHelp()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, synopsis);
        QFETCH(QString, option);
        PortableCopy copy;
        const CliRun run = copy.run(arguments);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
        const QString out = QString::fromUtf8(run.out);
        QVERIFY2(out.startsWith(u"Usage:\n  "_s + synopsis), qPrintable(out));
        QVERIFY2(out.contains(option), qPrintable(out));
        QCOMPARE(out.count(u"\n  lorewind2 "_s), 1); // that command's line only
        QVERIFY(!QFileInfo::exists(copy.folder() + u"never"_s));
        QVERIFY(!QFileInfo::exists(copy.folder() + u"history.sqlite"_s));
    }

    // The help is built from the same entries as each command's parser: whatever a command takes is shown
    // with what it does, whatever the layout joins or wraps; and generate takes every generation value.
    void everythingACommandTakesIsDescribedInItsHelp_data()
    {
        // The rows come from the program's own list of commands, so a command added there is
        // tested without a change here.
        QTest::addColumn<QString>("command");
        for (const lw::cli::Command &command : lw::cli::commands())
            QTest::newRow(qPrintable(command.name)) << command.name;
    }
    void everythingACommandTakesIsDescribedInItsHelp()
    {
        QFETCH(QString, command);
        // The row's name was taken from this same list, so the search finds an entry and its
        // result can be used without a check.
        const lw::cli::Command &entry = *std::find_if(lw::cli::commands().begin(), lw::cli::commands().end(),
            [&](const lw::cli::Command &each) { return each.name == command; });
        const CliRun run = PortableCopy().run({ command, u"--help"_s });
        QCOMPARE(run.exitCode, 0);
        const QString help = QString::fromUtf8(run.out).simplified(); // lines wrapped for the terminal as one
        // A command's help describes its subcommands ("history merge") too, each whole.
        std::vector<lw::cli::Command> described { entry };
        // Copies the command itself and its direct subcommands into one list, so that the loop
        // below treats them alike. Subcommands of subcommands would not be reached.
        described.insert(described.end(), entry.subcommands.begin(), entry.subcommands.end());
        QStringList taken;
        for (const lw::cli::Command &each : described) {
            QVERIFY2(help.contains(each.description.simplified()), qPrintable(each.name));
            for (const lw::cli::Positional &positional : each.positional) {
                QVERIFY2(!positional.description.isEmpty(), qPrintable(positional.name));
                QVERIFY2(help.contains(positional.description.simplified()), qPrintable(positional.name));
            }
            for (const QCommandLineOption &option : each.options) {
                // "--count N", "-n, --count N": the long name last, the short one before it.
                const QString name = u"--"_s + option.names().last()
                    + (option.valueName().isEmpty() ? QString() : u' ' + option.valueName());
                QVERIFY2(!option.description().isEmpty(), qPrintable(name));
                // The space after the name keeps an option from being found only as the beginning
                // of a longer one. simplified() has turned line breaks and column gaps into single
                // spaces, so one space is enough.
                QVERIFY2(help.contains(name + u' '), qPrintable(name));
                QVERIFY2(help.contains(option.description().simplified()), qPrintable(name));
                taken += option.names();
            }
        }
        // Here the check runs the other way: each entry of SettingNames must be among the options
        // collected from the command, so a setting added to the table without an option for
        // generate fails and is named.
        if (command == u"generate")
            for (const lw::SettingName &setting : lw::SettingNames)
                QVERIFY2(taken.contains(QLatin1StringView(setting.name)), setting.name);
    }

    void theGeneralHelpNamesTheBoxesAsTheWindowShowsThem()
    {
        const CliRun run = PortableCopy().run({ u"--help"_s });
        QCOMPARE(run.exitCode, 0);
        const QString out = QString::fromUtf8(run.out);
        // Looks for each command at the start of a line, after the two spaces of indentation, so
        // that a mention in running text does not count.
        for (const char *command : { "generate", "regenerate", "check", "uniqueness", "history" })
            QVERIFY2(out.contains(u"\n  lorewind2 "_s + QLatin1StringView(command)), command);
        QVERIFY2(out.contains(u"--length N               length of each document, in characters "
                              "(«длина генерируемого текста»)"_s),
            qPrintable(out));
        // Names such as SpinEdit5 belong to the code and mean nothing to a user. The word boundary
        // and the digit limit the search to such names, so an ordinary word like "Edit" is
        // allowed.
        const QRegularExpressionMatch internal = QRegularExpression(u"\\b(SpinEdit|Edit|Memo)\\d"_s).match(out);
        QVERIFY2(!internal.hasMatch(), qPrintable(internal.captured()));
    }

    void anUnknownOptionGetsTheNearestName_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("error");
        QTest::newRow("check") << QStringList { u"check"_s, u"--formt"_s, u"json"_s }
                               << "lorewind2: Unknown option 'formt'; did you mean --format?\n"_ba;
        // The value after the equals sign must be cut off before names are compared; with "=x"
        // still attached, neither the message nor the suggestion would show the option's name.
        QTest::newRow("a setting of check") << QStringList { u"check"_s, u"--subfolde=x"_s }
                                            << "lorewind2: Unknown option 'subfolde'; did you mean --subfolder?\n"_ba;
        QTest::newRow("uniqueness") << QStringList { u"uniqueness"_s, u"a.txt"_s, u"--recrod"_s }
                                    << "lorewind2: Unknown option 'recrod'; did you mean --record?\n"_ba;
        QTest::newRow("history") << QStringList { u"history"_s, u"clear"_s, u"--yse"_s }
                                 << "lorewind2: Unknown option 'yse'; did you mean --yes?\n"_ba;
        // When no name is near, the message ends with a full stop and offers nothing, because a
        // far-fetched suggestion would mislead.
        QTest::newRow("nothing near") << QStringList { u"check"_s, u"--colour"_s, u"red"_s }
                                      << "lorewind2: Unknown option 'colour'.\n"_ba;
    }
    // The options are refused before the command does its work: a.txt in the uniqueness row does
    // not exist in the copy, yet the message is about the option.
    void anUnknownOptionGetsTheNearestName()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, error);
        const CliRun run = PortableCopy().run(arguments);
        QCOMPARE(run.err, error);
        QCOMPARE(run.exitCode, 2);
    }

    // Words a command does not take, and the options several commands share (--format, --subfolder, --bases),
    // are refused alike by each command before it reads or writes anything.
    void aCommandRefusesWhatItCannotUseAndWritesNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("error");
        // Three commands share --subfolder and --bases. Using one expected message and one list of
        // arguments for the check and regenerate rows holds both commands to the same wording.
        const QByteArray twice = "lorewind2: --subfolder and --bases both name the bases; give one of them\n";
        const QStringList bothFolders { u"--subfolder"_s, u"construct"_s, u"--bases"_s, u"Data/construct"_s };
        QTest::newRow("history without its word") << QStringList { u"history"_s, u"--yes"_s }
                                                  << "lorewind2: missing \"clear\", \"check\" or \"merge\"; see "
                                                     "lorewind2 history --help\n"_ba;
        QTest::newRow("history, another word") << QStringList { u"history"_s, u"erase"_s, u"--yes"_s }
                                               << "lorewind2: unknown history command \"erase\"; see lorewind2 "
                                                  "history --help\n"_ba;
        QTest::newRow("history, a mistyped word") << QStringList { u"history"_s, u"chek"_s }
                                                  << "lorewind2: unknown history command \"chek\"; did you mean "
                                                     "\"check\"? see lorewind2 history --help\n"_ba;
        QTest::newRow("history merge without a file") << QStringList { u"history"_s,
            u"merge"_s } << "lorewind2: missing FILE; see lorewind2 history merge --help\n"_ba;
        // --yes is valid for "history clear" only, so the subcommands must not share one set of
        // options.
        QTest::newRow("history check, an option of clear")
            << QStringList { u"history"_s, u"check"_s, u"--yes"_s } << "lorewind2: Unknown option 'yes'.\n"_ba;
        QTest::newRow("regenerate without a manifest") << QStringList { u"regenerate"_s, u"--out"_s,
            u"never"_s } << "lorewind2: missing MANIFEST; see lorewind2 regenerate --help\n"_ba;
        // The same manifest is named twice, so the path itself is good and only the second word is
        // too many.
        QTest::newRow("regenerate, two manifests")
            << QStringList { u"regenerate"_s, u"b/manifest.json"_s, u"b/manifest.json"_s, u"--out"_s, u"never"_s }
            << "lorewind2: unexpected argument \"b/manifest.json\"\n"_ba;
        QTest::newRow("uniqueness without a file") << QStringList { u"uniqueness"_s, u"--record"_s }
                                                   << "lorewind2: missing FILE; see lorewind2 uniqueness --help\n"_ba;
        QTest::newRow("check, a stray word on two lines")
            << QStringList { u"check"_s, u"a\nb"_s } << "lorewind2: unexpected argument \"a^Jb\"\n"_ba;
        QTest::newRow("check, bases named twice") << QStringList { u"check"_s } + bothFolders << twice;
        QTest::newRow("regenerate, bases named twice")
            << QStringList { u"regenerate"_s, u"b/manifest.json"_s, u"--out"_s, u"never"_s } + bothFolders << twice;
        QTest::newRow("check, an empty base folder")
            << QStringList { u"check"_s, u"--bases"_s, QString() } << "lorewind2: --bases: an empty folder name\n"_ba;
        QTest::newRow("regenerate, an empty base folder") << QStringList { u"regenerate"_s, u"b/manifest.json"_s,
            u"--bases="_s, u"--out"_s, u"never"_s } << "lorewind2: --bases: an empty folder name\n"_ba;
        QTest::newRow("check, an unknown format") << QStringList { u"check"_s, u"--format"_s, u"xml"_s }
                                                  << "lorewind2: --format: \"xml\" is not text or json\n"_ba;
        QTest::newRow("uniqueness, an unknown format") << QStringList { u"uniqueness"_s, u"b/text-0.txt"_s,
            u"--record"_s, u"--format"_s, u"yaml"_s } << "lorewind2: --format: \"yaml\" is not text or json\n"_ba;
    }
    // A small batch is made first, so that the rows naming b/manifest.json or b/text-0.txt point
    // to real files and fail for the reason under test. It runs with --no-history; a history file
    // found at the end could therefore only come from the refused command.
    void aCommandRefusesWhatItCannotUseAndWritesNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, error);
        PortableCopy copy;
        QCOMPARE(copy.run({ u"generate"_s, u"--seed"_s, u"1"_s, u"--count"_s, u"2"_s, u"--length"_s, u"300"_s,
                              u"--out"_s, u"b"_s, u"--quiet"_s, u"--no-history"_s })
                     .exitCode,
            0);
        const CliRun run = copy.run(arguments);
        QCOMPARE(run.err, error);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
        QVERIFY(!QFileInfo::exists(copy.folder() + u"never"_s));
        QVERIFY(!QFileInfo::exists(copy.folder() + u"history.sqlite"_s));
    }

    // Checks the sample bases first, which must give no finding, and then a folder of known
    // problems in both output formats.
    void checkListsProblemsAsACompilerDoes()
    {
        PortableCopy copy;
        const CliRun clean = copy.run({ u"check"_s });
        QCOMPARE(clean.exitCode, 0);
        QVERIFY2(clean.out.contains("7 bases, 0 errors, 0 warnings"), clean.out.constData());

        QVERIFY(QDir().mkpath(copy.folder() + u"Data/broken"_s));
        const QList<ExpectedProblem> expected = writeProblemFolder(copy.folder() + u"Data/broken/"_s);
        const CliRun text = copy.run({ u"check"_s, u"--subfolder"_s, u"broken"_s });
        QCOMPARE(text.exitCode, 1);
        for (const ExpectedProblem &problem : expected) {
            const QString where
                = problem.line > 0 ? u"%1:%2: "_s.arg(problem.file).arg(problem.line) : problem.file + u": "_s;
            QVERIFY2(QString::fromUtf8(text.out).contains(where + problem.severity + u": "_s), qPrintable(where));
        }
        // The same folder is now given by its full path through --bases. The text run only showed
        // that each expected problem is reported; the equal count here also rules out extra ones.
        const CliRun json
            = copy.run({ u"check"_s, u"--bases"_s, copy.folder() + u"Data/broken"_s, u"--format"_s, u"json"_s });
        QCOMPARE(json.exitCode, 1);
        QCOMPARE(QJsonDocument::fromJson(json.out).object().value(u"problems").toArray().size(), expected.size());
        ::unlink(testfiles::native(copy.folder() + u"Data/broken/"_s).append("\xC0\xE1\xE2.txt").constData());

        QCOMPARE(copy.run({ u"check"_s, u"--subfolder"_s, u"nowhere"_s }).exitCode, 2);
        QCOMPARE(copy.run({ u"check"_s, u"--format"_s, u"xml"_s }).exitCode, 2);
    }

    // Follows one history from empty to filled to cleared. The values are shares from 0 to 1, and
    // each step depends on what the earlier ones recorded, so the calls cannot be reordered.
    void uniquenessAgainstTheHistory()
    {
        PortableCopy copy;
        QVERIFY(
            testfiles::writeBytes(copy.folder() + u"a.txt"_s, copy.run({ u"generate"_s, u"--seed"_s, u"1"_s }).out));
        const auto againstHistory = [&](const QStringList &more) {
            const CliRun run = copy.run(
                QStringList { u"uniqueness"_s, u"a.txt"_s, u"--against-history"_s, u"--format"_s, u"json"_s } + more);
            return QJsonDocument::fromJson(run.out)
                .array()
                .at(0)
                .toObject()
                .value(u"uniqueAgainstHistory")
                .toDouble(-1);
        };
        // Although --record is given, the result is 1.0: the text is compared before it is
        // recorded, or it would be found in the history itself. It also shows that the single
        // generate call above recorded nothing.
        QCOMPARE(againstHistory({ u"--record"_s }), 1.0); // the history was empty
        QCOMPARE(againstHistory({}), 0.0); // the same text again

        // A text of other bases shares next to nothing with it.
        QVERIFY(QDir().mkpath(copy.folder() + u"Data/latin"_s));
        // Builds 400 template lines of invented Latin words, so the text made from them has no
        // vocabulary in common with the sample bases. For i = 1 the line is "alpha919 beta
        // gamma1.cat2", from 7919 % 1000 = 919 and 1 + 1 % 3 = 2. The factor 7919 shares no
        // divisor with 1000, so the alpha numbers do not repeat.
        QByteArray latin;
        for (int i = 0; i < 400; ++i)
            latin += "alpha" + QByteArray::number(i * 7919 % 1000) + " beta gamma" + QByteArray::number(i) + ".cat"
                + QByteArray::number(1 + i % 3) + "\r\n";
        QVERIFY(testfiles::writeBytes(copy.folder() + u"Data/latin/shablon.txt"_s, latin));
        QVERIFY(testfiles::writeBytes(copy.folder() + u"b.txt"_s,
            copy.run({ u"generate"_s, u"--seed"_s, u"2"_s, u"--subfolder"_s, u"latin"_s }).out));
        const CliRun other
            = copy.run({ u"uniqueness"_s, u"b.txt"_s, u"--against-history"_s, u"--format"_s, u"json"_s });
        QVERIFY(QJsonDocument::fromJson(other.out).array().at(0).toObject().value(u"uniqueAgainstHistory").toDouble()
            > 0.95);

        // --shingle 2 is refused by itself, and --shingle 5 is refused together with --record.
        // Both are errors of the command line, hence 2 and not 1.
        QCOMPARE(copy.run({ u"uniqueness"_s, u"a.txt"_s, u"--shingle"_s, u"2"_s }).exitCode, 2);
        QCOMPARE(copy.run({ u"uniqueness"_s, u"a.txt"_s, u"--shingle"_s, u"5"_s, u"--record"_s }).exitCode, 2);
        QCOMPARE(copy.run({ u"history"_s, u"clear"_s }).exitCode, 2); // no terminal to confirm on
        // The refused clear must have left the history alone, so the text is still fully known.
        // Only after --yes does the same question give 1.0 again.
        QCOMPARE(againstHistory({}), 0.0);
        QCOMPARE(copy.run({ u"history"_s, u"clear"_s, u"--yes"_s }).exitCode, 0);
        QCOMPARE(againstHistory({}), 1.0);
    }

    // --record that could not record every text is a failure; a comparison alone goes on without the history.
    void aRecordNotMadeFails()
    {
        PortableCopy copy;
        QVERIFY(
            testfiles::writeBytes(copy.folder() + u"a.txt"_s, copy.run({ u"generate"_s, u"--seed"_s, u"1"_s }).out));
        // An SQLite file begins with a fixed header text. These 8192 bytes have none, so the file
        // exists and is not empty but is no database.
        QVERIFY(testfiles::writeBytes(copy.folder() + u"history.sqlite"_s, QByteArray(8192, 'x')));
        const CliRun damaged = copy.run({ u"uniqueness"_s, u"a.txt"_s, u"--record"_s });
        QCOMPARE(damaged.exitCode, 1);
        QVERIFY2(damaged.err.startsWith("lorewind2: the history ") && damaged.err.endsWith("; no text is recorded\n")
                && damaged.err.count('\n') == 1,
            damaged.err.constData());
        QVERIFY2(damaged.out.startsWith("a.txt: "), damaged.out.constData()); // still measured
        // The unusable file must stay byte for byte as it was: it may be a history that can still
        // be rescued, so it is neither recreated nor overwritten.
        QCOMPARE(testfiles::readBytes(copy.folder() + u"history.sqlite"_s), QByteArray(8192, 'x'));
        // Without --record the history is only something to compare with, so the same damage gives
        // a message and exit code 0 here.
        const CliRun compared = copy.run({ u"uniqueness"_s, u"a.txt"_s, u"--against-history"_s });
        QCOMPARE(compared.exitCode, 0);
        QVERIFY2(compared.err.endsWith("; going on without it\n"), compared.err.constData());

        // With the damaged file gone, the next run can start a new history. Its failure then comes
        // from the missing text alone.
        QVERIFY(QFile::remove(copy.folder() + u"history.sqlite"_s));
        // One text can be recorded and one cannot. A partial success still ends with 1, and the
        // last line counts both, so a script can tell that the history is not complete.
        const CliRun partly = copy.run({ u"uniqueness"_s, u"a.txt"_s, u"missing.txt"_s, u"--record"_s });
        QCOMPARE(partly.exitCode, 1);
        QCOMPARE(partly.err,
            "lorewind2: missing.txt: there is no such file\nlorewind2: 1 of 2 texts are not recorded in the history\n"_ba);
    }

    // A file that is not UTF-8 after its UTF-8 mark is refused, as the window refuses it, rather than measured as
    // an empty text.
    void aTextNotUtf8AfterItsMarkIsNotMeasured()
    {
        PortableCopy copy;
        // The mark declares the file to be UTF-8, but the bytes FF and FE never occur in UTF-8, so
        // the text contradicts its own mark.
        QVERIFY(testfiles::writeBytes(copy.folder() + u"bad.txt"_s, "\xEF\xBB\xBFword \xFF\xFE word"_ba));
        const CliRun run = copy.run({ u"uniqueness"_s, u"bad.txt"_s });
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, "lorewind2: bad.txt: not valid UTF-8 after its UTF-8 byte-order mark\n"_ba);
        QCOMPARE(run.out, QByteArray());
    }

    // For generate the history is an extra, so an unusable one costs a message but not the
    // documents: the batch ends with 0 and its folder agrees with its manifest. Compare
    // aRecordNotMadeFails, where recording is what was asked for.
    void aDamagedHistoryGetsAMessageAndGenerationGoesOn()
    {
        PortableCopy copy;
        QVERIFY(testfiles::writeBytes(copy.folder() + u"history.sqlite"_s, QByteArray(8192, 'x')));
        const CliRun run = copy.run({ u"generate"_s, u"--count"_s, u"2"_s, u"--out"_s, u"d"_s, u"--seed"_s, u"4"_s });
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains("history.sqlite cannot be used"), run.err.constData());
        QCOMPARE(checkAgainstManifest(copy.folder() + u"d"_s), QString());
        QCOMPARE(testfiles::readBytes(copy.folder() + u"history.sqlite"_s), QByteArray(8192, 'x')); // left alone
    }

    void aFullDiskLeavesWholeDocumentsAndATrueManifest()
    {
        if (geteuid() != 0)
            QSKIP("mounting a small disk needs root");
        // Declared before the disk, so C++ destroys it after the disk: the folder the disk lies in
        // still exists while the disk is taken down.
        PortableCopy copy;
        // Room for the manifest that reserves the widest entry of each document (text figures included), and
        // for a part of the documents.
        testfiles::SmallDisk disk(copy.folder() + u"disk"_s, u"1m"_s);
        QVERIFY(disk.mounted());
        // The batch cannot fit: 400 documents of about 6000 characters need some 2.4 MB even at
        // one byte per character, and Cyrillic letters take two in UTF-8. Two jobs write at the
        // same time when the space runs out.
        const CliRun run = copy.run({ u"generate"_s, u"--seed"_s, u"8"_s, u"--count"_s, u"400"_s, u"--length"_s,
            u"6000"_s, u"--jobs"_s, u"2"_s, u"--out"_s, u"disk"_s, u"--quiet"_s });
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!run.err.isEmpty());
        QCOMPARE(checkAgainstManifest(copy.folder() + u"disk"_s), QString());
        const qsizetype listed = readManifest(copy.folder() + u"disk/manifest.json"_s)->documents.size();
        // The lower bound shows that documents were written before the disk was full, the upper
        // one that it really filled up. Without both, the manifest check could pass on an empty or
        // a complete batch.
        QVERIFY2(listed > 3 && listed < 400, qPrintable(QString::number(listed)));
    }

    void anInterruptedBatchLeavesWholeDocumentsAndATrueManifest()
    {
        PortableCopy copy;
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"DISPLAY"_s);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(copy.folder());
        // The batch is far too large to finish while the test waits, so the signal always meets it
        // at work.
        process.start(copy.executable(),
            { u"generate"_s, u"--seed"_s, u"3"_s, u"--count"_s, u"100000"_s, u"--length"_s, u"20000"_s, u"--out"_s,
                u"big"_s, u"--quiet"_s });
        QVERIFY(process.waitForStarted());
        // Waits for documents to appear before the signal is sent. A signal sent right after the
        // start could arrive before the program is ready to handle it, and would end it without a
        // manifest.
        QTRY_VERIFY_WITH_TIMEOUT(QDir(copy.folder() + u"big"_s).entryList({ u"text-*"_s }).size() >= 5, 60'000);
        ::kill(pid_t(process.processId()), SIGINT);
        QVERIFY(process.waitForFinished(60'000));
        // 130 is the shell's convention for a process ended by SIGINT: 128 plus the signal's
        // number, 2. The program returns it itself after it has finished its files.
        QCOMPARE(process.exitCode(), 130);
        QCOMPARE(checkAgainstManifest(copy.folder() + u"big"_s), QString());
        const qsizetype listed = readManifest(copy.folder() + u"big/manifest.json"_s)->documents.size();
        // At least the five documents seen before the signal must be listed, and fewer than the
        // whole batch, which shows that it was stopped and did not run to its end.
        QVERIFY(listed >= 5 && listed < 100000);
    }
};

// The macro supplies main() with the application object that a form needs. Since the class is
// declared in this source file, the generated moc code has to be included after it.
QTEST_MAIN(TestCli)
#include "tst_cli.moc"

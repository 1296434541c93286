// One text to standard output, written as it is made: the bytes of the whole text the generator makes, and an
// output that takes no more (a closed pipe, a full disk) or a Ctrl+C ends it with a message and its exit code.

#include "cli/console.h"
#include "clifixture.h"
#include "generator/generatetext.h"
#include "referencegenerator.h"
#include "text/datafile.h"
#include "text/random.h"
#include "text/textfile.h"

#include <QTest>

#include <csignal>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// A template in UTF-16 with its mark, the one way to keep a lone surrogate in a base.
QByteArray utf16File(const QStringList &lines)
{
    QByteArray bytes("\xFF\xFE");
    for (const QString &line : lines) {
        const QString withBreak = line + u"\r\n"_s;
        bytes.append(reinterpret_cast<const char *>(withBreak.utf16()), withBreak.size() * 2);
    }
    return bytes;
}

} // namespace

class TestCliStream : public QObject
{
    Q_OBJECT

private slots:
    void standardOutputIsTheGeneratedText_data()
    {
        QTest::addColumn<QString>("folder"); // a sample folder of Data, or "" for templateFile
        QTest::addColumn<QByteArray>("templateFile");
        QTest::addColumn<uint32_t>("seed");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("noRepeat");
        QTest::addColumn<bool>("dataRows");
        QTest::addColumn<QString>("encoding");

        QTest::newRow("sample bases, several pieces")
            << u"construct"_s << QByteArray() << 7u << 300'000 << u"off"_s << false << u"utf-8"_s;
        QTest::newRow("highest seed, with the mark")
            << u"construct"_s << QByteArray() << 4294967295u << 100'000 << u"off"_s << false << u"utf-8-bom"_s;
        QTest::newRow("windows-1251") << u"construct"_s << QByteArray() << 2u << 150'000 << u"off"_s << false
                                      << u"windows-1251"_s;
        QTest::newRow("choices, variables, a data row, no repeats per article")
            << u"examples"_s << QByteArray() << 11u << 200'000 << u"article"_s << true << u"utf-8"_s;
        QTest::newRow("no repeats in the text")
            << u"construct"_s << QByteArray() << 12u << 100'000 << u"text"_s << false << u"utf-8"_s;
        QTest::newRow("a pick that yields nothing ends it early")
            << QString() << utf16File({ u"Заголовок.cat1"_s, u"Первое {nobase/1}.cat2"_s, u"{nobase/1}.cat3"_s }) << 5u
            << 100'000 << u"off"_s << false << u"utf-8"_s;
        // Every step ends with the first half of a pair and the next begins with its second half, so every
        // piece ends in the middle of a pair unless it is held back.
        QStringList pairs;
        for (int category = 1; category <= 5; ++category)
            pairs << u"\xDD1E"_s + u"строка %1"_s.arg(category) + u"\xD834.cat"_s + QString::number(category);
        QTest::newRow("pairs across pieces")
            << QString() << utf16File(pairs) << 6u << 300'000 << u"off"_s << false << u"utf-8"_s;
    }
    void standardOutputIsTheGeneratedText()
    {
        QFETCH(QString, folder);
        QFETCH(QByteArray, templateFile);
        QFETCH(uint32_t, seed);
        QFETCH(int, length);
        QFETCH(QString, noRepeat);
        QFETCH(bool, dataRows);
        QFETCH(QString, encoding);

        PortableCopy copy;
        QString bases = QStringLiteral(LW_SAMPLE_DATA "/") + folder + u'/';
        QStringList options { u"generate"_s, u"--seed"_s, QString::number(seed), u"--length"_s, QString::number(length),
            u"--no-repeat"_s, noRepeat, u"--encoding"_s, encoding, u"--bases"_s };
        lw::GeneratorSettings settings = lwref::defaultSettings(bases);
        if (folder.isEmpty()) {
            // A written template; no markup and paragraphs of one sentence, so that steps meet.
            bases = copy.folder() + u"written/"_s;
            QVERIFY(QDir().mkpath(bases));
            QVERIFY(testfiles::writeBytes(bases + u"shablon.txt"_s, templateFile));
            settings = lwref::defaultSettings(bases);
            settings.headingOpen = settings.headingClose = settings.paragraphOpen = settings.paragraphClose = QString();
            settings.sentencesLow = settings.sentencesHigh = 1;
            options += { bases, u"--heading-open"_s, QString(), u"--heading-close"_s, QString(), u"--paragraph-open"_s,
                QString(), u"--paragraph-close"_s, QString(), u"--sentences-min"_s, u"1"_s, u"--sentences-max"_s,
                u"1"_s };
        } else {
            options += bases;
        }
        settings.noRepeat = *lw::noRepeatFromName(noRepeat);
        if (dataRows) {
            const QString data = QStringLiteral(LW_SAMPLE_DATA "/examples/keywords.csv");
            options += { u"--data"_s, data };
            lw::DataRead read = lw::readDataFile(QFile::encodeName(data));
            QVERIFY(read.ok());
            settings.data = std::make_shared<const lw::DataTable>(std::move(*read.table));
        }

        lw::TextGenerator generator;
        lw::Random::setSeed(seed);
        const QString text = generator.GenerateText(length, settings);
        QVERIFY(!text.isEmpty());
        QByteArray expected;
        if (encoding == u"windows-1251")
            QVERIFY(lw::encodeWindows1251(text, expected));
        else
            expected = (encoding == u"utf-8-bom" ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();

        const CliRun run = copy.run(options);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.out.size(), expected.size());
        QVERIFY(run.out == expected);
    }

    // The encoder of the pieces gives Qt's own bytes for every code unit, a lone or reversed half of a pair
    // and the non-characters included, after whatever the buffer held.
    void theEncoderOfPiecesWritesQtsUtf8()
    {
        const QList<char16_t> units = { u'a', u' ', u'\r', 0x7F, 0x80, 0x7FF, 0x800, u'ж', u'ё', u'—', 0x4E2D, 0xD7FF,
            0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFDD0, 0xFEFF, 0xFFFD, 0xFFFE, 0xFFFF, 0 };
        std::mt19937 rng(5);
        for (int round = 0; round < 2000; ++round) {
            QString text;
            for (int i = int(rng() % 12); i > 0; --i)
                text += QChar(units.at(qsizetype(rng() % uint32_t(units.size()))));
            QByteArray bytes("kept");
            lw::cli::appendUtf8(text, bytes);
            QCOMPARE(bytes, "kept" + text.toUtf8());
        }
    }

    // Standard output that takes no more ends the text with the system's reason and exit code 1, however far
    // the text had come: before the mark, at the only piece, part-way through a long text.
    void anOutputThatTakesNoMoreFails_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("the mark") << QStringList { u"--encoding"_s, u"utf-8-bom"_s };
        QTest::newRow("a text of one piece") << QStringList { u"--length"_s, u"10000"_s };
        QTest::newRow("part-way") << QStringList { u"--length"_s, u"5000000"_s };
    }
    void anOutputThatTakesNoMoreFails()
    {
        QFETCH(QStringList, options);
        PortableCopy copy;
        QProcess process;
        process.setWorkingDirectory(copy.folder());
        process.setStandardOutputFile(u"/dev/full"_s);
        process.start(copy.executable(), QStringList { u"generate"_s, u"--seed"_s, u"1"_s } + options);
        QVERIFY(process.waitForFinished(120'000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        const QByteArray err = process.readAllStandardError();
        QVERIFY2(err.startsWith("lorewind2: standard output cannot be written: "), err.constData());
        QCOMPARE(err.count('\n'), 1);
    }

    // A reader that goes away (head, a pager quit) leaves a message and exit code 1: no crash, and no silent
    // end as if the text were whole.
    void aPipeClosedEarlyFails()
    {
        PortableCopy copy;
        const QString err = copy.folder() + u"err"_s;
        const QString status = copy.folder() + u"status"_s;
        QProcess shell;
        shell.start(u"/bin/sh"_s,
            { u"-c"_s, u"{ \"$0\" generate --seed 1 --length 19000000 2>\"$1\"; echo $? >\"$2\"; } | head -c 1000"_s,
                copy.executable(), err, status });
        QVERIFY(shell.waitForFinished(120'000));
        QCOMPARE(shell.readAllStandardOutput().size(), 1000);
        QCOMPARE(testfiles::readBytes(status), QByteArray("1\n"));
        const QByteArray message = testfiles::readBytes(err);
        QVERIFY2(message.startsWith("lorewind2: standard output cannot be written: "), message.constData());
    }

    // Ctrl+C while the text streams (the reader not keeping up, or the generator busy) stops it with 130.
    void ctrlCStopsTheText()
    {
        PortableCopy copy;
        RunningBatch running(copy, { u"generate"_s, u"--seed"_s, u"1"_s, u"--length"_s, u"19000000"_s });
        QVERIFY(running.process().waitForReadyRead(60'000));
        running.signal(SIGINT);
        QCOMPARE(running.waitForExit(60'000), 130);
    }
};

QTEST_GUILESS_MAIN(TestCliStream)
#include "tst_clistream.moc"

// The command line with the line language's options: data files (one document per row, refused whole when
// unusable), picks that do not repeat, and both recorded in the manifest and checked by regeneration.

#include "batch/manifest.h"
#include "batch/seed.h"
#include "clifixture.h"
#include "manifestcheck.h"

#include <QCryptographicHash>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Three rows in the way a Russian spreadsheet saves them: semicolons, Windows-1251, a quoted cell.
const QByteArray Keywords = QByteArray("город;товар\r\nМосква;холодильник\r\nТверь;\"стиральная; машина\"\r\n"
                                       "Казань;пылесос\r\n");

QByteArray windows1251(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            bytes += char(u);
        else if (u >= 0x410 && u <= 0x44F)
            bytes += char(0xC0 + (u - 0x410));
        else if (u == 0x451)
            bytes += char(0xB8);
        else
            bytes += '?';
    }
    return bytes;
}

// A template that writes each construct: a column, a choice, a variable set in the heading and read after.
void writeTemplate(const PortableCopy &copy)
{
    const QString templ = u"{Купить|Заказать} {@товар}: {$город={@город}}.cat1\r\n"
                          u"В городе {$город} {дёшево|недорого} {adj/1} {nouns/1}.cat2\r\n"_s;
    QVERIFY(testfiles::writeBytes(copy.baseFolder() + u"shablon.txt"_s, windows1251(templ)));
}

} // namespace

class TestCliLanguage : public QObject
{
    Q_OBJECT

private slots:
    // The sample bases use none of the new constructs: their texts are byte for byte those of the program
    // before it had them (SHA-256 of 200,000 code units of text, taken then).
    void classicBasesGiveTheSameTextAsBefore_data()
    {
        QTest::addColumn<QString>("seed");
        QTest::addColumn<QByteArray>("sha256");
        QTest::newRow("1") << u"1"_s << "e78e87dad714b8e276049ae9775ccf79136c967a891f8ecbcf673b0686338858"_ba;
        QTest::newRow("7") << u"7"_s << "4f207f325f347f8ff4606592e9c990ba0831ef4d60fd5e79fec160f7f8b94781"_ba;
        QTest::newRow("4000000000") << u"4000000000"_s
                                    << "c8412ce0174240640170885f928258d16ec07b0f0d82294d31e5749788407678"_ba;
    }
    void classicBasesGiveTheSameTextAsBefore()
    {
        QFETCH(QString, seed);
        QFETCH(QByteArray, sha256);
        PortableCopy copy;
        for (const QString &mode : { QString(), u"off"_s }) {
            QStringList arguments { u"generate"_s, u"--seed"_s, seed, u"--length"_s, u"200000"_s };
            if (!mode.isEmpty())
                arguments << u"--no-repeat"_s << mode;
            const CliRun run = copy.run(arguments);
            QCOMPARE(run.exitCode, 0);
            QCOMPARE(QCryptographicHash::hash(run.out, QCryptographicHash::Sha256).toHex(), sha256);
        }
    }

    void oneDocumentPerRowEachWithItsRow()
    {
        PortableCopy copy;
        writeTemplate(copy);
        QVERIFY(testfiles::writeBytes(copy.folder() + u"keywords.csv"_s, windows1251(QString::fromUtf8(Keywords))));
        const CliRun run = copy.run({ u"generate"_s, u"--seed"_s, u"31"_s, u"--data"_s, u"keywords.csv"_s,
            u"--length"_s, u"200"_s, u"--out"_s, u"b"_s, u"--quiet"_s, u"--no-history"_s });
        QCOMPARE(run.exitCode, 0);
        const std::optional<lw::Manifest> manifest = readManifest(copy.folder() + u"b/manifest.json"_s);
        QVERIFY(manifest);
        QCOMPARE(manifest->count, 3); // no --count: a document per row
        QVERIFY(manifest->data);
        QCOMPARE(manifest->data->rows, 3);
        QCOMPARE(manifest->data->file, copy.folder() + u"keywords.csv"_s);
        QCOMPARE(manifest->noRepeat, u"off"_s);

        // Document k has row k: its heading names that row's product and city, which the sentences repeat.
        const QStringList products { u"холодильник"_s, u"стиральная; машина"_s, u"пылесос"_s };
        const QStringList cities { u"Москва"_s, u"Тверь"_s, u"Казань"_s };
        for (int k = 0; k < 3; ++k) {
            const QString text = QString::fromUtf8(testfiles::readBytes(copy.folder() + u"b/text-%1.txt"_s.arg(k)));
            QVERIFY2(text.contains(products[k] + u": "_s + cities[k] + u"</h1>"_s), qPrintable(text));
            QVERIFY2(text.contains(u"В городе "_s + cities[k]), qPrintable(text));
            // ... and is the single text of its seed made from a file whose first row is row k.
            QVERIFY(testfiles::writeBytes(copy.folder() + u"row.csv"_s,
                QByteArray("город;товар\n") + cities[k].toUtf8() + ";\"" + products[k].toUtf8() + "\"\n"));
            const CliRun single = copy.run({ u"generate"_s, u"--seed"_s, QString::number(lw::seedFor(31, quint64(k))),
                u"--data"_s, u"row.csv"_s, u"--length"_s, u"200"_s });
            QCOMPARE(single.exitCode, 0);
            QCOMPARE(QString::fromUtf8(single.out), text);
        }
    }

    void regenerationChecksTheDataFileAndTheMode()
    {
        PortableCopy copy;
        writeTemplate(copy);
        QVERIFY(testfiles::writeBytes(copy.folder() + u"keywords.csv"_s, Keywords));
        QCOMPARE(copy.run({ u"generate"_s, u"--seed"_s, u"8"_s, u"--count"_s, u"5"_s, u"--data"_s, u"keywords.csv"_s,
                              u"--no-repeat"_s, u"text"_s, u"--length"_s, u"400"_s, u"--out"_s, u"b"_s, u"--quiet"_s,
                              u"--no-history"_s })
                     .exitCode,
            0);
        const QString manifest = copy.folder() + u"b/manifest.json"_s;
        QCOMPARE(readManifest(manifest)->noRepeat, u"text"_s);
        QCOMPARE(copy.run({ u"regenerate"_s, manifest, u"--verify"_s }).exitCode, 0);
        // Made with free picks, the texts are not the batch's.
        QCOMPARE(copy.run({ u"regenerate"_s, manifest, u"--verify"_s, u"--no-repeat"_s, u"off"_s }).exitCode, 1);

        // Moved: found with --data; changed: named, and nothing is made.
        QVERIFY(QFile::rename(copy.folder() + u"keywords.csv"_s, copy.folder() + u"moved.csv"_s));
        const CliRun missing = copy.run({ u"regenerate"_s, manifest, u"--verify"_s });
        QCOMPARE(missing.exitCode, 1);
        QVERIFY2(missing.err.contains("keywords.csv") && missing.err.contains("no such file"), missing.err);
        QCOMPARE(copy.run({ u"regenerate"_s, manifest, u"--verify"_s, u"--data"_s, u"moved.csv"_s }).exitCode, 0);
        QVERIFY(testfiles::writeBytes(copy.folder() + u"moved.csv"_s, Keywords + "Псков;утюг\r\n"));
        QVERIFY(QFile::remove(copy.folder() + u"b/text-2.txt"_s));
        const CliRun changed = copy.run({ u"regenerate"_s, manifest, u"--data"_s, u"moved.csv"_s });
        QCOMPARE(changed.exitCode, 1);
        QVERIFY2(changed.err.contains("moved.csv has changed"), changed.err);
        QVERIFY(!QFile::exists(copy.folder() + u"b/text-2.txt"_s));
    }

    void unusableDataIsRefusedBeforeAnythingIsWritten_data()
    {
        QTest::addColumn<QString>("data"); // the file's name; "fifo" and "folder" make one of those
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("more");
        QTest::addColumn<QByteArray>("error");
        QTest::newRow("missing") << u"none.csv"_s << QByteArray() << QStringList()
                                 << "data file \"none.csv\": no such file"_ba;
        QTest::newRow("fifo") << u"fifo"_s << QByteArray() << QStringList()
                              << "data file \"fifo\": not a regular file"_ba;
        QTest::newRow("folder") << u"folder"_s << QByteArray() << QStringList()
                                << "data file \"folder\": not a regular file"_ba;
        QTest::newRow("unclosed quote") << u"q.csv"_s << "a;b\n1;\"2\n3;4\n"_ba << QStringList()
                                        << "data file \"q.csv\": a quote opened on line 2 never closes"_ba;
        QTest::newRow("bad UTF-8 after its mark") << u"u.csv"_s
                                                  << "\xEF\xBB\xBF"
                                                     "a\n\xC3\x28\n"_ba
                                                  << QStringList() << "data file \"u.csv\": not valid UTF-8"_ba;
        QTest::newRow("no rows") << u"h.csv"_s << "a;b\r\n"_ba << QStringList()
                                 << "data file \"h.csv\": no data rows"_ba;
        QTest::newRow("no-repeat word") << u"ok.csv"_s << "a\n1\n"_ba << QStringList { u"--no-repeat"_s, u"all"_s }
                                        << "--no-repeat: \"all\" is not off, article or text"_ba;
    }
    void unusableDataIsRefusedBeforeAnythingIsWritten()
    {
        QFETCH(QString, data);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, more);
        QFETCH(QByteArray, error);
        PortableCopy copy;
        const QString path = copy.folder() + data;
        if (data == u"fifo")
            QCOMPARE(::mkfifo(path.toUtf8().constData(), 0600), 0);
        else if (data == u"folder")
            QVERIFY(QDir().mkpath(path));
        else if (!bytes.isEmpty())
            QVERIFY(testfiles::writeBytes(path, bytes));
        for (const QStringList &where : { QStringList { u"--out"_s, u"never"_s }, QStringList() }) {
            const CliRun run = copy.run(
                QStringList { u"generate"_s, u"--seed"_s, u"1"_s, u"--data"_s, data } + more + where, 20'000);
            QCOMPARE(run.exitCode, 2);
            QVERIFY2(run.err.startsWith("lorewind2: " + error), run.err);
            QCOMPARE(run.err.count('\n'), 1);
            QCOMPARE(run.out, QByteArray());
        }
        QVERIFY(!QFileInfo::exists(copy.folder() + u"never"_s));
        QVERIFY(!QFileInfo::exists(copy.folder() + u"history.sqlite"_s));
    }
};

QTEST_GUILESS_MAIN(TestCliLanguage)
#include "tst_clilanguage.moc"

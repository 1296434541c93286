// The batch engine's own definitions: seeds, shares, file names, the manifest, the values it starts from.

#include "batch/batchrun.h"
#include "batch/generationsetup.h"
#include "batch/manifest.h"
#include "batch/seed.h"
#include "bytefiles.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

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
        manifest.documents = { { 4, 99, u"04.txt"_s, 6001, "ef", 0.25, std::nullopt } };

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

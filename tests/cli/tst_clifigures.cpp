// The text figures in "lorewind2 uniqueness": its text and JSON reports with the stop-word list shipped in
// Data/, another list named on the command line or none, and keywords refused before anything is done.

#include "clifixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// 10 words, 2 sentences, 18 syllables; "в" is the one stop word of the shipped list in it (see tst_figures for
// the arithmetic): readability 206.835 − 1.3 × 10/2 − 60.1 × 18/10 = 92.155, water 10%, купить and слона 3
// times each (√3, 30%), "купить слона" twice and "москве" once covering 5 words of 10.
const QByteArray Text = "Купить слона в Москве. Слона купить нельзя, купить слона можно.";

// A portable copy with the shipped stop-word list and the text as a.txt.
std::unique_ptr<PortableCopy> copyWithText()
{
    auto copy = std::make_unique<PortableCopy>();
    QFile::copy(QStringLiteral(LW_STOP_WORDS), copy->folder() + u"Data/stopwords.txt"_s);
    testfiles::writeBytes(copy->folder() + u"a.txt"_s, Text);
    return copy;
}

QJsonObject figuresOf(const CliRun &run)
{
    return QJsonDocument::fromJson(run.out).array().at(0).toObject().value(u"figures").toObject();
}

QString listed(const QJsonArray &array, const QString &name)
{
    QStringList items;
    for (const QJsonValue &item : array)
        items.append(u"%1×%2"_s.arg(item[name].toString()).arg(item[u"count"].toInteger()));
    return items.join(u", ");
}

} // namespace

class TestCliFigures : public QObject
{
    Q_OBJECT

private slots:
    void theReportsCarryTheFigures()
    {
        // GIVEN the shipped stop-word list beside the program and a text
        const auto copy = copyWithText();
        const QStringList measure { u"uniqueness"_s, u"a.txt"_s, u"--keywords"_s, u"Купить слона, москве"_s };

        // WHEN the text is measured with keywords, as JSON and as text
        const CliRun json = copy->run(measure + QStringList { u"--format"_s, u"json"_s });
        const CliRun text = copy->run(measure);

        // THEN the JSON report holds every figure
        QCOMPARE(json.exitCode, 0);
        QCOMPARE(json.err, QByteArray());
        const QJsonObject figures = figuresOf(json);
        QCOMPARE(figures[u"words"].toInteger(), 10);
        QCOMPARE(figures[u"sentences"].toInteger(), 2);
        QCOMPARE(figures[u"syllables"].toInteger(), 18);
        QVERIFY(std::abs(figures[u"readability"].toDouble() - 92.155) < 1e-9);
        QVERIFY(std::abs(figures[u"water"].toDouble() - 10) < 1e-9);
        QVERIFY(std::abs(figures[u"nauseaClassic"].toDouble() - std::sqrt(3.0)) < 1e-9);
        QVERIFY(std::abs(figures[u"nauseaAcademic"].toDouble() - 30) < 1e-9);
        QCOMPARE(listed(figures[u"top"].toArray(), u"word"_s), u"купить×3, слона×3, москве×1, нельзя×1, можно×1"_s);
        QCOMPARE(listed(figures[u"keywords"].toArray(), u"keyword"_s), u"купить слона×2, москве×1"_s);
        QVERIFY(std::abs(figures[u"keywordDensity"].toDouble() - 50) < 1e-9);
        QVERIFY(!figures.contains(u"stopWordsError"));

        // AND the text report says them in lines of their own under the uniqueness line
        QCOMPARE(text.exitCode, 0);
        const QStringList lines = QString::fromUtf8(text.out).split(u'\n');
        QVERIFY2(lines.size() > 6 && lines[0].startsWith(u"a.txt: "_s), text.out.constData());
        QCOMPARE(lines.mid(1, 5),
            (QStringList { u"  readability (Flesch, Oborneva): 92.2; 2 sentences, 10 words, 18 syllables"_s,
                u"  water: 10.0%"_s, u"  nausea: classic 1.73, academic 30.0% (купить 3×)"_s,
                u"  frequent words: купить 3, слона 3, москве 1, нельзя 1, можно 1"_s,
                u"  keywords: 50.0% of the words (купить слона 2×, москве 1×)"_s }));
    }

    void anotherListOrNone()
    {
        // GIVEN a list of the user's own, and the program folder's list gone
        const auto copy = copyWithText();
        QVERIFY(testfiles::writeBytes(copy->folder() + u"mine.txt"_s, "\xea\xf3\xef\xe8\xf2\xfc\r\n")); // купить
        QVERIFY(QFile::remove(copy->folder() + u"Data/stopwords.txt"_s));

        // WHEN measured with the list named on the command line, THEN its words are the stop words
        const CliRun mine
            = copy->run({ u"uniqueness"_s, u"a.txt"_s, u"--stop-words"_s, u"mine.txt"_s, u"--format"_s, u"json"_s });
        QCOMPARE(mine.exitCode, 0);
        QVERIFY(std::abs(figuresOf(mine)[u"water"].toDouble() - 30) < 1e-9); // купить 3 of 10
        QCOMPARE(figuresOf(mine)[u"top"].toArray().at(0)[u"word"].toString(), u"слона"_s);

        // WHEN measured without any list, THEN water and nausea are missing and the report says why; the rest
        // is there and the run is no failure
        const CliRun json = copy->run({ u"uniqueness"_s, u"a.txt"_s, u"--format"_s, u"json"_s });
        QCOMPARE(json.exitCode, 0);
        QCOMPARE(json.err, QByteArray());
        const QJsonObject figures = figuresOf(json);
        for (const char *missing : { "water", "nauseaClassic", "nauseaAcademic" })
            QVERIFY2(figures[QLatin1StringView(missing)].isNull(), missing);
        QCOMPARE(figures[u"top"].toArray().size(), 0);
        QCOMPARE(figures[u"stopWordsError"].toString(), copy->folder() + u"Data/stopwords.txt is missing"_s);
        QCOMPARE(figures[u"words"].toInteger(), 10);
        const CliRun text = copy->run({ u"uniqueness"_s, u"a.txt"_s });
        QVERIFY2(text.out.contains("\n  water and nausea: — (no stop-word list: " + copy->folder().toUtf8()
                     + "Data/stopwords.txt is missing)\n"),
            text.out.constData());
    }

    void badKeywordsOrListStopBeforeAnything_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("empty keywords") << QStringList { u"--keywords"_s, QString() }
                                        << "lorewind2: --keywords: keyword 1 (\"\") has no word\n"_ba;
        QTest::newRow("a keyword of punctuation") << QStringList { u"--keywords"_s, u"слон, ..."_s }
                                                  << "lorewind2: --keywords: keyword 2 (\"...\") has no word\n"_ba;
        QTest::newRow("a keyword of stop words") << QStringList { u"--keywords"_s,
            u"слон, И в"_s } << "lorewind2: --keywords: keyword 2 (\"И в\") holds only stop words\n"_ba;
        QTest::newRow("a stop-word list that is not there") << QStringList { u"--stop-words"_s, u"nowhere.txt"_s,
            u"--keywords"_s, u"слон"_s } << "lorewind2: --stop-words: nowhere.txt is missing\n"_ba;
    }
    void badKeywordsOrListStopBeforeAnything()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, message);
        const auto copy = copyWithText();
        const CliRun run = copy->run(QStringList { u"uniqueness"_s, u"a.txt"_s, u"--record"_s } + options);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err, message);
        QCOMPARE(run.out, QByteArray());
        QVERIFY(!QFile::exists(copy->folder() + u"history.sqlite"_s)); // nothing recorded, nothing made
    }

    // A batch keeps each document's figures as the report gives them for its file, with each row's keywords
    // from the data file, and their means; with --no-figures, none.
    void aBatchKeepsEachDocumentsFiguresAndTheirMeans()
    {
        const auto copy = copyWithText();
        QVERIFY(testfiles::writeBytes(copy->folder() + u"rows.csv"_s, "ключи\nстарый мост\nрека, лес\n"));
        const CliRun batch = copy->run(
            { u"generate"_s, u"--seed"_s, u"4"_s, u"--count"_s, u"3"_s, u"--length"_s, u"2000"_s, u"--out"_s, u"b"_s,
                u"--no-history"_s, u"--data"_s, u"rows.csv"_s, u"--keywords-column"_s, u"ключи"_s });
        QVERIFY2(batch.exitCode == 0, batch.err.constData());
        QVERIFY2(batch.err.contains("text figures, means: readability "), batch.err.constData());
        const QJsonObject manifest
            = QJsonDocument::fromJson(testfiles::readBytes(copy->folder() + u"b/manifest.json"_s)).object();
        const QJsonArray documents = manifest.value(u"documents"_s).toArray();
        const QStringList keywordsOfRow { u"старый мост"_s, u"река, лес"_s };
        double readabilitySum = 0;
        for (qsizetype k = 0; k < documents.size(); ++k) {
            const QJsonObject document = documents.at(k).toObject();
            const QJsonObject kept = document.value(u"figures"_s).toObject();
            const CliRun report = copy->run({ u"uniqueness"_s, u"b/"_s + document.value(u"file"_s).toString(),
                u"--format"_s, u"json"_s, u"--keywords"_s, keywordsOfRow[k % 2] });
            const QJsonObject measured = figuresOf(report);
            for (const char *name :
                { "words", "sentences", "readability", "water", "nauseaClassic", "nauseaAcademic", "keywordDensity" })
                QCOMPARE(kept.value(QLatin1StringView(name)), measured.value(QLatin1StringView(name)));
            readabilitySum += kept.value(u"readability"_s).toDouble();
        }
        QCOMPARE(manifest.value(u"figureMeans"_s).toObject().value(u"readability"_s).toDouble(), readabilitySum / 3);

        const CliRun without = copy->run({ u"generate"_s, u"--seed"_s, u"4"_s, u"--count"_s, u"3"_s, u"--out"_s, u"n"_s,
            u"--no-history"_s, u"--no-figures"_s });
        QCOMPARE(without.exitCode, 0);
        const QByteArray plain = testfiles::readBytes(copy->folder() + u"n/manifest.json"_s);
        QVERIFY2(!plain.contains("\"figures\"") && !plain.contains("figureMeans"), plain.constData());
    }

    void badFigureOptionsOfABatchAreRefused_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("keywords of stop words")
            << QStringList { u"--keywords"_s, u"и, в"_s } << "holds only stop words"_ba;
        QTest::newRow("column without data")
            << QStringList { u"--keywords-column"_s, u"ключи"_s } << "--keywords-column needs a data file"_ba;
        QTest::newRow("column not in data") << QStringList { u"--data"_s, u"rows.csv"_s, u"--keywords-column"_s,
            u"теги"_s } << "no column \"теги\"; its columns: ключи"_ba;
        QTest::newRow("both keywords") << QStringList { u"--data"_s, u"rows.csv"_s, u"--keywords-column"_s, u"ключи"_s,
            u"--keywords"_s, u"мост"_s }
                                       << "not both"_ba;
        QTest::newRow("keywords without figures")
            << QStringList { u"--no-figures"_s, u"--keywords"_s, u"мост"_s } << "leave out --no-figures"_ba;
    }
    void badFigureOptionsOfABatchAreRefused()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, message);
        const auto copy = copyWithText();
        QVERIFY(testfiles::writeBytes(copy->folder() + u"rows.csv"_s, "ключи\nмост\n"));
        const CliRun run = copy->run(
            QStringList { u"generate"_s, u"--count"_s, u"2"_s, u"--out"_s, u"o"_s, u"--no-history"_s } + options);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), run.err.constData());
        QVERIFY(!QFile::exists(copy->folder() + u"o"_s));
    }
};

QTEST_GUILESS_MAIN(TestCliFigures)
#include "tst_clifigures.moc"

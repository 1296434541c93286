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
};

QTEST_GUILESS_MAIN(TestCliFigures)
#include "tst_clifigures.moc"

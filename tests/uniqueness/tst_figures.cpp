// The text figures: readability, water, nausea, the frequent words and keyword density on texts computed by
// hand, against a plain count on random texts; the stop-word list as files give it, the shipped one included;
// keywords refused.

#include "bytefiles.h"
#include "text/casemap.h"
#include "uniqueness/figures.h"
#include "uniqueness/shingles.h"

#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace lw::uniqueness;

namespace {

// The stop words of the hand-computed texts.
StopWords handStopWords()
{
    return StopWords::fromText(u"и\r\nв\r\nна\r\nне\r\n"_s);
}

QStringList counted(const QList<WordCount> &words)
{
    QStringList result;
    for (const WordCount &word : words)
        result.append(u"%1×%2"_s.arg(word.word).arg(word.count));
    return result;
}

// An undefined figure is NaN in the tables.
double orNaN(std::optional<double> value)
{
    return value.value_or(qQNaN());
}

bool sameFigure(double actual, double expected)
{
    return std::isnan(expected) ? std::isnan(actual) : std::abs(actual - expected) < 1e-9;
}

#define COMPARE_FIGURE(actual, expected)                                                                               \
    QVERIFY2(sameFigure(actual, expected),                                                                             \
        qPrintable(u"%1: %2, expected %3"_s.arg(QLatin1StringView(#actual)).arg(actual, 0, 'g', 12).arg(expected)))

// The figures counted the plain way: the words of the shingles, a hash of counts, the markup taken out with a
// regular expression and the sentences split with another.
struct PlainFigures
{
    qsizetype words = 0;
    qsizetype sentences = 0;
    qsizetype syllables = 0;
    qsizetype stopWords = 0;
    QList<WordCount> top;
    QList<WordCount> keywords;
    qsizetype covered = 0;
};

PlainFigures plainFigures(const QString &text, const StopWords &stopWords, const QList<Keyword> &keywords)
{
    PlainFigures plain;
    QStringList words;
    const Shingles shingles = *shingle(text, MinWidth);
    for (const Word &word : shingles.words)
        words.append(lw::lowerCase(text.sliced(word.start, word.end - word.start)));
    plain.words = words.size();
    QHash<QString, qsizetype> counts;
    QStringList order; // distinct words by first occurrence
    for (const QString &word : words) {
        if (counts[word]++ == 0)
            order.append(word);
        for (QChar c : word)
            plain.syllables += QStringView(u"аеёиоуыэюяaeiouy").contains(c);
        plain.stopWords += stopWords.contains(word);
    }
    QList<WordCount> meaningful;
    for (const QString &word : order)
        if (!stopWords.contains(word))
            meaningful.append({ word, counts[word] });
    std::stable_sort(
        meaningful.begin(), meaningful.end(), [](const WordCount &a, const WordCount &b) { return a.count > b.count; });
    plain.top = meaningful.first(std::min<qsizetype>(meaningful.size(), TextFigures::TopWords));

    QString bare = text;
    bare.remove(QRegularExpression(u"<[^>]*>|\\{[^}]*\\}"_s));
    for (const QString &sentence : bare.split(QRegularExpression(u"[.!?…]+(?=\\s|$)"_s)))
        plain.sentences += std::any_of(sentence.cbegin(), sentence.cend(), isWordChar);

    std::vector<bool> covered(size_t(words.size()), false);
    for (const Keyword &keyword : keywords) {
        WordCount found { keyword.text, 0 };
        for (qsizetype i = 0; i + keyword.words.size() <= words.size(); ++i) {
            if (words.mid(i, keyword.words.size()) != keyword.words)
                continue;
            ++found.count;
            for (qsizetype k = i; k < i + keyword.words.size(); ++k)
                covered[size_t(k)] = true;
        }
        plain.keywords.append(found);
    }
    plain.covered = std::count(covered.begin(), covered.end(), true);
    return plain;
}

} // namespace

class TestFigures : public QObject
{
    Q_OBJECT

private slots:
    void theFiguresOfHandComputedTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("keywords"); // as the command line takes them
        QTest::addColumn<int>("words");
        QTest::addColumn<int>("sentences");
        QTest::addColumn<int>("syllables");
        QTest::addColumn<double>("readability");
        QTest::addColumn<double>("water");
        QTest::addColumn<QStringList>("top");
        QTest::addColumn<double>("nauseaClassic");
        QTest::addColumn<double>("nauseaAcademic");
        QTest::addColumn<QStringList>("keywordCounts");
        QTest::addColumn<double>("density");
        const double none = qQNaN();

        // Sentences: "…" then a blank ends the first; "?!" then a no-break space ends the second; a lone "!"
        // after it holds no word; "…" before "к" ends nothing; the end of the text ends the third; "…" at the
        // start holds no word. 6 words; syllables мама 2 + мыла 2 + раму 2 + ура 2 + тут 1 + конец 2 = 11;
        // 206.835 − 1.3 × 6/3 − 60.1 × 11/6 = 206.835 − 2.6 − 110.1833 = 94.0517. Water 0/6 = 0. All words once,
        // in the order of the text: √1 = 1, 1/6 × 100 = 16.667.
        QTest::newRow("an ellipsis and runs of terminators")
            << u"… Мама мыла раму… Ура?!\u00A0! Тут…конец"_s << QString() << 6 << 3 << 11
            << 206.835 - 1.3 * 6 / 3 - 60.1 * 11 / 6 << 0.0
            << QStringList { u"мама×1"_s, u"мыла×1"_s, u"раму×1"_s, u"ура×1"_s, u"тут×1"_s, u"конец×1"_s } << 1.0
            << 100.0 / 6 << QStringList() << none;
        // Upper case is lowered before the vowels are counted: yellow (y, e, o) 3 + sky (y) 1 + синий (и, и) 2 +
        // лёд (ё) 1 = 7; 4 words, 1 sentence: 206.835 − 1.3 × 4/1 − 60.1 × 7/4 = 206.835 − 5.2 − 105.175 = 96.46.
        // √1 = 1, 1/4 × 100 = 25.
        QTest::newRow("Latin and Cyrillic syllables")
            << u"YELLOW sky, Синий ЛЁД."_s << QString() << 4 << 1 << 7 << 206.835 - 1.3 * 4 / 1 - 60.1 * 7 / 4 << 0.0
            << QStringList { u"yellow×1"_s, u"sky×1"_s, u"синий×1"_s, u"лёд×1"_s } << 1.0 << 25.0 << QStringList()
            << none;
        // 12 words: пёс и кот пёс и кот в доме не пёс не кот. Stop words и 2 + в 1 + не 2 = 5: water 5/12 × 100
        // = 41.667. пёс 3 and кот 3 tie; пёс occurs first (though кот sorts first): √3 = 1.7321, 3/12 × 100 = 25.
        // Syllables пёс 3 × 1 + и 2 × 1 + кот 3 × 1 + в 0 + доме 2 + не 2 × 1 = 12; 2 sentences:
        // 206.835 − 1.3 × 12/2 − 60.1 × 12/12 = 206.835 − 7.8 − 60.1 = 138.935.
        QTest::newRow("stop words and a tie for the most frequent word")
            << u"Пёс и кот, пёс и кот в доме. Не пёс, не кот!"_s << QString() << 12 << 2 << 12
            << 206.835 - 1.3 * 12 / 2 - 60.1 * 12 / 12 << 500.0 / 12
            << QStringList { u"пёс×3"_s, u"кот×3"_s, u"доме×1"_s } << std::sqrt(3.0) << 25.0 << QStringList() << none;
        // 10 words: купить слона в москве слона купить нельзя купить слона можно. "купить слона" at words 0 and 7
        // (not "слона купить" at 4), "москве" at 3: words 0, 1, 3, 7, 8 covered, 5/10 × 100 = 50. Syllables
        // 9 words × 2 + в 0 = 18; 2 sentences: 206.835 − 1.3 × 10/2 − 60.1 × 18/10 = 206.835 − 6.5 − 108.18 =
        // 92.155. Water 1/10 × 100 = 10; купить 3, слона 3: √3, 3/10 × 100 = 30.
        QTest::newRow("a two-word keyword phrase")
            << u"Купить слона в Москве. Слона купить нельзя, купить слона можно."_s << u" Купить  Слона , МОСКВЕ"_s
            << 10 << 2 << 18 << 206.835 - 1.3 * 10 / 2 - 60.1 * 18 / 10 << 10.0
            << QStringList { u"купить×3"_s, u"слона×3"_s, u"москве×1"_s, u"нельзя×1"_s, u"можно×1"_s } << std::sqrt(3.0)
            << 30.0 << QStringList { u"купить слона×2"_s, u"москве×1"_s } << 50.0;
        // "ля ля" at words 0 and 1 (overlapping), "ля фа" at 2: words 0 … 3 covered once each, 4/5 × 100 = 80.
        // No terminator: one sentence. 5 syllables: 206.835 − 1.3 × 5/1 − 60.1 × 5/5 = 206.835 − 6.5 − 60.1 =
        // 140.235. ля 3: √3, 3/5 × 100 = 60.
        QTest::newRow("overlapping phrases in a text without terminators")
            << u"ля ля ля фа соль"_s << u"ля ля, ля фа"_s << 5 << 1 << 5 << 206.835 - 1.3 * 5 / 1 - 60.1 * 5 / 5 << 0.0
            << QStringList { u"ля×3"_s, u"фа×1"_s, u"соль×1"_s } << std::sqrt(3.0) << 60.0
            << QStringList { u"ля ля×2"_s, u"ля фа×1"_s } << 80.0;
        // Without markup the text reads "Раз. Два.Три 2.0": "Раз." then a blank ends a sentence, "Два.Три" and
        // "2.0" end none, the end of the text ends the second. Words раз два три 2 0 (markup ends a word), 5;
        // syllables 1 + 1 + 1 + 0 + 0 = 3: 206.835 − 1.3 × 5/2 − 60.1 × 3/5 = 206.835 − 3.25 − 36.06 = 167.525.
        // √1 = 1, 1/5 × 100 = 20.
        // "!" before "»" and "." before ")" end nothing: one sentence, ended by the end of the text. Words стой
        // крикнул он тихо ушёл, 5; syllables стой 1 + крикнул 2 + он 1 + тихо 2 + ушёл 2 = 8:
        // 206.835 − 1.3 × 5/1 − 60.1 × 8/5 = 206.835 − 6.5 − 96.16 = 104.175. √1 = 1, 1/5 × 100 = 20.
        QTest::newRow("a terminator before a quote or a bracket")
            << u"«Стой!» — крикнул он (тихо.) Ушёл"_s << QString() << 5 << 1 << 8
            << 206.835 - 1.3 * 5 / 1 - 60.1 * 8 / 5 << 0.0
            << QStringList { u"стой×1"_s, u"крикнул×1"_s, u"он×1"_s, u"тихо×1"_s, u"ушёл×1"_s } << 1.0 << 20.0
            << QStringList() << none;
        QTest::newRow("markup is taken out before the sentences are split")
            << u"<p>Раз.</p> <p>Два.</p><p>Три 2.0</p>"_s << QString() << 5 << 2 << 3
            << 206.835 - 1.3 * 5 / 2 - 60.1 * 3 / 5 << 0.0
            << QStringList { u"раз×1"_s, u"два×1"_s, u"три×1"_s, u"2×1"_s, u"0×1"_s } << 1.0 << 20.0 << QStringList()
            << none;
        // 4 words, all stop words: water 100, no nausea. Syllables и 1 + в 0 + не 1 + на 1 = 3, 1 sentence:
        // 206.835 − 1.3 × 4/1 − 60.1 × 3/4 = 206.835 − 5.2 − 45.075 = 156.56. "и кот" never occurs: 0/4 = 0.
        QTest::newRow("only stop words") << u"И в, НЕ на."_s << u"и кот"_s << 4 << 1 << 3
                                         << 206.835 - 1.3 * 4 / 1 - 60.1 * 3 / 4 << 100.0 << QStringList() << none
                                         << none << QStringList { u"и кот×0"_s } << 0.0;
        QTest::newRow("an empty text") << QString() << u"кот"_s << 0 << 0 << 0 << none << none << QStringList() << none
                                       << none << QStringList { u"кот×0"_s } << none;
        QTest::newRow("terminators and markup only") << u"... ?! <b>…</b>"_s << QString() << 0 << 0 << 0 << none << none
                                                     << QStringList() << none << none << QStringList() << none;
    }
    void theFiguresOfHandComputedTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, keywords);
        QFETCH(int, words);
        QFETCH(int, sentences);
        QFETCH(int, syllables);
        QFETCH(double, readability);
        QFETCH(double, water);
        QFETCH(QStringList, top);
        QFETCH(double, nauseaClassic);
        QFETCH(double, nauseaAcademic);
        QFETCH(QStringList, keywordCounts);
        QFETCH(double, density);
        const StopWords stopWords = handStopWords();
        QString error;
        const std::optional<QList<Keyword>> list
            = keywords.isNull() ? QList<Keyword>() : parseKeywords(keywords, stopWords, &error);
        QVERIFY2(list, qPrintable(error));

        const TextFigures figures = *textFigures(text, stopWords, *list);

        QCOMPARE(figures.words, words);
        QCOMPARE(figures.sentences, sentences);
        QCOMPARE(figures.syllables, syllables);
        COMPARE_FIGURE(orNaN(figures.readability), readability);
        QCOMPARE(figures.stopWordsError, QString());
        COMPARE_FIGURE(orNaN(figures.water), water);
        QCOMPARE(counted(figures.top), top);
        COMPARE_FIGURE(orNaN(figures.nauseaClassic), nauseaClassic);
        COMPARE_FIGURE(orNaN(figures.nauseaAcademic), nauseaAcademic);
        QCOMPARE(counted(figures.keywords), keywordCounts);
        COMPARE_FIGURE(orNaN(figures.keywordDensity), density);
    }

    // Random texts of many distinct words, mixed case, punctuation, markup and stray brackets.
    void theFiguresAgreeWithAPlainCountOnRandomTexts()
    {
        QRandomGenerator random(20240611);
        const QStringList syllables { u"ка"_s, u"ЛО"_s, u"ми"_s, u"Ре"_s, u"тё"_s, u"ю"_s, u"ст"_s, u"ba"_s, u"Ky"_s,
            u"z"_s, u"ї"_s, u"Є"_s, u"7"_s, u"ы"_s, u"Ё"_s };
        const QStringList gaps { u" "_s, u" "_s, u" "_s, u", "_s, u". "_s, u"! "_s, u"?! "_s, u"… "_s, u"…"_s, u"."_s,
            u"... "_s, u"\r\n"_s, u" <b>"_s, u"</b> "_s, u"{br}"_s, u" < "_s, u" { "_s, u"-"_s, u" — "_s, u". <p>"_s,
            u"<i>.</i> "_s, u"!» "_s, u".) "_s, u"?,"_s };
        const QStringList stopList { u"и"_s, u"в"_s, u"не"_s, u"на"_s, u"что"_s };
        const StopWords stopWords = StopWords::fromText(stopList.join(u'\n'));
        for (int round = 0; round < 20; ++round) {
            QString text;
            for (int n = 0; n < 6000; ++n) {
                if (random.bounded(4) == 0) {
                    text += stopList[random.bounded(stopList.size())];
                } else {
                    for (int s = 1 + random.bounded(4); s > 0; --s)
                        text += syllables[random.bounded(syllables.size())];
                }
                text += gaps[random.bounded(gaps.size())];
            }
            // Keywords from the text's own words: a phrase of two, a word followed by a stop word, words from all
            // over the text (so that their counts are looked up well after the table of words grew); and one
            // that is not there.
            const Shingles found = *shingle(text, MinWidth);
            const auto word = [&](size_t i) {
                return lw::lowerCase(text.sliced(found.words[i].start, found.words[i].end - found.words[i].start));
            };
            const auto meaningful = [&](size_t from, const QString &next = QString()) {
                while (stopWords.contains(word(from)) || (!next.isNull() && word(from + 1) != next))
                    ++from;
                return from;
            };
            const size_t pair = meaningful(100);
            QStringList keywordList { word(pair) + u' ' + word(pair + 1), word(meaningful(300, u"и"_s)) + u" и"_s,
                u"нет такого"_s };
            for (size_t at = 0; at + 10 < found.words.size(); at += found.words.size() / 40)
                keywordList.append(word(meaningful(at)));
            QString error;
            const std::optional<QList<Keyword>> keywords = parseKeywords(keywordList.join(u','), stopWords, &error);
            QVERIFY2(keywords, qPrintable(error));

            const TextFigures figures = *textFigures(text, stopWords, *keywords);
            const PlainFigures plain = plainFigures(text, stopWords, *keywords);
            QCOMPARE(figures.words, plain.words);
            QCOMPARE(figures.sentences, plain.sentences);
            QCOMPARE(figures.syllables, plain.syllables);
            QCOMPARE(figures.stopWordCount, plain.stopWords);
            QCOMPARE(counted(figures.top), counted(plain.top));
            QCOMPARE(counted(figures.keywords), counted(plain.keywords));
            QCOMPARE(figures.keywordWords, plain.covered);
            QVERIFY2(figures.keywordWords > 0, qPrintable(counted(figures.keywords).join(u", ")));
        }
    }

    void theStopWordListIsReadByTheBasesRules_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // nothing: no file
        QTest::addColumn<QStringList>("words"); // sorted; nothing: no list
        QTest::addColumn<QString>("error");
        const QStringList words { u"ещё"_s, u"и"_s, u"при"_s };
        // Windows-1251 ("ещё" is E5 F9 B8), CR LF; blanks around a word, upper case, comments and empty lines.
        QTest::newRow("Windows-1251") << QByteArray("# \xf1\xeb\xee\xe2\xe0\r\n  \xc8 \r\n\r\n\xcf\xf0\xe8\r\n"
                                                    "\t\xe5\xf9\xb8\r\n#\xe8 \xe2\r\n")
                                      << words << QString();
        QTest::newRow("UTF-8 with its mark, lines ended by LF alone")
            << QByteArray("\xef\xbb\xbf\xd0\x98\n# \xd0\xb2\n\xd0\xbf\xd1\x80\xd0\xb8\n\xd0\x95\xd0\xa9\xd0\x81")
            << words << QString();
        QTest::newRow("missing") << QByteArray() << QStringList() << u"is missing"_s;
        QTest::newRow("UTF-8 with its mark and an invalid byte")
            << QByteArray("\xef\xbb\xbf\xd0\x98\n\xff\n") << QStringList() << u"is not valid UTF-8"_s;
    }
    void theStopWordListIsReadByTheBasesRules()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, words);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"stopwords.txt"_s);
        if (!bytes.isNull())
            QVERIFY(testfiles::writeBytes(path, bytes));

        const StopWords list = StopWords::load(path);

        QCOMPARE(list.available(), error.isEmpty());
        QStringList found(list.words().cbegin(), list.words().cend());
        found.sort();
        QCOMPARE(found, words);
        QCOMPARE(list.error().isEmpty(), error.isEmpty());
        QVERIFY2(list.error().startsWith(error.isEmpty() ? QString() : path) && list.error().contains(error),
            qPrintable(list.error()));
        // Without a list, water and nausea are not given, and why is said.
        const TextFigures figures = *textFigures(u"Кот и пёс."_s, list);
        QCOMPARE(figures.water.has_value(), error.isEmpty());
        QCOMPARE(figures.nauseaClassic.has_value(), error.isEmpty());
        QCOMPARE(figures.top.isEmpty(), !error.isEmpty());
        QCOMPARE(figures.stopWordsError, list.error());
        QVERIFY(figures.readability);
    }

    // The list shipped in Data/ reads as the program reads it, and each line is one word of the measure (a line
    // of two words or a hyphen would never match).
    void theShippedListHoldsWordsOfTheMeasure()
    {
        const StopWords list = StopWords::load(QStringLiteral(LW_STOP_WORDS));
        QVERIFY2(list.available(), qPrintable(list.error()));
        for (const QString &word : { u"и"_s, u"в"_s, u"не"_s, u"ещё"_s, u"её"_s, u"который"_s, u"через"_s })
            QVERIFY2(list.contains(word), qPrintable(word));
        for (const QString &entry : list.words()) {
            QStringList words;
            scanWords(
                entry, [&](qsizetype start, qsizetype end) { words.append(entry.sliced(start, end - start)); },
                [](qsizetype) {});
            QVERIFY2(words == QStringList { entry }, qPrintable(entry));
        }
    }

    void keywordsWithoutAWordOfTheirOwnAreRefused_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("withStopWords");
        QTest::addColumn<QString>("result"); // the keywords joined by "|", or the message
        QTest::newRow("phrases") << u"Купить СЛОНА,москве,  в Москве "_s << true << u"купить слона|москве|в москве"_s;
        QTest::newRow("punctuation and markup inside") << u"Рост-2026, <b>слон</b>"_s << true << u"рост 2026|слон"_s;
        QTest::newRow("empty") << QString() << true << u"keyword 1 (\"\") has no word"_s;
        QTest::newRow("two commas in a row") << u"кот,, пёс"_s << true << u"keyword 2 (\"\") has no word"_s;
        QTest::newRow("punctuation only") << u"кот, —!"_s << true << u"keyword 2 (\"—!\") has no word"_s;
        QTest::newRow("stop words only") << u"кот, И в"_s << true << u"keyword 2 (\"И в\") holds only stop words"_s;
        QTest::newRow("stop words without a list") << u"кот, И в"_s << false << u"кот|и в"_s;
    }
    void keywordsWithoutAWordOfTheirOwnAreRefused()
    {
        QFETCH(QString, list);
        QFETCH(bool, withStopWords);
        QFETCH(QString, result);
        QString error;
        const std::optional<QList<Keyword>> keywords
            = parseKeywords(list, withStopWords ? handStopWords() : StopWords(), &error);
        QStringList texts;
        for (const Keyword &keyword : keywords.value_or(QList<Keyword>())) {
            QCOMPARE(keyword.words.join(u' '), keyword.text);
            texts.append(keyword.text);
        }
        QCOMPARE(keywords ? texts.join(u'|') : error, result);
    }

    void aStopEndsTheCount()
    {
        QVERIFY(!textFigures(QString(u"слово "_s).repeated(300000), handStopWords(), {}, [] { return true; }));
    }
};

QTEST_GUILESS_MAIN(TestFigures)
#include "tst_figures.moc"

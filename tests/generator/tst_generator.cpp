// Picks from a category list, the base cache, macro expansion and the assembly of a text from its steps.

#include "generator/categoryindex.h"
#include "generator/generatetext.h"
#include "generator/lineformat.h"
#include "generatorfixture.h"
#include "referencegenerator.h"
#include "text/random.h"
#include "text/textlist.h"

#include <QtTest>

#include <limits>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// The program's generator written out once more, so that expected texts follow from the seed by hand.
struct Lcg
{
    uint32_t seed;
    uint32_t next(uint32_t n)
    {
        seed = seed * 134775813u + 1u;
        return uint32_t((uint64_t(seed) * n) >> 32);
    }
};

lw::TextList listOf(const QStringList &lines)
{
    lw::TextList list;
    for (const QString &line : lines)
        list.add(line);
    return list;
}

// The line source's results as strings. The expansion is appended to a text that already holds something,
// which has to stay in front of it.
QString expanded(lw::TextGenerator &gen, const QString &line)
{
    QString text = u"@"_s;
    gen.ExpandMacros(line, text);
    return text.startsWith(u'@') ? text.sliced(1) : u"(text before the line lost)"_s;
}

QString pickedFrom(lw::TextGenerator &gen, QStringView name, int number)
{
    return gen.PickFromBase(name, number).text.toString();
}

QString repeated(const QString &piece, qsizetype minLength, const QString &prefix = {})
{
    QString text = prefix;
    while (text.size() < minLength)
        text += piece;
    return text;
}

} // namespace

class TestGenerator : public QObject
{
    Q_OBJECT

private slots:
    void pickFallsBackAndMovesCurrentCategory_data();
    void pickFallsBackAndMovesCurrentCategory();
    void pickWithoutAnyTagDrawsNothing();
    void pickDrawsOverCandidatesInListOrder();

    void baseIsReadOnceWhateverTheLetterCase();
    void missingBaseIsTriedOnlyOncePerGeneration();
    void cacheKeepsEveryBaseBeyondAHundred();
    void expandsMacros_data();
    void expandsMacros();
    void selfReferencingBaseEndsBounded();

    void assemblesText_data();
    void assemblesText();
    void drawsInStepOrder_data();
    void drawsInStepOrder();
    void lengthZeroLoadsTemplateAndEmptiesCache();
    void emptyResultWithoutUsableTemplate();
    void matchesPlainScanOnRandomBases();
};

void TestGenerator::pickFallsBackAndMovesCurrentCategory_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("headings"); // both heading boxes filled
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("currentCategory"); // set to 7 before the pick

    const QStringList abc = { u"A.cat1"_s, u"B.cat2"_s, u"C.cat3"_s };
    QTest::newRow("1") << abc << true << 1 << u"A"_s << 7;
    QTest::newRow("2") << abc << true << 2 << u"B"_s << 7;
    QTest::newRow("3") << abc << true << 3 << u"C"_s << 7;
    QTest::newRow("4 falls back to 2") << abc << true << 4 << u"B"_s << 2;
    QTest::newRow("4 without headings falls back to 1") << abc << false << 4 << u"A"_s << 1;
    const QStringList onlyOne = { u"one.cat1"_s, u"x.cat1 "_s };
    QTest::newRow("3 via 2 to 1") << onlyOne << true << 3 << u"one"_s << 1;
    const QStringList noOne = { u"two.cat2"_s, u"three.cat3"_s };
    QTest::newRow("1 missing, headings: 2") << noOne << true << 1 << u"two"_s << 2;
    QTest::newRow("1 missing, no headings: nothing") << noOne << false << 1 << QString() << 7;
    const QStringList onlyThree = { u"three.cat3"_s };
    QTest::newRow("4, no 2 nor 1: nothing, at 1") << onlyThree << true << 4 << QString() << 1;
    QTest::newRow("1, no 2 nor 1: nothing, at 1") << onlyThree << true << 1 << QString() << 1;
    QTest::newRow("4 without headings, no 1: nothing, at 1") << onlyThree << false << 4 << QString() << 1;
    QTest::newRow("blank after tag never picked")
        << QStringList { u"x.cat1 "_s, u"y.cat2"_s } << false << 1 << QString() << 7;
}

void TestGenerator::pickFallsBackAndMovesCurrentCategory()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, headings);
    QFETCH(int, category);
    QFETCH(QString, expected);
    QFETCH(int, currentCategory);

    lw::TextGenerator gen;
    lw::GeneratorSettings settings;
    settings.headingOpen = headings ? u"<h1>"_s : QString();
    settings.headingClose = u"</h1>"_s;
    gen.setSettings(settings);
    gen.CurrentCategory = 7;
    lw::Random::setSeed(99);
    Lcg lcg { 99 };
    const QString picked = gen.PickCategoryLine(lw::CategoryIndex(listOf(lines)), category).text.toString();
    QCOMPARE(picked, expected);
    QCOMPARE(gen.CurrentCategory, currentCategory);
    // One draw when a line is returned (every candidate list here has one entry), none otherwise.
    if (!expected.isEmpty())
        lcg.next(1);
    QCOMPARE(lw::Random::seed(), lcg.seed);
}

void TestGenerator::pickWithoutAnyTagDrawsNothing()
{
    lw::TextGenerator gen;
    lw::GeneratorSettings settings;
    settings.headingOpen = u"<h1>"_s;
    settings.headingClose = u"</h1>"_s;
    gen.setSettings(settings);
    for (const QStringList &lines : { QStringList(), QStringList { u"a"_s, u"b.CAT2"_s, QString() } }) {
        gen.CurrentCategory = 5;
        lw::Random::setSeed(1234);
        QCOMPARE(gen.PickCategoryLine(lw::CategoryIndex(listOf(lines)), 5).text.toString(), QString());
        QCOMPARE(gen.CurrentCategory, 5);
        QCOMPARE(lw::Random::seed(), 1234u);
    }
}

void TestGenerator::pickDrawsOverCandidatesInListOrder()
{
    // Duplicates count twice; lines of other categories and untagged lines in between are skipped.
    const QStringList lines = { u"p.cat2"_s, u"a.cat2"_s, u"x"_s, u"b.cat1"_s, u"a.cat2"_s, u"c.cat2"_s, u"d.cat20"_s };
    const QStringList candidates = { u"p"_s, u"a"_s, u"a"_s, u"c"_s };
    const lw::CategoryIndex index(listOf(lines));
    lw::TextGenerator gen;
    for (uint32_t seed : { 0u, 1u, 77u, 4000000000u }) {
        lw::Random::setSeed(seed);
        Lcg lcg { seed };
        for (int i = 0; i < 20; ++i)
            QCOMPARE(gen.PickCategoryLine(index, 2).text.toString(), candidates.at(lcg.next(4)));
    }
}

void TestGenerator::baseIsReadOnceWhateverTheLetterCase()
{
    Bases bases;
    bases.write(u"Nouns.txt"_s, { u"кот.cat2"_s, u"x.cat1"_s });
    lw::TextGenerator gen;
    gen.setSettings(bases.settings());
    gen.ClearBaseCache();

    QCOMPARE(pickedFrom(gen, u"Nouns", 2), u"кот"_s);
    bases.remove(u"Nouns.txt"_s); // a second read would now find nothing
    QCOMPARE(expanded(gen, u"{nouns/2} {NOUNS/2}"_s), u"кот кот"_s);
    QCOMPARE(gen.BaseCache.count(), 1);
    QCOMPARE(gen.BaseCache.entry(0).name, u"nouns"_s);

    gen.ClearBaseCache();
    QCOMPARE(gen.BaseCache.count(), 0);
    QCOMPARE(pickedFrom(gen, u"nouns", 2), QString());
}

void TestGenerator::missingBaseIsTriedOnlyOncePerGeneration()
{
    Bases bases;
    lw::TextGenerator gen;
    gen.setSettings(bases.settings());
    gen.ClearBaseCache();
    gen.CurrentCategory = 3;
    lw::Random::setSeed(5);

    QCOMPARE(expanded(gen, u"a{ghost/4}b"_s), u"ab"_s);
    bases.write(u"ghost.txt"_s, { u"boo.cat4"_s });
    QCOMPARE(pickedFrom(gen, u"Ghost", 4), QString());
    QCOMPARE(gen.CurrentCategory, 3);
    QCOMPARE(lw::Random::seed(), 5u);
    QCOMPARE(gen.BaseCache.count(), 1);

    gen.ClearBaseCache();
    QCOMPARE(pickedFrom(gen, u"Ghost", 4), u"boo"_s);
}

void TestGenerator::cacheKeepsEveryBaseBeyondAHundred()
{
    Bases bases;
    const int baseCount = 150;
    for (int i = 0; i < baseCount; ++i)
        bases.write(u"b%1.txt"_s.arg(i), { u"v%1.cat1"_s.arg(i) });
    lw::TextGenerator gen;
    gen.setSettings(bases.settings());
    gen.ClearBaseCache();
    for (int i = 0; i < baseCount; ++i)
        QCOMPARE(pickedFrom(gen, u"b%1"_s.arg(i), 1), u"v%1"_s.arg(i));
    for (int i = 0; i < baseCount; ++i)
        bases.remove(u"b%1.txt"_s.arg(i));
    for (int i = baseCount - 1; i >= 0; --i)
        QCOMPARE(pickedFrom(gen, u"B%1"_s.arg(i), 1), u"v%1"_s.arg(i));
    QCOMPARE(gen.BaseCache.count(), baseCount);
}

void TestGenerator::expandsMacros_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no macro") << u"plain text"_s << u"plain text"_s;
    QTest::newRow("first yields nothing") << u"{empty/1}{b/1}"_s << u"B"_s;
    QTest::newRow("nested in base line") << u"{phrase/1}!"_s << u"red house!"_s;
    QTest::newRow("two levels") << u"<{deep/1}>"_s << u"<[red house]>"_s;
    QTest::newRow("lone open") << u"{"_s << u"{"_s;
    QTest::newRow("open without close") << u"x{abc"_s << u"x{abc"_s;
    QTest::newRow("lone close") << u"}"_s << u"}"_s;
    QTest::newRow("close before open") << u"a}b{"_s << u"a}b{"_s;
    QTest::newRow("brace inside body") << u"a { b {x/1}"_s << u"a "_s;
    QTest::newRow("double open") << u"{{b/1}"_s << QString();
    QTest::newRow("br vanishes") << u"a{br}b"_s << u"ab"_s;
    QTest::newRow("number defaults to 1") << u"{b/}{b/zz}"_s << u"BB"_s;
    QTest::newRow("wrong category falls back") << u"{b/9}"_s << u"B"_s;
    QTest::newRow("missing base") << u"{nobase/1}z"_s << u"z"_s;
    QTest::newRow("inserted open closes outside") << u"{half/1}1}"_s << u"B"_s;
    QTest::newRow("inserted open never closed") << u"{brace/1}z"_s << u"x{yz"_s;
    QTest::newRow("inserted close ends outer body") << u"{closer/1}{b/1}"_s << u"a}B"_s;
}

void TestGenerator::expandsMacros()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);

    Bases bases;
    bases.write(u"empty.txt"_s, {});
    bases.write(u"b.txt"_s, { u"B.cat1"_s });
    bases.write(u"adj.txt"_s, { u"red.cat1"_s });
    bases.write(u"phrase.txt"_s, { u"{adj/1} house.cat1"_s });
    bases.write(u"deep.txt"_s, { u"[{phrase/1}].cat1"_s });
    bases.write(u"half.txt"_s, { u"{b/.cat1"_s });
    bases.write(u"brace.txt"_s, { u"x{y.cat1"_s });
    bases.write(u"closer.txt"_s, { u"a}.cat1"_s });
    lw::TextGenerator gen;
    gen.setSettings(bases.settings());
    gen.ClearBaseCache();

    QCOMPARE(expanded(gen, line), expected);
    lwref::ReferenceGenerator ref; // the in-place model agrees
    ref.setSettings(bases.settings());
    QCOMPARE(ref.expandMacros(line), expected);
}

void TestGenerator::selfReferencingBaseEndsBounded()
{
    Bases bases;
    bases.write(u"loop.txt"_s, { u"x{loop/1}.cat1"_s });
    bases.write(u"twice.txt"_s, { u"{twice/1}{twice/1}.cat1"_s });
    const QString longText(1000, u'y');
    bases.write(u"long.txt"_s, { longText + u"{long/1}.cat1"_s });
    lw::TextGenerator gen;
    gen.setSettings(bases.settings());
    gen.ClearBaseCache();

    // Every expansion adds one "x" until the macro budget of the line is spent.
    QCOMPARE(expanded(gen, u"{loop/1}"_s), QString(lw::MaxMacrosPerLine, u'x'));
    // Doubling macros are all dropped once the budget is spent.
    QCOMPARE(expanded(gen, u"a{twice/1}b"_s), u"ab"_s);
    // A macro met while the line is longer than the bound is dropped: picks happen while
    // 1000 * picks + 8 <= MaxExpandedLineLength.
    const qsizetype picks = (lw::MaxExpandedLineLength - 8) / 1000 + 1;
    QCOMPARE(expanded(gen, u"{long/1}"_s), QString(picks * 1000, u'y'));
    // A line that inserts a long text and drops it again (its first macro names no base) stays short, so
    // only the bound on the code units inserted in all stops it: a pick happens while at most
    // MaxInsertedPerLine were inserted before it.
    const QString name(100'000, u'z');
    const QString drop = u"{"_s + name + u"/1}x{drop/1}"_s;
    bases.write(u"drop.txt"_s, { drop + u".cat1"_s });
    const qsizetype dropPicks = lw::MaxInsertedPerLine / drop.size() + 1;
    QCOMPARE(expanded(gen, u"{drop/1}"_s), QString(dropPicks, u'x'));
    QCOMPARE(gen.BaseCache.count(), 5);

    lwref::ReferenceGenerator ref; // the in-place model stops at the same macros
    ref.setSettings(bases.settings());
    QCOMPARE(ref.expandMacros(u"{loop/1}"_s), QString(lw::MaxMacrosPerLine, u'x'));
    QCOMPARE(ref.expandMacros(u"{drop/1}"_s), QString(dropPicks, u'x'));
}

void TestGenerator::assemblesText_data()
{
    QTest::addColumn<QStringList>("templateLines");
    QTest::addColumn<QStringList>("markup"); // Edit3, Edit4, Edit5, Edit6, Memo4
    QTest::addColumn<QList<int>>("bounds"); // sentences low, high, article low, high
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");

    const QStringList defaults = { u"<h1>"_s, u"</h1>{br}"_s, u"<p>"_s, u"</p>{br}"_s, u"{br}\r\n"_s };
    const QStringList hs = { u"head.cat1"_s, u"s.cat2"_s };

    QTest::newRow("length 1: the first heading alone")
        << hs << defaults << QList<int> { 3, 5, 5000, 7000 } << 1 << u"<h1>Head</h1>\r\n"_s;
    QTest::newRow("length 1 without headings: one whole paragraph")
        << QStringList { u"a.cat1"_s, u"b.cat2"_s, u"c.cat3"_s, u"d.cat4"_s, u"e.cat5"_s }
        << QStringList { QString(), QString(), u"<p>"_s, u"</p>{br}"_s, u"{br}\r\n"_s }
        << QList<int> { 3, 3, 1000, 1000 } << 1 << u"<p>A B C D</p>\r\n"_s;
    QTest::newRow("paragraphs of exactly 3") << hs << defaults << QList<int> { 3, 3, 100000, 100000 } << 200
                                             << repeated(u"<p>S S S</p>\r\n"_s, 200, u"<h1>Head</h1>\r\n"_s);
    QTest::newRow("high below low: paragraphs of low")
        << hs << defaults << QList<int> { 4, 2, 100000, 100000 } << 200
        << repeated(u"<p>S S S S</p>\r\n"_s, 200, u"<h1>Head</h1>\r\n"_s);
    QTest::newRow("opening line longer than the article")
        << QStringList { u"heading.cat1"_s, u"s.cat2"_s } << defaults << QList<int> { 3, 5, 3, 3 } << 30
        << u"<h1>Heading</h1>\r\n\r\n\r\n<h1>Heading</h1>\r\n\r\n\r\n"_s;
    const QStringList openParagraph = { u"<h1>"_s, u"</h1>{br}"_s, u"<p>"_s, QString(), u"|"_s };
    QTest::newRow("empty closer: ends inside a paragraph")
        << QStringList { u"hh.cat1"_s, u"s.cat2"_s } << openParagraph << QList<int> { 3, 3, 5, 5 } << 17
        << u"<h1>Hh</h1>\r\n<p>S"_s;
    QTest::newRow("empty closer: paragraph carries over into the next article")
        << QStringList { u"hh.cat1"_s, u"s.cat2"_s } << openParagraph << QList<int> { 3, 3, 5, 5 } << 36
        << u"<h1>Hh</h1>\r\n<p>S S|<h1>Hh</h1>\r\nS<p>S|"_s;
    QTest::newRow("no headings: categories wrap to 1")
        << QStringList { u"a.cat1"_s, u"b.cat2"_s }
        << QStringList { QString(), QString(), u"<p>"_s, u"</p>{br}"_s, QString() } << QList<int> { 2, 2, 100, 100 }
        << 20 << u"<p>A B A</p>\r\n<p>B A</p>\r\n"_s;
    QTest::newRow("one heading box: opening line outside paragraphs")
        << QStringList { u"t.cat1"_s, u"s.cat2"_s, u"u.cat3"_s }
        << QStringList { u"<b>"_s, QString(), u"<p>"_s, u"</p>"_s, u"{br}"_s } << QList<int> { 2, 2, 5, 5 } << 5
        << u"<b>T<p>S U</p>"_s;
    QTest::newRow("br in every markup value, not in lines")
        << QStringList { u"h{br}x.cat1"_s, u"s.cat2"_s }
        << QStringList { u"{br}H"_s, u"h{br}"_s, u"P{br}"_s, u"{br}{br}p"_s, u"{BR}{br}"_s }
        << QList<int> { 1, 1, 3, 3 } << 9 << u"\r\nHHxh\r\nP\r\nS\r\n\r\np{BR}\r\n"_s;
    QTest::newRow("empty line ends the text with the paragraph open")
        << QStringList { u"h.cat1"_s, u"s.cat2"_s, u"{nobase/1}.cat3"_s } << defaults << QList<int> { 3, 3, 100, 100 }
        << 1000 << u"<h1>H</h1>\r\n<p>S"_s;
}

void TestGenerator::assemblesText()
{
    QFETCH(QStringList, templateLines);
    QFETCH(QStringList, markup);
    QFETCH(QList<int>, bounds);
    QFETCH(int, length);
    QFETCH(QString, expected);

    Bases bases;
    bases.write(u"shablon.txt"_s, templateLines);
    lw::GeneratorSettings settings = bases.settings();
    settings.headingOpen = markup[0];
    settings.headingClose = markup[1];
    settings.paragraphOpen = markup[2];
    settings.paragraphClose = markup[3];
    settings.articleSeparator = markup[4];
    settings.sentencesLow = bounds[0];
    settings.sentencesHigh = bounds[1];
    settings.articleLow = bounds[2];
    settings.articleHigh = bounds[3];

    lw::TextGenerator gen;
    lw::Random::setSeed(2024);
    QCOMPARE(gen.GenerateText(length, settings), expected);
    QVERIFY(!gen.wasCancelled());
    QVERIFY(!gen.stoppedAtCeiling());
}

void TestGenerator::drawsInStepOrder_data()
{
    QTest::addColumn<uint32_t>("seed");
    for (uint32_t seed : { 1u, 2u, 3u, 12345u, 0xFFFFFFFFu })
        QTest::addRow("seed %u", seed) << seed;
}

void TestGenerator::drawsInStepOrder()
{
    // Two articles of a heading and one sentence each. Sizes are drawn from equal bounds, so each such
    // draw is Random(0): it yields nothing but advances the generator, and so shifts the picks.
    QFETCH(uint32_t, seed);
    Bases bases;
    bases.write(u"shablon.txt"_s, { u"alpha.cat1"_s, u"gamma.cat1"_s, u"x.cat2"_s, u"y.cat2"_s });
    lw::GeneratorSettings settings = bases.settings();
    settings.sentencesLow = settings.sentencesHigh = 2;
    settings.articleLow = settings.articleHigh = 5;
    settings.articleSeparator = u"{br}"_s;

    const QStringList headings = { u"Alpha"_s, u"Gamma"_s };
    const QStringList sentences = { u"X"_s, u"Y"_s };
    Lcg lcg { seed };
    QString expected;
    for (int article = 0; article < 2; ++article) {
        lcg.next(0); // article size
        lcg.next(0); // paragraph size, drawn on the heading step as well
        expected += u"<h1>"_s + headings.at(lcg.next(2)) + u"</h1>\r\n"_s;
        lcg.next(0); // paragraph size again: no sentence written yet
        expected += u"<p>"_s + sentences.at(lcg.next(2)) + u"</p>\r\n\r\n"_s;
    }

    lw::TextGenerator gen;
    lw::Random::setSeed(seed);
    QCOMPARE(gen.GenerateText(45, settings), expected); // 44 code units after the second heading
    QCOMPARE(lw::Random::seed(), lcg.seed);
    QCOMPARE(gen.CurrentCategory, 1);
}

void TestGenerator::lengthZeroLoadsTemplateAndEmptiesCache()
{
    Bases bases;
    bases.write(u"shablon.txt"_s, { u"a.cat1"_s, u"b.cat2"_s });
    bases.write(u"n.txt"_s, { u"n.cat1"_s });
    lw::TextGenerator gen;
    gen.setSettings(bases.settings());
    QCOMPARE(pickedFrom(gen, u"n", 1), u"n"_s);
    gen.CurrentCategory = 9;

    QCOMPARE(gen.GenerateText(0, bases.settings()), QString());
    QCOMPARE(gen.TemplateLines.count(), 2);
    QCOMPARE(gen.BaseCache.count(), 0);
    QCOMPARE(gen.CurrentCategory, 1);
}

void TestGenerator::emptyResultWithoutUsableTemplate()
{
    Bases bases;
    lw::TextGenerator gen;
    QCOMPARE(gen.GenerateText(100, bases.settings()), QString()); // no template file

    bases.write(u"shablon.txt"_s, {});
    QCOMPARE(gen.GenerateText(100, bases.settings()), QString());

    // No line carries ".cat": the first step draws its two sizes and ends at the pick, which draws nothing.
    bases.write(u"Shablon.txt"_s, { u"no tag here"_s });
    bases.remove(u"shablon.txt"_s);
    lw::Random::setSeed(31);
    Lcg lcg { 31 };
    lcg.next(2000);
    lcg.next(2);
    QCOMPARE(gen.GenerateText(100, bases.settings()), QString());
    QCOMPARE(gen.TemplateLines.count(), 1);
    QCOMPARE(lw::Random::seed(), lcg.seed);
}

void TestGenerator::matchesPlainScanOnRandomBases()
{
    std::mt19937 rng(20240611);
    auto pick = [&rng](int n) { return int(rng() % uint32_t(n)); };
    const QStringList words = { u"кот"_s, u"dog"_s, u"ёж"_s, u"5 apples"_s, u"<i>tag</i>"_s, u"_under"_s, u" "_s };
    const QStringList tails = { u"{"_s, u"}"_s, u"{br}"_s, u"{nobase/2}"_s, u"{x}"_s, QString() };

    for (int round = 0; round < 60; ++round) {
        Bases bases;
        const int baseCount = 5;
        // Base i names only bases above it, so expansions always end.
        auto macro = [&](int minBase) {
            const int b = minBase + pick(baseCount - minBase);
            QString name = u"b%1"_s.arg(b);
            if (pick(2))
                name = name.toUpper();
            return u"{"_s + name + u"/"_s + QString::number(pick(5) - 1) + u"}"_s;
        };
        auto randomLine = [&](int minBase, int categories) {
            QString line = words.at(pick(words.size()));
            for (int m = pick(3); m > 0 && minBase < baseCount; --m)
                line += macro(minBase) + words.at(pick(words.size()));
            line += tails.at(pick(tails.size()));
            switch (pick(8)) {
            case 0:
                return line;
            case 1:
                return line + u".cat0"_s + QString::number(1 + pick(categories));
            case 2:
                return line + u".cat"_s + QString::number(1 + pick(categories)) + u" "_s;
            default:
                return line + u".cat"_s + QString::number(1 + pick(categories));
            }
        };
        for (int b = 0; b < baseCount; ++b) {
            QStringList lines;
            for (int i = pick(12); i > 0; --i)
                lines << randomLine(b + 1, 4);
            if (pick(6) != 0) {
                // Mixed line breaks, now and then a NUL, as files from elsewhere come.
                const QStringList breaks = { u"\r\n"_s, u"\n"_s, u"\r"_s, u"\n\r"_s, u"\r\n\r\n"_s };
                QString text;
                for (const QString &line : lines)
                    text += line + breaks.at(pick(4) == 0 ? pick(breaks.size()) : 0);
                if (pick(10) == 0)
                    text.insert(pick(int(text.size()) + 1), QChar(u'\0'));
                if (pick(4) == 0 && text.endsWith(u'\n'))
                    text.chop(1);
                bases.writeText((pick(2) ? u"B%1.txt"_s : u"b%1.txt"_s).arg(b), text);
            }
        }
        QStringList templ;
        for (int i = 1 + pick(15); i > 0; --i)
            templ << randomLine(0, 6);
        if (pick(5) != 0) // mostly a usable heading, so that most rounds write a long text
            templ << words.at(pick(words.size())) + macro(0) + u".cat1"_s;
        bases.write(u"shablon.txt"_s, templ);

        lw::GeneratorSettings s = bases.settings();
        if (pick(3) == 0)
            s.headingOpen.clear();
        if (pick(3) == 0)
            s.headingClose.clear();
        if (pick(3) == 0)
            s.paragraphClose.clear();
        s.sentencesLow = pick(5);
        s.sentencesHigh = pick(6);
        s.articleLow = pick(60);
        s.articleHigh = pick(120);
        const int length = pick(3000);
        qsizetype ceiling = pick(4) == 0 ? qsizetype(pick(2000)) : lw::DefaultTextCeiling;
        if (pick(6) == 0) { // extreme bounds: the draws must not overflow; the ceiling keeps the text short
            s.sentencesLow = std::numeric_limits<int>::min();
            s.sentencesHigh = std::numeric_limits<int>::max();
            s.articleLow = pick(2) ? std::numeric_limits<int>::min() : 777777777;
            s.articleHigh = std::numeric_limits<int>::max();
            ceiling = pick(5000);
        }
        const uint32_t seed = rng();

        lw::TextGenerator gen;
        gen.setTextCeiling(ceiling);
        lw::Random::setSeed(seed);
        const QString text = gen.GenerateText(length, s);
        const uint32_t seedAfter = lw::Random::seed();

        lwref::ReferenceGenerator ref;
        ref.ceiling = ceiling;
        lw::Random::setSeed(seed);
        const QString expected = ref.generate(length, s);

        QCOMPARE(text, expected);
        QCOMPARE(gen.CurrentCategory, ref.CurrentCategory);
        QCOMPARE(seedAfter, lw::Random::seed());
    }
}

QTEST_GUILESS_MAIN(TestGenerator)
#include "tst_generator.moc"

// The line language beyond the classic macro: choices, variables, data columns, and picks that do not
// repeat. Expected texts follow from the seed by hand: seed 2024 gives the draws 0.513, 0.2805, 0.1228,
// 0.5714, 0.3088, 0.2742, 0.7616 of the range (Random(n) is the draw times n, rounded down).

#include "bytefiles.h"
#include "generator/generatetext.h"
#include "generator/lineformat.h"
#include "referencegenerator.h"
#include "text/random.h"
#include "text/textfile.h"

#include <QTemporaryDir>
#include <QtTest>

#include <random>

using namespace Qt::StringLiterals;

namespace {

constexpr uint32_t Seed = 2024;

// The state of the program's generator after n draws from seed.
uint32_t seedAfter(uint32_t seed, int draws)
{
    for (int i = 0; i < draws; ++i)
        seed = seed * 134775813u + 1u;
    return seed;
}

class Bases
{
public:
    Bases() { QVERIFY(m_dir.isValid()); }
    QString folder() const { return m_dir.path() + u'/'; }
    void write(const QString &fileName, const QStringList &lines)
    {
        QString text;
        for (const QString &line : lines)
            text += line + u"\r\n"_s;
        QVERIFY(testfiles::writeBytes(folder() + fileName, lw::encodeText(text)));
    }
    lw::GeneratorSettings settings() const { return lwref::defaultSettings(folder()); }

private:
    QTemporaryDir m_dir;
};

std::shared_ptr<const lw::DataTable> cities()
{
    auto table = std::make_shared<lw::DataTable>();
    table->setColumns({ u"Город"_s, u"товар"_s, u"ГОРОД"_s });
    table->addRow({ u"Москва"_s, u"{b/1}"_s, u"second column of one name"_s });
    table->addRow({ u"Тверь"_s, u"{$x}"_s, QString() });
    return table;
}

} // namespace

class TestLineLanguage : public QObject
{
    Q_OBJECT

private slots:
    void expandsLines_data();
    void expandsLines();
    void constructsAreFoundByTheRulesInOrder_data();
    void constructsAreFoundByTheRulesInOrder();
    void variablesAreEmptiedWhenAnArticleBegins();
    void aVariableThatDoublesItselfStopsAtTheLineBound();
    void decksDealEveryLineOnceBeforeAnyAgain();
    void matchesTheInPlaceModelOnRandomLines();
};

void TestLineLanguage::expandsLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("withData");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("draws");

    // Draws of seed 2024 for two alternatives: 1, 0, 0, 1, 0, 0, 1; for three: 1, 0, 0, 1, 0, 0, 2.
    QTest::newRow("two choices") << u"{купить|заказать} {дёшево|недорого}"_s << false << u"заказать дёшево"_s << 2;
    QTest::newRow("three alternatives") << u"{x|y|z}"_s << false << u"y"_s << 1;
    QTest::newRow("nested choice") << u"{a|{b|c}}"_s << false << u"b"_s << 2;
    QTest::newRow("empty alternative") << u"{|очень }хорошо"_s << false << u"очень хорошо"_s << 1;
    QTest::newRow("choice of macros") << u"{{b/1}|{nouns/1}}"_s << false << u"дом"_s << 2;
    QTest::newRow("choice goes on at its start") << u"{{nouns/1}|{x|y}z}"_s << false << u"xz"_s << 2;
    QTest::newRow("variable set then read") << u"{$g={nouns/1}} и {$G}"_s << false << u"кот и кот"_s << 1;
    QTest::newRow("variable never set") << u"[{$nothing}]"_s << false << u"[]"_s << 0;
    QTest::newRow("variable of a choice") << u"{$v={a|b}}{$v}"_s << false << u"bb"_s << 1;
    QTest::newRow("choice comes first") << u"{$v=a|b}[{$v}]"_s << false << u"b[]"_s << 1;
    QTest::newRow("first alternative is text") << u"{0|{$v=a|b}}"_s << false << u"$v=a"_s << 2;
    QTest::newRow("value not scanned again") << u"{$v={brace/1}}{$v}"_s << false << u"x{yx{y"_s << 1;
    QTest::newRow("value reads itself") << u"{$v=a}{$v=<{$v}>}{$v}"_s << false << u"a<a><a>"_s << 0;
    QTest::newRow("columns") << u"{@город} {@ТОВАР} [{@нет}]"_s << true << u"Москва {b/1} []"_s << 0;
    QTest::newRow("columns without data") << u"[{@город}]"_s << false << u"[]"_s << 0;
    QTest::newRow("dollar base") << u"{$money/1}"_s << false << u"деньги"_s << 1;
    QTest::newRow("at base") << u"{@home/2}"_s << true << u"дом2"_s << 1;
    QTest::newRow("unclosed choice") << u"{a|b"_s << false << u"{a|b"_s << 0;
    QTest::newRow("choice closed by the outer line") << u"{open/1}b|c}"_s << false << u"ab"_s << 2;
    QTest::newRow("unbalanced is classic") << u"{a{b/1}|x"_s << false << u"|x"_s << 0;
    QTest::newRow("past the macro bound")
        << QString(u"{|}"_s).repeated(lw::MaxMacrosPerLine + 50) << false << QString() << lw::MaxMacrosPerLine;
}

void TestLineLanguage::expandsLines()
{
    QFETCH(QString, line);
    QFETCH(bool, withData);
    QFETCH(QString, expected);
    QFETCH(int, draws);

    Bases bases;
    bases.write(u"b.txt"_s, { u"B.cat1"_s });
    bases.write(u"b2.txt"_s, { u"{b3/2}.cat2"_s });
    bases.write(u"b3.txt"_s, { u"{$x_1=w}.cat2"_s });
    bases.write(u"nouns.txt"_s, { u"дом.cat1"_s, u"кот.cat1"_s, u"сад.cat1"_s });
    bases.write(u"brace.txt"_s, { u"x{y.cat1"_s });
    bases.write(u"open.txt"_s, { u"{a.cat1"_s });
    bases.write(u"$money.txt"_s, { u"деньги.cat1"_s });
    bases.write(u"@home.txt"_s, { u"дом1.cat1"_s, u"дом2.cat2"_s });
    lw::GeneratorSettings settings = bases.settings();
    if (withData)
        settings.data = cities();

    lw::TextGenerator gen;
    gen.setSettings(settings);
    gen.ClearBaseCache();
    lw::Random::setSeed(Seed);
    QString text = u"@"_s;
    gen.ExpandMacros(line, text);
    QCOMPARE(text, u"@"_s + expected);
    QCOMPARE(lw::Random::seed(), seedAfter(Seed, draws));

    lwref::ReferenceGenerator ref; // the in-place model agrees
    ref.setSettings(settings);
    lw::Random::setSeed(Seed);
    QCOMPARE(ref.expandMacros(line), expected);
    QCOMPARE(lw::Random::seed(), seedAfter(Seed, draws));
}

void TestLineLanguage::constructsAreFoundByTheRulesInOrder_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("close");
    QTest::addColumn<int>("alternatives");
    QTest::addColumn<bool>("unbalancedChoice");

    using C = lw::Construct;
    QTest::newRow("macro") << u"{b/1}x"_s << int(C::Macro) << 4 << 0 << false;
    QTest::newRow("choice") << u"{a|b|c}"_s << int(C::Choice) << 6 << 3 << false;
    QTest::newRow("nested bars are not ours") << u"{a{b|c}}"_s << int(C::Macro) << 6 << 0 << false;
    QTest::newRow("variable set") << u"{$v={a|b}}"_s << int(C::Variable) << 9 << 0 << false;
    QTest::newRow("variable read") << u"{$Город_1}"_s << int(C::Variable) << 9 << 0 << false;
    QTest::newRow("choice before variable") << u"{$v=a|b}"_s << int(C::Choice) << 7 << 2 << false;
    QTest::newRow("dollar base") << u"{$money/1}"_s << int(C::Macro) << 9 << 0 << false;
    QTest::newRow("column") << u"{@город}"_s << int(C::Column) << 7 << 0 << false;
    QTest::newRow("at base") << u"{@home/2}"_s << int(C::Macro) << 8 << 0 << false;
    QTest::newRow("unclosed") << u"{abc"_s << int(C::Unclosed) << -1 << 0 << false;
    QTest::newRow("unclosed choice") << u"{a|b"_s << int(C::Unclosed) << -1 << 0 << true;
    QTest::newRow("unbalanced choice with a close") << u"{{a}|b"_s << int(C::Macro) << 3 << 0 << true;
}

void TestLineLanguage::constructsAreFoundByTheRulesInOrder()
{
    QFETCH(QString, line);
    QFETCH(int, kind);
    QFETCH(int, close);
    QFETCH(int, alternatives);
    QFETCH(bool, unbalancedChoice);

    const lw::Construct found = lw::findConstruct(line, 0);
    QCOMPARE(int(found.kind), kind);
    QCOMPARE(found.close, qsizetype(close));
    QCOMPARE(int(found.bars.size()) + (found.bars.empty() ? 0 : 1), alternatives);
    QCOMPARE(found.unbalancedChoice, unbalancedChoice);
}

void TestLineLanguage::variablesAreEmptiedWhenAnArticleBegins()
{
    // Each article: a heading that reads x, then one sentence that sets it. Were x kept across articles, the
    // second heading would read "v".
    Bases bases;
    bases.write(u"shablon.txt"_s, { u"h{$x}.cat1"_s, u"s{$x=v}.cat2"_s });
    lw::GeneratorSettings s = bases.settings();
    s.sentencesLow = s.sentencesHigh = 1;
    s.articleLow = s.articleHigh = 1;
    s.articleSeparator = u"|"_s;
    lw::TextGenerator gen;
    QCOMPARE(gen.GenerateText(30, s), u"<h1>H</h1>\r\n<p>Sv</p>\r\n|<h1>H</h1>\r\n"_s);
}

void TestLineLanguage::aVariableThatDoublesItselfStopsAtTheLineBound()
{
    // Forty doublings would make 2^40 code units; once the line is past its length bound, every later group
    // is replaced by nothing. The in-place model stops at the same group.
    const QString line = u"{$v=a}"_s + QString(u"{$v={$v}{$v}}"_s).repeated(40) + u"{$v}"_s;
    lw::TextGenerator gen;
    QString text;
    gen.ExpandMacros(line, text);
    QVERIFY(text.size() > lw::MaxExpandedLineLength / 2);
    QVERIFY(text.size() <= 2 * lw::MaxInsertedPerLine);
    QCOMPARE(text.count(u'a'), text.size());
    lwref::ReferenceGenerator ref;
    QCOMPARE(ref.expandMacros(line).size(), text.size());
}

void TestLineLanguage::decksDealEveryLineOnceBeforeAnyAgain()
{
    // Three lines a, b, c at positions 0, 1, 2. Deal: r = Random(remaining), the line at order[r], which
    // then swaps with order[remaining - 1]. With seed 2024: Random(3) = 1 gives b (order 0 2 1), Random(2)
    // = 0 gives a (2 0 1), Random(1) = 0 gives c; all three again: Random(3) = 1 gives a (2 1 0),
    // Random(2) = 0 gives c (1 2 0), Random(1) = 0 gives b; again: Random(3) = 2 gives a.
    Bases bases;
    bases.write(u"deck.txt"_s, { u"a.cat1"_s, u"b.cat1"_s, u"c.cat1"_s, u"other.cat2"_s });
    for (const lw::NoRepeat mode : { lw::NoRepeat::Article, lw::NoRepeat::Text }) {
        lw::GeneratorSettings s = bases.settings();
        s.noRepeat = mode;
        lw::TextGenerator gen;
        gen.setSettings(s);
        gen.ClearBaseCache();
        lw::Random::setSeed(Seed);
        QString dealt;
        for (int i = 0; i < 7; ++i)
            dealt += gen.PickFromBase(u"deck", 1).text;
        QCOMPARE(dealt, u"bacacba"_s);
        QCOMPARE(lw::Random::seed(), seedAfter(Seed, 7));
    }
}

// Random bases and templates of every construct, generated by the generator and by the in-place model with
// the same seed, in every no-repeat mode, with and without data: the texts and the draws agree.
void TestLineLanguage::matchesTheInPlaceModelOnRandomLines()
{
    std::mt19937 rng(20261215);
    auto pick = [&rng](int n) { return int(rng() % uint32_t(n)); };
    const QStringList words = { u"кот"_s, u"dog"_s, u" "_s, u"ёж"_s, u"|"_s, u"}"_s, u"{"_s, u"$"_s, u"="_s };
    const QStringList names = { u"v"_s, u"Город"_s, u"x_1"_s };

    for (int round = 0; round < 150; ++round) {
        // Base i names only bases above it, so expansions always end.
        std::function<QString(int, int)> piece = [&](int minBase, int depth) -> QString {
            switch (depth > 3 ? pick(2) : pick(9)) {
            case 0:
                return words.at(pick(words.size()));
            case 1:
                return minBase < 4 ? u"{b%1/%2}"_s.arg(minBase + pick(4 - minBase)).arg(1 + pick(2)) : u"w"_s;
            case 2:
            case 3: {
                QString choice = u"{"_s;
                for (int k = 1 + pick(3); k >= 0; --k)
                    choice += piece(minBase, depth + 1) + (k > 0 ? u"|"_s : QString());
                return choice + (pick(8) ? u"}"_s : QString());
            }
            case 4:
                return u"{$"_s + names.at(pick(names.size())) + u"="_s + piece(minBase, depth + 1) + u"}"_s;
            case 5:
                return u"{$"_s + names.at(pick(names.size())).toUpper() + u"}"_s;
            case 6:
                return pick(2) ? u"{@город}"_s : u"{@товар}"_s;
            default:
                return piece(minBase, depth + 1) + piece(minBase, depth + 1);
            }
        };
        Bases bases;
        for (int b = 0; b < 4; ++b) {
            QStringList lines;
            for (int i = 1 + pick(5); i > 0; --i)
                lines << piece(b + 1, 1) + u".cat"_s + QString::number(1 + pick(2));
            bases.write(u"b%1.txt"_s.arg(b), lines);
        }
        QStringList templ;
        for (int i = 1 + pick(8); i > 0; --i)
            templ << piece(0, 0) + u".cat"_s + QString::number(1 + pick(4));
        templ << u"Заголовок {$город}"_s + piece(0, 2) + u".cat1"_s;
        bases.write(u"shablon.txt"_s, templ);

        lw::GeneratorSettings s = bases.settings();
        s.noRepeat = std::array { lw::NoRepeat::Off, lw::NoRepeat::Article, lw::NoRepeat::Text }[size_t(pick(3))];
        if (pick(2)) {
            s.data = cities();
            s.dataRow = pick(5);
        }
        s.sentencesLow = 1 + pick(3);
        s.sentencesHigh = 2 + pick(4);
        s.articleLow = pick(80);
        s.articleHigh = pick(200);
        const int length = 1 + pick(2000);
        const uint32_t seed = rng();

        lw::TextGenerator gen;
        lw::Random::setSeed(seed);
        const QString text = gen.GenerateText(length, s);
        const uint32_t generatorSeed = lw::Random::seed();

        lwref::ReferenceGenerator ref;
        lw::Random::setSeed(seed);
        const QString expected = ref.generate(length, s);
        QCOMPARE(text, expected);
        QCOMPARE(generatorSeed, lw::Random::seed());
    }
}

QTEST_GUILESS_MAIN(TestLineLanguage)
#include "tst_linelanguage.moc"

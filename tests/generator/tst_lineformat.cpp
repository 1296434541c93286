// The line format every base is written in, the macros of a line as the generator expands them, and the
// letters that start a word.

#include "bytefiles.h"
#include "generator/generatetext.h"
#include "generator/lineformat.h"
#include "generator/wordletters.h"
#include "referencegenerator.h"

#include <QTemporaryDir>
#include <QtTest>

#include <random>

using namespace Qt::StringLiterals;

namespace {

// A construct as "kind open-close", its bars as "|at", and "!" for an unbalanced choice.
QString describe(const lw::Construct &construct)
{
    static const char *const kinds[] = { "choice", "variable", "column", "macro", "unclosed" };
    QString text = u"%1 %2-%3"_s.arg(QLatin1String(kinds[construct.kind])).arg(construct.open).arg(construct.close);
    for (const qsizetype bar : construct.bars)
        text += u"|%1"_s.arg(bar);
    if (construct.unbalancedChoice)
        text += u'!';
    return text;
}

// The walk as the generator goes, by findConstruct at each "{" of text[from, end): into each choice's
// alternatives and each variable's value, on after each "}". False once an unclosed "{" ends the line.
bool walkByFindConstruct(QStringView text, qsizetype from, qsizetype end, QStringList &found)
{
    for (qsizetype at = from;;) {
        const qsizetype open = text.indexOf(u'{', at);
        if (open < 0 || open >= end)
            return true;
        const lw::Construct construct = lw::findConstruct(text, open);
        found.append(describe(construct));
        if (construct.kind == lw::Construct::Unclosed)
            return false;
        const qsizetype close = construct.close;
        if (construct.kind == lw::Construct::Choice && !walkByFindConstruct(text, open + 1, close, found))
            return false;
        if (construct.kind == lw::Construct::Variable) {
            const lw::VariableBody variable = lw::parseVariableBody(text.sliced(open + 1, close - open - 1));
            if (variable.sets && !walkByFindConstruct(text, close - variable.value.size(), close, found))
                return false;
        }
        at = close + 1;
    }
}

} // namespace

class TestLineFormat : public QObject
{
    Q_OBJECT

private slots:
    void lineBelongsToCategoryByExactTagText_data();
    void lineBelongsToCategoryByExactTagText();
    void macroBodyGivesNameAndNumber_data();
    void macroBodyGivesNameAndNumber();
    void macroScanFindsWhatTheExpansionReplaces_data();
    void macroScanFindsWhatTheExpansionReplaces();
    void constructWalkIsFindConstructAtEachBrace_data();
    void constructWalkIsFindConstructAtEachBrace();
    void constructWalkIsFindConstructOnRandomLines();
    void wordLettersAreExactlyTheTable_data();
    void wordLettersAreExactlyTheTable();
    void capitalizesFirstWordLetterOnly_data();
    void capitalizesFirstWordLetterOnly();
};

void TestLineFormat::lineBelongsToCategoryByExactTagText_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("hasCategory");
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << u"красный.cat1"_s << true << 1 << u"красный"_s;
    QTest::newRow("trailing blank in text") << u"дом .cat2"_s << true << 2 << u"дом "_s;
    QTest::newRow("empty text") << u".cat3"_s << true << 3 << QString();
    QTest::newRow("trailing blank in tag") << u"x.cat1 "_s << false << 0 << u"x"_s;
    QTest::newRow("leading zero") << u"x.cat01"_s << false << 0 << u"x"_s;
    QTest::newRow("upper case marker") << u"x.CAT1"_s << false << 0 << u"x.CAT1"_s;
    QTest::newRow("second marker") << u"x.cat1.cat2"_s << false << 0 << u"x"_s;
    QTest::newRow("negative") << u"x.cat-1"_s << true << -1 << u"x"_s;
    QTest::newRow("no marker") << u"x"_s << false << 0 << u"x"_s;
    QTest::newRow("plus sign") << u"x.cat+1"_s << false << 0 << u"x"_s;
    QTest::newRow("hex") << u"x.cat$1"_s << false << 0 << u"x"_s;
    QTest::newRow("minus zero") << u"x.cat-0"_s << false << 0 << u"x"_s;
    QTest::newRow("int min") << u"x.cat-2147483648"_s << true << int(-2147483647 - 1) << u"x"_s;
    QTest::newRow("beyond int") << u"x.cat2147483648"_s << false << 0 << u"x"_s;
    QTest::newRow("int max") << u"x.cat2147483647"_s << true << 2147483647 << u"x"_s;
    QTest::newRow("zero") << u"x.cat0"_s << true << 0 << u"x"_s;
    QTest::newRow("minus leading zero") << u"x.cat-01"_s << false << 0 << u"x"_s;
    QTest::newRow("empty tag") << u"x.cat"_s << false << 0 << u"x"_s;
    QTest::newRow("lone minus") << u"x.cat-"_s << false << 0 << u"x"_s;
    QTest::newRow("leading blank") << u"x.cat 1"_s << false << 0 << u"x"_s;
}

void TestLineFormat::lineBelongsToCategoryByExactTagText()
{
    QFETCH(QString, line);
    QFETCH(bool, hasCategory);
    QFETCH(int, category);
    QFETCH(QString, text);

    int found = 0;
    QCOMPARE(lw::lineCategory(line, &found), hasCategory);
    QCOMPARE(lw::splitTaggedLine(line).text.toString(), text);
    if (hasCategory) {
        QCOMPARE(found, category);
        QCOMPARE(lw::makeTaggedLine(text, category), line);
    }
}

void TestLineFormat::macroBodyGivesNameAndNumber_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");

    QTest::newRow("panel form") << u"nouns/2"_s << u"nouns"_s << 2;
    QTest::newRow("two slashes") << u"a/b/3"_s << u"a"_s << 3;
    QTest::newRow("empty number") << u"nouns/"_s << u"nouns"_s << 1;
    QTest::newRow("letters as number") << u"nouns/x"_s << u"nouns"_s << 1;
    QTest::newRow("out of range") << u"n/2147483648"_s << u"n"_s << 1;
    QTest::newRow("leading blanks and hex") << u"n/  $10"_s << u"n"_s << 16;
    QTest::newRow("negative") << u"n/-4"_s << u"n"_s << -4;
    QTest::newRow("no slash: br") << u"br"_s << QString() << 1;
    QTest::newRow("no slash: number") << u"7"_s << QString() << 7;
    QTest::newRow("brace in name") << u" b {x/1"_s << u" b {x"_s << 1;
}

void TestLineFormat::macroBodyGivesNameAndNumber()
{
    QFETCH(QString, body);
    QFETCH(QString, name);
    QFETCH(int, number);

    const lw::MacroRef ref = lw::parseMacroBody(body);
    QCOMPARE(ref.baseName.toString(), name);
    QCOMPARE(ref.category, number);
}

// forEachMacro reads a line by the classic macro rule alone; the expansion keeps a faster scan of its own. On
// the same lines of classic macros (picks that insert no brace) both must find the same macros.
void TestLineFormat::macroScanFindsWhatTheExpansionReplaces_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expanded"); // each macro naming the base a or b replaced by "[a]" or "[b]"
    QTest::addColumn<int>("unclosed"); // the "{" no "}" follows, -1 for none

    QTest::newRow("no macro") << u"plain text"_s << u"plain text"_s << -1;
    QTest::newRow("two macros, any case") << u"x{a/1}y{B/2}z"_s << u"x[a]y[b]z"_s << -1;
    QTest::newRow("naming no base") << u"{br}{a}{/1}{none/1}."_s << u"."_s << -1;
    QTest::newRow("first { to the first } after it") << u"a { b {a/1}"_s << u"a "_s << -1;
    QTest::newRow("double open") << u"{{a/1}!"_s << u"!"_s << -1;
    QTest::newRow("} before and { after") << u"}{a/1}{"_s << u"}[a]{"_s << 6;
    QTest::newRow("lone open") << u"x{abc"_s << u"x{abc"_s << 1;
    QTest::newRow("open after a macro") << u"{a/1}{b/1"_s << u"[a]{b/1"_s << 5;
    QTest::newRow("close after a macro") << u"{a/1}}"_s << u"[a]}"_s << -1;
    QTest::newRow("braces of the tag are no macro") << u"{a/1}.cat1{b/1}"_s << u"[a]"_s << -1;
    QTest::newRow("tag after an open") << u"{a.cat1}"_s << u"{a"_s << 0;
    QTest::newRow("macro in a tag") << u"b.cat{y}"_s << u"b"_s << -1;
}

void TestLineFormat::macroScanFindsWhatTheExpansionReplaces()
{
    QFETCH(QString, line);
    QFETCH(QString, expanded);
    QFETCH(int, unclosed);
    const QStringView text = lw::splitTaggedLine(line).text;

    QString scanned;
    qsizetype from = 0;
    const qsizetype open = lw::forEachMacro(text, [&](qsizetype at, QStringView body) {
        scanned += text.sliced(from, at - from);
        const QString name = lw::parseMacroBody(body).baseName.toString().toLower();
        if (name == u"a" || name == u"b")
            scanned += u'[' + name + u']';
        from = at + body.size() + 2;
    });
    scanned += text.sliced(from);
    QCOMPARE(scanned, expanded);
    QCOMPARE(open, qsizetype(unclosed));

    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    QVERIFY(testfiles::writeBytes(folder + u"a.txt"_s, "[a].cat1\r\n"));
    QVERIFY(testfiles::writeBytes(folder + u"b.txt"_s, "[b].cat1\r\n"));
    lw::TextGenerator gen;
    gen.setSettings(lwref::defaultSettings(folder));
    QString generated;
    gen.ExpandMacros(text, generated);
    QCOMPARE(generated, expanded);
}

// forEachConstruct pairs the braces of a line in one pass; the generator's rules are findConstruct at each "{"
// it meets. Both walks find the same constructs, in the same order, on the same lines.
void TestLineFormat::constructWalkIsFindConstructAtEachBrace_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("constructs"); // space-separated, in the order met

    QTest::newRow("no brace") << u"plain | text"_s << QString();
    QTest::newRow("macros") << u"x{a/1}y{b/2}"_s << u"macro 1-5 macro 7-11"_s;
    QTest::newRow("choice holding a macro and a choice")
        << u"{a|{b/1}|{c|d}}"_s << u"choice 0-14|2|8 macro 3-7 choice 9-13|11"_s;
    QTest::newRow("empty alternatives") << u"{|}{||}"_s << u"choice 0-2|1 choice 3-6|4|5"_s;
    QTest::newRow("nested to the right") << u"{a|{b|{c|d}}}"_s << u"choice 0-12|2 choice 3-11|5 choice 6-10|8"_s;
    QTest::newRow("value holds a macro, then a read")
        << u"{$c={nouns/1}} {$c}"_s << u"variable 0-13 macro 4-12 variable 15-18"_s;
    QTest::newRow("value holds a choice") << u"{$v={a|b}}"_s << u"variable 0-9 choice 4-8|6"_s;
    QTest::newRow("choice comes before a variable") << u"{$v=a|b}"_s << u"choice 0-7|5"_s;
    QTest::newRow("variable in an alternative")
        << u"{x|{$v={p|q}}}"_s << u"choice 0-13|2 variable 3-12 choice 7-11|9"_s;
    QTest::newRow("not a variable is classic") << u"{$=a}{$money/1}"_s << u"macro 0-4 macro 5-14"_s;
    QTest::newRow("column and at base") << u"{@город}{@home/2}"_s << u"column 0-7 macro 8-16"_s;
    QTest::newRow("groups inside a macro are its body") << u"{a{b|c}}{x/1}"_s << u"macro 0-6 macro 8-12"_s;
    QTest::newRow("unclosed") << u"a{b"_s << u"unclosed 1--1"_s;
    QTest::newRow("unclosed choice") << u"{a|b"_s << u"unclosed 0--1!"_s;
    QTest::newRow("unbalanced choice with a close") << u"{{a}|b"_s << u"macro 0-3!"_s;
    QTest::newRow("bar inside the macro it becomes") << u"{a|b/1 {c}"_s << u"macro 0-9!"_s;
    QTest::newRow("unmatched groups, then a choice") << u"{{a}{{a}x{p|q}"_s << u"macro 0-3 macro 4-7 choice 9-13|11"_s;
    QTest::newRow("} before, unclosed after") << u"}{a/1}}{"_s << u"macro 1-5 unclosed 7--1"_s;
    QTest::newRow("Cyrillic alternatives")
        << u"{купить|заказать} {дёшево|{nouns/1}}"_s << u"choice 0-16|7 choice 18-35|25 macro 26-34"_s;
}

void TestLineFormat::constructWalkIsFindConstructAtEachBrace()
{
    QFETCH(QString, line);
    QFETCH(QString, constructs);
    QStringList walked;
    lw::forEachConstruct(line, [&](const lw::Construct &construct) { walked.append(describe(construct)); });
    QStringList expected;
    walkByFindConstruct(line, 0, line.size(), expected);
    QCOMPARE(walked, expected);
    QCOMPARE(walked.join(u' '), constructs);
}

// Lines of the marks the rules turn on, in every order: both walks agree on all of them.
void TestLineFormat::constructWalkIsFindConstructOnRandomLines()
{
    std::mt19937 rng(20250107);
    const QString marks = u"{{{}}}||$$=@/a1"_s;
    for (int round = 0; round < 20000; ++round) {
        QString line;
        for (int i = int(rng() % 24); i > 0; --i)
            line += marks[qsizetype(rng() % uint32_t(marks.size()))];
        QStringList walked;
        lw::forEachConstruct(line, [&](const lw::Construct &construct) { walked.append(describe(construct)); });
        QStringList expected;
        walkByFindConstruct(line, 0, line.size(), expected);
        QVERIFY2(walked == expected, qPrintable(line));
    }
}

void TestLineFormat::wordLettersAreExactlyTheTable_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("letter");

    const QList<std::pair<int, bool>> rows = {
        { '@', false },
        { 'A', true },
        { 'Z', true },
        { '[', false },
        { '`', false },
        { 'a', true },
        { 'z', true },
        { '{', false },
        { '_', false },
        { '5', false },
        { 0x40F, false },
        { 0x410, true },
        { 0x44F, true },
        { 0x450, false },
        { 0x401, true },
        { 0x451, true },
        { 0x406, true },
        { 0x456, true },
        { 0x407, true },
        { 0x457, true },
        { 0x404, true },
        { 0x454, true },
        { 0x405, false },
        { 0x455, false },
        { 0x490, false },
        { 0x491, false },
        { 0xE9, false },
        { 0xC0, false },
        { 0x3B1, false },
        { ' ', false },
    };
    for (const auto &[code, letter] : rows)
        QTest::addRow("U+%04X", code) << code << letter;
}

void TestLineFormat::wordLettersAreExactlyTheTable()
{
    QFETCH(int, code);
    QFETCH(bool, letter);
    QCOMPARE(lw::IsWordLetter(QChar(char16_t(code))), letter);
}

void TestLineFormat::capitalizesFirstWordLetterOnly_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");

    QTest::newRow("yo") << u"ёлка"_s << u"Ёлка"_s;
    QTest::newRow("already upper") << u"Ёлка"_s << u"Ёлка"_s;
    QTest::newRow("digits first") << u"5 котов"_s << u"5 Котов"_s;
    QTest::newRow("markup first") << u"<b>дом</b>"_s << u"<B>дом</b>"_s;
    QTest::newRow("no letter") << u"123"_s << u"123"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("underscore is no letter") << u"_x y"_s << u"_X y"_s;
    QTest::newRow("ghe with upturn skipped") << u"ґава"_s << u"ґАва"_s;
    QTest::newRow("accented skipped") << u"élan"_s << u"éLan"_s;
    QTest::newRow("ukrainian i") << u"їжак"_s << u"Їжак"_s;
}

void TestLineFormat::capitalizesFirstWordLetterOnly()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);
    // The line is capitalised where it stands in a longer text; the letters around it stay lower case.
    QString text = u"ab"_s + line + u"cd"_s;
    lw::CapitalizeFirstLetter(text, 2, line.size());
    QCOMPARE(text, u"ab"_s + expected + u"cd"_s);
}

QTEST_GUILESS_MAIN(TestLineFormat)
#include "tst_lineformat.moc"

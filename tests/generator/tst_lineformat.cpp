// The line format every base is written in, the macros of a line as the generator expands them, and the
// letters that start a word.

#include "bytefiles.h"
#include "generator/generatetext.h"
#include "generator/lineformat.h"
#include "generator/wordletters.h"
#include "referencegenerator.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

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

// forEachMacro is the scan the check and the editor read macros by; the expansion keeps a faster one of its
// own. On the same lines (picks that insert no brace) both must find the same macros.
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

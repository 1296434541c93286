// The colours of the base editor: which parts of a line are tags and macros, and the real editor showing
// them as the user opens bases, adds one and types, without the colours ever counting as an edit.

#include "basetabfixture.h"

#include "bases/basehighlighter.h"
#include "bases/linemarks.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QTextBlock>
#include <QTextLayout>

#include <cmath>
#include <memory>
#include <tuple>

using namespace Qt::StringLiterals;
using lw::LineMarkKind;

namespace {

// The marks as "kind:start+length", space-separated: a failing row shows what was found.
QString describe(const QList<lw::LineMark> &marks)
{
    QStringList parts;
    for (const lw::LineMark &mark : marks) {
        static const char *const names[]
            = { "tag", "badtag", "macro", "missing", "choice", "variable", "column", "unbalanced" };
        parts.append(u"%1:%2+%3"_s.arg(QLatin1String(names[int(mark.kind)])).arg(mark.start).arg(mark.length));
    }
    return parts.join(u' ');
}

// The formats the editor paints a line with, after it has painted.
QList<QTextLayout::FormatRange> paintedFormats(lw::MemoBox *editor, int line)
{
    editor->viewport()->repaint();
    return editor->document()->findBlockByNumber(line).layout()->formats();
}

// The format of the range that starts at start with that length; an invalid format when there is none.
QTextCharFormat rangeFormat(const QList<QTextLayout::FormatRange> &ranges, int start, int length)
{
    for (const QTextLayout::FormatRange &range : ranges)
        if (range.start == start && range.length == length)
            return range.format;
    return QTextCharFormat();
}

bool underlinedInRed(const QTextCharFormat &format)
{
    const QColor colour = format.underlineColor();
    return format.underlineStyle() != QTextCharFormat::NoUnderline && colour.red() > colour.green() + 100
        && colour.red() > colour.blue() + 100;
}

// WCAG contrast ratio of two colours.
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0));
    palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    palette.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
    palette.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::ButtonText, QColor(0xe0, 0xe0, 0xe0));
    palette.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

} // namespace

class TestHighlight : public QObject
{
    Q_OBJECT

private slots:
    void linesAreMarkedByTheGeneratorsRules_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("marks");
        QTest::newRow("category tag") << u"дом.cat1"_s << u"tag:3+5"_s;
        QTest::newRow("negative category") << u"дом.cat-7"_s << u"tag:3+6"_s;
        QTest::newRow("leading zero") << u"x.cat01"_s << u"badtag:1+6"_s;
        QTest::newRow("trailing blank") << u"x.cat1 "_s << u"badtag:1+6"_s;
        QTest::newRow("tag from the first .cat") << u"a.cat1.cat2"_s << u"badtag:1+10"_s;
        QTest::newRow("known and missing base")
            << u"{nouns/2} и {нет/1}.cat3"_s << u"macro:0+9 missing:12+7 tag:19+5"_s;
        QTest::newRow("first { to the first } after it") << u"a { b {x/1}"_s << u"missing:2+9"_s;
        QTest::newRow("known name with a { before") << u"{{nouns/1} x"_s << u"missing:0+10"_s;
        QTest::newRow("no base named") << u"{br} {нет} {/1}"_s << u"macro:0+4 macro:5+5 macro:11+4"_s;
        QTest::newRow("{ alone") << u"a { b"_s << QString();
        QTest::newRow("} alone") << u"a } b"_s << QString();
        QTest::newRow("} before {") << u"} {nouns/1"_s << QString();
        QTest::newRow("macros only before the tag") << u"{a.cat1} {x/1}"_s << u"badtag:2+12"_s;
        QTest::newRow("macro in the tag") << u"b.cat{y}"_s << u"badtag:1+7"_s;
        QTest::newRow("names in any case")
            << u"{ДОМ/1} {Дом/2} {NoUnS/3} {ЛЕС/1}"_s << u"macro:0+7 macro:8+7 macro:16+9 missing:26+7"_s;
        QTest::newRow("name with a blank") << u"{ nouns/1}"_s << u"missing:0+10"_s;
        // A choice's braces and bars, a variable's own parts and a column; what a choice or a value holds is
        // marked as it stands.
        QTest::newRow("choice") << u"{купить|заказать}.cat1"_s << u"choice:0+1 choice:7+1 choice:16+1 tag:17+5"_s;
        QTest::newRow("choice of macros and nothing")
            << u"{{nouns/1}|{нет/1}|}"_s << u"choice:0+1 macro:1+9 choice:10+1 missing:11+7 choice:18+1 choice:19+1"_s;
        QTest::newRow("variable set to a macro, then read")
            << u"{$c={nouns/1}} {$c}"_s << u"variable:0+4 macro:4+9 variable:13+1 variable:15+4"_s;
        QTest::newRow("variable set to a choice")
            << u"{$Имя={a|b}}"_s << u"variable:0+6 choice:6+1 choice:8+1 choice:10+1 variable:11+1"_s;
        QTest::newRow("column, at base, dollar base")
            << u"{@город} {@home/2} {$nouns/1}"_s << u"column:0+8 missing:9+9 missing:19+10"_s;
        QTest::newRow("no variable name") << u"{$} {$=x}"_s << u"macro:0+3 macro:4+5"_s;
        QTest::newRow("choice never closed") << u"x {a|b.cat1"_s << u"unbalanced:2+4 tag:6+5"_s;
        QTest::newRow("unbalanced choice read as a macro") << u"{{nouns/1}|b"_s << u"unbalanced:0+10"_s;
        QTest::newRow("bar of a closed group in an open one") << u"{ {a|b} x"_s << u"macro:0+7"_s;
        QTest::newRow("choice in the tag") << u"a.cat{x|y}"_s << u"badtag:1+9"_s;
    }
    void linesAreMarkedByTheGeneratorsRules()
    {
        QFETCH(QString, line);
        QFETCH(QString, marks);
        const QSet<QString> known = { u"nouns"_s, u"дом"_s, u"shablon"_s };
        QCOMPARE(describe(lw::scanLineMarks(line, known)), marks);
    }

    void markColoursAreReadableOnLightAndDarkPalettes_data()
    {
        QTest::addColumn<QPalette>("palette");
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(u"Fusion"_s));
        QTest::newRow("Fusion") << fusion->standardPalette();
        QTest::newRow("dark") << darkPalette();
        QPalette white;
        white.setColor(QPalette::Base, Qt::white);
        QTest::newRow("white") << white;
        QPalette black;
        black.setColor(QPalette::Base, Qt::black);
        QTest::newRow("black") << black;
    }
    void markColoursAreReadableOnLightAndDarkPalettes()
    {
        QFETCH(QPalette, palette);
        const QColor base = palette.color(QPalette::Base);
        for (int kind = 0; kind < lw::LineMarkKinds; ++kind) {
            const QTextCharFormat format = lw::BaseHighlighter::markFormat(LineMarkKind(kind), palette);
            QVERIFY2(contrast(format.foreground().color(), base) >= 4.5, qPrintable(QString::number(kind)));
            if (format.underlineStyle() != QTextCharFormat::NoUnderline)
                QVERIFY(contrast(format.underlineColor(), base) >= 4.5);
        }

        // Each kind of part has a hue of its own, far enough from the others' to tell them apart; an unbalanced
        // choice is a fault, drawn in the warning colour of a bad tag and underlined.
        const QList<LineMarkKind> hued = { LineMarkKind::Tag, LineMarkKind::BadTag, LineMarkKind::Macro,
            LineMarkKind::Choice, LineMarkKind::Variable, LineMarkKind::Column };
        const auto hue = [&](LineMarkKind kind) {
            return lw::BaseHighlighter::markFormat(kind, palette).foreground().color().hsvHue();
        };
        for (qsizetype i = 0; i < hued.size(); ++i)
            for (qsizetype j = i + 1; j < hued.size(); ++j) {
                const int apart = std::abs(hue(hued[i]) - hue(hued[j]));
                QVERIFY2(
                    std::min(apart, 360 - apart) >= 25, qPrintable(u"%1 %2"_s.arg(int(hued[i])).arg(int(hued[j]))));
            }
        const QTextCharFormat unbalanced = lw::BaseHighlighter::markFormat(LineMarkKind::UnbalancedChoice, palette);
        QCOMPARE(unbalanced.foreground(), lw::BaseHighlighter::markFormat(LineMarkKind::BadTag, palette).foreground());
        QVERIFY(unbalanced.underlineStyle() != QTextCharFormat::NoUnderline);
    }

    // The real editor paints each kind of part in its own format.
    void theEditorPaintsChoicesVariablesAndColumns()
    {
        BaseTabFixture f;
        f.addBase(u"shablon.txt"_s, u"{a|b}{$v}{@город}{x|y.cat1\r\n"_s);
        BaseTabForm &w = f.start();
        f.openBaseTab();
        QCOMPARE(BaseTabFixture::selectedEntry(w.ListBox1), u"shablon"_s);
        const QList<QTextLayout::FormatRange> line = paintedFormats(w.Memo2, 0);
        const QList<std::tuple<int, int, LineMarkKind>> expected = { { 0, 1, LineMarkKind::Choice },
            { 2, 1, LineMarkKind::Choice }, { 4, 1, LineMarkKind::Choice }, { 5, 4, LineMarkKind::Variable },
            { 9, 8, LineMarkKind::Column }, { 17, 4, LineMarkKind::UnbalancedChoice }, { 21, 5, LineMarkKind::Tag } };
        QCOMPARE(line.size(), expected.size());
        for (const auto &[start, length, kind] : expected)
            QCOMPARE(rangeFormat(line, start, length), lw::BaseHighlighter::markFormat(kind, w.Memo2->palette()));
    }

    // The base list changes the way the user makes it change: ADD of the missing base, or its file created
    // by another program and then RELOAD (the template is shown again, its text unchanged).
    void theEditorColoursTagsAndMacrosAndFollowsTheBaseList_data()
    {
        QTest::addColumn<bool>("byAdd");
        QTest::newRow("ADD") << true;
        QTest::newRow("file, then RELOAD") << false;
    }
    void theEditorColoursTagsAndMacrosAndFollowsTheBaseList()
    {
        QFETCH(bool, byAdd);
        BaseTabFixture f;
        const QString templateText = u"{nouns/1} и {adj/1}.cat1\r\n{br}.cat01\r\n"_s;
        f.addBase(u"nouns.txt"_s, u"дом.cat1\r\n"_s);
        f.addBase(u"shablon.txt"_s, templateText);
        BaseTabForm &w = f.start();
        f.openBaseTab();
        QCOMPARE(BaseTabFixture::selectedEntry(w.ListBox1), u"shablon"_s);

        QList<QTextLayout::FormatRange> line = paintedFormats(w.Memo2, 0);
        QVERIFY(rangeFormat(line, 0, 9).isValid());
        QVERIFY(!underlinedInRed(rangeFormat(line, 0, 9)));
        QVERIFY(underlinedInRed(rangeFormat(line, 12, 7)));
        QVERIFY(rangeFormat(line, 19, 5).isValid());
        QCOMPARE(paintedFormats(w.Memo2, 1).size(), 2); // {br} and its bad tag

        // Colours are no edit: the text is the file's, nothing is pending, there is nothing to undo, and
        // an empty edit step afterwards (as an input method makes) reports no change either.
        QCOMPARE(w.Memo2->text(), templateText);
        QVERIFY(!w.Memo2->document()->isModified());
        QVERIFY(!w.Memo2->document()->isUndoAvailable());
        QTextCursor step(w.Memo2->document());
        step.beginEditBlock();
        step.endEditBlock();
        QCOMPARE(f.tab().PendingSavePath, QString());

        if (byAdd) {
            w.Edit1->setText(u"Adj"_s);
            w.ADD->click();
            QVERIFY(f.clickBase(u"shablon"_s));
        } else {
            f.addBase(u"ADJ.txt"_s, u"новый.cat1\r\n"_s);
            w.Button4->click();
        }
        QVERIFY(f.dialogs.shown.isEmpty());
        line = paintedFormats(w.Memo2, 0);
        QVERIFY(rangeFormat(line, 12, 7).isValid());
        QVERIFY(!underlinedInRed(rangeFormat(line, 12, 7)));
        QCOMPARE(f.tab().PendingSavePath, QString());

        // A typed macro is coloured as it is typed, and undo takes back the typing alone.
        f.typeIntoEditor(u"{лес/2}.cat2"_s);
        line = paintedFormats(w.Memo2, 2);
        QVERIFY(underlinedInRed(rangeFormat(line, 0, 7)));
        QVERIFY(rangeFormat(line, 7, 5).isValid());
        while (w.Memo2->document()->isUndoAvailable())
            w.Memo2->undo();
        QCOMPARE(w.Memo2->text(), templateText);

        // Switched off, the shown lines lose their colours.
        f.tab().editorHighlighter().setActive(false);
        QVERIFY(paintedFormats(w.Memo2, 0).isEmpty());
    }
};

QTEST_MAIN(TestHighlight)
#include "tst_highlight.moc"

// The multi-line box: lines kept with CR LF, change events only for real changes, lines cut at 4096
// characters, characters its document would take for structure kept, very long lines held in soft blocks.

#include "controls/memobox.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using lw::MemoBox;

// Sets texts in a MemoBox through setText, setLines, appendLine, keys or the clipboard and
// compares what text(), line() and lineCount() give back, with a spy on changed where the number
// of reports matters. Each test function makes its own boxes, so no state passes between them. The
// soft block tests share longLinesText() as input, and the editing test uses textOffset() to turn
// document positions into offsets in the text, so that it can work out the expected result by
// plain string editing.
class TestMemoBox : public QObject
{
    Q_OBJECT

private slots:
    void memoBoxStoresLinesWithCrLf_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lineCount");
        QTest::newRow("empty") << ""
                               << "" << 0;
        QTest::newRow("one line") << "abc"
                                  << "abc" << 1;
        QTest::newRow("crlf") << "a\r\nb"
                              << "a\r\nb" << 2;
        QTest::newRow("lone lf") << "a\nb"
                                 << "a\r\nb" << 2;
        QTest::newRow("lone cr") << "a\rb"
                                 << "a\r\nb" << 2;
        // A break ends a line and does not open another: "a\r\nb\n" has two breaks and two lines,
        // and "a\r\nb" has one break and two lines as well. By the same rule a lone break is one
        // empty line, while an empty text has none.
        QTest::newRow("final break kept, not counted") << "a\r\nb\n"
                                                       << "a\r\nb\r\n"
                                                       << 2;
        QTest::newRow("empty lines count") << "\r\n\r\nx"
                                           << "\r\n\r\nx" << 3;
        QTest::newRow("lone break") << "\n"
                                    << "\r\n"
                                    << 1;
        // QTextDocument::toPlainText() turns U+00A0 into an ordinary blank, so text() cannot
        // simply pass that result on.
        QTest::newRow("no-break space and cyrillic kept") << "ё\u00A0Ж"
                                                          << "ё\u00A0Ж" << 1;
    }
    void memoBoxStoresLinesWithCrLf()
    {
        QFETCH(QString, set);
        QFETCH(QString, text);
        QFETCH(int, lineCount);
        MemoBox byText;
        byText.setText(set);
        QCOMPARE(byText.text(), text);
        QCOMPARE(byText.lineCount(), lineCount);
        // A fresh box, because setLines on the one already filled by setText would have nothing to
        // change and prove nothing.
        MemoBox byLines;
        byLines.setLines(set);
        QCOMPARE(byLines.text(), text);
    }

    void memoBoxChangesOnlyWhenTheTextReallyChanges()
    {
        MemoBox memo;
        QSignalSpy changed(&memo, &MemoBox::changed);
        memo.setLines(QStringLiteral("a\r\nb"));
        QCOMPARE(changed.count(), 1);
        memo.setLines(QStringLiteral("a\r\nb"));
        // The comparison is made on the text as stored: "a\nb" becomes "a\r\nb", which the box
        // already holds, so nothing is reported.
        memo.setLines(QStringLiteral("a\nb"));
        memo.setText(QStringLiteral("a\r\nb"));
        QCOMPARE(changed.count(), 1);
        memo.setText(QStringLiteral("a\r\nc"));
        QCOMPARE(changed.count(), 2);
        // clear() empties the box without a report: the count stays at 2 although "a\r\nc" is
        // gone. The empty setText after it finds the box already empty and is silent too.
        memo.clear();
        QCOMPARE(memo.text(), QString());
        QCOMPARE(changed.count(), 2);
        memo.setText(QString());
        QCOMPARE(changed.count(), 2);
    }

    void memoBoxReportsUserEditsAndEnterMakesCrLf()
    {
        MemoBox memo;
        memo.setText(QStringLiteral("ab"));
        // Puts the caret behind "ab", so that Enter opens a line after it and not before it.
        memo.moveCursor(QTextCursor::End);
        QSignalSpy changed(&memo, &MemoBox::changed);
        QTest::keyClick(memo.viewport(), Qt::Key_Return);
        QCOMPARE(changed.count(), 1);
        // QTest::keyClick takes a key code or a Latin character, so the Cyrillic letter is sent as
        // an unknown key that carries its text.
        QTest::sendKeyEvent(QTest::Click, &memo, Qt::Key_unknown, QStringLiteral("ы"), {});
        QCOMPARE(changed.count(), 2);
        QCOMPARE(memo.text(), QStringLiteral("ab\r\nы"));
        // Takes back the letter but not the Enter before it, and counts as a change of its own:
        // Enter is 1, the letter 2, the undo 3.
        memo.undo();
        QCOMPARE(changed.count(), 3);
        QCOMPARE(memo.text(), QStringLiteral("ab\r\n"));
    }

    void memoBoxLineIsCutAt4096Characters()
    {
        MemoBox memo;
        const QString longLine(5000, u'я');
        memo.setText(QStringLiteral("first\r\n") + longLine + QStringLiteral("\r\n"));
        QCOMPARE(memo.line(0), QStringLiteral("first"));
        QCOMPARE(memo.line(1), longLine.left(4096));
        // Index 2 is the empty place behind the final break and -1 lies before the first line;
        // both give an empty string.
        QCOMPARE(memo.line(2), QString());
        QCOMPARE(memo.line(-1), QString());
        // 7 is "first" with its CR LF and 2 is the final CR LF. All 5000 characters stay in the
        // text; the cut at 4096 applies only to what line() returns.
        QCOMPARE(memo.text().size(), 7 + 5000 + 2);
    }

    void memoBoxKeepsCharactersItsDocumentTakesForStructure_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("appended");
        // QTextDocument separates its blocks with U+2029 and marks the bounds of frames with
        // U+FDD0 and U+FDD1, so text holding these characters does not survive being inserted as
        // it is.
        QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << QString();
        QTest::newRow("frame marks") << QStringLiteral("x\uFDD0y\uFDD1z\r\nw") << QString();
        // The private-use characters belong to the text itself, so whatever the box keeps in place
        // of the special ones must not be confused with them when the text is read back.
        QTest::newRow("beside private-use characters")
            << QStringLiteral("\uE000\u2029\uE001\uFDD0\uE002\uFDD1\uE003") << QString();
        QTest::newRow("appended later") << QStringLiteral("plain\uE000") << QStringLiteral("p\u2029q\uFDD1");
    }
    void memoBoxKeepsCharactersItsDocumentTakesForStructure()
    {
        QFETCH(QString, set);
        QFETCH(QString, appended);
        MemoBox memo;
        memo.setText(set);
        QCOMPARE(memo.text(), set);
        // No row ends in a break, so the lines are the CR LF pairs plus one: 2 for the frame marks
        // row. U+2029 must not add a line.
        QCOMPARE(memo.lineCount(), set.count(QStringLiteral("\r\n")) + 1);
        if (!appended.isEmpty()) {
            memo.appendLine(appended);
            QCOMPARE(memo.text(), set + QStringLiteral("\r\n") + appended);
            QCOMPARE(memo.line(1), appended);
        }
        // An edit elsewhere leaves them as they are.
        memo.moveCursor(QTextCursor::End);
        memo.insertPlainText(QStringLiteral("!"));
        QCOMPARE(memo.text(), (appended.isEmpty() ? set : set + QStringLiteral("\r\n") + appended) + u'!');
    }

    void memoBoxAppendsALine_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("after");
        // The box stays as closed or open as it was. If it is empty or ends in a break, the new
        // line gets a closing break: "a\r\n" and "x" give "a\r\nx\r\n". If its last line is open,
        // a break goes in front and none behind: "a" and "x" give "a\r\nx", and "a" with an empty
        // line gives "a\r\n".
        QTest::newRow("to empty") << ""
                                  << "x.cat1"
                                  << "x.cat1\r\n";
        QTest::newRow("after a break") << "a\r\n"
                                       << "x"
                                       << "a\r\nx\r\n";
        QTest::newRow("after an open line") << "a"
                                            << "x"
                                            << "a\r\nx";
        QTest::newRow("empty line after an open line") << "a"
                                                       << ""
                                                       << "a\r\n";
        QTest::newRow("empty line to empty") << ""
                                             << ""
                                             << "\r\n";
    }
    void memoBoxAppendsALine()
    {
        QFETCH(QString, before);
        QFETCH(QString, line);
        QFETCH(QString, after);
        MemoBox memo;
        memo.setText(before);
        QSignalSpy changed(&memo, &MemoBox::changed);
        memo.appendLine(line);
        QCOMPARE(memo.text(), after);
        // One report for each append, even where both a break and a line go in.
        QCOMPARE(changed.count(), 1);
    }

    void memoBoxWrapsOnlyWithoutSideScroll()
    {
        MemoBox memo;
        memo.setSideScroll(false);
        QCOMPARE(memo.lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(memo.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        memo.setSideScroll(true);
        QCOMPARE(memo.lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(memo.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(memo.tabChangesFocus());
    }

    // A wrapping box holding lines far longer than a block: a line of words, a short line, and a run without
    // blanks holding a surrogate pair, with U+2029 in it too.
    static QString longLinesText()
    {
        QString words;
        while (words.size() < MemoBox::SoftBlockLength * 5 / 2)
            words += QStringLiteral("слово другое ещё ");
        QString run(MemoBox::SoftBlockLength * 3 / 2, u'x');
        // The pair replaces two characters, so the length stays the same. Its halves sit at
        // SoftBlockLength - 1 and SoftBlockLength, so that a cut after exactly SoftBlockLength
        // characters would fall between them.
        run.replace(MemoBox::SoftBlockLength - 1, 2, QStringLiteral("\U0001F600"));
        run[100] = QChar(0x2029);
        return words + QStringLiteral("\r\nкороткая\r\n") + run;
    }
    // The offset in the box's text of a position of its document.
    static qsizetype textOffset(const MemoBox &memo, int position)
    {
        const QTextBlock at = memo.document()->findBlock(position);
        qsizetype offset = position - at.position();
        // A block's length() includes its separator, hence the minus 1. SoftBreakState is set on
        // the block that continues a line, so the next block is asked: a soft break adds nothing,
        // a hard one adds 2 for CR LF. With hard-broken blocks "ab" and "cd", position 4 is 1 into
        // "cd", which starts at 3; adding 2 + 2 gives 5, the place of the d in "ab\r\ncd".
        for (QTextBlock b = memo.document()->begin(); b != at; b = b.next())
            offset += b.length() - 1 + (b.next().userState() == MemoBox::SoftBreakState ? 0 : 2);
        return offset;
    }

    void memoBoxKeepsVeryLongLinesWholeInSoftBlocks()
    {
        const QString text = longLinesText();
        MemoBox memo;
        memo.setSideScroll(false);
        memo.setText(text);
        QVERIFY(memo.hasSoftBreaks());
        // Three blocks for the words, which run to two and a half block lengths, one for the short
        // line and two for the run of one and a half. Changing longLinesText() changes this number
        // and the block numbers used by the editing rows below.
        QCOMPARE(memo.document()->blockCount(), 6);
        for (QTextBlock b = memo.document()->begin(); b.isValid(); b = b.next())
            QVERIFY(b.length() - 1 <= MemoBox::SoftBlockLength);
        QCOMPARE(memo.text(), text);
        // A copy of everything is the text, with the box's usual line feeds.
        memo.selectAll();
        memo.copy();
        // Only hard breaks become line feeds in the expected text, so a soft break that got into
        // the copy would show as a line feed too many.
        QCOMPARE(
            QApplication::clipboard()->text(), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        // Back to short lines: no soft breaks, undo on again.
        memo.setText(QStringLiteral("a\r\nb"));
        QVERIFY(!memo.hasSoftBreaks());
        QVERIFY(memo.isUndoRedoEnabled());
        // A box that does not wrap shows every line as one.
        MemoBox side;
        side.setText(text);
        QVERIFY(!side.hasSoftBreaks());
        QCOMPARE(side.text(), text);
    }

    void memoBoxEditsAcrossSoftBreaksChangeOnlyWhatTheUserChanged_data()
    {
        QTest::addColumn<int>("block"); // the edit starts at the start of this block ...
        QTest::addColumn<int>("shift"); // ... moved by this many positions
        QTest::addColumn<int>("select"); // positions selected from there (0: none)
        QTest::addColumn<int>("key"); // the key pressed, or 0 to paste
        QTest::addColumn<QString>("typed");
        // Blocks 0 to 2 hold the words, 3 the short line, 4 and 5 the run. The start of block 1
        // moved by -1 is the end of block 0, just before the soft break.
        QTest::newRow("letter before a soft break") << 1 << -1 << 0 << int(Qt::Key_unknown) << "z";
        QTest::newRow("Enter at a soft break") << 1 << 0 << 0 << int(Qt::Key_Return) << "\r\n";
        QTest::newRow("Delete of a soft break") << 1 << -1 << 0 << int(Qt::Key_Delete) << "";
        QTest::newRow("Backspace of a soft break") << 2 << 0 << 0 << int(Qt::Key_Backspace) << "";
        // Block 3 is the short line, so this Backspace removes a real CR LF and joins the line to
        // the words.
        QTest::newRow("Backspace of the hard break after soft blocks") << 3 << 0 << 0 << int(Qt::Key_Backspace) << "";
        QTest::newRow("typing over a soft and a hard break") << 2 << -5 << 20 << int(Qt::Key_unknown) << "q";
        QTest::newRow("pasting two lines into a continued block") << 1 << 7 << 0 << 0 << "p1\r\nP2";
    }
    void memoBoxEditsAcrossSoftBreaksChangeOnlyWhatTheUserChanged()
    {
        QFETCH(int, block);
        QFETCH(int, shift);
        QFETCH(int, select);
        QFETCH(int, key);
        QFETCH(QString, typed);
        const QString text = longLinesText();
        MemoBox memo;
        memo.setSideScroll(false);
        memo.setText(text);
        QVERIFY(memo.hasSoftBreaks());

        const int position = memo.document()->findBlockByNumber(block).position() + shift;
        QTextCursor cursor(memo.document());
        cursor.setPosition(position);
        cursor.setPosition(position + select, QTextCursor::KeepAnchor);
        memo.setTextCursor(cursor);
        QString expected = text;
        // Both offsets are taken before the edit, while the blocks still match the text they are
        // measured against.
        const qsizetype from = textOffset(memo, position);
        const qsizetype to = textOffset(memo, position + select);
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            // Removing a soft break joins two blocks and changes no character; a hard one goes as CR LF.
            const qsizetype at = key == Qt::Key_Delete ? from : textOffset(memo, position - 1);
            // The difference of two offsets tells the kind of break: for Backspace at the start of
            // block 2 both are equal, so 0 characters go; at the start of block 3 they differ by
            // 2, the CR LF.
            const qsizetype gone = key == Qt::Key_Delete ? textOffset(memo, position + 1) - from : from - at;
            expected.remove(at, gone);
        } else {
            expected.replace(from, to - from, typed);
        }

        memo.setFocus();
        if (key == 0) {
            QApplication::clipboard()->setText(typed);
            memo.paste();
        } else if (key == Qt::Key_unknown) {
            QTest::sendKeyEvent(QTest::Click, &memo, Qt::Key_unknown, typed, {});
        } else {
            QTest::keyClick(&memo, Qt::Key(key));
        }
        QCOMPARE(memo.text(), expected);
        // The blocks still say which break is which: Enter at the same place adds exactly one break.
        QTest::keyClick(&memo, Qt::Key_Return);
        const qsizetype caret = textOffset(memo, memo.textCursor().position());
        // After Enter the caret stands just behind the new break, so the CR LF went in 2
        // characters before it. A block left with the wrong state by the first edit would make the
        // text or this offset differ.
        QCOMPARE(memo.text(), QString(expected).insert(caret - 2, QStringLiteral("\r\n")));
    }
};

QTEST_MAIN(TestMemoBox)
#include "tst_memobox.moc"

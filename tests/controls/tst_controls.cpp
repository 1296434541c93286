#include "controls/dialogs.h"
#include "controls/hints.h"
#include "controls/listitemdelegate.h"
#include "controls/memobox.h"
#include "controls/quietselect.h"
#include "controls/spinedit.h"
#include "dialogsstub.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

using lw::MemoBox;
using lw::SpinEdit;

namespace {

constexpr int Max = 777777777;

// A window holding a spin edit and a second box, so the keyboard focus can really leave the spin edit.
struct SpinWindow
{
    SpinWindow(int minimum, int maximum)
    {
        auto *layout = new QVBoxLayout(&window);
        spin = new SpinEdit(&window);
        spin->setRange(minimum, maximum);
        other = new QLineEdit(&window);
        layout->addWidget(spin);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
    }
    QWidget window;
    SpinEdit *spin;
    QLineEdit *other;
};

void typeChar(QWidget *w, QChar ch)
{
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), {});
}

// The three kinds of message box the program shows.
enum class BoxKind { Message, Confirm, Error };

} // namespace

Q_DECLARE_METATYPE(BoxKind)

class TestControls : public QObject
{
    Q_OBJECT

private slots:
    // --- spin edit ---

    void spinEditReadsTextWithoutClampingOrChangingIt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("expected");
        QTest::newRow("decimal") << "10000" << 0 << 10000;
        QTest::newRow("plus sign") << "+5" << 1 << 5;
        QTest::newRow("leading blanks") << "  7" << 1 << 7;
        QTest::newRow("dollar hex") << "$1F" << 0 << 31;
        QTest::newRow("0x hex") << "0x10" << 0 << 16;
        QTest::newRow("above maximum, unclamped") << "900000000" << 1 << 900000000;
        QTest::newRow("below minimum, unclamped") << "-5" << 1 << -5;
        QTest::newRow("empty gives minimum") << "" << 1 << 1;
        QTest::newRow("garbage gives minimum") << "abc" << 3 << 3;
        QTest::newRow("trailing blank gives minimum") << "5 " << 1 << 1;
        QTest::newRow("decimal separator gives minimum") << "1.5" << 1 << 1;
        QTest::newRow("overflow gives minimum") << "99999999999" << 0 << 0;
    }
    void spinEditReadsTextWithoutClampingOrChangingIt()
    {
        QFETCH(QString, text);
        QFETCH(int, minimum);
        QFETCH(int, expected);
        SpinEdit spin;
        spin.setRange(minimum, Max);
        spin.setText(text);
        QCOMPARE(spin.value(), expected);
        QCOMPARE(spin.text(), text);
    }

    void spinEditSetValueClampsAndShowsDecimal_data()
    {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("inside") << 1 << Max << 5 << "5";
        QTest::newRow("below") << 1 << Max << 0 << "1";
        QTest::newRow("above") << 0 << Max << 800000000 << "777777777";
        QTest::newRow("negative when allowed") << -10 << 10 << -3 << "-3";
        QTest::newRow("no clamping when minimum equals maximum") << 0 << 0 << 123 << "123";
    }
    void spinEditSetValueClampsAndShowsDecimal()
    {
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, value);
        QFETCH(QString, expected);
        SpinEdit spin;
        spin.setRange(minimum, maximum);
        spin.setText(QStringLiteral("$10"));
        spin.setValue(value);
        QCOMPARE(spin.text(), expected);
    }

    void spinEditLeavingClampsOnlyAValueOutsideTheRange_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("above") << "900000000"
                               << "777777777";
        QTest::newRow("below") << "0"
                               << "1";
        QTest::newRow("in range keeps its spelling") << "+0005"
                                                     << "+0005";
        QTest::newRow("hex in range stays") << "$10"
                                            << "$10";
        QTest::newRow("garbage reads as the minimum and stays") << "abc"
                                                                << "abc";
        QTest::newRow("empty stays") << ""
                                     << "";
    }
    void spinEditLeavingClampsOnlyAValueOutsideTheRange()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        SpinWindow w(1, Max);
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.spin->setFocus();
        QVERIFY(w.spin->lineEdit()->hasFocus());
        w.spin->setText(text);
        w.other->setFocus();
        QVERIFY(w.other->hasFocus());
        QCOMPARE(w.spin->text(), expected);
    }

    void spinEditStepsFromTheValueRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("up") << "5" << int(Qt::Key_Up) << "6";
        QTest::newRow("down") << "5" << int(Qt::Key_Down) << "4";
        QTest::newRow("up from garbage starts at the minimum") << "abc" << int(Qt::Key_Up) << "2";
        QTest::newRow("up at the maximum stays") << "777777777" << int(Qt::Key_Up) << "777777777";
        QTest::newRow("down below the range clamps") << "-3" << int(Qt::Key_Down) << "1";
        QTest::newRow("up far above the range clamps") << "2147483647" << int(Qt::Key_Up) << "777777777";
        QTest::newRow("hex steps as its value") << "$A" << int(Qt::Key_Up) << "11";
    }
    void spinEditStepsFromTheValueRead()
    {
        QFETCH(QString, text);
        QFETCH(int, key);
        QFETCH(QString, expected);

        SpinEdit byKey;
        byKey.setRange(1, Max);
        byKey.setText(text);
        QTest::keyClick(byKey.lineEdit(), Qt::Key(key));
        QCOMPARE(byKey.text(), expected);

        SpinEdit byArrow;
        byArrow.setRange(1, Max);
        byArrow.setText(text);
        QToolButton *arrow = key == Qt::Key_Up ? byArrow.upButton() : byArrow.downButton();
        byArrow.show();
        QTest::mouseClick(arrow, Qt::LeftButton);
        QCOMPARE(byArrow.text(), expected);
    }

    void spinEditHeldArrowRepeatsAfter400ThenEvery100Ms()
    {
        SpinEdit spin;
        QVERIFY(spin.upButton()->autoRepeat());
        QCOMPARE(spin.upButton()->autoRepeatDelay(), 400);
        QCOMPARE(spin.upButton()->autoRepeatInterval(), 100);
        QCOMPARE(spin.downButton()->autoRepeatDelay(), 400);
        QCOMPARE(spin.downButton()->autoRepeatInterval(), 100);
    }

    // Typed by keys, one character each, or committed by an input method (compose keys, an IME) at once.
    void spinEditTypingAcceptsOnlyNumberCharacters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byInputMethod");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("digit") << "7" << false << true;
        QTest::newRow("plus") << "+" << false << true;
        QTest::newRow("minus") << "-" << false << true;
        QTest::newRow("decimal separator") << QLocale().decimalPoint() << false << true;
        QTest::newRow("latin letter") << "a" << false << false;
        QTest::newRow("hex dollar") << "$" << false << false;
        QTest::newRow("blank") << " " << false << false;
        QTest::newRow("cyrillic letter") << "ж" << false << false;
        QTest::newRow("arabic-indic digit") << QString(QChar(0x0663)) << false << false;
        QTest::newRow("input method: digits") << "34" << true << true;
        QTest::newRow("input method: letters") << "abc" << true << false;
        QTest::newRow("input method: a digit and a letter") << "3ж" << true << false;
    }
    void spinEditTypingAcceptsOnlyNumberCharacters()
    {
        QFETCH(QString, typed);
        QFETCH(bool, byInputMethod);
        QFETCH(bool, accepted);
        SpinEdit spin;
        spin.setRange(0, Max);
        spin.setText(QStringLiteral("12"));
        spin.lineEdit()->end(false);
        QSignalSpy refused(&spin, &SpinEdit::keyRefused);
        if (byInputMethod) {
            QInputMethodEvent event;
            event.setCommitString(typed);
            QApplication::sendEvent(spin.lineEdit(), &event);
        } else {
            typeChar(spin.lineEdit(), typed.front());
        }
        QCOMPARE(spin.text(), accepted ? QStringLiteral("12") + typed : QStringLiteral("12"));
        QCOMPARE(refused.count(), accepted ? 0 : 1);
    }

    void spinEditRefusesEnterButTakesEditingKeys()
    {
        SpinEdit spin;
        spin.setRange(0, Max);
        spin.setText(QStringLiteral("123"));
        spin.lineEdit()->end(false);
        QSignalSpy refused(&spin, &SpinEdit::keyRefused);
        QTest::keyClick(spin.lineEdit(), Qt::Key_Return);
        QCOMPARE(refused.count(), 1);
        QTest::keyClick(spin.lineEdit(), Qt::Key_Backspace);
        QCOMPARE(spin.text(), QStringLiteral("12"));
        QTest::keyClick(spin.lineEdit(), Qt::Key_Home);
        QTest::keyClick(spin.lineEdit(), Qt::Key_Delete);
        QCOMPARE(spin.text(), QStringLiteral("2"));
        QCOMPARE(refused.count(), 1);
    }

    void spinEditReportsEveryTextChange()
    {
        SpinEdit spin;
        spin.setRange(1, Max);
        spin.setValue(5);
        QSignalSpy changed(&spin, &SpinEdit::changed);
        spin.setValue(5);
        QCOMPARE(changed.count(), 0);
        spin.setValue(6);
        QCOMPARE(changed.count(), 1);
        typeChar(spin.lineEdit(), u'1');
        QCOMPARE(changed.count(), 2);
    }

    // --- multi-line box ---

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
        QTest::newRow("final break kept, not counted") << "a\r\nb\n"
                                                       << "a\r\nb\r\n"
                                                       << 2;
        QTest::newRow("empty lines count") << "\r\n\r\nx"
                                           << "\r\n\r\nx" << 3;
        QTest::newRow("lone break") << "\n"
                                    << "\r\n"
                                    << 1;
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
        memo.setLines(QStringLiteral("a\nb"));
        memo.setText(QStringLiteral("a\r\nb"));
        QCOMPARE(changed.count(), 1);
        memo.setText(QStringLiteral("a\r\nc"));
        QCOMPARE(changed.count(), 2);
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
        memo.moveCursor(QTextCursor::End);
        QSignalSpy changed(&memo, &MemoBox::changed);
        QTest::keyClick(memo.viewport(), Qt::Key_Return);
        QCOMPARE(changed.count(), 1);
        QTest::sendKeyEvent(QTest::Click, &memo, Qt::Key_unknown, QStringLiteral("ы"), {});
        QCOMPARE(changed.count(), 2);
        QCOMPARE(memo.text(), QStringLiteral("ab\r\nы"));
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
        QCOMPARE(memo.line(2), QString());
        QCOMPARE(memo.line(-1), QString());
        QCOMPARE(memo.text().size(), 7 + 5000 + 2);
    }

    void memoBoxKeepsCharactersItsDocumentTakesForStructure_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("appended");
        QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << QString();
        QTest::newRow("frame marks") << QStringLiteral("x\uFDD0y\uFDD1z\r\nw") << QString();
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
        run.replace(MemoBox::SoftBlockLength - 1, 2, QStringLiteral("\U0001F600"));
        run[100] = QChar(0x2029);
        return words + QStringLiteral("\r\nкороткая\r\n") + run;
    }
    // The offset in the box's text of a position of its document.
    static qsizetype textOffset(const MemoBox &memo, int position)
    {
        const QTextBlock at = memo.document()->findBlock(position);
        qsizetype offset = position - at.position();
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
        QCOMPARE(memo.document()->blockCount(), 6);
        for (QTextBlock b = memo.document()->begin(); b.isValid(); b = b.next())
            QVERIFY(b.length() - 1 <= MemoBox::SoftBlockLength);
        QCOMPARE(memo.text(), text);
        // A copy of everything is the text, with the box's usual line feeds.
        memo.selectAll();
        memo.copy();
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
        QTest::newRow("letter before a soft break") << 1 << -1 << 0 << int(Qt::Key_unknown) << "z";
        QTest::newRow("Enter at a soft break") << 1 << 0 << 0 << int(Qt::Key_Return) << "\r\n";
        QTest::newRow("Delete of a soft break") << 1 << -1 << 0 << int(Qt::Key_Delete) << "";
        QTest::newRow("Backspace of a soft break") << 2 << 0 << 0 << int(Qt::Key_Backspace) << "";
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
        const qsizetype from = textOffset(memo, position);
        const qsizetype to = textOffset(memo, position + select);
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            // Removing a soft break joins two blocks and changes no character; a hard one goes as CR LF.
            const qsizetype at = key == Qt::Key_Delete ? from : textOffset(memo, position - 1);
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
        QCOMPARE(memo.text(), QString(expected).insert(caret - 2, QStringLiteral("\r\n")));
    }

    // --- code-driven selection ---

    void codeSelectionRaisesNoSelectionSignal()
    {
        QTabWidget tabs;
        auto *second = new QWidget;
        tabs.addTab(new QWidget, QStringLiteral("1"));
        tabs.addTab(second, QStringLiteral("2"));
        QSignalSpy tabChanged(&tabs, &QTabWidget::currentChanged);
        lw::selectPageQuietly(&tabs, second);
        QCOMPARE(tabs.currentWidget(), second);
        QCOMPARE(tabChanged.count(), 0);

        QListWidget list;
        list.addItems({ QStringLiteral("a"), QStringLiteral("b") });
        QSignalSpy rowChanged(&list, &QListWidget::currentRowChanged);
        lw::setCurrentRowQuietly(&list, 1);
        QCOMPARE(list.currentRow(), 1);
        QCOMPARE(rowChanged.count(), 0);
    }

    void listRowsHaveTheFixedHeight()
    {
        QListWidget list;
        list.setItemDelegate(new lw::ListItemDelegate(13, &list));
        list.addItems({ QStringLiteral("shablon"), QStringLiteral("nouns") });
        list.show();
        QCOMPARE(list.visualItemRect(list.item(1)).top() - list.visualItemRect(list.item(0)).top(), 13);
    }

    // --- hints ---

    void hintsShowAtOnceAndHideAfter2500Ms()
    {
        lw::installHintStyle();
        lw::installHintStyle();
        QVERIFY(qobject_cast<lw::HintStyle *>(QApplication::style()));
        QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 0);
        QPushButton button;
        lw::setHint(&button, QStringLiteral("добавить базу"));
        QCOMPARE(button.toolTip(), QStringLiteral("добавить базу"));
        QCOMPARE(button.toolTipDuration(), 2500);
    }

    // --- dialogs ---

    void qtDialogsShowTheirKindOfBox_data()
    {
        QTest::addColumn<BoxKind>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::newRow("message") << BoxKind::Message << "Lorewind2" << int(QMessageBox::NoIcon) << int(QMessageBox::Ok)
                                 << int(QMessageBox::NoButton);
        QTest::newRow("confirm") << BoxKind::Confirm << "Confirm" << int(QMessageBox::Question)
                                 << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::Yes);
        QTest::newRow("error") << BoxKind::Error << "Lorewind2" << int(QMessageBox::Critical) << int(QMessageBox::Ok)
                               << int(QMessageBox::NoButton);
    }
    void qtDialogsShowTheirKindOfBox()
    {
        QFETCH(BoxKind, kind);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);

        QString seenTitle;
        QString seenText;
        int seenFormat = -1;
        int seenIcon = -1;
        int seenButtons = -1;
        int seenDefault = -1;
        // The box is modal: inspect it once it is up, then close it with Escape.
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            seenTitle = box->windowTitle();
            seenText = box->text();
            seenFormat = int(box->textFormat());
            seenIcon = box->icon();
            seenButtons = int(box->standardButtons());
            seenDefault = box->defaultButton() ? int(box->standardButton(box->defaultButton())) : 0;
            QTest::keyClick(box, Qt::Key_Escape);
        });

        lw::QtDialogs dialogs;
        // A path holding something like markup is shown as written.
        const QString text = QStringLiteral("Программе не удалось сохранить файл /data/<b>x</b>.txt");
        switch (kind) {
        case BoxKind::Message:
            dialogs.message(text);
            break;
        case BoxKind::Confirm:
            QCOMPARE(dialogs.confirm(text), false); // Escape answers No
            break;
        case BoxKind::Error:
            dialogs.error(text);
            break;
        }

        QCOMPARE(seenTitle, title);
        QCOMPARE(seenText, text);
        QCOMPARE(seenFormat, int(Qt::PlainText));
        QCOMPARE(seenIcon, icon);
        QCOMPARE(seenButtons, buttons);
        if (defaultButton != QMessageBox::NoButton)
            QCOMPARE(seenDefault, defaultButton);
    }

    void runGuardedShowsAnEscapingExceptionAndReturns()
    {
        DialogsStub stub;
        lw::runGuarded([] { throw std::runtime_error("Cannot open clipboard: Access denied"); });
        QCOMPARE(stub.errors, QStringList { QStringLiteral("Cannot open clipboard: Access denied") });
        QVERIFY(stub.messages.isEmpty());
    }

    // A stub made while another is installed hands the boxes back to that one when it goes, and the last one
    // hands them back to the dialogs in use before any stub.
    void dialogsStubsNest()
    {
        lw::Dialogs *const before = &lw::dialogs();
        {
            DialogsStub outer;
            {
                DialogsStub inner;
                lw::dialogs().message(QStringLiteral("inner"));
                QCOMPARE(inner.messages, QStringList { QStringLiteral("inner") });
            }
            QCOMPARE(&lw::dialogs(), static_cast<lw::Dialogs *>(&outer));
            lw::dialogs().error(QStringLiteral("outer"));
            QCOMPARE(outer.errors, QStringList { QStringLiteral("outer") });
            QVERIFY(outer.messages.isEmpty());
        }
        QCOMPARE(&lw::dialogs(), before);
    }
};

QTEST_MAIN(TestControls)
#include "tst_controls.moc"

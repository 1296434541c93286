// The spin edit: text read without clamping, values clamped when set or left, steps from the value read,
// typing limited to number characters, every text change reported.

#include "controls/spinedit.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using lw::SpinEdit;

namespace {

// Upper bound for the ranges below. It is well under the largest int, 2147483647, so a text such
// as "900000000" can be above the range and still be read as a number.
constexpr int Max = 777777777;

// A window holding a spin edit and a second box, so the keyboard focus can really leave the spin edit.
struct SpinWindow
{
    // The spin edit, the line edit and the layout are children of window, which deletes them when
    // the struct goes; the pointers only give access.
    SpinWindow(int minimum, int maximum)
    {
        auto *layout = new QVBoxLayout(&window);
        spin = new SpinEdit(&window);
        spin->setRange(minimum, maximum);
        other = new QLineEdit(&window);
        layout->addWidget(spin);
        layout->addWidget(other);
        window.show();
        // Only asks for activation, which the window system may grant later. A test that depends
        // on focus has to wait for it first.
        window.activateWindow();
    }
    QWidget window;
    SpinEdit *spin;
    QLineEdit *other;
};

// Sends the character as the text of an unknown key, so that a letter such as ж, which
// QTest::keyClick cannot press, takes the same way in as a digit.
void typeChar(QWidget *w, QChar ch)
{
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), {});
}

} // namespace

// Checks a SpinEdit as two things kept apart: the text, which keeps the spelling it was given, and
// value(), the number read from it. Setting a value, leaving the box and stepping are the points
// where the range may rewrite the text, and each has its own table of cases. Keys and input method
// events are sent to lineEdit(), where typing arrives. Only the test of leaving needs real focus
// and so a SpinWindow; the others use a bare SpinEdit.
class TestSpinEdit : public QObject
{
    Q_OBJECT

private slots:
    void spinEditReadsTextWithoutClampingOrChangingIt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("expected");
        QTest::newRow("decimal") << "10000" << 0 << 10000;
        QTest::newRow("plus sign") << "+5" << 1 << 5;
        QTest::newRow("leading blanks") << "  7" << 1 << 7;
        // Read as hexadecimal: 1 * 16 + 15 = 31.
        QTest::newRow("dollar hex") << "$1F" << 0 << 31;
        QTest::newRow("0x hex") << "0x10" << 0 << 16;
        QTest::newRow("above maximum, unclamped") << "900000000" << 1 << 900000000;
        QTest::newRow("below minimum, unclamped") << "-5" << 1 << -5;
        QTest::newRow("empty gives minimum") << "" << 1 << 1;
        // The minimum is 3 here so that the result cannot be mistaken for a fixed 0 or 1.
        QTest::newRow("garbage gives minimum") << "abc" << 3 << 3;
        // Blanks are skipped in front of a number but not behind it.
        QTest::newRow("trailing blank gives minimum") << "5 " << 1 << 1;
        QTest::newRow("decimal separator gives minimum") << "1.5" << 1 << 1;
        // Too large for an int, so it counts as unreadable and gives the minimum, unlike
        // "900000000" above, which is only outside the range.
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
        // Equal bounds switch the limits off; they do not mean that 0 is the only value allowed.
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
        // A hexadecimal text to start from, so that each row shows setValue replacing the old
        // spelling with a decimal one.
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
        // "abc" reads as the minimum, 1, which lies inside the range, so there is nothing to clamp
        // and the text is left alone. The empty text stays for the same reason.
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
        // A widget has the keyboard focus only in an active window. Without this wait the setFocus
        // calls below might not move it, and the spin edit would never be left.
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
        // The text reads as 1, the minimum, and the step is taken from there: 1 + 1 = 2.
        QTest::newRow("up from garbage starts at the minimum") << "abc" << int(Qt::Key_Up) << "2";
        QTest::newRow("up at the maximum stays") << "777777777" << int(Qt::Key_Up) << "777777777";
        // -3 - 1 is -4, which is then raised to the minimum, 1.
        QTest::newRow("down below the range clamps") << "-3" << int(Qt::Key_Down) << "1";
        // The text is the largest int, so adding 1 must not wrap round: a negative result would be
        // clamped to 1 and not to the maximum.
        QTest::newRow("up far above the range clamps") << "2147483647" << int(Qt::Key_Up) << "777777777";
        // $A is 10, so one step up is 11, and the result is written in decimal.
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

        // A second box, because the key step has already changed the text of the first.
        SpinEdit byArrow;
        byArrow.setRange(1, Max);
        byArrow.setText(text);
        QToolButton *arrow = key == Qt::Key_Up ? byArrow.upButton() : byArrow.downButton();
        // The click is aimed at the middle of the arrow, so the box is shown first to have its
        // buttons laid out.
        byArrow.show();
        QTest::mouseClick(arrow, Qt::LeftButton);
        QCOMPARE(byArrow.text(), expected);
    }

    void spinEditHeldArrowRepeatsAfter400ThenEvery100Ms()
    {
        SpinEdit spin;
        // The delay and the interval have no effect on a button that does not repeat, so this is
        // checked first.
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
        // Accepted as a typed character although value() cannot read a number such as "1.5" and
        // gives the minimum for it. The character comes from the default locale and need not be a
        // point.
        QTest::newRow("decimal separator") << QLocale().decimalPoint() << false << true;
        QTest::newRow("latin letter") << "a" << false << false;
        // Typing is stricter than setText: "$" and blanks are refused as keys, yet a text set by
        // code may hold them and is read.
        QTest::newRow("hex dollar") << "$" << false << false;
        QTest::newRow("blank") << " " << false << false;
        QTest::newRow("cyrillic letter") << "ж" << false << false;
        // U+0663 is a decimal digit in Unicode, so a check with QChar::isDigit() would let it in;
        // it is to be refused.
        QTest::newRow("arabic-indic digit") << QString(QChar(0x0663)) << false << false;
        QTest::newRow("input method: digits") << "34" << true << true;
        QTest::newRow("input method: letters") << "abc" << true << false;
        // A commit is taken or refused as a whole: the 3 does not get in without the letter, and
        // keyRefused comes once, not once per character.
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
            // Text committed by an input method arrives without key presses, so a filter on keys
            // alone would miss it.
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
        // From "12", Home puts the caret before the 1 and Delete removes it, which leaves "2".
        QTest::keyClick(spin.lineEdit(), Qt::Key_Home);
        QTest::keyClick(spin.lineEdit(), Qt::Key_Delete);
        QCOMPARE(spin.text(), QStringLiteral("2"));
        // Still the one refusal from Enter: Backspace, Home and Delete are editing keys and are
        // not refused.
        QCOMPARE(refused.count(), 1);
    }

    void spinEditReportsEveryTextChange()
    {
        SpinEdit spin;
        spin.setRange(1, Max);
        // Set before the spy exists, so that this change is not counted. Setting 5 again leaves
        // the text as it is and must stay silent.
        spin.setValue(5);
        QSignalSpy changed(&spin, &SpinEdit::changed);
        spin.setValue(5);
        QCOMPARE(changed.count(), 0);
        spin.setValue(6);
        QCOMPARE(changed.count(), 1);
        typeChar(spin.lineEdit(), u'1');
        QCOMPARE(changed.count(), 2);
    }
};

QTEST_MAIN(TestSpinEdit)
#include "tst_spinedit.moc"

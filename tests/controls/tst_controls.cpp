// Code-driven selection without selection signals, list rows, hints and the dialogs interface.

#include "controls/dialogs.h"
#include "controls/hints.h"
#include "controls/listitemdelegate.h"
#include "controls/quietselect.h"
#include "dialogsstub.h"

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <stdexcept>

namespace {

// The three kinds of message box the program shows.
enum class BoxKind { Message, Confirm, Error };

} // namespace

// QTest::addColumn and QFETCH pass values through QMetaType, so the enum has to be declared to it.
// The macro specialises a Qt template and must therefore stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(BoxKind)

class TestControls : public QObject
{
    Q_OBJECT

private slots:
    // --- code-driven selection ---

    void codeSelectionRaisesNoSelectionSignal()
    {
        QTabWidget tabs;
        auto *second = new QWidget;
        tabs.addTab(new QWidget, QStringLiteral("1"));
        tabs.addTab(second, QStringLiteral("2"));
        // Made only after both tabs are in: the first page added to an empty QTabWidget becomes
        // current and emits currentChanged, which an earlier spy would count.
        QSignalSpy tabChanged(&tabs, &QTabWidget::currentChanged);
        lw::selectPageQuietly(&tabs, second);
        QCOMPARE(tabs.currentWidget(), second);
        QCOMPARE(tabChanged.count(), 0);

        QListWidget list;
        list.addItems({ QStringLiteral("a"), QStringLiteral("b") });
        QSignalSpy rowChanged(&list, &QListWidget::currentRowChanged);
        // Adding items makes none of them current, so the row goes from -1 to 1 here, a real
        // change that a plain setCurrentRow would report.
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
        // Taken from the top of one row to the top of the next, so a gap between rows would show
        // up as well as a wrong row height.
        QCOMPARE(list.visualItemRect(list.item(1)).top() - list.visualItemRect(list.item(0)).top(), 13);
    }

    // --- hints ---

    void hintsShowAtOnceAndHideAfter2500Ms()
    {
        // Called twice so that the checks below also cover installing over a HintStyle already in
        // place.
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
        // These start at -1 because 0 is a real answer: Qt::PlainText and QMessageBox::NoIcon are
        // both 0, so with a start of 0 the message row could match values that were never read
        // from a box.
        int seenFormat = -1;
        int seenIcon = -1;
        int seenButtons = -1;
        int seenDefault = -1;
        // The box is modal: inspect it once it is up, then close it with Escape.
        QTimer::singleShot(0, this, [&] {
            // Runs inside the box's own event loop, since the dialogs call further down returns
            // only once the box is closed. The timer must therefore be started before that call,
            // and the locals captured by reference are still alive when it fires.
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
            // Yes is the default button, so false can only come from the Escape key and not from
            // the default being taken.
            QCOMPARE(dialogs.confirm(text), false); // Escape answers No
            break;
        case BoxKind::Error:
            dialogs.error(text);
            break;
        }

        QCOMPARE(seenTitle, title);
        QCOMPARE(seenText, text);
        // QMessageBox::text() gives back the string as it was set, whatever the format, so the
        // comparison above would not notice markup being interpreted. Under Qt's default AutoText
        // the tags of <b>x</b> could vanish from the screen.
        QCOMPARE(seenFormat, int(Qt::PlainText));
        QCOMPARE(seenIcon, icon);
        QCOMPARE(seenButtons, buttons);
        // Only the confirm row names a default button; for the boxes with a single Ok the value
        // seen is not compared.
        if (defaultButton != QMessageBox::NoButton)
            QCOMPARE(seenDefault, defaultButton);
    }

    void runGuardedShowsAnEscapingExceptionAndReturns()
    {
        DialogsStub stub;
        // The stub receives the what() text as an error, so no real box blocks the test. Reaching
        // the next line shows that the exception did not leave runGuarded.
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
            // The stub's destructor just passes nullptr to setDialogs, so nullptr is expected to
            // step back to the dialogs installed before, here outer, and not straight to the Qt
            // ones.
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

// The running window: start-up and close, which event raises which handler, the generator tab, and
// failures that escape a handler.

#include "app/batchdialog.h"
#include "app/checkdialog.h"
#include "app/lwapplication.h"
#include "app/tform1.h"
#include "app/uniquenessdialog.h"
#include "appfixture.h"
#include "bases/basetab.h"
#include "bases/findreplace.h"
#include "controls/hints.h"
#include "controls/memobox.h"
#include "controls/quietselect.h"
#include "controls/spinedit.h"
#include "generator/generatetext.h"
#include "settings/programfolder.h"
#include "text/random.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <cmath>
#include <new>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Lets an exception out of event delivery itself, not out of a form's handler. Sending it a
// QEvent::User throws from inside event(), so the exception has to be stopped by whatever delivers
// the event.
class ThrowingObject : public QObject
{
public:
    bool event(QEvent *e) override
    {
        // Only User throws. Events that Qt sends to the object on its own account still reach
        // QObject::event(), so the failure comes exactly when the test sends it.
        if (e->type() == QEvent::User)
            throw std::runtime_error("escaped from a handler");
        return QObject::event(e);
    }
};

// How the user closes the window.
enum class CloseWay { MenuItem, CloseCall, WindowSystem };

} // namespace

// The test table keeps its column values as QVariant, which needs the enum known to the meta-type
// system. The macro specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(CloseWay)

class TestWindow : public QObject, private AppFixture
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around every data row, not just around every function, so
    // no row sees the state of the one before. If setUp() fails, the row's test body is not run.
    void init() { QVERIFY(setUp()); }
    void cleanup() { tearDown(); }

    // --- start-up, show and close ---

    void formShowSelectsTheGeneratorTabReadsSettingsThenComputesTheBaseFolder()
    {
        // Construction alone leaves BaseFolder empty; it is the first show that runs FormShow. The
        // other page is selected beforehand so that finding TabSheet1 in front afterwards proves
        // that FormShow switched to it, and the zero count of PageControl1Change proves that it
        // did so quietly.
        WatchedForm form;
        QVERIFY(form.BaseFolder.isEmpty());
        lw::selectPageQuietly(form.PageControl1, form.TabSheet2);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.count("FormShow"), 1);
        QCOMPARE(form.PageControl1->currentWidget(), form.TabSheet1);
        QCOMPARE(form.count("PageControl1Change"), 0);
        QCOMPARE(form.settingsLoaded, QStringList { programFolder() + u"options.ini"_s });
        QCOMPARE(form.BaseFolder, programFolder() + u"Data/construct/"_s);
        QCOMPARE(form.ListBox1->count(), 0);

        // Showing the window again must not run FormShow a second time: that would read
        // options.ini again over whatever the user had changed since. Hiding is not closing
        // either, so nothing has been saved by then.
        form.hide();
        form.show();
        QCOMPARE(form.count("FormShow"), 1);
        QCOMPARE(form.settingsLoaded.size(), 1);
        QVERIFY(form.settingsSaved.isEmpty());
    }

    // A failed read of the settings must not stop the rest of FormShow: BaseFolder is still
    // computed, from the subfolder box's initial value, and the heading box keeps its initial tag.
    void runningOutOfMemoryWhileReadingTheSettingsStartsWithTheInitialValues()
    {
        WatchedForm form;
        form.outOfMemoryWhileLoading = true;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.BaseFolder, programFolder() + u"Data/construct/"_s);
        QCOMPARE(form.Edit3->text(), u"<h1>"_s); // no error box either (checked after each test)
    }

    void everyWayOfClosingWritesTheSettings_data()
    {
        QTest::addColumn<CloseWay>("way");
        // Only the menu item passes through N2Click; the other two ways go round it. Saving
        // therefore has to hang on FormClose, the one handler that all three ways share, and not
        // on the menu handler.
        QTest::addColumn<int>("menuHandlerRuns"); // how often the menu item's handler runs
        QTest::newRow("menu item") << CloseWay::MenuItem << 1;
        QTest::newRow("close()") << CloseWay::CloseCall << 0;
        QTest::newRow("window system close") << CloseWay::WindowSystem << 0;
    }
    void everyWayOfClosingWritesTheSettings()
    {
        QFETCH(CloseWay, way);
        QFETCH(int, menuHandlerRuns);
        WatchedForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        switch (way) {
        case CloseWay::MenuItem:
            form.N2->trigger();
            break;
        case CloseWay::CloseCall:
            form.close();
            break;
        case CloseWay::WindowSystem:
            // Closes the native window, the way a request from the window system arrives, instead
            // of calling the widget's close(). windowHandle() is null until the native window
            // exists, so the form has to be shown first.
            form.windowHandle()->close();
            break;
        }
        QCOMPARE(form.count("N2Click"), menuHandlerRuns);
        // Exactly one: the menu item's handler leads to the same close as the others, and must not
        // cause a second FormClose or a second write of the settings.
        QCOMPARE(form.count("FormClose"), 1);
        QCOMPARE(form.settingsSaved, QStringList { programFolder() + u"options.ini"_s });
        QVERIFY(!form.isVisible());
    }

    void programFolderIsTheExecutablesUnlessTestsSetIt()
    {
        QCOMPARE(lw::GetProgramFolder(), programFolder());
        // With no test folder set, the folder falls back to the executable's directory.
        // applicationDirPath() has no slash at its end while the program folder always carries
        // one, because callers append "Data/..." straight to it.
        lw::setProgramFolderForTests(QString());
        QCOMPARE(lw::GetProgramFolder(), QCoreApplication::applicationDirPath() + u'/');
    }

    void baseFolderIsProgramFolderDataAndSubfolder_data()
    {
        QTest::addColumn<QString>("subfolder");
        QTest::addColumn<QString>("tail");
        QTest::newRow("default") << "construct"
                                 << "Data/construct/";
        // The subfolder is put between "Data/" and a closing "/" without a special case for an
        // empty box, so both slashes stay.
        QTest::newRow("empty gives two slashes") << ""
                                                 << "Data//";
        // The box holds a single backslash here, sets\sub1; it comes out as a forward slash, so a
        // path typed in the Windows manner reaches the nested folder.
        QTest::newRow("backslash separates folders") << "sets\\sub1"
                                                     << "Data/sets/sub1/";
        QTest::newRow("blanks kept") << " sub1 "
                                     << "Data/ sub1 /";
        QTest::newRow("cyrillic") << "базы"
                                  << "Data/базы/";
    }
    void baseFolderIsProgramFolderDataAndSubfolder()
    {
        QFETCH(QString, subfolder);
        QFETCH(QString, tail);
        // Computed by FormShow from the subfolder box ...
        {
            // FormShow is called directly, without showing a window. The box is filled before the
            // call, so the folder must follow the box's present text and not the default
            // "construct". The block destroys this form before the second one is built.
            TForm1 form;
            form.Edit7->setText(subfolder);
            form.FormShow();
            QCOMPARE(form.BaseFolder, programFolder() + tail);
        }
        // ... and by every change of the box afterwards.
        WatchedForm form;
        form.FormShow();
        form.Edit7->clear();
        // Each character is sent as the text of a key event with an unknown key code, since
        // Cyrillic letters and the backslash are to arrive as typed text whatever the keyboard
        // layout.
        for (QChar ch : subfolder)
            QTest::sendKeyEvent(QTest::Click, form.Edit7, Qt::Key_unknown, QString(ch), {});
        QCOMPARE(form.Edit7->text(), subfolder);
        QCOMPARE(form.BaseFolder, programFolder() + tail);
        // One change comes from clear(), which empties the initial "construct", and one from each
        // typed character: "sets\sub1" has 9 characters and gives 10 changes, an empty subfolder
        // gives 1. FormShow itself adds none.
        QCOMPARE(form.count("Edit7Change"), subfolder.size() + 1);
    }

    // --- which operations raise which handler ---

    void settingAControlFromCodeRaisesItsChangeOnlyWhenTheValueChanges()
    {
        WatchedForm form;
        form.FormShow();
        // The box already holds this text, so setting it again is no change and the handler stays
        // silent.
        form.Edit7->setText(QStringLiteral("construct"));
        QCOMPARE(form.count("Edit7Change"), 0);
        form.Edit7->setText(QStringLiteral("sub1"));
        QCOMPARE(form.count("Edit7Change"), 1);
        QCOMPARE(form.BaseFolder, programFolder() + u"Data/sub1/"_s);

        form.Memo2->setLines(QStringLiteral("a.cat1\nb.cat2"));
        QCOMPARE(form.count("Memo2Change"), 1);
        // Neither of the next two calls raises Memo2Change. The first gives the same two lines
        // with other line breaks, which counts as no change; clear() is silent although it takes
        // the lines away. Code that relies on the handler after emptying the box would wait in
        // vain.
        form.Memo2->setLines(QStringLiteral("a.cat1\r\nb.cat2"));
        form.Memo2->clear();
        QCOMPARE(form.count("Memo2Change"), 1);
        form.Memo2->appendLine(QStringLiteral("c.cat1"));
        QCOMPARE(form.count("Memo2Change"), 2);
        // The total covers all the counted handlers, so it also catches one that ran without being
        // asked for: 1 + 1 + 2 = 4.
        QCOMPARE(form.total(), 4); // FormShow, Edit7Change, two Memo2Change
    }

    void onlyTheUserSwitchingTabsRaisesTheTabChange()
    {
        WatchedForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        lw::selectPageQuietly(form.PageControl1, form.TabSheet2);
        lw::selectPageQuietly(form.PageControl1, form.TabSheet1);
        QCOMPARE(form.count("PageControl1Change"), 0);

        form.Button1->setFocus();
        // Ctrl+Tab is handled by the tab widget around the focused button, so the key press must
        // start at a widget inside the page, in an active window. It counts as the user's switch
        // just as a click on the tab does.
        QTest::keyClick(form.Button1, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(form.PageControl1->currentWidget(), form.TabSheet2);
        QCOMPARE(form.count("PageControl1Change"), 1);

        QTabBar *bar = form.PageControl1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        QCOMPARE(form.PageControl1->currentWidget(), form.TabSheet1);
        QCOMPARE(form.count("PageControl1Change"), 2);
        // Clicking the tab that is already active is no switch.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        QCOMPARE(form.count("PageControl1Change"), 2);
    }

    void listSelectionByTheUserRaisesTheClickButNotByCode_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("handler");
        QTest::newRow("base list") << "ListBox1"
                                   << "ListBox1Click";
        QTest::newRow("macro panel list") << "ListBox2"
                                          << "ListBox2Click";
    }
    void listSelectionByTheUserRaisesTheClickButNotByCode()
    {
        QFETCH(QString, list);
        QFETCH(QString, handler);
        WatchedForm form;
        form.forwardBaseTab = false;
        form.Panel1->show();
        lw::selectPageQuietly(form.PageControl1, form.TabSheet2);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *box = form.findChild<QListWidget *>(list);
        {
            // Adding items can emit signals of the list. They are blocked for the refill only; the
            // blocker goes at the end of the block, before the selections that the test counts.
            const QSignalBlocker refill(box);
            box->addItems({ QStringLiteral("adj"), QStringLiteral("nouns"), QStringLiteral("shablon") });
        }
        lw::setCurrentRowQuietly(box, 0);
        QCOMPARE(form.count(qPrintable(handler)), 0);

        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualItemRect(box->item(2)).center());
        QCOMPARE(box->currentRow(), 2);
        QCOMPARE(form.count(qPrintable(handler)), 1);
        // The handler is named after a click but follows the user's selection: moving from row 2
        // to row 1 with the arrow key raises it as well.
        QTest::keyClick(box, Qt::Key_Up);
        QCOMPARE(box->currentRow(), 1);
        QCOMPARE(form.count(qPrintable(handler)), 2);
    }

    void everyButtonRunsItsHandler_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("handler");
        // Each entry is "object name:handler name" and serves as the row's name too. Both halves
        // are looked up as strings, so a renamed button or handler fails when the test runs, not
        // when it is compiled.
        for (const char *pair :
            { "Button1:Button1Click", "Button6:Button6Click", "ADD:ADDClick", "Button7:Button7Click",
                "Button4:Button4Click", "Button2:Button2Click", "Button3:Button3Click", "Button5:Button5Click" }) {
            const QStringList parts = QString::fromLatin1(pair).split(u':');
            QTest::newRow(pair) << parts[0] << parts[1];
        }
    }
    void everyButtonRunsItsHandler()
    {
        QFETCH(QString, button);
        QFETCH(QString, handler);
        WatchedForm form;
        form.forwardBaseTab = false;
        form.FormShow();
        auto *b = form.findChild<QPushButton *>(button);
        QVERIFY(b);
        // click() does nothing on a disabled button, so the button is enabled first whatever state
        // FormShow left it in. The test is about the connection, not about when a button is
        // available.
        b->setEnabled(true);
        b->click();
        QCOMPARE(form.count(qPrintable(handler)), 1);
        QCOMPARE(form.total(), 2); // FormShow and the handler
    }

    // --- generator tab ---

    void generatorTakesTheTabsValuesAsRead()
    {
        TForm1 form;
        form.FormShow();
        form.Edit3->setText(QStringLiteral("<h2>"));
        form.Edit4->setText(QStringLiteral("</h2>"));
        form.Edit5->setText(QString());
        form.Edit6->setText(QStringLiteral("{br}"));
        form.Memo4->setText(QStringLiteral("---\n{br}"));
        // The number boxes accept any text, and the settings take what can be read from it: "abc"
        // gives 1, and "$10" is hexadecimal and gives 16. The two article limits pass through as
        // they are, neither clamped nor swapped, although the low one, 900000000, is above the
        // high one, -7.
        form.SpinEdit1->setText(QStringLiteral("abc"));
        form.SpinEdit2->setText(QStringLiteral("$10"));
        form.SpinEdit3->setText(QStringLiteral("900000000"));
        form.SpinEdit4->setText(QStringLiteral("-7"));

        const lw::GeneratorSettings s = form.generatorSettings();
        QCOMPARE(s.headingOpen, QStringLiteral("<h2>"));
        QCOMPARE(s.headingClose, QStringLiteral("</h2>"));
        QCOMPARE(s.paragraphOpen, QString());
        QCOMPARE(s.paragraphClose, QStringLiteral("{br}"));
        // The box was given a bare line feed, yet the separator has a carriage return and line
        // feed: line breaks are brought to that form on the way through the box.
        QCOMPARE(s.articleSeparator, QStringLiteral("---\r\n{br}"));
        QCOMPARE(s.sentencesLow, 1);
        QCOMPARE(s.sentencesHigh, 16);
        QCOMPARE(s.articleLow, 900000000);
        QCOMPARE(s.articleHigh, -7);
        QCOMPARE(s.baseFolder, programFolder() + u"Data/construct/"_s);

        // The separator box holds any break the user typed or pasted; what the generator gets is the box's
        // own text, whatever breaks it was given.
        for (const QString &typed : { u"a\rb"_s, u"a\r\n\r\nb\n"_s, u"\n\r"_s, QString(), u"\r\r\n\n"_s }) {
            form.Memo4->setText(typed);
            QCOMPARE(form.generatorSettings().articleSeparator, form.Memo4->text());
        }
    }

    void generateFillsTheOutputWithArticlesOfTheSampleBases()
    {
        QVERIFY(addSampleBases());
        TForm1 form;
        form.FormShow();
        form.Memo1->setText(QStringLiteral("old text"));

        lw::Random::setSeed(20240601);
        form.Button1->click();
        const QString text = form.Memo1->text();

        // The generator draws from the shared Random, so the same seed must be set again before
        // the reference run. The text was copied out of the box first, and nothing between the
        // seeding and GenerateText() may draw a number, or the two texts part. The 10000 has to
        // equal the length box's initial value, which the test leaves alone.
        lw::Random::setSeed(20240601);
        lw::TextGenerator reference;
        QCOMPARE(text, reference.GenerateText(10000, form.generatorSettings()));
        // The requested length is a lower bound, not an exact size: the text may run past it but
        // never falls short.
        QVERIFY(text.size() >= 10000);
        QVERIFY(text.startsWith(QStringLiteral("<h1>")));
        QVERIFY(text.contains(QStringLiteral("</h1>\r\n<p>")));
        QVERIFY(text.contains(QStringLiteral("</p>\r\n\r\n\r\n<h1>"))); // an article ends: closer, separator
        QVERIFY(text.endsWith(QStringLiteral("\r\n")));
        QVERIFY(!text.contains(u'{'));
    }

    void generateEmptiesTheOutputWhenNothingIsWritten_data()
    {
        QTest::addColumn<QString>("subfolder");
        QTest::addColumn<int>("length");
        // Two separate ways to get no text: a length of 0 asks for none, and a base folder that
        // does not exist offers no template to write from.
        QTest::newRow("length 0") << "construct" << 0;
        QTest::newRow("no template") << "missing" << 10000;
    }
    void generateEmptiesTheOutputWhenNothingIsWritten()
    {
        QFETCH(QString, subfolder);
        QFETCH(int, length);
        QVERIFY(addSampleBases());
        TForm1 form;
        form.FormShow();
        form.Edit7->setText(subfolder);
        form.SpinEdit5->setValue(length);
        // Old text makes the difference visible between a generation that ended with nothing,
        // which empties the box, and one that was cancelled, which leaves the box alone.
        form.Memo1->setText(QStringLiteral("old text"));
        form.Button1->click();
        QCOMPARE(form.Memo1->text(), QString());
    }

    void cancellingALongGenerationKeepsTheOutput()
    {
        QVERIFY(addSampleBases());
        TForm1 form;
        form.FormShow();
        // Without a delay the progress dialog is up from the start, and three million characters
        // keep the generation busy long enough for the queued click below to find it.
        form.setProgressDelay(0);
        form.SpinEdit5->setValue(3000000);
        form.Memo1->setText(QStringLiteral("kept"));

        // Also proves that the lambda ran. A failing QVERIFY inside the lambda leaves only the
        // lambda, so without the check of this flag after the click the test body would carry on
        // as if the dialog had been there.
        bool dialogSeen = false;
        // Runs at the first moment the generation lets events through: the user presses the cancel button.
        QTimer::singleShot(0, &form, [&] {
            auto *dialog = form.findChild<QProgressDialog *>();
            QVERIFY(dialog);
            // The generation lets events through while it runs, so the dialog must be
            // application-modal: otherwise the user could start a second generation or change the
            // form in the middle of the first.
            dialogSeen = dialog->isVisible() && dialog->windowModality() == Qt::ApplicationModal;
            auto *cancel = dialog->findChild<QPushButton *>();
            QVERIFY(cancel);
            cancel->click();
        });
        form.Button1->click();
        QVERIFY(dialogSeen);
        QCOMPARE(form.Memo1->text(), QStringLiteral("kept"));
        // The dialog must be gone, not merely hidden, or each generation would leave another one
        // behind as a child of the form.
        QVERIFY(!form.findChild<QProgressDialog *>());

        // The next generation runs to its end and replaces the output.
        form.SpinEdit5->setValue(200000);
        form.Button1->click();
        // The earlier cancel must not carry over: a fresh run with its own dialog reaches its full
        // length and replaces "kept".
        QVERIFY(form.Memo1->text().size() >= 200000);
        QVERIFY(!form.findChild<QProgressDialog *>());
    }

    void copyPutsTheWholeOutputOnTheClipboard_data()
    {
        QTest::addColumn<QString>("output");
        QTest::newRow("text") << "<h1>Ёлка</h1>\r\n<p>Дом.</p>\r\n";
        QTest::newRow("empty box puts an empty text") << "";
    }
    void copyPutsTheWholeOutputOnTheClipboard()
    {
        QFETCH(QString, output);
        TForm1 form;
        // Other text is on the clipboard beforehand, so that in the empty row an empty clipboard
        // can only come from the button and not from a copy that did nothing.
        QApplication::clipboard()->setText(QStringLiteral("previous"));
        form.Memo1->setText(output);
        form.Button6->click();
        QCOMPARE(QApplication::clipboard()->text(), output);
    }

    // --- keys ---

    void keysRunTheirActionsOnTheirTab_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("baseTab"); // pressed in the base editor, else in the output box
        QTest::addColumn<QString>("ran"); // what the key did; empty: nothing
        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("F5 generates") << int(Qt::Key_F5) << none << false << u"generated"_s;
        QTest::newRow("Ctrl+Enter generates") << int(Qt::Key_Return) << ctrl << false << u"generated"_s;
        // The row expects "generated", which the check below grants only with the generator tab in
        // front: pressed on the base tab, F5 also has to bring the user to the output.
        QTest::newRow("F5 on the base tab generates there") << int(Qt::Key_F5) << none << true << u"generated"_s;
        QTest::newRow("Ctrl+Shift+C copies all")
            << int(Qt::Key_C) << int(Qt::ControlModifier | Qt::ShiftModifier) << false << u"copied"_s;
        QTest::newRow("Ctrl+S saves the text") << int(Qt::Key_S) << ctrl << false << u"text saved"_s;
        // One key, two meanings: the tab in front decides whether Ctrl+S saves the text or the
        // base.
        QTest::newRow("Ctrl+S on the base tab saves the base") << int(Qt::Key_S) << ctrl << true << u"base saved"_s;
        QTest::newRow("Ctrl+B opens the batch") << int(Qt::Key_B) << ctrl << false << u"batch"_s;
        QTest::newRow("Ctrl+K checks the bases") << int(Qt::Key_K) << ctrl << true << u"check"_s;
        QTest::newRow("Ctrl+U measures uniqueness") << int(Qt::Key_U) << ctrl << false << u"uniqueness"_s;
        QTest::newRow("Ctrl+F finds in the base") << int(Qt::Key_F) << ctrl << true << u"find"_s;
        QTest::newRow("Ctrl+H replaces in the base") << int(Qt::Key_H) << ctrl << true << u"replace"_s;
        // With no earlier search there is nothing to repeat, so F3 opens the find dialog just as
        // Ctrl+F does.
        QTest::newRow("F3 before any search asks what to find") << int(Qt::Key_F3) << none << true << u"find"_s;
        QTest::newRow("Ctrl+F on the generator tab") << int(Qt::Key_F) << ctrl << false << QString();
        QTest::newRow("F3 on the generator tab") << int(Qt::Key_F3) << none << false << QString();
    }
    void keysRunTheirActionsOnTheirTab()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, baseTab);
        QFETCH(QString, ran);
        QVERIFY(addSampleBases());
        // GIVEN the window in front, the user typing in the output box or in the base editor
        WatchedForm form;
        int saveAsked = 0;
        // Stands for a user who cancels the choice of a file: the count shows that saving was
        // asked for, and no file is written.
        form.setTextSaveChooser([&]() -> std::optional<TForm1::TextSaveTarget> {
            ++saveAsked;
            return std::nullopt;
        });
        // Shortcuts reach only the active window, and the focus decides where the key press
        // starts, so both are waited for before the key is sent.
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Switched with the ordinary Qt call and not with selectPageQuietly(), so the tab widget
        // announces the change as it does for a user's switch. The base editor has to be enabled
        // afterwards, or it could not take the focus.
        if (baseTab)
            form.PageControl1->setCurrentWidget(form.TabSheet2);
        lw::MemoBox *box = baseTab ? form.Memo2 : form.Memo1;
        QVERIFY(box->isEnabled());
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        // Makes a copy detectable even though the output box is still empty in that row: after
        // Ctrl+Shift+C the clipboard equals the box's empty text, and without the copy it would
        // still say "before".
        QApplication::clipboard()->setText(u"before"_s);

        // WHEN the key is pressed there
        QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        // THEN it did what its menu item does, and nothing else
        QStringList did;
        // The handler's count alone is not enough: the generator tab must be in front and the
        // output filled, which is what the user sees of a generation.
        if (form.count("Button1Click") > 0 && form.PageControl1->currentWidget() == form.TabSheet1
            && !form.Memo1->text().isEmpty())
            did << u"generated"_s;
        if (form.count("Button6Click") > 0 && QApplication::clipboard()->text() == form.Memo1->text())
            did << u"copied"_s;
        if (saveAsked > 0)
            did << u"text saved"_s;
        if (form.count("Button2Click") > 0)
            did << u"base saved"_s;
        if (form.batchDialog() && form.batchDialog()->isVisible())
            did << u"batch"_s;
        if (form.checkDialog() && form.checkDialog()->isVisible())
            did << u"check"_s;
        if (form.uniquenessDialog() && form.uniquenessDialog()->isVisible())
            did << u"uniqueness"_s;
        if (lw::FindReplaceDialog *find = form.baseTab().findDialog(); find && find->isVisible()) {
            // The dialog gets the focus some time after it appears, so the test waits until the
            // focus widget belongs to it before asking which box that is.
            QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == find);
            // Find and replace share one dialog. What tells the two keys apart is the box that has
            // the focus when it opens.
            did << (QApplication::focusWidget()->objectName() == u"ReplaceEdit" ? u"replace"_s : u"find"_s);
        }
        // The whole list is compared, so a key that did its own job and also set off another
        // action fails, as does a find key that does anything on the generator tab.
        QCOMPARE(did, ran.isEmpty() ? QStringList() : QStringList { ran });
        // The tools' work is let end before the window goes.
        if (form.checkDialog())
            QTRY_VERIFY_WITH_TIMEOUT(!form.checkDialog()->isRunning(), 60000);
        if (form.uniquenessDialog())
            QTRY_VERIFY_WITH_TIMEOUT(!form.uniquenessDialog()->isRunning(), 60000);
    }

    // --- failures that escape a handler ---

    void anExceptionFromAHandlerIsShownAndTheProgramCarriesOn()
    {
        WatchedForm form;
        form.Memo1->setText(QStringLiteral("x"));
        form.throwOnCopy = true;
        // click() calls the handler directly, with no event delivery in between, so the exception
        // has to be caught before it gets back to this line. The same button works again
        // afterwards, which shows that the failure left the form usable.
        form.Button6->click();
        QCOMPARE(m_dialogs->errors, QStringList { QStringLiteral("Cannot open clipboard: Access is denied") });
        form.throwOnCopy = false;
        form.Button6->click();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("x"));

        ThrowingObject object;
        QEvent event(QEvent::User);
        // The other route: sendEvent() passes through the application object, which has to stop
        // the exception there. The event then counts as not handled, hence false, and the
        // exception's own text is shown.
        QCOMPARE(QCoreApplication::sendEvent(&object, &event), false);
        QCOMPARE(m_dialogs->errors.last(), QStringLiteral("escaped from a handler"));
        // Both errors were expected and have been compared; they are removed because boxes still
        // listed at the end of a test count as a failure.
        m_dialogs->shown.clear();
    }
};

// Written out in place of QTEST_MAIN, which would create a plain QApplication: the test of
// escaping exceptions needs the program's own application class. The application object comes
// before the test object, since widgets and the clipboard need one to exist.
int main(int argc, char *argv[])
{
    lw::LwApplication app(argc, argv);
    TestWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window.moc"

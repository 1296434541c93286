// The window as built: its controls, their initial state, placement, hints, menu, tabs and keyboard order.

#include "app/lwapplication.h"
#include "app/tform1.h"
#include "appfixture.h"
#include "bases/basetab.h"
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
#include <QSet>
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

// Works on a copy of the menu's action list, so the menu keeps its separators. The order of the
// rest is kept, which lets callers compare it with an exact list.
QList<QAction *> withoutSeparators(const QMenu *menu)
{
    QList<QAction *> actions = menu->actions();
    actions.removeIf([](const QAction *action) { return action->isSeparator(); });
    return actions;
}

// The text a user reads on a control, whatever its class: the first cast that succeeds chooses the
// getter. A control none of the casts knows, such as a plain QFrame panel, falls through to a null
// string, which compares equal to the empty text in its row.
QString controlText(QWidget *w)
{
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *m = qobject_cast<lw::MemoBox *>(w))
        return m->text();
    if (auto *s = qobject_cast<lw::SpinEdit *>(w))
        return s->text();
    // For an editable box such as ComboBox1 this is what stands in its edit field, not necessarily
    // one of the items.
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    // The items themselves are not compared. A list that holds any gives a marker that no row
    // expects, so a list row with an empty text passes only while the list is empty.
    if (auto *list = qobject_cast<QListWidget *>(w))
        return list->count() == 0 ? QString() : QStringLiteral("<items>");
    return QString();
}

QStringList comboItems(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

} // namespace

// Every test builds a TForm1 of its own on top of the fixture, so no control state passes from one
// test to the next. The window is shown only where sizes, scrolling or mouse positions matter; the
// other tests read properties that are already there after construction.
class TestLayout : public QObject, private AppFixture
{
    Q_OBJECT

private slots:
    // Runs before every test function and again before every data row. When setUp() fails, QVERIFY
    // marks the failure and the test body is not run on a half-made fixture.
    void init() { QVERIFY(setUp()); }
    void cleanup() { tearDown(); }

    // --- the window and its controls ---

    void everyControlStartsWithItsInitialState_data()
    {
        // The columns have to be declared in the order in which row() streams its values, and each
        // type has to match the QFETCH in the test, since Qt Test stops on a mismatch.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("minimum");

        // The name serves twice, as the row's tag in the test log and as the object name to search
        // for. A hint left out means that the control must have no tooltip. The minimum is read
        // only for spin edits, so the -1 of the other rows is never compared.
        auto row = [](const char *name, const char *kind, const QString &text, const QString &hint = QString(),
                       bool enabled = true, bool visible = true, int minimum = -1) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(kind) << text << hint << enabled
                                << visible << minimum;
        };
        // Generator tab
        row("Button1", "QPushButton", QStringLiteral("сгенерировать текст"));
        row("Memo1", "lw::MemoBox", QString());
        row("Button6", "QPushButton", QStringLiteral("скопировать все в буфер обмена"));
        row("Panel2", "QFrame", QString());
        row("Label4", "QLabel", QStringLiteral("длина генерируемого текста"));
        // The length of the text may go down to 0, while the four "from" and "to" spin edits below
        // start at 1.
        row("SpinEdit5", "lw::SpinEdit", QStringLiteral("10000"), QString(), true, true, 0);
        row("Label1", "QLabel", QStringLiteral("во что брать строки заголовков"),
            QStringLiteral("определяются как .cat1 в базе shablon"));
        row("Edit3", "QLineEdit", QStringLiteral("<h1>"));
        row("Edit4", "QLineEdit", QStringLiteral("</h1>{br}"));
        row("Label2", "QLabel", QStringLiteral("количество предложений на каждый абзац"));
        row("SpinEdit1", "lw::SpinEdit", QStringLiteral("3"), QStringLiteral("от"), true, true, 1);
        row("SpinEdit2", "lw::SpinEdit", QStringLiteral("5"), QStringLiteral("до"), true, true, 1);
        row("Label6", "QLabel", QStringLiteral("во что брать каждый абзац"));
        row("Edit5", "QLineEdit", QStringLiteral("<p>"));
        row("Edit6", "QLineEdit", QStringLiteral("</p>{br}"));
        row("Label3", "QLabel", QStringLiteral("количество символов на каждую статью"));
        row("SpinEdit3", "lw::SpinEdit", QStringLiteral("5000"), QStringLiteral("от"), true, true, 1);
        row("SpinEdit4", "lw::SpinEdit", QStringLiteral("7000"), QStringLiteral("до"), true, true, 1);
        row("Label5", "QLabel", QStringLiteral("чем разделять статьи"));
        // The expected text ends in CR LF, so MemoBox::text() has to give line breaks as "\r\n"
        // and keep the one at the end; a bare "\n" would fail this row.
        row("Memo4", "lw::MemoBox", QStringLiteral("{br}\r\n"));
        row("Label7", "QLabel", QStringLiteral("используйте {br} для вставки переноса строки"));
        // Base tab
        row("Panel3", "QFrame", QString());
        row("ListBox1", "QListWidget", QString());
        row("Edit7", "QLineEdit", QStringLiteral("construct"), QStringLiteral("имя подпапки с базами"));
        row("Edit1", "QLineEdit", QStringLiteral("data"), QStringLiteral("имя добавляемой базы"));
        row("ADD", "QPushButton", QStringLiteral("ADD"), QStringLiteral("добавить базу"));
        row("Button7", "QPushButton", QStringLiteral("DELETE"), QStringLiteral("удалить выбранную базу"));
        row("Button4", "QPushButton", QStringLiteral("RELOAD"), QStringLiteral("перезагрузить базы"));
        row("Button2", "QPushButton", QStringLiteral("SAVE"),
            QStringLiteral("сохранить выбранную базу (при смене баз сохранение происходит автоматически)"), false);
        row("Panel4", "QFrame", QString());
        row("Memo2", "lw::MemoBox", QString(), QString(), false);
        row("Memo3", "lw::MemoBox", QString());
        row("Edit2", "QLineEdit", QStringLiteral(".cat1"), QStringLiteral("cat"));
        row("Button3", "QPushButton",
            QStringLiteral("добавить в базу строки из верхнего окна с присвоением указанной cat каждой строке"));
        // The only row that expects a hidden control. The rows of the controls inside this panel
        // still say visible, because the test reads each control's own flag and not its parent's.
        row("Panel1", "QFrame", QString(), QString(), true, false);
        row("ListBox2", "QListWidget", QString());
        row("Memo5", "lw::MemoBox", QString());
        row("ComboBox1", "QComboBox", QStringLiteral("1"), QStringLiteral("cat"));
        row("Button5", "QPushButton", QStringLiteral("<<<"),
            QStringLiteral("добавить в шаблон (на место курсора) макрос выбранной базы с присвоением cat"));
    }
    void everyControlStartsWithItsInitialState()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, hint);
        QFETCH(bool, enabled);
        QFETCH(bool, visible);
        QFETCH(int, minimum);

        TForm1 form;
        // The search goes through all levels of children, so the panel or page a control sits in
        // does not matter here. The check after it keeps the next lines from using a null pointer.
        auto *w = form.findChild<QWidget *>(name);
        QVERIFY(w);
        // The exact class is compared, not whether the control inherits it: a subclass of
        // QPushButton with its own Q_OBJECT would fail a "QPushButton" row.
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), kind);
        QCOMPARE(controlText(w), text);
        QCOMPARE(w->toolTip(), hint);
        if (!hint.isEmpty())
            QCOMPARE(w->toolTipDuration(), lw::HintDurationMs);
        // isEnabled() is also false when a parent is disabled, so disabling a whole panel breaks
        // the rows of the controls in it.
        QCOMPARE(w->isEnabled(), enabled);
        // The window is never shown in this test, so isVisible() would be false for everything.
        // isHidden() tells only whether the control itself was hidden.
        QCOMPARE(!w->isHidden(), visible);
        if (auto *spin = qobject_cast<lw::SpinEdit *>(w)) {
            QCOMPARE(spin->minimum(), minimum);
            QCOMPARE(spin->maximum(), 777777777);
        }
        // The window's font reaches every control (a caption may be narrowed to fit its panel).
        QCOMPARE(w->font().family(), form.font().family());
        // A QFont has its size in pixels or in points and gives -1 for the other unit. Comparing
        // both catches a control whose size was set in the wrong unit as well as one with a wrong
        // number.
        QCOMPARE(w->font().pixelSize(), form.font().pixelSize());
        QCOMPARE(w->font().pointSize(), form.font().pointSize());
    }

    // Reaching the base tab's logic before its first event (as closing the window does) leaves the append
    // and macro buttons as created; only a refresh of the base list makes them follow the selection.
    void reachingTheBaseTabChangesNoControl()
    {
        TForm1 form;
        form.FormShow();
        // Called for its effect alone: the checks that follow read the controls after the base
        // tab's logic has been reached for the first time.
        form.baseTab();
        QVERIFY(form.Button3->isEnabled());
        QVERIFY(form.Button5->isEnabled());
        QVERIFY(form.Memo3->isEnabled());
        QVERIFY(!form.Button2->isEnabled());
        QCOMPARE(form.baseTab().PendingSavePath, QString());

        // The same window is checked before and after this call, so the change of the two buttons
        // can come only from the refresh.
        form.baseTab().refreshBaseList();
        QVERIFY(!form.Button3->isEnabled());
        QVERIFY(!form.Button5->isEnabled());
    }

    void windowMenuAndTabsAreAsDesigned()
    {
        TForm1 form;
        // Constructing the window has to set the global Form1 to it.
        QCOMPARE(Form1, &form);
        QCOMPARE(form.windowTitle(), QStringLiteral("Lorewind2 ver 2.00"));
        QCOMPARE(form.N1->objectName(), QStringLiteral("N1"));
        QCOMPARE(form.N1->title(), QStringLiteral("&Файл"));
        QCOMPARE(withoutSeparators(form.N1), (QList<QAction *> { form.SaveTextAction, form.SaveBaseAction, form.N2 }));
        // A menu bar holds actions and not menus, so each menu is compared through its
        // menuAction().
        QCOMPARE(
            form.MainMenu1->actions(), (QList<QAction *> { form.N1->menuAction(), form.ServiceMenu->menuAction() }));
        QCOMPARE(withoutSeparators(form.ServiceMenu),
            (QList<QAction *> { form.GenerateAction, form.CopyAllAction, form.GenerationOptionsAction, form.BatchAction,
                form.CheckAction, form.UniquenessAction, form.FindAction, form.ReplaceAction,
                form.ClearHistoryAction }));
        // Emptying the history stands apart from the harmless items
        const QList<QAction *> service = form.ServiceMenu->actions();
        // The comparison above has shown that this action is the last of nine, so its index is at
        // least 8 and the step back by one stays inside the list.
        QVERIFY(service.at(service.indexOf(form.ClearHistoryAction) - 1)->isSeparator());
        // ... and every item of both menus has a letter of its own to reach it by
        for (const QMenu *menu : { form.N1, form.ServiceMenu }) {
            // A new set for each menu: a letter has to be unique within its menu, but both menus
            // may use the same one.
            QSet<QChar> letters;
            for (const QAction *action : withoutSeparators(menu)) {
                const QString text = action->text();
                // In "&выход" the mark is at 0 and the letter is "в". A caption without the mark
                // gives -1, and one that ends with it has no letter after it; the next line
                // refuses both before text[amp + 1] is read.
                const qsizetype amp = text.indexOf(u'&');
                QVERIFY2(amp >= 0 && amp + 1 < text.size(), qPrintable(text));
                // Letters are compared in lower case, because "&Ф" and "&ф" answer to the same
                // key.
                QVERIFY2(!letters.contains(text[amp + 1].toLower()), qPrintable(text));
                letters.insert(text[amp + 1].toLower());
            }
        }
        QCOMPARE(form.N2->objectName(), QStringLiteral("N2"));
        QCOMPARE(form.N2->text(), QStringLiteral("&выход"));
        QCOMPARE(form.menuBar(), form.MainMenu1);
        QCOMPARE(form.centralWidget(), form.PageControl1);
        QCOMPARE(form.PageControl1->count(), 2);
        QCOMPARE(form.PageControl1->widget(0), form.TabSheet1);
        QCOMPARE(form.PageControl1->tabText(0), QStringLiteral("Генерация текста"));
        QCOMPARE(form.PageControl1->widget(1), form.TabSheet2);
        QCOMPARE(form.PageControl1->tabText(1), QStringLiteral("Работа с базами"));
        QCOMPARE(form.PageControl1->currentWidget(), form.TabSheet1);

        QCOMPARE(comboItems(form.ComboBox1),
            QStringList({ u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"10"_s, u"11"_s,
                u"12"_s, u"13"_s, u"14"_s }));
        QVERIFY(form.ComboBox1->isEditable());
        // As many rows as there are items, so the open list shows all 14 without scrolling.
        QCOMPARE(form.ComboBox1->maxVisibleItems(), 14);
        QVERIFY(form.Memo5->isReadOnly());
        QCOMPARE(form.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        for (lw::MemoBox *memo : { form.Memo2, form.Memo3, form.Memo4, form.Memo5 })
            QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);

        const QFont font = form.font();
        // The two sizes are nearly the same on screen: 8 points at 96 dots per inch are 8 * 96 /
        // 72 = 10.67 pixels, about 11. Which unit is checked depends on whether the window's font
        // is Tahoma.
        QVERIFY(font.family() == QStringLiteral("Tahoma") ? font.pointSize() == 8 : font.pixelSize() == 11);
        QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 0);
    }

    void restingOnAControlShowsItsHint_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("hint");
        QTest::newRow("spin edit, over its box") << "SpinEdit1"
                                                 << "от";
        QTest::newRow("button") << "ADD"
                                << "добавить базу";
    }
    void restingOnAControlShowsItsHint()
    {
        QFETCH(QString, control);
        QFETCH(QString, hint);
        TForm1 form;
        // The control has to be on the current page before the window is shown, or it would have
        // no place on the screen for the mouse to rest on. ADD is on the second tab, SpinEdit1 on
        // the first.
        lw::selectPageQuietly(form.PageControl1, control == u"ADD"_s ? form.TabSheet2 : form.TabSheet1);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *w = form.findChild<QWidget *>(control);
        // The mouse rests on the innermost widget; a spin edit's hint belongs to the whole control.
        QWidget *target = w->focusProxy() ? w->focusProxy() : w;
        const QPoint pos = target->rect().center();
        // The event carries the position twice, in the widget's own coordinates and in those of
        // the screen; the second is right only once the window is exposed.
        QHelpEvent rest(QEvent::ToolTip, pos, target->mapToGlobal(pos));
        // Sent directly, so the tooltip is there when the call returns and the test needs no real
        // mouse and no waiting.
        QApplication::sendEvent(target, &rest);
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), hint);
        // The tooltip belongs to the application and not to the window, so it is put away before
        // the next row looks at it.
        QToolTip::hideText();
    }

    void generatorTabPlacesItsControls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        // Coordinates are those of Panel2. Paired fields share the width of a full one: 121 + a
        // gap of 6 + 121 = 248, so the right field starts at 6 + 121 + 6 = 133 and ends at 254, as
        // the wide ones do.
        QTest::newRow("SpinEdit5") << "SpinEdit5" << QRect(6, 25, 248, 22);
        QTest::newRow("Edit3") << "Edit3" << QRect(6, 72, 121, 21);
        QTest::newRow("Edit4") << "Edit4" << QRect(133, 72, 121, 21);
        QTest::newRow("SpinEdit1") << "SpinEdit1" << QRect(6, 118, 121, 22);
        QTest::newRow("SpinEdit2") << "SpinEdit2" << QRect(133, 118, 121, 22);
        QTest::newRow("Edit5") << "Edit5" << QRect(6, 165, 121, 21);
        QTest::newRow("Edit6") << "Edit6" << QRect(133, 165, 121, 21);
        QTest::newRow("SpinEdit3") << "SpinEdit3" << QRect(6, 211, 121, 22);
        QTest::newRow("SpinEdit4") << "SpinEdit4" << QRect(133, 211, 121, 22);
        QTest::newRow("Memo4") << "Memo4" << QRect(6, 258, 248, 89);
        // Labels: only their position.
        QTest::newRow("Label4") << "Label4" << QRect(6, 6, 0, 0);
        QTest::newRow("Label1") << "Label1" << QRect(6, 53, 0, 0);
        QTest::newRow("Label2") << "Label2" << QRect(6, 99, 0, 0);
        QTest::newRow("Label6") << "Label6" << QRect(6, 146, 0, 0);
        QTest::newRow("Label3") << "Label3" << QRect(6, 192, 0, 0);
        QTest::newRow("Label5") << "Label5" << QRect(6, 239, 0, 0);
        QTest::newRow("Label7") << "Label7" << QRect(6, 353, 0, 0);
    }
    void generatorTabPlacesItsControls()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Only direct children are searched, because geometry() is relative to the parent: a
        // control moved into an inner container would report other coordinates.
        auto *w = form.Panel2->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
        QVERIFY(w);
        if (auto *label = qobject_cast<QLabel *>(w)) {
            // A label sits at its position and shows its whole caption inside the panel.
            QCOMPARE(w->pos(), geometry.topLeft());
            // QRect::right() is the last column inside the rectangle, x + width - 1, so the edge
            // to compare with is one further.
            QVERIFY(w->x() + w->width() <= form.Panel2->contentsRect().right() + 1);
            // A caption that wraps is cut off at the bottom, so its height is checked for the
            // width it has; a caption on one line is cut off at the side, so its width is checked.
            if (label->wordWrap())
                QVERIFY(w->height() >= label->heightForWidth(w->width()));
            else
                QVERIFY(w->width() >= label->sizeHint().width());
        } else {
            QCOMPARE(w->geometry(), geometry);
        }
    }

    void tabsFillTheClientAreaWithTheirPanels()
    {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.PageControl1->size(), QSize(1004, 610));

        // Generator tab: button on top, button at the bottom, panel on the right, output box in the rest.
        const QRect tab1 = form.TabSheet1->rect();
        // The parts have to add up to the page with no gap or overlap: 25 + (height - 50) + 25
        // from top to bottom, and (width - 263) + 263 across.
        QCOMPARE(form.Button1->geometry(), QRect(0, 0, tab1.width(), 25));
        QCOMPARE(form.Button6->geometry(), QRect(0, tab1.height() - 25, tab1.width(), 25));
        // Panel2 lies inside a scroll area, so its own geometry() is not relative to the page; its
        // corner is mapped to the page first.
        QCOMPARE(QRect(form.Panel2->mapTo(form.TabSheet1, QPoint(0, 0)), form.Panel2->size()),
            QRect(tab1.width() - 263, 25, 263, tab1.height() - 50));
        QCOMPARE(form.Memo1->geometry(), QRect(0, 25, tab1.width() - 263, tab1.height() - 50));

        // Base tab: left column, middle column up to the right edge while the macro panel is hidden.
        lw::selectPageQuietly(form.PageControl1, form.TabSheet2);
        // The page has only now become current, and its layout may still be waiting in the event
        // queue. Without this the sizes below could be old ones.
        QCoreApplication::processEvents();
        const QRect tab2 = form.TabSheet2->rect();
        QCOMPARE(form.Panel3->geometry(), QRect(0, 0, 97, tab2.height()));
        QCOMPARE(form.Panel4->geometry(), QRect(97, 0, tab2.width() - 97, tab2.height()));
        // Takes the controls from top to bottom with their heights and walks them from the last
        // one up. Each has to end where the one below it begins and fill the panel's width. For
        // Panel3 the heights add up to 21 + 21 + 4 * 25 = 142, so Edit7 must start 142 pixels
        // above the bottom.
        auto stacksToTheBottom = [](QWidget *panel, QList<QPair<QWidget *, int>> column) {
            int bottom = panel->contentsRect().bottom() + 1;
            for (auto it = column.crbegin(); it != column.crend(); ++it) {
                QWidget *w = it->first;
                if (w->height() != it->second || w->y() + w->height() != bottom
                    || w->width() != panel->contentsRect().width())
                    return false;
                bottom = w->y();
            }
            return true;
        };
        QVERIFY(stacksToTheBottom(form.Panel3,
            { { form.Edit7, 21 }, { form.Edit1, 21 }, { form.ADD, 25 }, { form.Button7, 25 }, { form.Button4, 25 },
                { form.Button2, 25 } }));
        // The list takes what the column leaves, down to the top edge of Edit7.
        QCOMPARE(form.ListBox1->geometry(), QRect(0, 0, 97, form.Edit7->y()));
        QVERIFY(stacksToTheBottom(form.Panel4, { { form.Memo3, 156 }, { form.Edit2, 21 }, { form.Button3, 25 } }));
        QCOMPARE(form.Memo2->geometry(), QRect(0, 0, form.Panel4->width(), form.Memo3->y()));

        // The macro panel takes 370 pixels at the right edge when shown.
        form.Panel1->show();
        QCoreApplication::processEvents();
        QCOMPARE(form.Panel1->geometry(), QRect(tab2.width() - 370, 0, 370, tab2.height()));
        // With the macro panel shown the middle column alone gives way: 97 + (width - 97 - 370) +
        // 370 is the full width again.
        QCOMPARE(form.Panel4->geometry(), QRect(97, 0, tab2.width() - 97 - 370, tab2.height()));
        QVERIFY(stacksToTheBottom(form.Panel1, { { form.ComboBox1, 21 }, { form.Button5, 25 } }));
        QCOMPARE(form.ListBox2->width(), 97);
        // Measured from the contents rectangle, so a frame around Panel1 would not upset the
        // check.
        QCOMPARE(form.ListBox2->geometry().topLeft(), form.Panel1->contentsRect().topLeft());
        QCOMPARE(form.Memo5->x(), form.ListBox2->x() + 97);
        QCOMPARE(form.Memo5->x() + form.Memo5->width(), form.Panel1->contentsRect().right() + 1);
    }

    void aSmallWindowKeepsItsSizeAndReachesEveryControl()
    {
        TForm1 form;
        form.resize(616, 360);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // The settings are taller than the room: they scroll, beside the output box, none cut off.
        auto *scroller = form.findChild<QScrollArea *>(QStringLiteral("Panel2Scroller"));
        QVERIFY(scroller);
        QVERIFY(scroller->verticalScrollBar()->isVisible());
        // The panel keeps the height its controls need even though the window is lower; the part
        // that does not fit is reached by scrolling.
        QVERIFY(form.Panel2->height() > form.Label7->geometry().bottom());
        QCOMPARE(form.Panel2->width(), 263);
        scroller->ensureWidgetVisible(form.Label7);
        QCoreApplication::processEvents();
        // visibleRegion() leaves out what the scroll area clips, so the heights are equal only
        // when the last label is in view from top to bottom.
        QVERIFY(form.Label7->visibleRegion().boundingRect().height() == form.Label7->height());

        // Opening the base tab, with the macro panel shown, does not widen the window.
        lw::selectPageQuietly(form.PageControl1, form.TabSheet2);
        form.Panel1->show();
        QCoreApplication::processEvents();
        // The left column and the macro panel take 97 + 370 = 467 pixels, which leaves the editor
        // at most 149 of the 616. A larger minimum width in any of the three could push the window
        // wider.
        QCOMPARE(form.size(), QSize(616, 360));
        // A window manager enforces the window's minimum size, which the controls' layout sets.
        QVERIFY(form.minimumSizeHint().width() <= 616);
        // The hint is what the layout asks for, this is the limit set on the window itself; either
        // one above 616 would keep a user from making the window this narrow.
        QVERIFY(form.minimumSize().width() <= 616);

        // Tall enough again: no scroll bar, and the panel fills its place.
        form.resize(1004, 700);
        lw::selectPageQuietly(form.PageControl1, form.TabSheet1);
        QCoreApplication::processEvents();
        // The same scroll area is looked at again after the window has grown, so the bar has to go
        // away by itself and not only be absent at the start.
        QVERIFY(!scroller->verticalScrollBar()->isVisible());
        QCOMPARE(scroller->width(), 263);
    }

    void theClosedEditorShowsItsTextReadably()
    {
        TForm1 form;
        // The colours below are read from the Disabled group, which is what the editor is painted
        // with only while it is disabled.
        QVERIFY(!form.Memo2->isEnabled());
        const QPalette palette = form.Memo2->palette();
        // Relative luminance, from 0 for black to 1 for white. The inner function turns a colour
        // channel into linear light, and the three weights add up to 1.
        auto luminance = [](const QColor &c) {
            auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const double text = luminance(palette.color(QPalette::Disabled, QPalette::Text));
        const double base = luminance(palette.color(QPalette::Disabled, QPalette::Base));
        // The lighter colour goes on top, so the ratio is at least 1 for dark text on light and
        // for light on dark. Black on white gives 1.05 / 0.05 = 21; a grey of 160 on white has a
        // luminance of about 0.35 and gives about 2.6, which is below the limit.
        const double contrast = (std::max(text, base) + 0.05) / (std::min(text, base) + 0.05);
        QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast)));
    }

    void keyboardFocusFollowsTheTabOrder()
    {
        TForm1 form;
        // The order runs through both pages in one list and differs in places from the order on
        // the screen: Edit7 comes after Button4. Disabled and hidden controls are listed too,
        // since the chain walked below holds them whatever their state.
        const QList<QWidget *> expected = {
            form.PageControl1,
            form.Memo1,
            form.Button1,
            form.Button6,
            form.SpinEdit5,
            form.Edit3,
            form.Edit4,
            form.SpinEdit1,
            form.SpinEdit2,
            form.Edit5,
            form.Edit6,
            form.SpinEdit3,
            form.SpinEdit4,
            form.Memo4,
            form.ListBox2,
            form.ComboBox1,
            form.Button5,
            form.Memo5,
            form.ListBox1,
            form.Edit1,
            form.ADD,
            form.Button4,
            form.Edit7,
            form.Button7,
            form.Button2,
            form.Memo2,
            form.Memo3,
            form.Edit2,
            form.Button3,
        };
        // The focus chain holds the focus proxies (a spin edit's box) and inner widgets; map them to controls.
        QList<QWidget *> seen;
        QWidget *w = form.PageControl1;
        // The chain is a ring, so the walk ends when it is back at its first widget. The condition
        // comes last because the start and the end are the same widget.
        do {
            for (QWidget *control : expected) {
                // A spin edit can be met twice, as itself and as its inner box; only the first
                // meeting counts. For a control without a proxy focusProxy() is null, which w
                // never is.
                if ((w == control || w == control->focusProxy()) && !seen.contains(control))
                    seen.append(control);
            }
            w = w->nextInFocusChain();
        } while (w != form.PageControl1);
        // Equal lists mean that no control is missing from the chain as well as that the order is
        // right.
        QCOMPARE(seen, expected);
    }
};

// Written out instead of QTEST_MAIN so that the tests run under the program's own application
// class, not a plain QApplication. The style read through QApplication::style() in the tests is
// then the one in force under that class.
int main(int argc, char *argv[])
{
    // Has to exist before any window is made, since Qt allows no widget without an application
    // object.
    lw::LwApplication app(argc, argv);
    TestLayout test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_layout.moc"

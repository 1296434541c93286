// The macro panel beside the template on the real window: the bases it lists and previews, the macro
// it inserts at the editor's caret, and the way that macro reaches the template file and the generator.

#include "basetabfixture.h"

#include "controls/spinedit.h"
#include "rawnames.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Each test builds its own BaseTabFixture, writes the base files first, then starts the window and
// opens the base tab, so the panel is filled from files already there. The checks read the real
// widgets, and PendingSavePath tells whether an edit is waiting to be written.
class TestMacroPanel : public QObject
{
    Q_OBJECT

private:
    // The bases "adj", "nouns" and the template, the template open with its panel.
    static BaseTabForm &startWithTemplate(BaseTabFixture &f, const QString &nounsFile = u"nouns.txt"_s)
    {
        // Lone LF between the lines and no line end after the last, on purpose: the preview tests
        // expect CR LF after both lines, so they also cover the conversion.
        f.addBase(u"adj.txt"_s, u"большой.cat1\nмалый.cat2"_s);
        f.addBase(nounsFile, u"дом.cat3\r\n"_s);
        // "abc" takes positions 4 to 7 here; the caret tests count on that, so a change to this
        // text moves their numbers.
        f.addBase(u"shablon.txt"_s, u"Про abc.cat1\r\n"_s);
        BaseTabForm &w = f.start();
        f.openBaseTab();
        return w;
    }
    // The first base in directory order that is not the template.
    static QString firstOtherBase(const BaseTabFixture &f)
    {
        // Directory order differs between file systems, so the expected first base is asked for at
        // run time. value(0) gives an empty string when the list is empty, where at(0) would
        // assert.
        return baseNames(lw::ListBaseFiles(f.folder(), u"txt"_s, false)).value(0);
    }

private slots:
    void theTemplateShowsThePanelWithTheOtherBases()
    {
        BaseTabFixture f;
        BaseTabForm &w = startWithTemplate(f);
        QVERIFY(w.Panel1->isVisible());
        QCOMPARE(w.Panel1->width(), 370);
        QStringList listed = BaseTabFixture::entries(w.ListBox2);
        // Compared unsorted first, to check the order shown, and then sorted against fixed names,
        // so that the test does not rest on ListBaseFiles alone.
        QCOMPARE(listed, baseNames(lw::ListBaseFiles(f.folder(), u"txt"_s, false)));
        listed.sort();
        QCOMPARE(listed, (QStringList { u"adj"_s, u"nouns"_s }));

        // The first is selected and previewed: its lines, each followed by CR LF.
        QCOMPARE(BaseTabFixture::selectedEntry(w.ListBox2), firstOtherBase(f));
        const QString preview = firstOtherBase(f) == u"adj" ? u"большой.cat1\r\nмалый.cat2\r\n"_s : u"дом.cat3\r\n"_s;
        QCOMPARE(w.Memo5->text(), preview);
        // The first preview came with the opening of the template, with no click counted on the
        // list.
        QCOMPARE(w.listBox2Clicks, 0);
        QVERIFY(w.Button5->isEnabled());

        // Previewing another base leaves the template in the editor, unedited.
        QVERIFY(BaseTabFixture::clickEntry(w.ListBox2, u"nouns"_s));
        QCOMPARE(w.Memo5->text(), u"дом.cat3\r\n"_s);
        QVERIFY(BaseTabFixture::clickEntry(w.ListBox2, u"adj"_s));
        QCOMPARE(w.Memo5->text(), u"большой.cat1\r\nмалый.cat2\r\n"_s);
        QCOMPARE(w.Memo2->text(), u"Про abc.cat1\r\n"_s);
        QCOMPARE(f.tab().PendingSavePath, QString());
    }

    void theMacroGoesInAtTheCaret_data()
    {
        // Qt Test runs this slot before the test of the same name, which then runs once per row;
        // the column names must match those in QFETCH. The plain literals become QString values.
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("nounsFile");
        QTest::newRow("category 3") << "3"
                                    << "nouns.txt";
        // The category is not checked or corrected: "15" and even "x" end up in the macro as they
        // were typed.
        QTest::newRow("15 as typed") << "15"
                                     << "nouns.txt";
        QTest::newRow("x as typed") << "x"
                                    << "nouns.txt";
        // The file is Nouns.txt, yet the test picks the entry as "nouns" and expects {nouns/3}.
        QTest::newRow("file with capitals named in lower case") << "3"
                                                                << "Nouns.txt";
    }
    void theMacroGoesInAtTheCaret()
    {
        QFETCH(QString, category);
        QFETCH(QString, nounsFile);
        BaseTabFixture f;
        BaseTabForm &w = startWithTemplate(f, nounsFile);
        QVERIFY(BaseTabFixture::clickEntry(w.ListBox2, u"nouns"_s));
        w.ComboBox1->setFocus();
        // Selecting the old text first makes the typing replace it; otherwise the new category
        // would be added to what the box already holds.
        w.ComboBox1->lineEdit()->selectAll();
        BaseTabFixture::type(w.ComboBox1->lineEdit(), category);
        QCOMPARE(w.ComboBox1->currentText(), category);

        // textCursor() returns a copy, so moving it does nothing to the editor until
        // setTextCursor() hands it back.
        QTextCursor caret = w.Memo2->textCursor();
        caret.setPosition(4); // "Про |abc"
        w.Memo2->setTextCursor(caret);
        w.Button5->click();

        const QString macro = u"{nouns/"_s + category + u'}';
        QCOMPARE(w.Memo2->text(), u"Про "_s + macro + u"abc.cat1\r\n"_s);
        // The caret ends up just behind the macro: "{nouns/3}" has 9 characters, so it moves from
        // 4 to 13, and to 22 after the second insertion.
        QCOMPARE(w.Memo2->textCursor().position(), 4 + macro.size());
        QVERIFY(w.Memo2->hasFocus());
        // Unlike a preview, an insertion counts as an edit, so the template's path is now waiting
        // to be saved.
        QCOMPARE(f.tab().PendingSavePath, f.folder() + u"shablon.txt"_s);

        // Again: a second macro right after the first.
        w.Button5->click();
        QCOMPARE(w.Memo2->text(), u"Про "_s + macro + macro + u"abc.cat1\r\n"_s);
        QCOMPARE(w.Memo2->textCursor().position(), 4 + 2 * macro.size());
    }

    void aSelectionInTheEditorStaysAndTheMacroGoesBeforeIt()
    {
        BaseTabFixture f;
        BaseTabForm &w = startWithTemplate(f);
        QVERIFY(BaseTabFixture::clickEntry(w.ListBox2, u"adj"_s));
        QTextCursor selection = w.Memo2->textCursor();
        selection.setPosition(4);
        selection.setPosition(7, QTextCursor::KeepAnchor); // "abc"
        w.Memo2->setTextCursor(selection);
        w.Button5->click();
        // The category box was not touched, so the macro carries its starting value, 1.
        QCOMPARE(w.Memo2->text(), u"Про {adj/1}abc.cat1\r\n"_s);
        QVERIFY(!w.Memo2->textCursor().hasSelection());
        // "{adj/1}" is 7 characters long and went in at 4, where the selection began: 4 + 7 = 11.
        QCOMPARE(w.Memo2->textCursor().position(), 11);
    }

    void aBaseGoneSinceThePanelWasFilledPreviewsEmpty()
    {
        BaseTabFixture f;
        BaseTabForm &w = startWithTemplate(f);
        QVERIFY(QFile::remove(f.folder() + u"nouns.txt"_s));
        QVERIFY(QFile::remove(f.folder() + u"adj.txt"_s));
        // The first entry is already selected, so the last one is clicked to make the panel read a
        // file anew. Both files are removed because either may be last in directory order.
        QVERIFY(BaseTabFixture::clickEntry(w.ListBox2, BaseTabFixture::entries(w.ListBox2).last()));
        QCOMPARE(w.Memo5->text(), QString());
        QVERIFY(f.dialogs.shown.isEmpty());
        // Still listed, so still inserted.
        w.Button5->click();
        QVERIFY(w.Memo2->text().contains(u'{' + BaseTabFixture::entries(w.ListBox2).last() + u"/1}"_s));
    }

    void aBaseWithALineTooLongToShowPreviewsItsReasonInstead()
    {
        BaseTabFixture f;
        // One character over the limit, plus the 5 of ".cat1", makes the 100 006 quoted in the
        // message below. A change to MaxEditorLineLength needs that text changed too.
        f.addBase(u"long.txt"_s, QString(lw::BaseTab::MaxEditorLineLength + 1, u'ж') + u".cat1\r\n"_s);
        f.addBase(u"shablon.txt"_s, u"{long/1}.cat1\r\n"_s);
        BaseTabForm &w = f.start();
        f.openBaseTab();
        QCOMPARE(BaseTabFixture::entries(w.ListBox2), QStringList { u"long"_s });
        QVERIFY(w.Memo5->text().startsWith(QString::fromUtf16(lw::BaseTabText::PreviewFailed) + u"\r\n"_s
            + u"В базе есть строка длиной 100 006 знаков"_s));
        // The macro can still be inserted: the generator reads the base whole.
        w.Button5->click();
        QVERIFY(w.Memo2->text().startsWith(u"{long/1}"_s));
    }

    void eachEntryPreviewsItsOwnFileAndNamesItsBase_data()
    {
        // Names are raw bytes, since a file name need not be valid in the system's encoding.
        QTest::addColumn<QList<QByteArray>>("files");
        QTest::addColumn<QStringList>("macros"); // the macro inserted for each file's entry
        QTest::newRow("Windows-1251 name, named as the generator reads it")
            << QList<QByteArray> { "\xC0\xE1\xE2.txt" } << QStringList { u"{абв/1}"_s };
        QTest::newRow("names differing only in case")
            << QList<QByteArray> { "Dup.txt", "dup.txt" } << QStringList { u"{dup/1}"_s, u"{dup/1}"_s };
        // No template line can hold a line break: the macro keeps the template's lines as they are.
        QTest::newRow("line break in a name")
            << QList<QByteArray> { "evil\r\nnouns.txt" } << QStringList { u"{evil^M^Jnouns/1}"_s };
    }
    void eachEntryPreviewsItsOwnFileAndNamesItsBase()
    {
        QFETCH(QList<QByteArray>, files);
        QFETCH(QStringList, macros);
        BaseTabFixture f;
        rawnames::Files raw;
        f.addBase(u"shablon.txt"_s, u"T.cat1\r\n"_s);
        // Each file holds its own index as text, so a preview shows which file was really read,
        // even when two names give the same macro.
        for (qsizetype i = 0; i < files.size(); ++i)
            QVERIFY(raw.create(f.folder(), files[i], "line " + QByteArray::number(i) + ".cat1\r\n"));
        BaseTabForm &w = f.start();
        f.openBaseTab();
        QVERIFY(w.Panel1->isVisible());

        // The rows follow directory order, not the order of files, so each row is traced back to
        // its index i to find the expected text and macro.
        const QList<QByteArray> order = rawnames::inDirectoryOrder(f.folder(), files);
        QCOMPARE(w.ListBox2->count(), files.size());
        QString inserted;
        for (int row = 0; row < w.ListBox2->count(); ++row) {
            const qsizetype i = files.indexOf(order[row]);
            // Clicked by row number, because both "dup" files give the same macro and a name could
            // not tell them apart.
            rawnames::clickRow(w.ListBox2, row);
            QCOMPARE(w.Memo5->text(), u"line %1.cat1\r\n"_s.arg(i));
            QTextCursor caret = w.Memo2->textCursor();
            // The insertion leaves the caret behind the macro. Back at 0, each new macro lands
            // before the earlier ones, which is why the expected text is prepended to.
            caret.setPosition(0);
            w.Memo2->setTextCursor(caret);
            w.Button5->click();
            inserted.prepend(macros[i]);
            QCOMPARE(w.Memo2->text(), inserted + u"T.cat1\r\n"_s);
        }
    }

    void thePanelFollowsTheOpenBase()
    {
        BaseTabFixture f;
        BaseTabForm &w = startWithTemplate(f);
        QVERIFY(BaseTabFixture::clickEntry(w.ListBox2, u"nouns"_s));
        QVERIFY(f.clickBase(u"adj"_s));
        QVERIFY(!w.Panel1->isVisible());

        // Opened again, the template refills the panel from the folder as it is now.
        f.addBase(u"verbs.txt"_s, u"идёт.cat1\r\n"_s);
        w.Button4->click();
        QVERIFY(w.Panel1->isVisible());
        QStringList listed = BaseTabFixture::entries(w.ListBox2);
        listed.sort();
        QCOMPARE(listed, (QStringList { u"adj"_s, u"nouns"_s, u"verbs"_s }));
        // The earlier choice of "nouns" is not kept: the selection returns to the first row. Which
        // base that is depends on the directory, hence the lookup by name below.
        QCOMPARE(w.ListBox2->currentRow(), 0);
        const QHash<QString, QString> previews { { u"adj"_s, u"большой.cat1\r\nмалый.cat2\r\n"_s },
            { u"nouns"_s, u"дом.cat3\r\n"_s }, { u"verbs"_s, u"идёт.cat1\r\n"_s } };
        QCOMPARE(w.Memo5->text(), previews.value(w.ListBox2->item(0)->text()));
    }

    void withNoBaseToNameTheButtonIsDisabled()
    {
        BaseTabFixture f;
        f.addBase(u"shablon.txt"_s, u"t.cat1\r\n"_s);
        BaseTabForm &w = f.start();
        f.openBaseTab();
        QVERIFY(w.Panel1->isVisible());
        QCOMPARE(w.ListBox2->count(), 0);
        QCOMPARE(w.Memo5->text(), QString());
        QVERIFY(!w.Button5->isEnabled());

        // After ADD the panel stays, but no base is selected to insert into.
        f.addBase(u"nouns.txt"_s, u"дом.cat1\r\n"_s);
        w.Button4->click();
        // Seen enabled here first, so that the disabled state checked at the end comes from ADD
        // and not from the empty list at the start.
        QVERIFY(w.Button5->isEnabled());
        w.Edit1->setText(u"new"_s);
        w.ADD->click();
        QVERIFY(w.Panel1->isVisible());
        QVERIFY(!w.Button5->isEnabled());
    }

    void theInsertedMacroReachesTheTemplateAndTheNextGeneration()
    {
        BaseTabFixture f;
        BaseTabForm &w = startWithTemplate(f);
        QVERIFY(BaseTabFixture::clickEntry(w.ListBox2, u"nouns"_s));
        // Category 3 is the one that the only line of nouns, "дом.cat3", belongs to, so the
        // generated word is certain.
        w.ComboBox1->setEditText(u"3"_s);
        QTextCursor caret = w.Memo2->textCursor();
        caret.setPosition(4);
        caret.setPosition(7, QTextCursor::KeepAnchor);
        caret.removeSelectedText(); // "Про |.cat1"
        w.Memo2->setTextCursor(caret);
        w.Button5->click();
        // The file still has its old text: the edit lives in the editor alone until the user
        // leaves the tab, and opening the generator tab writes it out.
        QCOMPARE(f.baseText(u"shablon.txt"_s), u"Про abc.cat1\r\n"_s);

        f.openGeneratorTab();
        QCOMPARE(f.baseText(u"shablon.txt"_s), u"Про {nouns/3}.cat1\r\n"_s);
        w.SpinEdit5->setValue(1);
        w.Button1->click();
        // The window's own text is printed on failure, since a bare contains() would not show what
        // was generated.
        QVERIFY2(w.Memo1->text().contains(u"Про дом"_s), qPrintable(w.Memo1->text()));
    }
};

// Supplies main() with an application object and runs the private slots as tests. The moc include
// must follow because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestMacroPanel)
#include "tst_macropanel.moc"

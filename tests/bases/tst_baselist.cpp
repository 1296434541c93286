// The base list on the real window: what is listed, what each refresh selects and opens, ADD, DELETE,
// a new subfolder typed key by key, and how the entries are drawn.

#include "basetabfixture.h"

#include "bases/basefiles.h"
#include "rawnames.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The bases "a", "shablon", "b" and the awkward names the listing must handle.
void addMixedFolder(BaseTabFixture &f)
{
    // The texts all differ, so a test can tell from the editor which file was opened. Names vary
    // in case, inner dots and leading dots.
    f.addBase(u"a.txt"_s, u"строка а.cat1\r\n"_s);
    f.addBase(u"shablon.txt"_s, u"шаблон.cat1\r\n"_s);
    f.addBase(u"b.txt"_s, u"строка б.cat1\r\n"_s);
    f.addBase(u"Notes.TXT"_s, u"заметки.cat1\r\n"_s);
    f.addBase(u"my.notes.txt"_s, u"мои.cat1\r\n"_s);
    f.addBase(u".txt"_s, u"без имени.cat1\r\n"_s);
    f.addBase(u".hidden.txt"_s, u"скрытая.cat1\r\n"_s);
    f.addBase(u"readme.md"_s, u"not a base\r\n"_s);
    // A directory with the extension of a base, which the list must leave out.
    QDir().mkpath(f.folder() + u"d.txt"_s);
}

// What fills the base list anew.
enum class Refresh { FirstVisit, Reload, NewSubfolder };

} // namespace

// QTest passes table columns through QVariant, which needs the enum registered as a metatype. The
// macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Refresh)

class TestBaseList : public QObject
{
    Q_OBJECT

private slots:
    void listsEveryTxtFileByItsLowerCasedName()
    {
        BaseTabFixture f;
        addMixedFolder(f);
        f.start();
        f.openBaseTab();

        QStringList names = BaseTabFixture::entries(f.w().ListBox1);
        // Directory order, as the listing gives it ...
        QCOMPARE(names, baseNames(lw::ListBaseFiles(f.folder(), u"txt"_s, true)));
        // ... of exactly these names: hidden files in, the directory and other extensions out.
        names.sort();
        // Sorting goes by character code, so the empty name comes first and ".hidden" comes before
        // the letters.
        QCOMPARE(names, (QStringList { u""_s, u".hidden"_s, u"a"_s, u"b"_s, u"my.notes"_s, u"notes"_s, u"shablon"_s }));
    }

    // Each row names what triggers the refresh, whether "shablon" exists, and whether it is the
    // entry expected to open. The last row is the odd one: the template exists, yet a new
    // subfolder opens its first entry.
    void eachRefreshSelectsAndOpensItsBase_data()
    {
        QTest::addColumn<Refresh>("refresh");
        QTest::addColumn<bool>("withTemplate");
        QTest::addColumn<bool>("expectTemplate"); // else the first entry
        QTest::newRow("first visit") << Refresh::FirstVisit << true << true;
        QTest::newRow("first visit, no template") << Refresh::FirstVisit << false << false;
        QTest::newRow("RELOAD") << Refresh::Reload << true << true;
        QTest::newRow("RELOAD, no template") << Refresh::Reload << false << false;
        QTest::newRow("new subfolder") << Refresh::NewSubfolder << true << false;
    }
    void eachRefreshSelectsAndOpensItsBase()
    {
        QFETCH(Refresh, refresh);
        QFETCH(bool, withTemplate);
        QFETCH(bool, expectTemplate);
        BaseTabFixture f;
        // Both folders get the same base names, so a refresh to either one offers the same choice
        // of entries.
        for (const QString &sub : { u"construct"_s, u"sub1"_s }) {
            f.addBase(u"a.txt"_s, u"a1.cat1\r\n"_s, sub);
            if (withTemplate)
                f.addBase(u"shablon.txt"_s, u"t1.cat1\r\n"_s, sub);
            f.addBase(u"b.txt"_s, u"b1.cat1\r\n"_s, sub);
        }
        BaseTabForm &w = f.start();
        f.openBaseTab();
        switch (refresh) {
        case Refresh::FirstVisit:
            break;
        case Refresh::Reload:
            // The selection is first moved away from the entry RELOAD should pick: to "b" when the
            // template exists, otherwise to the last entry, since the first one is expected.
            // Without this a RELOAD that changed nothing would pass.
            QVERIFY(f.clickBase(withTemplate ? u"b"_s : BaseTabFixture::entries(w.ListBox1).last()));
            // The click just made would otherwise be counted, and the check below expects zero
            // clicks from the refresh alone.
            w.listBox1Clicks = 0;
            w.Button4->click();
            break;
        case Refresh::NewSubfolder:
            // setText changes the field in a single step, so no intermediate folders are visited
            // as they are when the name is typed.
            w.Edit7->setText(u"sub1"_s);
            QCOMPARE(w.BaseFolder, f.folder(u"sub1"_s));
            break;
        }

        // The first entry depends on directory order, so it is read from the list instead of being
        // written out here.
        const QString expected = expectTemplate ? u"shablon"_s : w.ListBox1->item(0)->text();
        QCOMPARE(BaseTabFixture::selectedEntry(w.ListBox1), expected);
        QCOMPARE(w.listBox1Clicks, 0); // selected by the program, not clicked
        QVERIFY(w.Memo2->isEnabled());
        QCOMPARE(w.Memo2->text(), f.fileText(w.BaseFolder + expected + u".txt"_s));
        QCOMPARE(w.Panel1->isVisible(), expected == u"shablon");
        // Loading a text into the editor must not count as an edit, or merely opening a base would
        // lead to a write.
        QCOMPARE(f.tab().PendingSavePath, QString());
    }

    void theListIsFilledOnceAndAnEmptyFolderIsSearchedOnEveryVisit()
    {
        BaseTabFixture f;
        BaseTabForm &w = f.start();
        f.openBaseTab();
        // With no base in the folder there is nothing to select, so the editor stays disabled.
        QCOMPARE(w.ListBox1->count(), 0);
        QVERIFY(!w.Memo2->isEnabled());

        f.openGeneratorTab();
        // The file appears while the other tab is shown. The list is still empty, so the next
        // visit searches the folder again and opens what it finds.
        f.addBase(u"a.txt"_s, u"a1.cat1\r\n"_s);
        f.openBaseTab();
        QCOMPARE(BaseTabFixture::entries(w.ListBox1), QStringList { u"a"_s });
        QCOMPARE(w.Memo2->text(), u"a1.cat1\r\n"_s);

        // Once filled, a visit leaves the list as it is: new files show after RELOAD.
        f.openGeneratorTab();
        f.addBase(u"b.txt"_s, u"b1.cat1\r\n"_s);
        f.openBaseTab();
        QCOMPARE(w.ListBox1->count(), 1);
        w.Button4->click();
        QCOMPARE(w.ListBox1->count(), 2);
    }

    void aBaseIsReachedByItsLowerCasedName()
    {
        BaseTabFixture f;
        addMixedFolder(f);
        BaseTabForm &w = f.start();
        f.openBaseTab();

        QVERIFY(f.clickBase(u"notes"_s));
        QCOMPARE(w.Memo2->text(), u"заметки.cat1\r\n"_s);
        // The typed text stays in the editor until the click on the next base writes it back. It
        // is added after the final line break, as the expected file text shows.
        f.typeIntoEditor(u"ещё"_s);
        QVERIFY(f.clickBase(u"my.notes"_s));
        QCOMPARE(w.Memo2->text(), u"мои.cat1\r\n"_s);
        // The edit went to the file as it is named on disk; no second file appeared.
        QCOMPARE(f.baseText(u"Notes.TXT"_s), u"заметки.cat1\r\nещё"_s);
        QVERIFY(!QFile::exists(f.folder() + u"notes.txt"_s));

        // The base without a name is a base like any other.
        QVERIFY(f.clickBase(QString()));
        // The nameless base is the file ".txt", and its entry is an empty string.
        QCOMPARE(w.Memo2->text(), u"без имени.cat1\r\n"_s);
        f.typeIntoEditor(u"!"_s);
        QVERIFY(f.clickBase(u"a"_s));
        QCOMPARE(f.baseText(u".txt"_s), u"без имени.cat1\r\n!"_s);

        // Queues a "yes" for the confirmation that DELETE will ask.
        f.dialogs.answers = { true };
        QVERIFY(f.clickBase(u"notes"_s));
        w.Button7->click();
        // The entry reads "notes", so deletion has to go by the name on disk, "Notes.TXT".
        QVERIFY(!QFile::exists(f.folder() + u"Notes.TXT"_s));
        QVERIFY(!BaseTabFixture::entries(w.ListBox1).contains(u"notes"_s));
    }

    // Each row gives two files and, at the same positions, the text their entries show.
    void everyEntryOpensSavesAndDeletesItsOwnFile_data()
    {
        QTest::addColumn<QList<QByteArray>>("files");
        QTest::addColumn<QStringList>("shown"); // the entry of each file
        // Read as Windows-1251, the bytes C0 E1 E2 are "Абв", shown lower-cased as "абв", and E9
        // is "й".
        QTest::newRow("Windows-1251 names")
            << QList<QByteArray> { "\xC0\xE1\xE2.txt", "caf\xE9.txt" } << QStringList { u"абв"_s, u"cafй"_s };
        // The second file is named like the part after the line break, so a listing that split
        // names there would confuse the two.
        QTest::newRow("line break in a name")
            << QList<QByteArray> { "evil\r\nnouns.txt", "nouns.txt" } << QStringList { u"evil^M^Jnouns"_s, u"nouns"_s };
        // Both entries read "dup", so text cannot tell them apart; this is why the test clicks
        // rows and not names.
        QTest::newRow("names differing only in case")
            << QList<QByteArray> { "Dup.txt", "dup.txt" } << QStringList { u"dup"_s, u"dup"_s };
    }
    void everyEntryOpensSavesAndDeletesItsOwnFile()
    {
        QFETCH(QList<QByteArray>, files);
        QFETCH(QStringList, shown);
        BaseTabFixture f;
        rawnames::Files raw;
        const QString folder = f.folder();
        QList<QByteArray> contents;
        for (qsizetype i = 0; i < files.size(); ++i) {
            // Each file gets its own text, so a read from or a write to the wrong one shows up.
            contents.append("line " + QByteArray::number(i) + ".cat1\r\n");
            QVERIFY(raw.create(folder, files[i], contents[i]));
        }
        BaseTabForm &w = f.start();
        f.openBaseTab();

        // One entry per file, in directory order, each showing its name.
        const QList<QByteArray> order = rawnames::inDirectoryOrder(folder, files);
        QCOMPARE(order.size(), files.size());
        QStringList expected;
        // The directory may give the files in another order than the table, so indexOf leads from
        // a file back to its entry text.
        for (const QByteArray &file : order)
            expected.append(shown[files.indexOf(file)]);
        QCOMPARE(BaseTabFixture::entries(w.ListBox1), expected);

        for (int row = 0; row < order.size(); ++row) {
            // From here on "row" is the position in the list and "i" the position in files, shown
            // and contents; the two can differ.
            const qsizetype i = files.indexOf(order[row]);
            rawnames::clickRow(w.ListBox1, row);
            // The path is compared as bytes, because a name that is not valid in the file system's
            // encoding might not survive a trip through QString.
            QCOMPARE(f.tab().selectedBaseFile(), QFile::encodeName(folder) + files[i]);
            QCOMPARE(w.Memo2->text(), QString::fromLatin1(contents[i]));
            // SAVE, then a write-back when the other entry is clicked: both reach this file only.
            f.typeIntoEditor(u"s"_s);
            // SAVE writes the "s" at once. The "w" typed afterwards stays pending until the other
            // entry is clicked.
            w.Button2->click();
            QCOMPARE(rawnames::content(folder, files[i]), contents[i] + "s");
            f.typeIntoEditor(u"w"_s);
            // With two files the other row is 1 - row: 1 for row 0, and 0 for row 1.
            rawnames::clickRow(w.ListBox1, 1 - row);
            contents[i] += "sw";
            for (qsizetype j = 0; j < files.size(); ++j)
                QCOMPARE(rawnames::content(folder, files[j]), contents[j]);
        }
        QVERIFY(f.dialogs.shown.isEmpty());

        // DELETE removes the selected entry's file; the other stays, listed as before.
        f.dialogs.answers = { true };
        rawnames::clickRow(w.ListBox1, 0);
        w.Button7->click();
        QCOMPARE(rawnames::inDirectoryOrder(folder, files), QList<QByteArray> { order[1] });
        QCOMPARE(BaseTabFixture::entries(w.ListBox1), QStringList { expected[1] });
        // After the deletion the remaining entry is selected and opened without a click.
        QCOMPARE(f.tab().selectedBaseFile(), QFile::encodeName(folder) + order[1]);
        QCOMPARE(w.Memo2->text(), QString::fromLatin1(contents[files.indexOf(order[1])]));
    }

    void typingASubfolderListsEachFolderAndWritesTheEditToItsOwnFile()
    {
        BaseTabFixture f;
        f.addBase(u"a.txt"_s, u"a1.cat1\r\n"_s);
        f.addBase(u"b.txt"_s, u"b1.cat1\r\n"_s);
        f.addBase(u"x.txt"_s, u"x1.cat1\r\n"_s, u"sub1"_s);
        f.addBase(u"a.txt"_s, u"s-a.cat1\r\n"_s, u"s"_s); // an intermediate folder with a base of the same name
        BaseTabForm &w = f.start();
        f.openBaseTab();
        QVERIFY(f.clickBase(u"a"_s));
        // Leaves an edit pending on "a" while the folder name is changed below.
        f.typeIntoEditor(u"правка"_s);

        w.Edit7->setFocus();
        w.Edit7->selectAll();
        // The whole field is selected, so one key press empties it and the base folder becomes
        // Data itself, with no shorter names tried on the way.
        QTest::keyClick(w.Edit7, Qt::Key_Backspace);
        // Data itself holds no base: the list is empty and the editor closed, the edit on disk.
        QCOMPARE(w.ListBox1->count(), 0);
        QVERIFY(!w.Memo2->isEnabled());
        QCOMPARE(w.Memo2->text(), QString());
        // The edit is written to the folder it was made in, although the field already names
        // another.
        QCOMPARE(f.baseText(u"a.txt"_s), u"a1.cat1\r\nправка"_s);

        // The first letter already names a real folder, so its "a" is listed and opened as a stop
        // on the way to "sub1".
        BaseTabFixture::type(w.Edit7, u"s"_s);
        QCOMPARE(BaseTabFixture::selectedEntry(w.ListBox1), u"a"_s);
        QCOMPARE(w.Memo2->text(), u"s-a.cat1\r\n"_s);
        // "su" does not exist, so the list empties again and the editor closes.
        BaseTabFixture::type(w.Edit7, u"u"_s);
        QCOMPARE(w.ListBox1->count(), 0);
        QVERIFY(!w.Memo2->isEnabled());
        // Two more keys: "sub" is missing as well, then "sub1" exists and its base opens.
        BaseTabFixture::type(w.Edit7, u"b1"_s);
        QCOMPARE(BaseTabFixture::entries(w.ListBox1), QStringList { u"x"_s });
        QCOMPARE(BaseTabFixture::selectedEntry(w.ListBox1), u"x"_s);
        QCOMPARE(w.Memo2->text(), u"x1.cat1\r\n"_s);

        // The edit reached its own file only; the same-named base of the folder passed through kept its text.
        QCOMPARE(f.fileText(f.folder(u"s"_s) + u"a.txt"_s), u"s-a.cat1\r\n"_s);
        // Bases opened and closed along the way leave nothing waiting to be saved.
        QCOMPARE(f.tab().PendingSavePath, QString());
        // Typing a name must not create folders for the half-typed steps.
        QVERIFY(!QDir(f.folder(u"su"_s)).exists());
        QVERIFY(f.dialogs.shown.isEmpty());
    }

    void addCreatesAnEmptyBaseAndSelectsNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("entry");
        QTest::newRow("plain") << "c"
                               << "c.txt"
                               << "c";
        // The file keeps the capitals as typed; the list shows the name in lower case.
        QTest::newRow("as typed, listed lower-cased") << "Новая База"
                                                      << "Новая База.txt"
                                                      << "новая база";
    }
    void addCreatesAnEmptyBaseAndSelectsNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, fileName);
        QFETCH(QString, entry);
        BaseTabFixture f;
        f.addBase(u"a.txt"_s, u"a1.cat1\r\n"_s);
        f.addBase(u"shablon.txt"_s, u"t1.cat1\r\n"_s);
        BaseTabForm &w = f.start();
        f.openBaseTab();
        // The first visit opened the template, which is what shows the panel.
        QVERIFY(w.Panel1->isVisible());
        QVERIFY(f.clickBase(u"a"_s));
        // This edit is written back by the click on "shablon". The next one, "y", is still pending
        // when ADD is clicked.
        f.typeIntoEditor(u"x"_s);
        QVERIFY(f.clickBase(u"shablon"_s));
        f.typeIntoEditor(u"y"_s);

        w.Edit1->setText(name);
        w.ADD->click();

        QVERIFY(f.dialogs.shown.isEmpty());
        QFile created(f.folder() + fileName);
        QVERIFY(created.exists());
        QCOMPARE(created.size(), 0);
        QVERIFY(BaseTabFixture::entries(w.ListBox1).contains(entry));
        QCOMPARE(BaseTabFixture::selectedEntry(w.ListBox1), QString());
        // A null and an empty QString compare equal, so the text alone could not tell "nothing
        // selected" from the nameless base; the row number can.
        QCOMPARE(w.ListBox1->currentRow(), -1);
        // The template's edit was written back first.
        QCOMPARE(f.baseText(u"shablon.txt"_s), u"t1.cat1\r\ny"_s);
        QCOMPARE(f.tab().PendingSavePath, QString());
        QCOMPARE(w.Memo2->text(), QString());
        QVERIFY(!w.Memo2->isEnabled());
        QVERIFY(!w.Button2->isEnabled());
        // With no base selected nothing can be appended or inserted; the rest keeps its state.
        QVERIFY(!w.Button3->isEnabled());
        QVERIFY(!w.Button5->isEnabled());
        QVERIFY(w.Memo3->isEnabled());
        QVERIFY(w.Edit2->isEnabled());
        // Clearing the selection does not touch the panel, which stays as the template left it
        // until another base is opened below.
        QVERIFY(w.Panel1->isVisible());

        // Clicking the new base opens it.
        QVERIFY(f.clickBase(entry));
        QVERIFY(w.Memo2->isEnabled());
        QVERIFY(w.Button3->isEnabled());
        QCOMPARE(w.Memo2->text(), QString());
        QVERIFY(!w.Panel1->isVisible());
    }

    // "withData" tells whether the Data folder is there, and "exists" picks the expected message:
    // the file already exists, or it cannot be created.
    void addRefusesWithAMessage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("withData");
        QTest::addColumn<bool>("exists");
        QTest::newRow("existing base in other letter case") << "A" << true << true;
        QTest::newRow("existing base, Cyrillic capitals") << "БАЗА" << true << true;
        // The test writes this file with the raw bytes E0 E1 E2, "абв" in Windows-1251. The typed
        // "Абв" must match that readable name regardless of case.
        QTest::newRow("existing base whose name is Windows-1251 bytes") << "Абв" << true << true;
        QTest::newRow("missing Data folder") << "c" << false << false;
        QTest::newRow("slash leaves the folder") << "x/y" << true << false;
        QTest::newRow("backslash leaves the folder") << "..\\y" << true << false;
        QTest::newRow("dot dot") << ".." << true << false;
    }
    void addRefusesWithAMessage()
    {
        QFETCH(QString, name);
        QFETCH(bool, withData);
        QFETCH(bool, exists);
        BaseTabFixture f;
        rawnames::Files raw;
        f.addBase(u"a.txt"_s, u"a1.cat1\r\n"_s);
        f.addBase(u"база.txt"_s, u"б.cat1\r\n"_s);
        if (withData)
            QVERIFY(raw.create(f.folder(), "\xE0\xE1\xE2.txt"));
        BaseTabForm &w = f.start();
        f.openBaseTab();
        const QStringList before = BaseTabFixture::entries(w.ListBox1);
        if (!withData) {
            // Data is removed after the window has filled its list. The new subfolder name then
            // makes the window look again, which is why the expected list is empty in this case.
            QVERIFY(QDir(f.programFolder() + u"Data"_s).removeRecursively());
            w.Edit7->setText(u"new"_s);
        }
        // Taken after the removal, so that the later comparison shows whether ADD brought Data
        // back.
        const QStringList filesBefore = QDir(f.programFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        w.Edit1->setText(name);
        w.ADD->click();

        // The message names the path with the text as typed, not the existing file's own spelling.
        const QString path = w.BaseFolder + name + u".txt"_s;
        QCOMPARE(f.dialogs.messages,
            QStringList { exists ? lw::BaseTabText::fileExists(path) : lw::BaseTabText::cannotCreate(path) });
        QCOMPARE(BaseTabFixture::entries(w.ListBox1), withData ? before : QStringList());
        // Nothing was created, inside the base folder or out of it; Data is never created.
        QCOMPARE(QDir(f.programFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), filesBefore);
        // Five stands for ".", "..", the two bases and the file with the raw name. Without Data
        // the folder cannot be read and the count is 0.
        QCOMPARE(rawnames::directoryOrder(f.folder()).size(), withData ? 5 : 0);
        // This is where "..\y" would end up if the backslash were taken as a step out of the base
        // folder.
        QVERIFY(!QFile::exists(f.programFolder() + u"Data/y.txt"_s));
    }

    void addCreatesAMissingBaseFolderInsideData()
    {
        BaseTabFixture f;
        BaseTabForm &w = f.start();
        // The folder does not exist yet. Edit1 is left untouched, so the new base takes the name
        // already in the field, "data".
        w.Edit7->setText(u"новая"_s);
        w.ADD->click();
        QVERIFY(f.dialogs.shown.isEmpty());
        QVERIFY(QFile::exists(f.folder(u"новая"_s) + u"data.txt"_s));
        QCOMPARE(BaseTabFixture::entries(w.ListBox1), QStringList { u"data"_s });
    }

    void deleteAsksFirstAndNeedsASelection()
    {
        BaseTabFixture f;
        f.addBase(u"a.txt"_s, u"a1.cat1\r\n"_s);
        f.addBase(u"b.txt"_s, u"b1.cat1\r\n"_s);
        BaseTabForm &w = f.start();
        f.openBaseTab();
        // ADD leaves nothing selected, which gives the state the first DELETE needs.
        w.Edit1->setText(u"c"_s);
        w.ADD->click();

        // After ADD nothing is selected.
        w.Button7->click();
        // Without a selection DELETE shows a message and asks no question.
        QCOMPARE(f.dialogs.messages, QStringList { QString::fromUtf16(lw::BaseTabText::SelectBaseFirst) });
        QVERIFY(f.dialogs.confirmations.isEmpty());

        // Answered No: nothing changes, the edit stays pending.
        QVERIFY(f.clickBase(u"a"_s));
        f.typeIntoEditor(u"x"_s);
        f.dialogs.answers = { false };
        w.Button7->click();
        QCOMPARE(f.dialogs.confirmations, QStringList { QString::fromUtf16(lw::BaseTabText::ConfirmDelete) });
        QVERIFY(QFile::exists(f.folder() + u"a.txt"_s));
        // The two bases from the start and the added "c".
        QCOMPARE(w.ListBox1->count(), 3);
        QCOMPARE(BaseTabFixture::selectedEntry(w.ListBox1), u"a"_s);
        QCOMPARE(f.tab().PendingSavePath, f.folder() + u"a.txt"_s);
    }

    void deletingTheEditedBaseForgetsItsEdit()
    {
        BaseTabFixture f;
        f.addBase(u"a.txt"_s, u"a1.cat1\r\n"_s);
        f.addBase(u"shablon.txt"_s, u"t1.cat1\r\n"_s);
        BaseTabForm &w = f.start();
        f.openBaseTab();
        QVERIFY(f.clickBase(u"a"_s));
        // This edit is pending when the base is deleted. Writing it back afterwards would bring
        // the file to life again.
        f.typeIntoEditor(u"unsaved"_s);

        f.dialogs.answers = { true };
        w.Button7->click();

        // The file stays deleted; RELOAD opened the template.
        QVERIFY(!QFile::exists(f.folder() + u"a.txt"_s));
        QCOMPARE(BaseTabFixture::entries(w.ListBox1), QStringList { u"shablon"_s });
        QCOMPARE(BaseTabFixture::selectedEntry(w.ListBox1), u"shablon"_s);
        QCOMPARE(w.Memo2->text(), u"t1.cat1\r\n"_s);
        QVERIFY(f.dialogs.messages.isEmpty());
        // Leaving the tab is another chance for a leftover edit to be written, so the file is
        // checked once more.
        f.openGeneratorTab();
        QVERIFY(!QFile::exists(f.folder() + u"a.txt"_s));

        // Deleting the last base empties the list and closes the editor.
        f.openBaseTab();
        // The last base is also deleted with an edit pending, and its file must stay gone too.
        f.typeIntoEditor(u"t2"_s);
        w.Button7->click();
        QCOMPARE(w.ListBox1->count(), 0);
        QVERIFY(!w.Memo2->isEnabled());
        QCOMPARE(w.Memo2->text(), QString());
        QVERIFY(!w.Panel1->isVisible());
        QVERIFY(!w.Button3->isEnabled());
        QVERIFY(!QFile::exists(f.folder() + u"shablon.txt"_s));
    }

    void theListKeepsItsSelectionAgainstStrayClicks()
    {
        BaseTabFixture f;
        f.addBase(u"a.txt"_s, u"a1.cat1\r\n"_s);
        f.addBase(u"b.txt"_s, u"b1.cat1\r\n"_s);
        BaseTabForm &w = f.start();
        f.openBaseTab();
        QVERIFY(f.clickBase(u"b"_s));
        // The item pointer stays valid throughout, because nothing in this test fills the list
        // anew.
        QListWidgetItem *b = w.ListBox1->findItems(u"b"_s, Qt::MatchExactly).first();

        // Ctrl+click on the selected entry and a click below the entries keep the base selected.
        QTest::mouseClick(
            w.ListBox1->viewport(), Qt::LeftButton, Qt::ControlModifier, w.ListBox1->visualItemRect(b).center());
        // Ctrl+click normally takes a selected entry out of the selection; here it must not.
        QCOMPARE(BaseTabFixture::selectedEntry(w.ListBox1), u"b"_s);
        // The point lies 3 pixels above the bottom edge of the list, below its two entries.
        QTest::mouseClick(w.ListBox1->viewport(), Qt::LeftButton, {}, QPoint(5, w.ListBox1->viewport()->height() - 3));
        QCOMPARE(BaseTabFixture::selectedEntry(w.ListBox1), u"b"_s);
        f.typeIntoEditor(u"x"_s);
        // The edit is booked to "b", so the base is still the open one and not merely highlighted.
        QCOMPARE(f.tab().PendingSavePath, f.folder() + u"b.txt"_s);

        // The keyboard selects like the mouse.
        w.ListBox1->setFocus();
        // Directory order decides whether "b" comes first, so the arrow is chosen to lead to the
        // other entry: down from row 0, up from row 1.
        QTest::keyClick(w.ListBox1, w.ListBox1->row(b) == 0 ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(BaseTabFixture::selectedEntry(w.ListBox1), u"a"_s);
        QCOMPARE(w.Memo2->text(), u"a1.cat1\r\n"_s);
        // Moving by keyboard writes the pending edit back just as a click does.
        QCOMPARE(f.baseText(u"b.txt"_s), u"b1.cat1\r\nx"_s);
    }

    void tabbingIntoTheListAfterAddOpensNothing()
    {
        BaseTabFixture f;
        f.addBase(u"a.txt"_s, u"a1.cat1\r\n"_s);
        BaseTabForm &w = f.start();
        f.openBaseTab();
        w.Edit1->setText(u"c"_s);
        w.ADD->click();
        // Focus is first put elsewhere, so that the list really receives a focus event with the
        // Tab reason. Qt's item views can pick a current entry on such an event when they have
        // none.
        w.Memo3->setFocus();
        w.ListBox1->setFocus(Qt::TabFocusReason);

        QCOMPARE(BaseTabFixture::selectedEntry(w.ListBox1), QString());
        QVERIFY(!w.Memo2->isEnabled());
        QVERIFY(w.Memo3->isEnabled());
        // The arrow key then picks a base.
        QTest::keyClick(w.ListBox1, Qt::Key_Down);
        // With nothing selected, the arrow lands on the first entry.
        QCOMPARE(BaseTabFixture::selectedEntry(w.ListBox1), w.ListBox1->item(0)->text());
        QVERIFY(w.Memo2->isEnabled());
    }

    // Both states are checked because a selected entry is normally drawn in the highlight colours,
    // and the template has to stay green there too.
    void theTemplateIsDrawnGreenAndBold_data()
    {
        QTest::addColumn<bool>("templateSelected");
        QTest::newRow("not selected") << false;
        QTest::newRow("selected") << true;
    }
    void theTemplateIsDrawnGreenAndBold()
    {
        QFETCH(bool, templateSelected);
        BaseTabFixture f;
        f.addBase(u"a.txt"_s, u"a1.cat1\r\n"_s);
        f.addBase(u"shablon.txt"_s, u"t1.cat1\r\n"_s);
        BaseTabForm &w = f.start();
        // Whole pixels only, so every drawn pixel is exactly the pen's colour or the background.
        QFont font = w.ListBox1->font();
        font.setStyleStrategy(QFont::NoAntialias);
        w.ListBox1->setFont(font);
        f.openBaseTab();
        // The first visit selects the template, so the unselected case needs a click on the other
        // base.
        if (!templateSelected)
            QVERIFY(f.clickBase(u"a"_s));
        // Moves the focus out of the list before its picture is taken.
        w.Memo2->setFocus();

        const QImage image = w.ListBox1->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor green(0, 128, 0);
        // Counts the pixels of exactly this colour in the named entry's row and reports the
        // leftmost one through "left". If there are none, "left" stays at the row's right edge.
        auto inkIn = [&](const QString &name, const QColor &colour, int *left) {
            const QRect row = w.ListBox1->visualItemRect(w.ListBox1->findItems(name, Qt::MatchExactly).first());
            int count = 0;
            *left = row.right();
            for (int y = row.top(); y <= row.bottom(); ++y)
                for (int x = row.left(); x <= row.right(); ++x)
                    if (image.pixelColor(x, y) == colour) {
                        ++count;
                        *left = std::min(*left, x);
                    }
            return count;
        };
        // The comparison image below is 13 pixels high to match this row.
        QCOMPARE(w.ListBox1->visualItemRect(w.ListBox1->item(0)).height(), 13);

        int left = 0;
        const int greenInk = inkIn(u"shablon"_s, green, &left);
        QVERIFY(greenInk > 0);
        // The text should begin about 2 pixels in; the range allows for the blank space in front
        // of the first letter.
        QVERIFY2(left >= 2 && left <= 4, qPrintable(QString::number(left)));
        // Bold: more ink than the same word written in the regular weight.
        QImage regular(200, 13, QImage::Format_RGB32);
        regular.fill(Qt::white);
        {
            // The inner block ends the painter before the image's pixels are read.
            QPainter p(&regular);
            p.setFont(font);
            p.setPen(green);
            p.drawText(QRect(2, 0, 198, 13), Qt::AlignLeft | Qt::AlignTop, u"shablon"_s);
        }
        int regularInk = 0;
        // Counts the same exact green as inkIn does, so the two totals can be compared directly.
        for (int y = 0; y < regular.height(); ++y)
            for (int x = 0; x < regular.width(); ++x)
                regularInk += regular.pixelColor(x, y) == green;
        QVERIFY2(greenInk > regularInk, qPrintable(u"%1 vs %2"_s.arg(greenInk).arg(regularInk)));

        // Another entry: no green, its text in the list's own colours.
        const QPalette &pal = w.ListBox1->palette();
        // The palette keeps separate colours for active and inactive windows, and the test window
        // may be either.
        const QPalette::ColorGroup group = w.ListBox1->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
        // Exactly one of the two entries is selected: with the template selected "a" has the
        // normal text colour, otherwise the highlighted one.
        const QColor text = pal.color(group, templateSelected ? QPalette::Text : QPalette::HighlightedText);
        QCOMPARE(inkIn(u"a"_s, green, &left), 0);
        QVERIFY(inkIn(u"a"_s, text, &left) > 0);
    }
};

// The tests use real widgets, so this main creates a full QApplication.
QTEST_MAIN(TestBaseList)
#include "tst_baselist.moc"

// The base editor on the real window: loading, the edit that stays pending until a write-back point,
// SAVE, failures to load and to write, appending tagged lines, find and replace, and the write-back at close.

#include "basetabfixture.h"
#include "bytefiles.h"

#include "bases/findreplace.h"
#include "controls/spinedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDevice>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

using namespace Qt::StringLiterals;
using testfiles::readBytes;

namespace {

const QDateTime LongAgo(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);

// Marks a file so that any later write shows: a replacing write gives it a new inode and a new time.
void markUnwritten(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadWrite);
    file.setFileTime(LongAgo, QFileDevice::FileModificationTime);
}
bool stillUnwritten(const QString &path, quint64 inode)
{
    return BaseTabFixture::inode(path) == inode && QFileInfo(path).lastModified().toUTC() == LongAgo;
}

// The user's step that ends an edit: each one is a point where a pending edit is written back.
enum class MoveOn { ClickAnotherBase, Reload, Save, Add, GeneratorTab, Close };

} // namespace

Q_DECLARE_METATYPE(MoveOn)

class TestBaseEditor : public QObject
{
    Q_OBJECT

private:
    // The window in front with the base tab open on "a" of text, and the find window opened by its key, with what
    // to find and what to put instead.
    static lw::FindReplaceDialog *findInBase(BaseTabFixture &f, const QString &text, Qt::Key key, const QString &find,
        const QString &replacement = QString(), bool caseSensitive = false)
    {
        f.addBase(u"a.txt"_s, text);
        BaseTabForm &w = f.start();
        w.activateWindow();
        if (!QTest::qWaitForWindowActive(&w))
            return nullptr;
        f.openBaseTab();
        f.clickBase(u"a"_s);
        w.Memo2->setFocus();
        QTest::keyClick(w.Memo2, key, Qt::ControlModifier);
        lw::FindReplaceDialog *dialog = f.tab().findDialog();
        if (!dialog || !dialog->isVisible())
            return nullptr;
        dialog->findChild<QLineEdit *>(u"FindEdit"_s)->setText(find);
        dialog->findChild<QLineEdit *>(u"ReplaceEdit"_s)->setText(replacement);
        dialog->findChild<QCheckBox *>(u"CaseSensitiveCheck"_s)->setChecked(caseSensitive);
        return dialog;
    }
    static void press(lw::FindReplaceDialog *dialog, const char *button)
    {
        dialog->findChild<QPushButton *>(QLatin1StringView(button))->click();
    }

    // The bases "a", "b" and the template, the base tab visited (the template open).
    static BaseTabForm &startWithThreeBases(BaseTabFixture &f)
    {
        f.addBase(u"a.txt"_s, u"первая.cat1\r\nвторая.cat2\r\n"_s);
        f.addBase(u"b.txt"_s, u"бэ.cat1\r\n"_s);
        f.addBase(u"shablon.txt"_s, u"{a/1} и {b/1}.cat1\r\n"_s);
        BaseTabForm &w = f.start();
        f.openBaseTab();
        return w;
    }

private slots:
    void anEditIsWrittenBackWhenTheUserMovesOn_data()
    {
        QTest::addColumn<QString>("edited");
        QTest::addColumn<MoveOn>("moveOn");
        QTest::addColumn<QString>("shownAfter"); // the base open afterwards; empty: the generator tab
        QTest::newRow("click another base") << "a" << MoveOn::ClickAnotherBase << "b";
        QTest::newRow("RELOAD") << "a" << MoveOn::Reload << "shablon";
        QTest::newRow("template, then the generator tab") << "shablon" << MoveOn::GeneratorTab << "";
        QTest::newRow("ADD") << "a" << MoveOn::Add << "";
    }
    void anEditIsWrittenBackWhenTheUserMovesOn()
    {
        QFETCH(QString, edited);
        QFETCH(MoveOn, moveOn);
        QFETCH(QString, shownAfter);
        BaseTabFixture f;
        BaseTabForm &w = startWithThreeBases(f);
        const QString file = edited + u".txt"_s;
        const QString before = f.baseText(file);
        QVERIFY(f.clickBase(edited) || edited == u"shablon");
        QCOMPARE(w.Memo2->text(), before);

        f.typeIntoEditor(u"новое.cat2"_s);
        QCOMPARE(f.tab().PendingSavePath, f.folder() + file);
        QCOMPARE(f.baseText(file), before); // nothing on disk yet

        switch (moveOn) {
        case MoveOn::ClickAnotherBase:
            QVERIFY(f.clickBase(u"b"_s));
            break;
        case MoveOn::Reload:
            w.Button4->click();
            break;
        case MoveOn::GeneratorTab:
            f.openGeneratorTab();
            break;
        case MoveOn::Add:
            w.Edit1->setText(u"c"_s);
            w.ADD->click();
            break;
        default:
            QFAIL("no such step in this test");
        }

        QCOMPARE(f.baseText(file), before + u"новое.cat2"_s);
        QCOMPARE(f.tab().PendingSavePath, QString());
        QVERIFY(f.dialogs.shown.isEmpty());
        if (!shownAfter.isEmpty()) {
            QCOMPARE(BaseTabFixture::selectedEntry(w.ListBox1), shownAfter);
            QCOMPARE(w.Memo2->text(), f.baseText(shownAfter + u".txt"_s));
        }
    }

    void saveWritesAtOnceAndTheEditStaysPending()
    {
        BaseTabFixture f;
        BaseTabForm &w = startWithThreeBases(f);
        QVERIFY(f.clickBase(u"a"_s));
        f.typeIntoEditor(u"x"_s);
        w.Button2->click();
        const QString saved = u"первая.cat1\r\nвторая.cat2\r\nx"_s;
        QCOMPARE(f.baseText(u"a.txt"_s), saved);
        QCOMPARE(f.tab().PendingSavePath, f.folder() + u"a.txt"_s);

        // The switch to the generator tab writes the same text a second time.
        f.writeFile(f.folder() + u"a.txt"_s, u"changed meanwhile"_s);
        f.openGeneratorTab();
        QCOMPARE(f.baseText(u"a.txt"_s), saved);
        QCOMPARE(f.tab().PendingSavePath, QString());
    }

    void loadingIsNoEditAndAnUnchangedBaseIsNeverWritten()
    {
        BaseTabFixture f;
        // No final break, lone LF and CR: loading makes every break CR LF but changes nothing on disk.
        f.addBase(u"a.txt"_s, u"one.cat1\ntwo.cat1\rthree.cat1"_s);
        f.addBase(u"b.txt"_s, u"b.cat1\r\n"_s);
        const QString a = f.folder() + u"a.txt"_s;
        markUnwritten(a);
        const quint64 inode = BaseTabFixture::inode(a);
        BaseTabForm &w = f.start();
        f.openBaseTab();
        QVERIFY(f.clickBase(u"a"_s));
        QCOMPARE(w.Memo2->text(), u"one.cat1\r\ntwo.cat1\r\nthree.cat1"_s);
        QCOMPARE(f.tab().PendingSavePath, QString());

        QVERIFY(f.clickBase(u"b"_s));
        w.Button4->click();
        f.openGeneratorTab();
        QVERIFY(stillUnwritten(a, inode));

        // Edited, it is written as the editor holds it: no break added after the last line.
        f.openBaseTab();
        QVERIFY(f.clickBase(u"a"_s));
        f.typeIntoEditor(u"!"_s);
        QVERIFY(f.clickBase(u"b"_s));
        QCOMPARE(readBytes(a), "one.cat1\r\ntwo.cat1\r\nthree.cat1!");
    }

    void aBaseThatCannotBeLoadedClosesTheEditorWithTheMessage()
    {
        BaseTabFixture f;
        BaseTabForm &w = startWithThreeBases(f);
        f.typeIntoEditor(u"t"_s); // the template edited
        QVERIFY(QFile::remove(f.folder() + u"a.txt"_s));
        QVERIFY(f.clickBase(u"a"_s));

        const QString path = f.folder() + u"a.txt"_s;
        QCOMPARE(w.Memo2->text(), lw::BaseTabText::cannotLoad(path));
        for (QWidget *control : { static_cast<QWidget *>(w.Memo2), static_cast<QWidget *>(w.Button2),
                 static_cast<QWidget *>(w.Button3), static_cast<QWidget *>(w.Memo3), static_cast<QWidget *>(w.Edit2) })
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        QVERIFY(!w.Panel1->isVisible());
        QCOMPARE(f.tab().PendingSavePath, QString());
        QCOMPARE(f.baseText(u"shablon.txt"_s), u"{a/1} и {b/1}.cat1\r\nt"_s);

        // The message never reaches a file, and another base opens as usual.
        QVERIFY(f.clickBase(u"b"_s));
        f.openGeneratorTab();
        QVERIFY(!QFile::exists(path));
        QVERIFY(f.dialogs.shown.isEmpty());
        f.openBaseTab();
        QVERIFY(w.Memo2->isEnabled());
        QCOMPARE(w.Memo2->text(), u"бэ.cat1\r\n"_s);
    }

    void aFailedWriteIsReportedAndTheEditGoesNoFurther()
    {
        BaseTabFixture f;
        BaseTabForm &w = startWithThreeBases(f);
        const QString a = f.folder() + u"a.txt"_s;
        QVERIFY(f.clickBase(u"a"_s));
        // No write permission for anyone: refused also when the tests run as root.
        QVERIFY(QFile::setPermissions(a, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        f.typeIntoEditor(u"x"_s);

        // SAVE reports and keeps the edit pending ...
        w.Button2->click();
        QCOMPARE(f.dialogs.messages, QStringList { lw::BaseTabText::cannotSave(a) });
        QCOMPARE(f.tab().PendingSavePath, a);

        // ... the write-back reports once more and forgets it; the other base is shown.
        QVERIFY(f.clickBase(u"b"_s));
        QCOMPARE(f.dialogs.messages, (QStringList { lw::BaseTabText::cannotSave(a), lw::BaseTabText::cannotSave(a) }));
        QCOMPARE(f.tab().PendingSavePath, QString());
        QCOMPARE(w.Memo2->text(), u"бэ.cat1\r\n"_s);
        QCOMPARE(f.baseText(u"a.txt"_s), u"первая.cat1\r\nвторая.cat2\r\n"_s);
        f.openGeneratorTab();
        QCOMPARE(f.dialogs.messages.size(), 2);
    }

    void appendAddsEachLineWithTheTag_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("expected");
        const QString longLine(5000, u'ж');
        QTest::newRow("two lines") << "b.cat1\r\n"
                                   << "x\r\ny"
                                   << ".cat3"
                                   << "b.cat1\r\nx.cat3\r\ny.cat3\r\n";
        QTest::newRow("final break makes no empty line") << "b.cat1\r\n"
                                                         << "x\r\ny\r\n"
                                                         << ".cat3"
                                                         << "b.cat1\r\nx.cat3\r\ny.cat3\r\n";
        QTest::newRow("empty middle line gets the tag alone") << "b.cat1\r\n"
                                                              << "x\r\n\r\ny"
                                                              << ".cat3"
                                                              << "b.cat1\r\nx.cat3\r\n.cat3\r\ny.cat3\r\n";
        QTest::newRow("onto text without a final break") << "b.cat1"
                                                         << "x\r\ny"
                                                         << ".cat2"
                                                         << "b.cat1\r\nx.cat2\r\ny.cat2";
        QTest::newRow("onto an empty base") << ""
                                            << "x"
                                            << ".cat2"
                                            << "x.cat2\r\n";
        QTest::newRow("empty tag") << "b.cat1\r\n"
                                   << "x"
                                   << ""
                                   << "b.cat1\r\nx\r\n";
        QTest::newRow("a line is at most 4096 characters")
            << "b.cat1\r\n"
            << longLine << ".cat1" << u"b.cat1\r\n"_s + longLine.left(4096) + u".cat1\r\n"_s;
    }
    void appendAddsEachLineWithTheTag()
    {
        QFETCH(QString, base);
        QFETCH(QString, lines);
        QFETCH(QString, tag);
        QFETCH(QString, expected);
        BaseTabFixture f;
        f.addBase(u"b.txt"_s, base);
        BaseTabForm &w = f.start();
        f.openBaseTab();
        QVERIFY(w.Button3->isEnabled());
        w.Memo3->setText(lines);
        w.Edit2->setText(tag);

        w.Button3->click();

        QCOMPARE(w.Memo2->text(), expected);
        QCOMPARE(w.Memo3->text(), lines);
        QCOMPARE(f.tab().PendingSavePath, f.folder() + u"b.txt"_s);
        QCOMPARE(f.baseText(u"b.txt"_s), base); // written only at the next write-back point
        w.Button4->click();
        QCOMPARE(f.baseText(u"b.txt"_s), expected);
    }

    void appendingNothingIsNoEdit()
    {
        BaseTabFixture f;
        f.addBase(u"b.txt"_s, u"b.cat1\r\n"_s);
        BaseTabForm &w = f.start();
        f.openBaseTab();
        w.Button3->click();
        QCOMPARE(w.Memo2->text(), u"b.cat1\r\n"_s);
        QCOMPARE(f.tab().PendingSavePath, QString());
    }

    void aReplacementIsAnEditOfTheBase_data()
    {
        QTest::addColumn<bool>("all"); // «Заменить все», else «Найти далее» and one «Заменить»
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QString>("replaced");
        QTest::newRow("one") << false << false << u"Пёс и кот.cat1\r\nкОт спит.cat2\r\n"_s;
        QTest::newRow("all") << true << false << u"Пёс и Пёс.cat1\r\nПёс спит.cat2\r\n"_s;
        QTest::newRow("all, letter case counting") << true << true << u"Кот и Пёс.cat1\r\nкОт спит.cat2\r\n"_s;
    }
    void aReplacementIsAnEditOfTheBase()
    {
        QFETCH(bool, all);
        QFETCH(bool, caseSensitive);
        QFETCH(QString, replaced);
        const QString original = u"Кот и кот.cat1\r\nкОт спит.cat2\r\n"_s;
        BaseTabFixture f;
        lw::FindReplaceDialog *dialog = findInBase(f, original, Qt::Key_H, u"кот"_s, u"Пёс"_s, caseSensitive);
        QVERIFY(dialog);
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->objectName() == u"ReplaceEdit");
        BaseTabForm &w = f.w();
        QVERIFY(f.tab().PendingSavePath.isEmpty());

        // WHEN the user replaces
        if (all) {
            press(dialog, "ReplaceAllButton");
        } else {
            press(dialog, "FindNextButton");
            press(dialog, "ReplaceButton");
        }

        // THEN the editor holds the new text, and the base is to be written back as after typing
        QCOMPARE(w.Memo2->text(), replaced);
        QCOMPARE(f.tab().PendingSavePath, f.folder() + u"a.txt"_s);
        // AND one undo takes the whole replacement back, and a redo makes it again
        QTest::keyClick(w.Memo2, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.Memo2->text(), original);
        w.Memo2->redo();
        QCOMPARE(w.Memo2->text(), replaced);
        // AND leaving the base tab writes it, as the base's file keeps its text
        f.openGeneratorTab();
        QCOMPARE(f.baseText(u"a.txt"_s), replaced);
        QCOMPARE(readBytes(f.folder() + u"a.txt"_s), lw::encodeText(replaced));
        QVERIFY(!dialog->isVisible());
        QVERIFY(f.dialogs.shown.isEmpty());
    }

    void findGoesRoundTheBaseBothWays()
    {
        // GIVEN a base with "кот" three times, the find window asked for it (letter case aside)
        BaseTabFixture f;
        lw::FindReplaceDialog *dialog = findInBase(f, u"кот.cat1\r\nКОТ и кот.cat2\r\n"_s, Qt::Key_F, u"кот"_s);
        QVERIFY(dialog);
        BaseTabForm &w = f.w();
        const auto selectionStart = [&] {
            const QTextCursor cursor = w.Memo2->textCursor();
            return cursor.hasSelection() ? cursor.selectionStart() : -1;
        };
        auto *status = dialog->findChild<QLabel *>(u"FindStatus"_s);

        // WHEN Enter, then F3 in the editor, then Shift+F3: each goes to the next (previous) one, round the ends
        QTest::keyClick(dialog->findChild<QLineEdit *>(u"FindEdit"_s), Qt::Key_Return);
        QCOMPARE(selectionStart(), 0);
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The document's positions: the second line starts at 9 ("кот.cat1" and its break)
        const QList<std::pair<Qt::KeyboardModifiers, int>> steps
            = { { Qt::NoModifier, 9 }, { Qt::NoModifier, 15 }, { Qt::NoModifier, 0 }, { Qt::ShiftModifier, 15 } };
        for (const auto &[modifiers, start] : steps) {
            QTest::keyClick(w.Memo2, Qt::Key_F3, modifiers);
            QCOMPARE(selectionStart(), start);
        }
        QVERIFY2(status->text().contains(u"продолжен"_s), qPrintable(status->text()));
        // AND searching changes nothing
        QVERIFY(f.tab().PendingSavePath.isEmpty());

        // AND a text that is not there is said so, the selection left
        dialog->findChild<QLineEdit *>(u"FindEdit"_s)->setText(u"пёс"_s);
        press(dialog, "FindNextButton");
        QCOMPARE(selectionStart(), 15);
        QVERIFY2(status->text().contains(u"Не найдено"_s), qPrintable(status->text()));
    }

    void closingWritesThePendingEditBeforeTheSettings()
    {
        BaseTabFixture f;
        startWithThreeBases(f);
        QVERIFY(f.clickBase(u"b"_s));
        f.typeIntoEditor(u"закрытие"_s);
        f.w().close();
        QCOMPARE(f.baseText(u"b.txt"_s), u"бэ.cat1\r\nзакрытие"_s);
        QVERIFY(QFile::exists(f.programFolder() + u"options.ini"_s));
        QVERIFY(f.dialogs.shown.isEmpty());
    }

    void closingWithAWriteThatFailsReportsItAndStillCloses()
    {
        BaseTabFixture f;
        startWithThreeBases(f);
        QVERIFY(f.clickBase(u"b"_s));
        const QString b = f.folder() + u"b.txt"_s;
        QVERIFY(QFile::setPermissions(b, QFileDevice::ReadOwner));
        f.typeIntoEditor(u"x"_s);
        f.w().close();
        QCOMPARE(f.dialogs.messages, QStringList { lw::BaseTabText::cannotSave(b) });
        QVERIFY(!f.w().isVisible());
        QVERIFY(QFile::exists(f.programFolder() + u"options.ini"_s));
    }

    void aLargeBaseOpensWhole()
    {
        BaseTabFixture f;
        QString text;
        for (int i = 0; i < 20000; ++i)
            text += u"строка номер %1.cat%2\r\n"_s.arg(i).arg(i % 5 + 1);
        f.addBase(u"big.txt"_s, text);
        f.addBase(u"b.txt"_s, u"b.cat1\r\n"_s);
        BaseTabForm &w = f.start();
        f.openBaseTab();
        QVERIFY(f.clickBase(u"big"_s));
        QCOMPARE(w.Memo2->lineCount(), 20000);
        QCOMPARE(w.Memo2->text(), text);
        f.typeIntoEditor(u"конец"_s);
        QVERIFY(f.clickBase(u"b"_s));
        QCOMPARE(f.baseText(u"big.txt"_s), text + u"конец"_s);
    }
    void aBaseTheEditorCannotHoldWhollyOpensClosedAndStaysAsItIs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason"); // the line after the load message; empty: none
        QTest::addColumn<bool>("generates"); // the generator still picks its line

        QByteArray invalid = QByteArray("\xEF\xBB\xBF") + u"строка.cat1\r\n"_s.toUtf8();
        invalid += "\xFF" + u"вторая.cat1\r\n"_s.toUtf8();
        QTest::newRow("UTF-8 with an invalid byte") << invalid << QString() << false;

        const QByteArray longLine = QByteArray(lw::BaseTab::MaxEditorLineLength + 1, 'w') + ".cat1\r\n";
        QTest::newRow("a line too long to type in")
            << QByteArray("short.cat2\r\n") + longLine
            << u"В базе есть строка длиной 100 006 знаков: редактор показывает строки не длиннее 100 000 знаков. "
               u"Генератор её использует."_s
            << true;

        const QByteArray manyLines
            = QByteArray("wwwwwwwwwwwwwww.cat1\r\n").repeated(lw::BaseTab::MaxEditorChars / 22 + 1);
        QTest::newRow("more characters than the editor holds")
            << manyLines
            << u"База слишком велика для редактора: 67 108 866 знаков (не более 67 108 864). "
               u"Генератор её использует."_s
            << true;
    }
    void aBaseTheEditorCannotHoldWhollyOpensClosedAndStaysAsItIs()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QFETCH(bool, generates);
        BaseTabFixture f;
        const QString x = f.folder() + u"x.txt"_s;
        QVERIFY(testfiles::writeBytes(x, bytes));
        f.addBase(u"b.txt"_s, u"b.cat1\r\n"_s);
        f.addBase(u"shablon.txt"_s, u"{x/1}.cat1\r\n"_s);
        BaseTabForm &w = f.start();
        f.openBaseTab();
        QVERIFY(f.clickBase(u"x"_s));

        const QString message = lw::BaseTabText::cannotLoad(x);
        QCOMPARE(w.Memo2->text(), reason.isEmpty() ? message : message + u"\r\n"_s + reason);
        QVERIFY(!w.Memo2->isEnabled());
        QVERIFY(!w.Button2->isEnabled());
        QVERIFY(!w.Button3->isEnabled());
        // Nothing can be typed into it, and moving on writes nothing over the file.
        f.typeIntoEditor(u"новая строка.cat1"_s);
        QVERIFY(f.clickBase(u"b"_s));
        f.openGeneratorTab();
        QVERIFY(readBytes(x) == bytes);
        QVERIFY(f.dialogs.shown.isEmpty());

        w.SpinEdit5->setValue(1);
        w.Button1->click();
        QCOMPARE(!w.Memo1->text().isEmpty(), generates);
    }

    void charactersTheTextBoxTakesForBreaksSurviveAnEditElsewhere()
    {
        BaseTabFixture f;
        // Paragraph separator, the two frame marks, and a private-use character the box must not confuse
        // with its stand-ins.
        const QString text = u"para\u2029sep.cat1\r\nframe\uFDD0begin\uFDD1end.cat1\r\nprivate\uE000.cat1\r\n"_s;
        const QString x = f.folder() + u"x.txt"_s;
        QVERIFY(lw::writeTextFile(x, text)); // written as UTF-8 with its mark
        f.addBase(u"b.txt"_s, u"b.cat1\r\n"_s);
        BaseTabForm &w = f.start();
        f.openBaseTab();
        QVERIFY(f.clickBase(u"x"_s));
        QCOMPARE(w.Memo2->text(), text);
        QCOMPARE(w.Memo2->lineCount(), 3);

        f.typeIntoEditor(u"z"_s);
        QVERIFY(f.clickBase(u"b"_s));
        QCOMPARE(f.baseText(u"x.txt"_s), text + u"z"_s);
    }

    void anotherProgramsChangeIsOverwrittenOnlyWhenTheUserSaysSo_data()
    {
        QTest::addColumn<MoveOn>("moveOn");
        QTest::addColumn<bool>("overwrite");
        const std::pair<const char *, MoveOn> steps[] = {
            { "click b", MoveOn::ClickAnotherBase },
            { "SAVE", MoveOn::Save },
            { "generator tab", MoveOn::GeneratorTab },
            { "close", MoveOn::Close },
        };
        for (const auto &[name, moveOn] : steps) {
            QTest::addRow("%s, overwrite", name) << moveOn << true;
            QTest::addRow("%s, keep", name) << moveOn << false;
        }
    }
    void anotherProgramsChangeIsOverwrittenOnlyWhenTheUserSaysSo()
    {
        QFETCH(MoveOn, moveOn);
        QFETCH(bool, overwrite);
        BaseTabFixture f;
        BaseTabForm &w = startWithThreeBases(f);
        const QString a = f.folder() + u"a.txt"_s;
        QVERIFY(f.clickBase(u"a"_s));
        f.typeIntoEditor(u"моё"_s);
        const QString mine = w.Memo2->text();
        // Another program rewrites the file in place (same inode, new size and time).
        QVERIFY(f.writeFile(a, u"чужое.cat1\r\n"_s));

        f.dialogs.answers = { overwrite };
        switch (moveOn) {
        case MoveOn::ClickAnotherBase:
            QVERIFY(f.clickBase(u"b"_s));
            break;
        case MoveOn::Save:
            w.Button2->click();
            break;
        case MoveOn::GeneratorTab:
            f.openGeneratorTab();
            break;
        case MoveOn::Close:
            w.close();
            break;
        default:
            QFAIL("no such step in this test");
        }

        QCOMPARE(f.dialogs.confirmations, QStringList { lw::BaseTabText::changedOnDisk(a) });
        QCOMPARE(f.dialogs.messages, QStringList());
        if (overwrite) {
            QCOMPARE(f.baseText(u"a.txt"_s), mine);
            // Its own write is no change by another program: the next write-back asks nothing.
            if (moveOn == MoveOn::Save) {
                f.openGeneratorTab();
                QCOMPARE(f.dialogs.confirmations.size(), 1);
            }
            return;
        }
        // Kept: the file holds the other program's text, the edit is still in the editor and pending.
        QCOMPARE(f.baseText(u"a.txt"_s), u"чужое.cat1\r\n"_s);
        QCOMPARE(f.tab().PendingSavePath, a);
        if (moveOn == MoveOn::GeneratorTab)
            f.openBaseTab();
        QCOMPARE(w.Memo2->text(), mine);
        QVERIFY(w.isVisible());
        QCOMPARE(BaseTabFixture::selectedEntry(w.ListBox1), u"a"_s);
        // The next write-back asks again; this time the user overwrites.
        f.dialogs.answers = { true };
        QVERIFY(f.clickBase(u"b"_s));
        QCOMPARE(f.dialogs.confirmations.size(), 2);
        QCOMPARE(f.baseText(u"a.txt"_s), mine);
        QCOMPARE(w.Memo2->text(), u"бэ.cat1\r\n"_s);
    }

    void aKeptEditStaysWithItsOwnFileWhenTwoEntriesShowOneName()
    {
        BaseTabFixture f;
        f.addBase(u"Dup.txt"_s, u"большая.cat1\r\n"_s);
        f.addBase(u"dup.txt"_s, u"малая.cat1\r\n"_s);
        f.addBase(u"b.txt"_s, u"бэ.cat1\r\n"_s);
        BaseTabForm &w = f.start();
        f.openBaseTab();
        // The entry of Dup.txt, whichever of the two it is in directory order.
        const QByteArray upper = QFile::encodeName(f.folder() + u"Dup.txt"_s);
        for (int row = 0; row < w.ListBox1->count() && f.tab().selectedBaseFile() != upper; ++row)
            w.ListBox1->setCurrentRow(row); // as a click would: the base opens
        QCOMPARE(f.tab().selectedBaseFile(), upper);
        QCOMPARE(w.Memo2->text(), u"большая.cat1\r\n"_s);
        f.typeIntoEditor(u"моё"_s);
        QVERIFY(f.writeFile(f.folder() + u"Dup.txt"_s, u"чужое.cat1\r\n"_s));

        f.dialogs.answers = { false };
        QVERIFY(f.clickBase(u"b"_s));
        QCOMPARE(f.tab().selectedBaseFile(), upper);
        QCOMPARE(w.Memo2->text(), u"большая.cat1\r\nмоё"_s);
    }
};

QTEST_MAIN(TestBaseEditor)
#include "tst_baseeditor.moc"

#pragma once

// The real main window over a temporary program folder, with its message boxes recorded, and the
// user's gestures on the base tab: switching tabs, clicking list entries, typing.

#include "app/programfolder.h"
#include "app/tform1.h"
#include "bases/basefiles.h"
#include "bases/basetab.h"
#include "controls/memobox.h"
#include "dialogsstub.h"
#include "text/textfile.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <sys/stat.h>

#include <memory>

// The window with the list clicks counted, to tell the user's selections from the program's own.
class BaseTabForm : public TForm1
{
public:
    int listBox1Clicks = 0;
    int listBox2Clicks = 0;
    void ListBox1Click() override
    {
        ++listBox1Clicks;
        TForm1::ListBox1Click();
    }
    void ListBox2Click() override
    {
        ++listBox2Clicks;
        TForm1::ListBox2Click();
    }
};

class BaseTabFixture
{
public:
    BaseTabFixture()
    {
        lw::setProgramFolderForTests(programDir.path());
        QDir().mkpath(folder());
    }
    ~BaseTabFixture()
    {
        form.reset();
        lw::setProgramFolderForTests(QString());
    }
    BaseTabFixture(const BaseTabFixture &) = delete;
    BaseTabFixture &operator=(const BaseTabFixture &) = delete;

    QString programFolder() const { return programDir.path() + u'/'; }
    // The base folder of a subfolder of Data, as the window builds it.
    QString folder(const QString &subfolder = QStringLiteral("construct")) const
    {
        return programFolder() + QStringLiteral("Data/") + subfolder + u'/';
    }

    // Writes a file the way the user's bases are kept: Windows-1251, no mark.
    bool writeFile(const QString &path, const QString &text) const
    {
        QByteArray bytes;
        if (!lw::encodeWindows1251(text, bytes))
            return false;
        QDir().mkpath(path.left(path.lastIndexOf(u'/')));
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    bool addBase(const QString &fileName, const QString &text, const QString &subfolder = QStringLiteral("construct"))
    {
        return writeFile(folder(subfolder) + fileName, text);
    }
    QString fileText(const QString &path) const { return lw::readTextFile(path).value_or(QStringLiteral("<missing>")); }
    QString baseText(const QString &fileName) const { return fileText(folder() + fileName); }
    // Identifies one version of a file: a replacing write gives a new inode.
    static quint64 inode(const QString &path)
    {
        struct stat st
        {
        };
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
    }

    // Creates and shows the window; FormShow runs as the window appears.
    BaseTabForm &start()
    {
        form = std::make_unique<BaseTabForm>();
        form->show();
        if (!QTest::qWaitForWindowActive(form.get()))
            qWarning("the window did not become active");
        return *form;
    }
    BaseTabForm &w() { return *form; }
    lw::BaseTab &tab() { return form->baseTab(); }

    // The user clicks a tab of the page control.
    void clickTab(QWidget *page)
    {
        QTabBar *bar = form->PageControl1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(form->PageControl1->indexOf(page)).center());
    }
    void openBaseTab() { clickTab(form->TabSheet2); }
    void openGeneratorTab() { clickTab(form->TabSheet1); }

    // The user clicks an entry of a list; false when the list has no such entry.
    static bool clickEntry(QListWidget *list, const QString &name)
    {
        const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
        if (found.isEmpty())
            return false;
        list->scrollToItem(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
        return true;
    }
    bool clickBase(const QString &name) { return clickEntry(form->ListBox1, name); }

    static QStringList entries(const QListWidget *list)
    {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names.append(list->item(i)->text());
        return names;
    }
    // The entry the user sees selected; empty when none is.
    static QString selectedEntry(const QListWidget *list)
    {
        const QList<QListWidgetItem *> items = list->selectedItems();
        return items.size() == 1 && items.first() == list->currentItem() ? items.first()->text() : QString();
    }

    // Types text key by key (Cyrillic included) into the focused control.
    static void type(QWidget *control, const QString &text)
    {
        for (QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, control, Qt::Key_unknown, QString(ch), {});
    }
    // The user types at the end of the editor.
    void typeIntoEditor(const QString &text)
    {
        form->Memo2->setFocus();
        form->Memo2->moveCursor(QTextCursor::End);
        type(form->Memo2, text);
    }

    QTemporaryDir programDir;
    DialogsStub dialogs;
    std::unique_ptr<BaseTabForm> form;
};

#pragma once

// The real main window over a temporary program folder, with its message boxes recorded, and the
// user's gestures on the base tab: switching tabs, clicking list entries, typing.

#include "app/tform1.h"
#include "bases/basefiles.h"
#include "bases/basetab.h"
#include "controls/memobox.h"
#include "dialogsstub.h"
#include "settings/programfolder.h"
#include "text/textfile.h"

#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The window with the list clicks counted, to tell the user's selections from the program's own.
class BaseTabForm : public TForm1
{
public:
    int listBox1Clicks = 0;
    int listBox2Clicks = 0;
    void ListBox1Click() override;
    void ListBox2Click() override;
};

class BaseTabFixture
{
public:
    BaseTabFixture();
    ~BaseTabFixture();
    BaseTabFixture(const BaseTabFixture &) = delete;
    BaseTabFixture &operator=(const BaseTabFixture &) = delete;

    QString programFolder() const { return programDir.path() + u'/'; }
    // The base folder of a subfolder of Data, as the window builds it.
    QString folder(const QString &subfolder = QStringLiteral("construct")) const;

    // Writes a file the way the user's bases are kept: Windows-1251, no mark; makes its folder when missing.
    bool writeFile(const QString &path, const QString &text) const;
    bool addBase(const QString &fileName, const QString &text, const QString &subfolder = QStringLiteral("construct"))
    {
        return writeFile(folder(subfolder) + fileName, text);
    }
    // The decoded text of a file; "<missing>" when it cannot be read.
    QString fileText(const QString &path) const;
    QString baseText(const QString &fileName) const { return fileText(folder() + fileName); }
    // Identifies one version of a file: a replacing write gives a new inode.
    static quint64 inode(const QString &path);

    // Creates and shows the window; FormShow runs as the window appears.
    BaseTabForm &start();
    BaseTabForm &w() { return *form; }
    lw::BaseTab &tab() { return form->baseTab(); }

    // The user clicks a tab of the page control.
    void clickTab(QWidget *page);
    void openBaseTab() { clickTab(form->TabSheet2); }
    void openGeneratorTab() { clickTab(form->TabSheet1); }

    // The user clicks an entry of a list; false when the list has no such entry.
    static bool clickEntry(QListWidget *list, const QString &name);
    bool clickBase(const QString &name) { return clickEntry(form->ListBox1, name); }

    static QStringList entries(const QListWidget *list);
    // The entry the user sees selected; empty when none is.
    static QString selectedEntry(const QListWidget *list);

    // Types text key by key (Cyrillic included) into the focused control.
    static void type(QWidget *control, const QString &text);
    // The user types at the end of the editor.
    void typeIntoEditor(const QString &text);

    QTemporaryDir programDir;
    DialogsStub dialogs;
    std::unique_ptr<BaseTabForm> form;
};

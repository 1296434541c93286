#include "basetabfixture.h"

#include "bytefiles.h"
#include "controls/memobox.h"
#include "settings/programfolder.h"
#include "text/textfile.h"

#include <QDir>
#include <QFile>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>

#include <sys/stat.h>

void BaseTabForm::ListBox1Click()
{
    ++listBox1Clicks;
    TForm1::ListBox1Click();
}

void BaseTabForm::ListBox2Click()
{
    ++listBox2Clicks;
    TForm1::ListBox2Click();
}

BaseTabFixture::BaseTabFixture()
{
    lw::setProgramFolderForTests(programDir.path());
    QDir().mkpath(folder());
}

BaseTabFixture::~BaseTabFixture()
{
    form.reset();
    lw::setProgramFolderForTests(QString());
}

QString BaseTabFixture::folder(const QString &subfolder) const
{
    return programFolder() + QStringLiteral("Data/") + subfolder + u'/';
}

bool BaseTabFixture::writeFile(const QString &path, const QString &text) const
{
    QByteArray bytes;
    if (!lw::encodeWindows1251(text, bytes))
        return false;
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    return testfiles::writeBytes(path, bytes);
}

QString BaseTabFixture::fileText(const QString &path) const
{
    return lw::readTextFile(path).value_or(QStringLiteral("<missing>"));
}

quint64 BaseTabFixture::inode(const QString &path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

BaseTabForm &BaseTabFixture::start()
{
    form = std::make_unique<BaseTabForm>();
    form->show();
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("the window did not become active");
    return *form;
}

void BaseTabFixture::clickTab(QWidget *page)
{
    QTabBar *bar = form->PageControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(form->PageControl1->indexOf(page)).center());
}

bool BaseTabFixture::clickEntry(QListWidget *list, const QString &name)
{
    const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    return true;
}

QStringList BaseTabFixture::entries(const QListWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names.append(list->item(i)->text());
    return names;
}

QString BaseTabFixture::selectedEntry(const QListWidget *list)
{
    const QList<QListWidgetItem *> items = list->selectedItems();
    return items.size() == 1 && items.first() == list->currentItem() ? items.first()->text() : QString();
}

void BaseTabFixture::type(QWidget *control, const QString &text)
{
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, control, Qt::Key_unknown, QString(ch), {});
}

void BaseTabFixture::typeIntoEditor(const QString &text)
{
    form->Memo2->setFocus();
    form->Memo2->moveCursor(QTextCursor::End);
    type(form->Memo2, text);
}

// The window of an installed program: it lists the sample bases from the user's data folder and writes
// options.ini there when it closes, never beside the executable.

#include "app/tform1.h"
#include "settings/programfolder.h"

#include "dialogsstub.h"
#include "installfixture.h"

#include <QListWidget>
#include <QTabWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

class InstalledWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void shouldKeepBasesAndSettingsInTheUsersDataFolder();
};

void InstalledWindowTest::cleanup()
{
    lw::applyProgramFolder({});
    qunsetenv("XDG_DATA_HOME");
}

void InstalledWindowTest::shouldKeepBasesAndSettingsInTheUsersDataFolder()
{
    // GIVEN an installation under a read-only prefix and a user whose data folder is still empty
    FakeInstall install;
    install.makeReadOnly();
    const QStringList before = install.listing();
    qputenv("XDG_DATA_HOME", QFile::encodeName(install.home() + u"/.local/share"_s));
    lw::applyProgramFolder(lw::chooseProgramFolder(install.bin(), QString()));
    const QString data = install.dataFolder();
    DialogsStub dialogs;

    {
        // WHEN the window starts, the base tab is opened and the window closes
        TForm1 form;
        form.show();
        QCOMPARE(form.BaseFolder, data + u"Data/construct/"_s);
        form.PageControl1->setCurrentWidget(form.TabSheet2);

        // THEN the base tab lists the sample bases copied into the data folder
        QStringList listed;
        for (int row = 0; row < form.ListBox1->count(); ++row)
            listed << form.ListBox1->item(row)->text();
        QCOMPARE(listed.size(), QDir(install.samples() + u"/construct"_s).entryList(QDir::Files).size());
        QVERIFY(listed.contains(u"shablon"_s));
        form.close();
    }

    // ... options.ini is written there, and nothing beside the executable
    QVERIFY(QFileInfo(data + u"options.ini"_s).size() > 0);
    QCOMPARE(install.listing(), before);
    QVERIFY(dialogs.shown.isEmpty());
}

QTEST_MAIN(InstalledWindowTest)
#include "tst_installedwindow.moc"

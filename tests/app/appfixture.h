#pragma once

// What the tests of the whole window share: the window with every handler watched, and a fixture giving each
// test its own program folder, its own home folder (the documents folder the window offers is in it) and a
// message box stub that must stay unused unless the test says otherwise.

#include "app/checkdialog.h"
#include "app/tform1.h"
#include "app/translations.h"
#include "dialogsstub.h"
#include "settings/programfolder.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <new>
#include <stdexcept>

// Every test of the window sees it as its user does: in Russian, Qt's own buttons and dialogs included.
inline void installWindowTranslations()
{
    if (!lw::installRussianTranslations(*QCoreApplication::instance()))
        qFatal("the program's Russian translation is missing");
}
Q_COREAPP_STARTUP_FUNCTION(installWindowTranslations)

// The real window with every handler watched: each call is counted before the window's own handler runs.
class WatchedForm : public TForm1
{
public:
    QHash<QString, int> calls;
    QStringList settingsLoaded;
    QStringList settingsSaved;
    bool throwOnCopy = false;
    // Off: the base tab's handlers are only counted, for tests of which event raises which handler.
    bool forwardBaseTab = true;

    int count(const char *handler) const { return calls.value(QLatin1StringView(handler)); }
    int total() const
    {
        int sum = 0;
        for (int n : calls)
            sum += n;
        return sum;
    }

#define LW_WATCH(handler)                                                                                              \
    void handler() override                                                                                            \
    {                                                                                                                  \
        ++calls[QStringLiteral(#handler)];                                                                             \
        TForm1::handler();                                                                                             \
    }
#define LW_WATCH_BASE_TAB(handler)                                                                                     \
    void handler() override                                                                                            \
    {                                                                                                                  \
        ++calls[QStringLiteral(#handler)];                                                                             \
        if (forwardBaseTab)                                                                                            \
            TForm1::handler();                                                                                         \
    }
    LW_WATCH(FormShow)
    LW_WATCH(FormClose)
    LW_WATCH(N2Click)
    LW_WATCH(Button1Click)
    LW_WATCH(Edit7Change)
    LW_WATCH_BASE_TAB(PageControl1Change)
    LW_WATCH_BASE_TAB(ADDClick)
    LW_WATCH_BASE_TAB(Button7Click)
    LW_WATCH_BASE_TAB(Button4Click)
    LW_WATCH_BASE_TAB(ListBox1Click)
    LW_WATCH_BASE_TAB(Memo2Change)
    LW_WATCH_BASE_TAB(Button2Click)
    LW_WATCH_BASE_TAB(Button3Click)
    LW_WATCH_BASE_TAB(ListBox2Click)
    LW_WATCH_BASE_TAB(Button5Click)
#undef LW_WATCH
#undef LW_WATCH_BASE_TAB

    void Button6Click() override
    {
        ++calls[QStringLiteral("Button6Click")];
        if (throwOnCopy)
            throw std::runtime_error("Cannot open clipboard: Access is denied");
        TForm1::Button6Click();
    }
    bool LoadSettings(const QString &path) override
    {
        settingsLoaded.append(path);
        if (outOfMemoryWhileLoading) {
            // Part of the file applied, then memory runs out.
            Edit3->setText(QStringLiteral("<h2>"));
            throw std::bad_alloc();
        }
        return TForm1::LoadSettings(path);
    }
    bool outOfMemoryWhileLoading = false;
    bool SaveSettings(const QString &path) override
    {
        settingsSaved.append(path);
        return TForm1::SaveSettings(path);
    }
};

// Copies the files of one folder into another (made if missing); false if there was nothing to copy.
inline bool copyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    const QStringList names = QDir(from).entryList(QDir::Files);
    for (const QString &name : names) {
        if (!QFile::copy(from + u'/' + name, to + u'/' + name))
            return false;
    }
    return !names.isEmpty();
}

// Opens the check's report window from the menu and waits for its check to end.
inline lw::CheckDialog *checkFromMenu(TForm1 &form)
{
    form.CheckAction->trigger();
    lw::CheckDialog *dialog = form.checkDialog();
    if (!dialog || !QTest::qWaitFor([&] { return !dialog->isRunning(); }, 120000))
        qFatal("the check did not end");
    return dialog;
}

// Each test's program folder and message boxes; the test class calls setUp() from init() and tearDown() from
// cleanup(), which fails the test if a message box it did not expect was shown.
class AppFixture
{
protected:
    std::unique_ptr<QTemporaryDir> m_programFolder;
    std::unique_ptr<QTemporaryDir> m_home;
    QByteArray m_realHome;
    std::unique_ptr<DialogsStub> m_dialogs;

    QString programFolder() const { return m_programFolder->path() + u'/'; }

    // The window shown on its generator tab.
    static std::unique_ptr<TForm1> startWindow()
    {
        auto form = std::make_unique<TForm1>();
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qFatal("window not exposed");
        return form;
    }

    // Program folder with the sample bases in Data/construct.
    bool addSampleBases() const
    {
        return copyFolder(QStringLiteral(LW_SAMPLE_BASES), programFolder() + QStringLiteral("Data/construct"));
    }

    bool setUp()
    {
        m_programFolder = std::make_unique<QTemporaryDir>();
        lw::setProgramFolderForTests(m_programFolder->path());
        // Nothing a test does reaches the user's own documents: the home is a folder of the test's, and test mode
        // keeps the desktop's folder names (user-dirs.dirs) out of it, so the documents are HOME/Documents.
        m_home = std::make_unique<QTemporaryDir>();
        m_realHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(m_home->path()));
        QStandardPaths::setTestModeEnabled(true);
        m_dialogs = std::make_unique<DialogsStub>();
        return m_programFolder->isValid() && m_home->isValid();
    }
    // Ends the test's set-up; no test expects a message box unless it says so (and then clears what it saw).
    void tearDown()
    {
        const QStringList shown = m_dialogs->shown;
        m_dialogs.reset();
        lw::setProgramFolderForTests(QString());
        m_programFolder.reset();
        qputenv("HOME", m_realHome);
        m_home.reset();
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'|')));
    }
};

// Where the program keeps Data/ and options.ini: beside a portable executable, in the user's data folder for
// an installed one (whose first start copies the sample bases there), or where the option or the environment
// says; and nothing is ever written beside an installed executable, also as root.

#include "argvlist.h"
#include "settings/programfolder.h"
#include "text/fileio.h"

#include "bytefiles.h"
#include "installfixture.h"

#include <QProcess>
#include <QtTest>

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using lw::ProgramFolderMode;

Q_DECLARE_METATYPE(lw::ProgramFolderMode)

namespace {

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs an executable as a user with the given home would: no display, no XDG_DATA_HOME and no folder named in
// the environment unless the test sets them in variables.
Run runProgram(const QString &executable, const QStringList &arguments, const QString &home,
    const QMap<QString, QString> &variables = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_DATA_HOME", "XDG_CONFIG_HOME",
             "XDG_CACHE_HOME", lw::ProgramFolderVariable })
        environment.remove(QLatin1StringView(name));
    environment.insert(u"HOME"_s, home);
    for (auto it = variables.begin(); it != variables.end(); ++it)
        environment.insert(it.key(), it.value());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(home);
    process.start(executable, arguments);
    process.waitForFinished(120'000);
    Run run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Every file under a folder, by its path relative to the folder in native bytes (so a name that is not UTF-8
// stays exact), with its content.
QMap<QByteArray, QByteArray> filesUnder(const QString &folder)
{
    QMap<QByteArray, QByteArray> files;
    const QByteArray root = testfiles::native(folder) + '/';
    QByteArrayList pending { QByteArray() };
    while (!pending.isEmpty()) {
        const QByteArray relative = pending.takeLast();
        DIR *dir = ::opendir(root + relative);
        if (!dir)
            continue;
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name = relative + entry->d_name;
            if (qstrcmp(entry->d_name, ".") == 0 || qstrcmp(entry->d_name, "..") == 0)
                continue;
            struct stat st = {};
            if (::stat(root + name, &st) == 0 && S_ISDIR(st.st_mode))
                pending << name + '/';
            else
                files.insert(name, lw::readFileBytes(root + name).bytes);
        }
        ::closedir(dir);
    }
    return files;
}

// The entries of a folder, hidden ones included.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

class ProgramFolderTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void shouldChooseTheFolderByHowTheProgramIsInstalled_data();
    void shouldChooseTheFolderByHowTheProgramIsInstalled();
    void shouldFindTheUsersDataHomeByTheXdgRules_data();
    void shouldFindTheUsersDataHomeByTheXdgRules();
    void shouldCopyTheSampleBasesOnlyOnTheFirstStart();
    void shouldGiveFirstStartsThatMeetTheWholeCopy();
    void shouldCopyAgainAfterAFirstStartThatWasStopped();
    void shouldCopySampleBasesWhoseNamesAreNotUtf8();
    void shouldSayWhyTheDataFolderCannotBeMade_data();
    void shouldSayWhyTheDataFolderCannotBeMade();
    void shouldTakeTheOptionOutOfTheArguments_data();
    void shouldTakeTheOptionOutOfTheArguments();
    void shouldRunAnInstalledCopyFromTheUsersDataFolder();
    void shouldUseTheFolderNamedOnTheCommandLineOrInTheEnvironment_data();
    void shouldUseTheFolderNamedOnTheCommandLineOrInTheEnvironment();

private:
    std::unique_ptr<QTemporaryDir> m_xdg;
};

void ProgramFolderTest::init()
{
    m_xdg = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_xdg->path()));
    qunsetenv(lw::ProgramFolderVariable);
}

void ProgramFolderTest::cleanup()
{
    lw::applyProgramFolder({});
    qunsetenv(lw::ProgramFolderVariable);
    qunsetenv("XDG_DATA_HOME");
    m_xdg.reset();
}

void ProgramFolderTest::shouldChooseTheFolderByHowTheProgramIsInstalled_data()
{
    // Each row names the executable's folder inside a fake installation (or an absolute system folder),
    // how to prepare it, and the expected mode; "data" stands for the user's data folder.
    QTest::addColumn<QString>("executableFolder");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<ProgramFolderMode>("mode");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("samples");

    QTest::newRow("a portable copy unpacked anywhere") << u"portable"_s << false << QString() << QString()
                                                       << ProgramFolderMode::Portable << u"portable/"_s << QString();
    QTest::newRow("a bin folder without share/lorewind2 beside it")
        << u"other/bin"_s << false << QString() << QString() << ProgramFolderMode::Portable << u"other/bin/"_s
        << QString();
    QTest::newRow("prefix/bin beside prefix/share/lorewind2")
        << u"prefix/bin"_s << false << QString() << QString() << ProgramFolderMode::Installed << u"data"_s
        << u"prefix/share/lorewind2/Data"_s;
    QTest::newRow("the same, read-only") << u"prefix/bin"_s << true << QString() << QString()
                                         << ProgramFolderMode::Installed << u"data"_s
                                         << u"prefix/share/lorewind2/Data"_s;
    // Root passes every access check: the mode bits decide.
    QTest::newRow("a read-only portable copy, also as root")
        << u"portable"_s << true << QString() << QString() << ProgramFolderMode::Installed << u"data"_s
        << u"portable/Data"_s;
    // Not /usr/bin: where the program is installed for real, /usr/share/lorewind2 is beside it.
    QTest::newRow("a system folder that root could write")
        << u"/usr/lib"_s << false << QString() << QString() << ProgramFolderMode::Installed << u"data"_s << QString();
    QTest::newRow("the option") << u"prefix/bin"_s << false << u"named"_s << QString() << ProgramFolderMode::Explicit
                                << u"named/"_s << QString();
    QTest::newRow("the environment") << u"portable"_s << false << QString() << u"named"_s << ProgramFolderMode::Explicit
                                     << u"named/"_s << QString();
    QTest::newRow("the option before the environment") << u"portable"_s << false << u"named"_s << u"other"_s
                                                       << ProgramFolderMode::Explicit << u"named/"_s << QString();
}

void ProgramFolderTest::shouldChooseTheFolderByHowTheProgramIsInstalled()
{
    QFETCH(QString, executableFolder);
    QFETCH(bool, readOnly);
    QFETCH(QString, option);
    QFETCH(QString, variable);
    QFETCH(ProgramFolderMode, mode);
    QFETCH(QString, folder);
    QFETCH(QString, samples);

    // GIVEN a fake installation, a portable copy with its Data/ and a bin folder without share/ beside it
    FakeInstall install;
    const QString root = install.root() + u'/';
    QDir().mkpath(root + u"portable/Data/construct"_s);
    QDir().mkpath(root + u"other/bin"_s);
    const QString executable = executableFolder.startsWith(u'/') ? executableFolder : root + executableFolder;
    if (readOnly)
        QVERIFY(::chmod(QFile::encodeName(executable).constData(), 0555) == 0);
    if (!variable.isEmpty())
        qputenv(lw::ProgramFolderVariable, QFile::encodeName(root + variable));
    const QStringList before = install.listing();

    // WHEN the folder is chosen
    const lw::ProgramFolderChoice choice
        = lw::chooseProgramFolder(executable, option.isEmpty() ? QString() : root + option);

    // THEN the mode, the folder and the samples are the expected ones, and nothing was written anywhere
    QCOMPARE(choice.mode, mode);
    QCOMPARE(choice.folder, folder == u"data" ? m_xdg->path() + u"/Lorewind2/"_s : root + folder);
    QCOMPARE(choice.sampleData, samples.isEmpty() ? QString() : root + samples);
    QCOMPARE(install.listing(), before);
    QVERIFY(!QFileInfo::exists(m_xdg->path() + u"/Lorewind2"_s));
}

void ProgramFolderTest::shouldFindTheUsersDataHomeByTheXdgRules_data()
{
    QTest::addColumn<QString>("xdgDataHome");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("passwordHome");
    QTest::addColumn<QString>("dataHome");

    QTest::newRow("XDG_DATA_HOME") << u"/x/data/"_s << u"/h"_s << u"/p"_s << u"/x/data"_s;
    QTest::newRow("a relative XDG_DATA_HOME is ignored") << u"x/data"_s << u"/h"_s << u"/p"_s << u"/h/.local/share"_s;
    QTest::newRow("HOME") << QString() << u"/h/"_s << u"/p"_s << u"/h/.local/share"_s;
    QTest::newRow("no HOME: the password database") << QString() << QString() << u"/p"_s << u"/p/.local/share"_s;
    QTest::newRow("a relative HOME: the password database") << QString() << u"h"_s << u"/p"_s << u"/p/.local/share"_s;
    QTest::newRow("no home anywhere") << QString() << QString() << QString() << QString();
    QTest::newRow("a relative XDG_DATA_HOME and no home") << u"x/data"_s << QString() << QString() << QString();
}

void ProgramFolderTest::shouldFindTheUsersDataHomeByTheXdgRules()
{
    QFETCH(QString, xdgDataHome);
    QFETCH(QString, home);
    QFETCH(QString, passwordHome);
    QFETCH(QString, dataHome);

    QCOMPARE(lw::userDataHome(xdgDataHome, home, [&] { return passwordHome; }), dataHome);
}

void ProgramFolderTest::shouldCopyTheSampleBasesOnlyOnTheFirstStart()
{
    // GIVEN an installation whose sample bases are read-only
    FakeInstall install;
    const QString shipped = install.samples() + u"/construct/nouns.txt"_s;
    QFile::setPermissions(shipped, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    install.makeReadOnly();
    const QStringList before = install.listing();
    const lw::ProgramFolderChoice choice = lw::chooseProgramFolder(install.bin(), QString());
    const QString data = m_xdg->path() + u"/Lorewind2/"_s;

    // WHEN it starts for the first time
    QCOMPARE(lw::applyProgramFolder(choice), QString());

    // THEN the program folder is the data folder, holding a copy of every sample base that the user may edit
    QCOMPARE(lw::GetProgramFolder(), data);
    QCOMPARE(filesUnder(data + u"Data"_s), filesUnder(install.samples()));
    QCOMPARE(testfiles::readBytes(data + u"Data/construct/nouns.txt"_s), testfiles::readBytes(shipped));
    QVERIFY(QFileInfo(data + u"Data/construct/nouns.txt"_s).isWritable());

    // WHEN the user edits one base and deletes another, and the program starts again
    testfiles::writeBytes(data + u"Data/construct/nouns.txt"_s, "mine.cat1\r\n");
    QVERIFY(QFile::remove(data + u"Data/construct/verbs.txt"_s));
    lw::applyProgramFolder(lw::chooseProgramFolder(install.bin(), QString()));

    // THEN both stay as the user left them, and the installation was never written
    QCOMPARE(testfiles::readBytes(data + u"Data/construct/nouns.txt"_s), QByteArray("mine.cat1\r\n"));
    QVERIFY(!QFileInfo::exists(data + u"Data/construct/verbs.txt"_s));
    QCOMPARE(install.listing(), before);
}

void ProgramFolderTest::shouldGiveFirstStartsThatMeetTheWholeCopy()
{
    // GIVEN an installation with enough sample bases that copying them takes a while
    FakeInstall install;
    for (int i = 0; i < 300; ++i)
        QVERIFY(testfiles::writeBytes(install.samples() + u"/construct/extra%1.txt"_s.arg(i), QByteArray(4096, 'x')));
    const lw::ProgramFolderChoice choice = lw::chooseProgramFolder(install.bin(), QString());
    const QString data = m_xdg->path() + u"/Lorewind2/"_s;
    const QMap<QByteArray, QByteArray> samples = filesUnder(install.samples());

    // WHEN several processes start for the first time, one every two milliseconds (all released by one pipe)
    int gate[2];
    QVERIFY(::pipe(gate) == 0);
    std::vector<pid_t> starts;
    for (int i = 0; i < 8; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(gate[1]);
            char byte;
            (void)::read(gate[0], &byte, 1);
            ::usleep(i * 2000);
            const bool ready = lw::applyProgramFolder(choice).isEmpty();
            ::_exit(ready && filesUnder(data + u"Data"_s) == samples ? 0 : 1);
        }
        starts.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    QList<int> statuses;
    for (const pid_t pid : starts) {
        int status = -1;
        ::waitpid(pid, &status, 0);
        statuses << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }

    // THEN each of them went on with every sample base in Data/, and no temporary copy is left
    QCOMPARE(statuses, QList<int>(starts.size(), 0));
    QCOMPARE(entriesOf(data), QStringList { u"Data"_s });
}

void ProgramFolderTest::shouldCopyAgainAfterAFirstStartThatWasStopped()
{
    // GIVEN a data folder where a first start was killed while it copied: a temporary copy without the template
    FakeInstall install;
    const QString data = m_xdg->path() + u"/Lorewind2/"_s;
    QVERIFY(QDir().mkpath(data + u".Data-Ab12Cd/construct"_s));
    QVERIFY(QFile::copy(install.samples() + u"/construct/nouns.txt"_s, data + u".Data-Ab12Cd/construct/nouns.txt"_s));

    // WHEN the program starts again
    QCOMPARE(lw::applyProgramFolder(lw::chooseProgramFolder(install.bin(), QString())), QString());

    // THEN Data/ holds every sample base, and the broken copy is gone
    QCOMPARE(filesUnder(data + u"Data"_s), filesUnder(install.samples()));
    QCOMPARE(entriesOf(data), QStringList { u"Data"_s });
}

void ProgramFolderTest::shouldCopySampleBasesWhoseNamesAreNotUtf8()
{
    // GIVEN sample bases named in bytes that are not UTF-8: "café.txt" in Latin-1, a folder "Аб" in Windows-1251
    FakeInstall install;
    const QString data = m_xdg->path() + u"/Lorewind2/Data"_s;
    const QByteArray samples = testfiles::native(install.samples());
    const auto removeOddNames = qScopeGuard([&] {
        // QTemporaryDir cannot remove names that are not UTF-8.
        for (const QByteArray &folder : { samples, testfiles::native(data) }) {
            ::unlink(folder + "/construct/caf\xE9.txt");
            ::unlink(folder + "/\xC0\xE1/shablon.txt");
            ::rmdir(folder + "/\xC0\xE1");
        }
    });
    QVERIFY(::mkdir(samples + "/\xC0\xE1", 0755) == 0);
    QVERIFY(lw::writeFileBytes(samples + "/construct/caf\xE9.txt", "Caf\xE9.cat1\r\n"));
    QVERIFY(lw::writeFileBytes(samples + "/\xC0\xE1/shablon.txt", "Template\r\n"));

    // WHEN the program starts for the first time
    QCOMPARE(lw::applyProgramFolder(lw::chooseProgramFolder(install.bin(), QString())), QString());

    // THEN every base is copied under the same bytes
    QCOMPARE(filesUnder(data).keys(), filesUnder(install.samples()).keys());
    QCOMPARE(filesUnder(data), filesUnder(install.samples()));
}

void ProgramFolderTest::shouldSayWhyTheDataFolderCannotBeMade_data()
{
    // XDG_DATA_HOME names a folder under the test's own; a row may put a file in the way or close a folder.
    QTest::addColumn<QString>("dataHome");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("closed");
    QTest::addColumn<int>("error");

    QTest::newRow("XDG_DATA_HOME is a file") << u"xdg"_s << u"xdg"_s << QString() << ENOTDIR;
    QTest::newRow("a file in the place of the data folder") << u"xdg"_s << u"xdg/Lorewind2"_s << QString() << ENOTDIR;
    QTest::newRow("XDG_DATA_HOME cannot be written") << u"xdg/share"_s << QString() << u"xdg"_s << EACCES;
}

void ProgramFolderTest::shouldSayWhyTheDataFolderCannotBeMade()
{
    QFETCH(QString, dataHome);
    QFETCH(QString, file);
    QFETCH(QString, closed);
    QFETCH(int, error);
    if (!closed.isEmpty() && ::geteuid() == 0)
        QSKIP("root makes folders anywhere");

    // GIVEN an installed copy and a user whose XDG_DATA_HOME cannot hold its data folder
    FakeInstall install(QStringLiteral(LW_EXECUTABLE));
    install.makeReadOnly();
    const QString root = install.root() + u'/';
    if (!file.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(root + file).absolutePath()));
        QVERIFY(testfiles::writeBytes(root + file, "not a folder"));
    }
    if (!closed.isEmpty()) {
        QVERIFY(QDir().mkpath(root + closed));
        QVERIFY(::chmod(testfiles::native(root + closed).constData(), 0555) == 0);
    }
    const QString message
        = u"the data folder \"%1/Lorewind2\" cannot be made: %2"_s.arg(root + dataHome, qt_error_string(error));

    // WHEN the program folder is set up, in this process and by a command
    qputenv("XDG_DATA_HOME", testfiles::native(root + dataHome));
    const QString refusal = lw::applyProgramFolder(lw::chooseProgramFolder(install.bin(), QString()));
    const Run run
        = runProgram(install.bin() + u"/lorewind2"_s, { u"generate"_s, u"--seed"_s, u"1"_s, u"--length"_s, u"20"_s },
            install.home(), { { u"XDG_DATA_HOME"_s, root + dataHome } });

    // THEN both name the folder and the cause, and the command stops at once with that one line
    QCOMPARE(refusal, message);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(QString::fromUtf8(run.err), u"lorewind2: "_s + message + u'\n');
    QVERIFY(run.out.isEmpty());
}

void ProgramFolderTest::shouldTakeTheOptionOutOfTheArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("missing");

    QTest::newRow("none") << QStringList { u"generate"_s, u"--seed"_s, u"1"_s }
                          << QStringList { u"generate"_s, u"--seed"_s, u"1"_s } << QString() << false;
    QTest::newRow("before the command") << QStringList { u"--program-folder"_s, u"/d"_s, u"generate"_s, u"--seed"_s,
        u"1"_s } << QStringList { u"generate"_s, u"--seed"_s, u"1"_s }
                                        << u"/d"_s << false;
    QTest::newRow("after it, with =, the last one counts")
        << QStringList { u"check"_s, u"--program-folder=/a"_s, u"--format"_s, u"json"_s, u"--program-folder"_s,
               u"/b c"_s }
        << QStringList { u"check"_s, u"--format"_s, u"json"_s } << u"/b c"_s << false;
    QTest::newRow("the window") << QStringList { u"--program-folder"_s, u"/d"_s } << QStringList() << u"/d"_s << false;
    QTest::newRow("an operand after --") << QStringList { u"uniqueness"_s, u"--"_s, u"--program-folder"_s }
                                         << QStringList { u"uniqueness"_s, u"--"_s, u"--program-folder"_s } << QString()
                                         << false;
    QTest::newRow("no value") << QStringList { u"generate"_s, u"--program-folder"_s } << QStringList { u"generate"_s }
                              << QString() << true;
    QTest::newRow("an empty value") << QStringList { u"--program-folder="_s, u"generate"_s }
                                    << QStringList { u"generate"_s } << QString() << true;
}

void ProgramFolderTest::shouldTakeTheOptionOutOfTheArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, remaining);
    QFETCH(QString, value);
    QFETCH(bool, missing);

    ArgvList line(arguments);
    bool missingValue = false;
    QCOMPARE(lw::takeProgramFolderOption(line.argc, line.argv(), &missingValue), value);
    QCOMPARE(missingValue, missing);
    QStringList left;
    for (int i = 1; i < line.argc; ++i)
        left << QString::fromUtf8(line.argv()[i]);
    QCOMPARE(left, remaining);
    QCOMPARE(line.argv()[line.argc], nullptr);
}

void ProgramFolderTest::shouldRunAnInstalledCopyFromTheUsersDataFolder()
{
    // GIVEN the built executable installed under a read-only prefix, and a user with a fresh home
    FakeInstall install(QStringLiteral(LW_EXECUTABLE));
    install.makeReadOnly();
    const QStringList before = install.listing();
    const QString executable = install.bin() + u"/lorewind2"_s;

    // WHEN the user generates a text, twice
    const Run first
        = runProgram(executable, { u"generate"_s, u"--seed"_s, u"7"_s, u"--length"_s, u"1500"_s }, install.home());
    const Run second
        = runProgram(executable, { u"generate"_s, u"--seed"_s, u"7"_s, u"--length"_s, u"1500"_s }, install.home());

    // THEN the text comes from the sample bases, now copied into the user's data folder
    QCOMPARE(first.exitCode, 0);
    QVERIFY2(first.out.size() > 1000, first.err.constData());
    QCOMPARE(second.out, first.out);
    const Run direct = runProgram(executable,
        { u"generate"_s, u"--bases"_s, install.samples() + u"/construct"_s, u"--seed"_s, u"7"_s, u"--length"_s,
            u"1500"_s },
        install.home());
    QCOMPARE(direct.out, first.out);
    QCOMPARE(filesUnder(install.dataFolder() + u"Data"_s), filesUnder(install.samples()));

    // ... and nothing appeared or changed beside the executable, whoever ran it (root included)
    QCOMPARE(install.listing(), before);
}

void ProgramFolderTest::shouldUseTheFolderNamedOnTheCommandLineOrInTheEnvironment_data()
{
    QTest::addColumn<bool>("byOption");
    QTest::newRow("--program-folder") << true;
    QTest::newRow("LOREWIND2_PROGRAM_FOLDER") << false;
}

void ProgramFolderTest::shouldUseTheFolderNamedOnTheCommandLineOrInTheEnvironment()
{
    QFETCH(bool, byOption);

    // GIVEN an installed copy and another program folder whose template has one line
    FakeInstall install(QStringLiteral(LW_EXECUTABLE));
    install.makeReadOnly();
    const QStringList before = install.listing();
    const QString named = install.root() + u"/named"_s;
    QDir().mkpath(named + u"/Data/construct"_s);
    testfiles::writeBytes(named + u"/Data/construct/shablon.txt"_s, "Named.cat1\r\n");

    // WHEN a text is generated with that folder named
    QStringList arguments { u"generate"_s, u"--seed"_s, u"1"_s, u"--length"_s, u"20"_s };
    if (byOption)
        arguments = QStringList { u"--program-folder"_s, named } + arguments;
    QMap<QString, QString> variables;
    if (!byOption)
        variables.insert(QLatin1StringView(lw::ProgramFolderVariable), named);
    const Run run = runProgram(install.bin() + u"/lorewind2"_s, arguments, install.home(), variables);

    // THEN its bases were used, and neither the user's data folder nor the installation was touched
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains("Named"), run.out.constData());
    QVERIFY(!QFileInfo::exists(install.dataFolder()));
    QCOMPARE(install.listing(), before);
}

QTEST_GUILESS_MAIN(ProgramFolderTest)
#include "tst_programfolder.moc"

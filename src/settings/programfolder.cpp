#include "programfolder.h"

#include "settings/settingstext.h"
#include "text/fileio.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lw {

namespace {

QString &folderOverride()
{
    static QString folder;
    return folder;
}

// The folder chosen at start-up when it is not the executable's.
QString &chosenFolder()
{
    static QString folder;
    return folder;
}

QString withSlash(const QString &folder)
{
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

// The system's own folders belong to the package manager: the program keeps nothing there, even when it
// runs as root and could.
bool isSystemFolder(const QString &folder)
{
    const QString path = QFileInfo(folder).canonicalFilePath();
    for (const char *root : { "/usr", "/opt", "/bin", "/sbin", "/snap" }) {
        const QString r = QString::fromLatin1(root);
        if (path == r || path.startsWith(r + u'/'))
            return true;
    }
    return false;
}

bool canBeWritten(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat st = {};
    if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    // Root passes every permission check, so a folder whose bits grant nobody write access counts as closed,
    // as a file with such bits is never overwritten.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;
    if (::access(path.constData(), W_OK) != 0)
        return false;
    // An access list or a file system that refuses new files despite the bits: try to make a file. O_TMPFILE
    // makes one without a name, so nothing is left behind even if the program dies right here. A file
    // system without unnamed files leaves the answer to the checks above.
    const int fd = ::open(path.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL;
}

// <prefix>/share/lorewind2 when the executable sits in <prefix>/bin, else empty.
QString installedShare(const QString &executableFolder)
{
    const QDir bin(executableFolder);
    if (bin.dirName() != u"bin")
        return {};
    const QString share = QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../share/lorewind2")));
    return QFileInfo(share).isDir() ? share : QString();
}

// The home folder of the user this process runs as, from the password database; empty when it names none.
QString passwordDatabaseHome()
{
    std::vector<char> buffer(16 * 1024);
    struct passwd entry = {};
    struct passwd *found = nullptr;
    while (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE
        && buffer.size() < 1024 * 1024)
        buffer.resize(buffer.size() * 2);
    return found && found->pw_dir ? QFile::decodeName(found->pw_dir) : QString();
}

// Makes a folder and the missing folders above it, private to the user as the XDG rules ask. Returns 0
// when the folder is there, else the errno of the step that failed.
int makeFolders(const QByteArray &path)
{
    for (qsizetype slash = path.indexOf('/', 1); slash >= 0; slash = path.indexOf('/', slash + 1)) {
        if (::mkdir(path.left(slash).constData(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return errno;
    struct stat st = {};
    if (::stat(path.constData(), &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

// Removes a folder with everything in it; links in it are removed, never followed.
void removeTree(const QByteArray &path)
{
    ::nftw(
        path.constData(), [](const char *name, const struct stat *, int, FTW *) { return ::remove(name), 0; }, 16,
        FTW_DEPTH | FTW_PHYS);
}

// Copies the folders and regular files under from/ into the existing folder to/, by their native names, so
// a name that is not UTF-8 is copied as it is. A link is followed to a file, never to a folder (no loops).
// Returns why the copy failed, empty when it worked. The files reach the disk with the caller's sync.
QString copyTree(const QByteArray &from, const QByteArray &to)
{
    DIR *dir = ::opendir(from.constData());
    if (!dir)
        return QStringLiteral("\"%1\": %2").arg(readablePath(from), qt_error_string(errno));
    QString why;
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        const QByteArray source = from + '/' + entry->d_name;
        const QByteArray target = to + '/' + entry->d_name;
        struct stat st = {};
        if (::lstat(source.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
            why = ::mkdir(target.constData(), 0777) == 0
                ? copyTree(source, target)
                : QStringLiteral("\"%1\": %2").arg(readablePath(target), qt_error_string(errno));
        } else if (::stat(source.constData(), &st) == 0 && S_ISREG(st.st_mode)) {
            const ReadResult read = readFileBytes(source);
            why = read.ok() ? writeFileBytes(target, read.bytes, WriteSync::Later).error
                            : SettingsText::tr("\"%1\" cannot be read").arg(readablePath(source));
        }
        if (!why.isEmpty())
            break;
    }
    ::closedir(dir);
    return why;
}

// The temporary copies of the sample bases are named this and six characters of mkdtemp's.
constexpr char TemporaryCopy[] = ".Data-";

// Removes the temporary copies that starts killed while they copied left in the data folder.
void removeLeftovers(const QByteArray &folder)
{
    QByteArrayList leftovers;
    if (DIR *dir = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name.startsWith(TemporaryCopy) && name.size() == qsizetype(sizeof TemporaryCopy) - 1 + 6)
                leftovers << folder + '/' + name;
        }
        ::closedir(dir);
    }
    for (const QByteArray &path : leftovers)
        removeTree(path);
}

// Copies the samples into a new temporary folder and renames it to Data/ once it is whole and on the disk.
// When another start put its Data/ in place first, that one is kept.
QString copySamples(const QByteArray &folder, const QByteArray &samples)
{
    QByteArray temporary = folder + '/' + TemporaryCopy + "XXXXXX";
    if (!::mkdtemp(temporary.data()))
        return qt_error_string(errno);
    QString why = copyTree(samples, temporary);
    if (why.isEmpty() && !syncFileSystemOf(temporary))
        why = SettingsText::tr("the copy did not reach the disk");
    if (why.isEmpty()) {
        if (::rename(temporary.constData(), (folder + "/Data").constData()) == 0)
            return {};
        if (errno != EEXIST && errno != ENOTEMPTY)
            why = qt_error_string(errno);
    }
    removeTree(temporary);
    return why;
}

// The first start in a data folder (no Data/ in it) copies the sample bases there; later starts leave
// Data/ alone, so a base the user deleted stays deleted. Returns why the copy failed.
QString copySamplesOnFirstStart(const QByteArray &folder, const QByteArray &samples)
{
    const QByteArray data = folder + "/Data";
    struct stat st = {};
    if (::lstat(data.constData(), &st) == 0)
        return {};
    // First starts that meet take turns on a lock of the data folder, which the system lets go when its
    // holder ends, killed or not. The holder finds Data/ made by the one before, or else knows that any
    // temporary copy there is a killed start's. Where the file system has no such locks, the starts copy side
    // by side and rename() lets one of them win.
    const int lock = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int locked = -1;
    if (lock >= 0) {
        do
            locked = ::flock(lock, LOCK_EX);
        while (locked != 0 && errno == EINTR);
    }
    QString why;
    if (::lstat(data.constData(), &st) != 0) {
        if (locked == 0)
            removeLeftovers(folder);
        why = copySamples(folder, samples);
    }
    if (lock >= 0)
        ::close(lock);
    return why;
}

} // namespace

QString GetProgramFolder()
{
    const QString &override = folderOverride();
    if (!override.isEmpty())
        return override;
    const QString &chosen = chosenFolder();
    if (!chosen.isEmpty())
        return chosen;
    return QCoreApplication::applicationDirPath() + u'/';
}

void setProgramFolderForTests(const QString &folder)
{
    folderOverride() = withSlash(folder);
}

QString baseFolderFor(const QString &programFolder, const QString &subfolder)
{
    QString sub = subfolder;
    sub.replace(u'\\', u'/');
    return programFolder + QStringLiteral("Data/") + sub + u'/';
}

QString userDataHome(const QString &xdgDataHome, const QString &home, const std::function<QString()> &passwordHome)
{
    if (xdgDataHome.startsWith(u'/'))
        return QDir::cleanPath(xdgDataHome);
    const QString userHome = home.startsWith(u'/') ? home : passwordHome();
    if (!userHome.startsWith(u'/'))
        return {};
    return QDir::cleanPath(userHome + QStringLiteral("/.local/share"));
}

ProgramFolderChoice chooseProgramFolder(const QString &executableFolder, const QString &optionValue)
{
    ProgramFolderChoice choice;
    const QString named = optionValue.isEmpty() ? qEnvironmentVariable(ProgramFolderVariable) : optionValue;
    if (!named.isEmpty()) {
        choice.mode = ProgramFolderMode::Explicit;
        choice.folder = withSlash(QDir(named).absolutePath());
        return choice;
    }

    const QString share = installedShare(executableFolder);
    if (share.isEmpty() && !isSystemFolder(executableFolder) && canBeWritten(executableFolder)) {
        choice.folder = withSlash(executableFolder);
        return choice;
    }
    choice.mode = ProgramFolderMode::Installed;
    const QString dataHome
        = userDataHome(qEnvironmentVariable("XDG_DATA_HOME"), qEnvironmentVariable("HOME"), passwordDatabaseHome);
    if (dataHome.isEmpty()) {
        choice.error = SettingsText::tr("the home folder is unknown: set HOME or XDG_DATA_HOME");
        return choice;
    }
    choice.folder = withSlash(dataHome) + QStringLiteral("Lorewind2/");
    const QString samples
        = share.isEmpty() ? executableFolder + QStringLiteral("/Data") : share + QStringLiteral("/Data");
    if (QFileInfo(samples).isDir())
        choice.sampleData = samples;
    return choice;
}

QString applyProgramFolder(const ProgramFolderChoice &choice)
{
    if (choice.mode == ProgramFolderMode::Portable) {
        chosenFolder().clear();
        return {};
    }
    if (!choice.error.isEmpty())
        return choice.error;
    chosenFolder() = withSlash(choice.folder);
    if (choice.mode != ProgramFolderMode::Installed)
        return {};
    const QString folder = QDir::cleanPath(choice.folder);
    if (const int error = makeFolders(nativePath(folder)))
        return SettingsText::tr("the data folder \"%1\" cannot be made: %2").arg(folder, qt_error_string(error));
    if (choice.sampleData.isEmpty())
        return {};
    const QString why = copySamplesOnFirstStart(nativePath(folder), nativePath(choice.sampleData));
    if (why.isEmpty())
        return {};
    return SettingsText::tr("the sample bases cannot be copied into \"%1/Data\": %2").arg(folder, why);
}

QString takeProgramFolderOption(int &argc, char **argv, bool *missingValue)
{
    const std::size_t nameLength = std::strlen(ProgramFolderOption);
    QString value;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--") == 0) {
            // Everything after "--" is an operand.
            while (i < argc)
                argv[kept++] = argv[i++];
            break;
        }
        if (std::strcmp(arg, ProgramFolderOption) == 0) {
            if (i + 1 >= argc) {
                if (missingValue)
                    *missingValue = true;
                continue;
            }
            value = QFile::decodeName(argv[++i]);
            if (value.isEmpty() && missingValue)
                *missingValue = true;
            continue;
        }
        if (std::strncmp(arg, ProgramFolderOption, nameLength) == 0 && arg[nameLength] == '=') {
            value = QFile::decodeName(arg + nameLength + 1);
            if (value.isEmpty() && missingValue)
                *missingValue = true;
            continue;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return value;
}

} // namespace lw

#include "programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

// Copies every file under from/ to the same place under to/ unless a file of that name is there.
void copyAbsent(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(source);
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (QFile::copy(source, target)) {
            // The installed copy may be read-only; the user's copy is the user's to edit.
            QFile::setPermissions(target, QFile::permissions(target) | QFile::ReadOwner | QFile::WriteOwner);
        }
    }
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
    const bool installed = !share.isEmpty() || isSystemFolder(executableFolder) || !canBeWritten(executableFolder);
    // The user's data folder, ~/.local/share/Lorewind2 unless XDG_DATA_HOME says otherwise.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!installed || data.isEmpty()) {
        choice.folder = withSlash(executableFolder);
        return choice;
    }
    choice.mode = ProgramFolderMode::Installed;
    choice.folder = withSlash(data) + QStringLiteral("Lorewind2/");
    const QString samples
        = share.isEmpty() ? executableFolder + QStringLiteral("/Data") : share + QStringLiteral("/Data");
    if (QFileInfo(samples).isDir())
        choice.sampleData = samples;
    return choice;
}

void applyProgramFolder(const ProgramFolderChoice &choice)
{
    if (choice.mode == ProgramFolderMode::Portable) {
        chosenFolder().clear();
        return;
    }
    chosenFolder() = withSlash(choice.folder);
    if (choice.mode != ProgramFolderMode::Installed)
        return;
    QDir().mkpath(choice.folder);
    // Only the first start copies the samples: a base the user deleted later stays deleted.
    const QString data = chosenFolder() + QStringLiteral("Data");
    if (!choice.sampleData.isEmpty() && !QFileInfo::exists(data))
        copyAbsent(choice.sampleData, data);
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

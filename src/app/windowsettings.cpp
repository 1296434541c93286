/*
 * Locates the window's own settings and its starting folders; folderFromDocuments builds on
 * documentsFolder, while existingFolderNear checks a path against the disk.
 */
#include "windowsettings.h"

#include "settings/programfolder.h"

#include <QDir>
#include <QStandardPaths>

namespace lw {

std::unique_ptr<QSettings> windowSettings()
{
    // The two parts are joined as they are, so the program folder must already end in "/".
    return std::make_unique<QSettings>(
        GetProgramFolder() + QString::fromUtf16(WindowSettingsFileName), QSettings::IniFormat);
}

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir::cleanPath(documents.isEmpty() ? QDir::homePath() : documents);
}

QString existingFolderNear(const QString &path)
{
    // QDir reads an empty path as the current directory, which would otherwise be returned here.
    if (path.isEmpty())
        return QDir::homePath();
    QDir folder(path);
    while (!folder.exists() && !folder.isRoot() && folder.cdUp()) { }
    return folder.exists() ? folder.absolutePath() : QDir::homePath();
}

QString folderFromDocuments(const QString &folder)
{
    // Resolved below, an empty entry would turn into the documents folder itself.
    if (folder.isEmpty())
        return folder;
    // A "~/" the user typed means the home folder, as in a terminal; QDir takes it for a folder named "~".
    if (folder == u"~" || folder.startsWith(u"~/"))
        return QDir::cleanPath(QDir::homePath() + folder.mid(1));
    // absoluteFilePath() leaves an absolute path as it is; "a/../b" becomes "b" in the documents
    // folder.
    return QDir::cleanPath(QDir(documentsFolder()).absoluteFilePath(folder));
}

} // namespace lw

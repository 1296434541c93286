#include "filelookup.h"

#include "casemap.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace lw {

namespace {

QString findNoCase(const QString &folder, const QString &name)
{
    if (QFileInfo::exists(folder + name))
        return folder + name;
    const QString wanted = lowerCase(name);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString candidate = it.fileName();
        if (candidate.size() == wanted.size() && lowerCase(candidate) == wanted)
            return folder + candidate;
    }
    return QString();
}

} // namespace

QString resolveFilePath(const QString &folder, const QString &name)
{
    const QString found = findNoCase(folder, name);
    return found.isEmpty() ? folder + name : found;
}

bool fileExistsNoCase(const QString &folder, const QString &name)
{
    return !findNoCase(folder, name).isEmpty();
}

FolderLookup::FolderLookup(const QString &folder)
    : m_folder(folder)
{
}

QByteArray FolderLookup::find(const QString &name)
{
    // Placeholder: the scan-once implementation replaces it.
    const QString found = findNoCase(m_folder, name);
    return found.isEmpty() ? QByteArray() : QFile::encodeName(found);
}

} // namespace lw

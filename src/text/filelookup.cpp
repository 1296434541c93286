#include "filelookup.h"

#include "casemap.h"
#include "fileio.h"
#include "folderlisting.h"

#include <sys/stat.h>

namespace lw {

namespace {

// The entry exists under exactly this name; a dangling symlink counts, as it does in the folder's scan.
bool entryExists(const QByteArray &path)
{
    struct stat st
    {
    };
    return ::lstat(path.constData(), &st) == 0;
}

} // namespace

FolderLookup::FolderLookup(const QString &folder)
    : m_folder(folder)
    , m_nativeFolder(nativePath(folder))
{
}

QByteArray FolderLookup::find(const QString &name, const Interrupt &stop)
{
    // No entry of the folder is named so; the exact path would name the folder itself or lead out of it.
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/'))
        return QByteArray();
    const QByteArray exact = nativePath(m_folder + name);
    if (entryExists(exact))
        return exact;
    if (!m_scanned && !scan(stop))
        return QByteArray();
    return m_byLowerName.value(lowerCase(name));
}

bool FolderLookup::scan(const Interrupt &stop)
{
    bool stopped = false;
    const std::optional<QList<QByteArray>> names = listFolder(m_nativeFolder, FolderEntries::All,
        stop ? Interrupt([&stop, &stopped] { return stopped = stop(); }) : Interrupt());
    if (stopped)
        return false; // not scanned: the next lookup scans again
    m_scanned = true;
    // A folder that cannot be read holds nothing.
    for (const QByteArray &fileName : names.value_or(QList<QByteArray>())) {
        // The first entry in directory order wins, as a case-insensitive file system would pick it.
        QString key = lowerCase(readablePath(fileName));
        if (!m_byLowerName.contains(key))
            m_byLowerName.insert(std::move(key), m_nativeFolder + fileName);
    }
    return true;
}

bool fileExistsNoCase(const QString &folder, const QString &name)
{
    return !FolderLookup(folder).find(name).isEmpty();
}

} // namespace lw

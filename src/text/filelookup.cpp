#include "filelookup.h"

#include "casemap.h"
#include "fileio.h"

#include <dirent.h>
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
    // A folder of 100,000 files takes a few hundred milliseconds to read: asked every so many entries.
    constexpr int EntriesBetweenQuestions = 2048;
    m_scanned = true;
    DIR *dir = ::opendir(m_nativeFolder.constData());
    if (!dir)
        return true; // a folder that cannot be read holds nothing
    int sinceQuestion = 0;
    while (const dirent *entry = ::readdir(dir)) {
        if (stop && ++sinceQuestion == EntriesBetweenQuestions) {
            sinceQuestion = 0;
            if (stop()) {
                ::closedir(dir);
                m_byLowerName.clear();
                m_scanned = false;
                return false;
            }
        }
        const QByteArray fileName(entry->d_name);
        if (fileName == "." || fileName == "..")
            continue;
        // The first entry in directory order wins, as a case-insensitive file system would pick it.
        QString key = lowerCase(readablePath(fileName));
        if (!m_byLowerName.contains(key))
            m_byLowerName.insert(std::move(key), m_nativeFolder + fileName);
    }
    ::closedir(dir);
    return true;
}

bool fileExistsNoCase(const QString &folder, const QString &name)
{
    return !FolderLookup(folder).find(name).isEmpty();
}

} // namespace lw

#include "folderlisting.h"

#include <memory>

#include <dirent.h>
#include <sys/stat.h>

namespace lw {

namespace {

// Whether the entry is a folder, a link to one included. The type the directory reports is used where it is
// known; otherwise one stat of the name, which never opens the file (a dangling link is no folder).
bool isFolder(int folderFd, const dirent &entry)
{
    if (entry.d_type == DT_DIR)
        return true;
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
        return false;
    struct stat st
    {
    };
    return ::fstatat(folderFd, entry.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::optional<QList<QByteArray>> listFolder(const QByteArray &nativeFolder, FolderEntries which, const Interrupt &stop)
{
    // A folder of 100,000 entries takes a few hundred milliseconds to read: stop is asked every so many.
    constexpr int EntriesBetweenQuestions = 2048;
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(nativeFolder.constData()), ::closedir);
    if (!dir)
        return std::nullopt;
    QList<QByteArray> names;
    int sinceQuestion = 0;
    while (const dirent *entry = ::readdir(dir.get())) {
        if (stop && ++sinceQuestion == EntriesBetweenQuestions) {
            sinceQuestion = 0;
            if (stop())
                return std::nullopt;
        }
        const QByteArrayView name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        if (which == FolderEntries::NoFolders && isFolder(::dirfd(dir.get()), *entry))
            continue;
        names.append(name.toByteArray());
    }
    return names;
}

} // namespace lw

#pragma once

// Listing a folder by the names its entries have on disk: the one reading of a folder that the bases'
// list, the lookup of a base by name and the base check share.

#include "fileio.h"

#include <QByteArray>
#include <QList>
#include <optional>

namespace lw {

enum class FolderEntries {
    All, // files, folders, links and special files alike
    NoFolders, // folders and links to folders left out
};

// The names of the folder's entries byte for byte, as the file system holds them (a name that is not UTF-8
// is listed too; readablePath gives its readable form), in directory order, without "." and "..". Nothing
// when the folder cannot be read, or when stop, asked every few thousand entries, says stop. nativeFolder is
// the folder's native path, with or without a final "/".
std::optional<QList<QByteArray>> listFolder(
    const QByteArray &nativeFolder, FolderEntries which = FolderEntries::All, const Interrupt &stop = {});

} // namespace lw

#pragma once

// Base files on disk: listing a base folder, and the path, creation and deletion of one base.
// A base is addressed by its lower-cased name; on disk the file may carry capitals ("Notes.TXT" is
// the base "notes"), so a path built from a name goes through a case-insensitive lookup. Listed bases
// carry their own file, so two files whose names differ only in case are each reached.

#include "generator/lineformat.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace lw {

// One base of a folder as the listing finds it.
struct BaseEntry
{
    // The file name up to its last ".", in its readable form (see readablePath), lower-cased.
    QString name;
    // The file's own name in the folder, byte for byte.
    QByteArray fileName;
};

} // namespace lw

Q_DECLARE_TYPEINFO(lw::BaseEntry, Q_RELOCATABLE_TYPE);

namespace lw {

// The bases of the folder's entries whose name ends in "." + extension (letter case ignored): hidden
// files, symlinks and special files included, directories (and symlinks to them) left out, in directory
// order; none when the folder cannot be read. The template is left out when includeTemplate is false.
// Reads no file: the folder is only listed. Each entry keeps the file it was listed from, so two files
// whose names differ only in case stay two entries of one name.
QList<BaseEntry> ListBaseFiles(const QString &folder, const QString &extension, bool includeTemplate);

// folder + name + ".txt" as shown to the user and used for messages.
QString basePath(const QString &folder, const QString &name);
// Whether the folder holds a base of that name, matched as the generator matches it: the exact file name,
// else any whose lower-cased readable name is name + ".txt" lower-cased.
bool baseExists(const QString &folder, const QString &name);

// A name that would leave the base folder or name the folder itself ("/", "\", "." and "..").
bool isUnsafeBaseName(const QString &name);

// Creates the folder's last level when missing (its parent must exist). False when it cannot.
bool ensureBaseFolder(const QString &folder);

// Creates an empty file folder + name + ".txt" (name as typed). False on any failure, an unsafe name
// included. The caller has checked that no base of that name exists.
bool createEmptyBase(const QString &folder, const QString &name);

// Deletes the base file at the native path (a symlink itself, not its target); false when it could not
// be deleted or a directory has that name.
bool deleteBaseFile(const QByteArray &path);

} // namespace lw

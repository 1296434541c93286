#pragma once

// Base files on disk: listing a base folder, and the path, creation and deletion of one base.
// A base is addressed by its lower-cased name; on disk the file may carry capitals ("Notes.TXT" is
// the base "notes"), so every path goes through a case-insensitive lookup.

#include <QString>
#include <QStringList>

namespace lw {

inline constexpr char16_t TemplateBaseName[] = u"shablon";

// The base names of the folder's files whose name ends in "." + extension (letter case ignored):
// hidden files included, directories left out, in directory order; each name is the file name up to
// its last ".", lower-cased, followed by CR LF. The template is left out when includeTemplate is false.
// The empty text when there is none or the folder cannot be read.
QString ListBaseFiles(const QString &folder, const QString &extension, bool includeTemplate);

// The same names as a list (the CR LF-joined text split into its lines).
QStringList listBaseNames(const QString &folder, bool includeTemplate);

// folder + name + ".txt" as shown to the user and used for messages.
QString basePath(const QString &folder, const QString &name);
// The file that base name names on disk: the exact path when it exists, otherwise the first file of
// the folder whose lower-cased name matches.
QString resolveBasePath(const QString &folder, const QString &name);
bool baseExists(const QString &folder, const QString &name);

// A name that would leave the base folder or name the folder itself ("/", "\", "." and "..").
bool isUnsafeBaseName(const QString &name);

// Creates the folder's last level when missing (its parent must exist). False when it cannot.
bool ensureBaseFolder(const QString &folder);

// Creates an empty file folder + name + ".txt" (name as typed). False on any failure, an unsafe name
// included. The caller has checked that no base of that name exists.
bool createEmptyBase(const QString &folder, const QString &name);

// Deletes the file of the base; false when it could not be deleted.
bool deleteBase(const QString &folder, const QString &name);

} // namespace lw

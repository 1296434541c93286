#pragma once

// What the window remembers between runs beyond the thirteen values of options.ini, whose entries are fixed:
// the batch dialog's fields and the folder the save dialog last wrote to. They live in window.ini, an ini file
// of the window's own beside options.ini in the program folder; a file that cannot be read or written only
// makes the window forget them.
//
// Folders the user picks for texts start in the documents folder rather than the program folder, which an
// installed program keeps hidden in the user's data folder.

#include <QSettings>
#include <QString>

#include <memory>

namespace lw {

inline constexpr char16_t WindowSettingsFileName[] = u"window.ini";

// The window's own settings file in the program folder of this moment.
std::unique_ptr<QSettings> windowSettings();

// The user's documents folder (QStandardPaths::DocumentsLocation), without a trailing "/"; the home folder
// when the desktop names none.
QString documentsFolder();

// The folder nearest to path that exists (path itself, or the closest folder above it), for a file dialog to
// open in; the home folder when there is none.
QString existingFolderNear(const QString &path);

// A folder as the user typed it, made absolute: a relative one is taken from the documents folder. Empty
// stays empty.
QString folderFromDocuments(const QString &folder);

} // namespace lw

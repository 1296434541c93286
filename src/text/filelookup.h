#pragma once

#include <QString>

namespace lw {

// Finds folder + name the way a case-insensitive file system would: the exact name when it exists,
// otherwise the first entry of the folder (in directory order) whose lower-cased name equals the
// lower-cased name. Returns the exact path folder + name when nothing matches.
// folder ends with "/"; name must not contain "/".
QString resolveFilePath(const QString &folder, const QString &name);

// True when resolveFilePath finds an existing entry (file or not).
bool fileExistsNoCase(const QString &folder, const QString &name);

} // namespace lw

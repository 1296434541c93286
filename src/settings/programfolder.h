#pragma once

#include <QString>

namespace lw {

// The folder of the running executable, ending with "/". Computed anew at each call.
QString GetProgramFolder();

// Tests point the program folder at a folder of their own; an empty path restores the executable's.
// A missing trailing "/" is added.
void setProgramFolderForTests(const QString &folder);

// The folder of the bases in use: program folder + "Data/" + subfolder + "/". A plain concatenation:
// the subfolder goes in untrimmed, so an empty one gives ".../Data//"; a "\" in it separates folders
// like "/".
QString baseFolderFor(const QString &programFolder, const QString &subfolder);

} // namespace lw

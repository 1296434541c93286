#pragma once

#include <QString>

namespace lw {

// The folder where the program keeps Data/ and options.ini, ending with "/". Unless start-up chose another
// folder (see applyProgramFolder), it is the folder of the running executable, computed anew at each call.
QString GetProgramFolder();

// Tests point the program folder at a folder of their own; an empty path restores the executable's.
// A missing trailing "/" is added.
void setProgramFolderForTests(const QString &folder);

// The folder of the bases in use: program folder + "Data/" + subfolder + "/". A plain concatenation:
// the subfolder goes in untrimmed, so an empty one gives ".../Data//"; a "\" in it separates folders
// like "/".
QString baseFolderFor(const QString &programFolder, const QString &subfolder);

// Where the program folder is.
enum class ProgramFolderMode {
    Portable, // beside the executable: a build folder or a copy the user unpacked anywhere
    Installed, // the user's data folder, for a program installed under a prefix or in a folder it may not write
    Explicit, // a folder named on the command line or in the environment
};

struct ProgramFolderChoice
{
    ProgramFolderMode mode = ProgramFolderMode::Portable;
    QString folder; // ends with "/"
    QString sampleData; // Installed: the read-only Data/ folder whose bases the first start copies; may be empty
};

// The command-line option and the environment variable that name a program folder explicitly.
inline constexpr char ProgramFolderOption[] = "--program-folder";
inline constexpr char ProgramFolderVariable[] = "LOREWIND2_PROGRAM_FOLDER";

// Decides where the program folder of an executable living in executableFolder is. An explicit folder
// (the option's value, else the environment variable) wins. Otherwise the program is installed when its
// folder is a bin/ folder with share/lorewind2/ beside it, lies in the system's own folders (/usr, /opt,
// /bin, /sbin), or cannot be written; then the folder is the user's data folder
// (QStandardPaths::AppDataLocation). Else it is portable. Nothing is ever written beside the executable,
// not even by the check for a folder that cannot be written.
ProgramFolderChoice chooseProgramFolder(const QString &executableFolder, const QString &optionValue);

// Makes the choice the program folder of this run. In the installed mode it creates the data folder and,
// on its first start there (no Data/ folder yet), copies the sample bases into it, file by file, never over a
// file that is already there. A portable choice keeps the executable's folder, computed at each call.
void applyProgramFolder(const ProgramFolderChoice &choice);

// Removes "--program-folder DIR" and "--program-folder=DIR" from the arguments, wherever they stand, and
// returns the last value given (empty when none). A "--program-folder" without a value sets *missingValue.
QString takeProgramFolderOption(int &argc, char **argv, bool *missingValue);

} // namespace lw

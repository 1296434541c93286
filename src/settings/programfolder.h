#pragma once

#include <QString>

#include <functional>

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
    QString error; // Installed: why the user's data folder is unknown; such a choice cannot be applied
};

// The command-line option and the environment variable that name a program folder explicitly.
inline constexpr char ProgramFolderOption[] = "--program-folder";
inline constexpr char ProgramFolderVariable[] = "LOREWIND2_PROGRAM_FOLDER";

// The folder where the user's programs keep their data, by the XDG base directory rules: XDG_DATA_HOME when
// it is an absolute path (a relative one is ignored), else <home>/.local/share. The home is HOME when that
// is an absolute path, else the one passwordHome gives (the password database's entry of the user). Empty
// when there is no home: never "/" by default.
QString userDataHome(const QString &xdgDataHome, const QString &home, const std::function<QString()> &passwordHome);

// Decides where the program folder of an executable living in executableFolder is. An explicit folder
// (the option's value, else the environment variable) wins. Otherwise the program is installed when its
// folder is a bin/ folder with share/lorewind2/ beside it, lies in the system's own folders (/usr, /opt,
// /bin, /sbin), or cannot be written; then the folder is Lorewind2/ in the user's data folder (see
// userDataHome), or the choice carries an error when the user has no home. Else it is portable. Nothing is
// ever written beside the executable, not even by the check for a folder that cannot be written.
ProgramFolderChoice chooseProgramFolder(const QString &executableFolder, const QString &optionValue);

// Makes the choice the program folder of this run. In the installed mode it makes the data folder and, on
// its first start there (no Data/ folder yet), copies the sample bases into it by their native names. The
// copy is made in a temporary folder beside Data/ and renamed into place once whole, so Data/ is never
// seen half made, also by another start running at the same moment; a temporary copy left by a start that
// was killed is removed. A portable choice keeps the executable's folder, computed at each call.
// Returns an empty string when the folder is ready, else one line for the user saying why it is not
// ("the data folder "..." cannot be made: Not a directory").
QString applyProgramFolder(const ProgramFolderChoice &choice);

// Removes "--program-folder DIR" and "--program-folder=DIR" from the arguments, wherever they stand, and
// returns the last value given (empty when none). A "--program-folder" without a value sets *missingValue.
QString takeProgramFolderOption(int &argc, char **argv, bool *missingValue);

} // namespace lw

#include "app/lwapplication.h"
#include "app/tform1.h"
#include "cli/commandline.h"
#include "cli/console.h"
#include "controls/dialogs.h"
#include "settings/programfolder.h"
#include "text/random.h"

#include <QCoreApplication>

namespace {

// Decides where Data/ and options.ini live for this run: beside a portable executable, in the user's data
// folder for an installed one, or where the option or the environment says.
void setUpProgramFolder(const QString &named)
{
    QCoreApplication::setApplicationName(lw::applicationTitle());
    lw::applyProgramFolder(lw::chooseProgramFolder(QCoreApplication::applicationDirPath(), named));
}

} // namespace

int main(int argc, char *argv[])
{
    // The window and every command take --program-folder; it is taken out before anything else reads argv.
    bool missingFolder = false;
    const QString named = lw::takeProgramFolderOption(argc, argv, &missingFolder);
    if (missingFolder) {
        lw::cli::printError(QStringLiteral("%1 needs a folder").arg(QLatin1StringView(lw::ProgramFolderOption)));
        return lw::cli::BadUsage;
    }

    // A command word runs the command line, which needs no display.
    if (lw::cli::isCommand(argc, argv)) {
        QCoreApplication app(argc, argv);
        setUpProgramFolder(named);
        return lw::cli::run(QCoreApplication::arguments());
    }

    // The one random generator is seeded before the window exists.
    lw::Random::seedFromClock();

    lw::LwApplication app(argc, argv);
    setUpProgramFolder(named);

    TForm1 window;
    window.showMaximized();
    return QApplication::exec();
}

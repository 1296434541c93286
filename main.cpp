#include "app/lwapplication.h"
#include "app/tform1.h"
#include "app/translations.h"
#include "cli/commandline.h"
#include "cli/console.h"
#include "controls/dialogs.h"
#include "settings/programfolder.h"
#include "text/random.h"

#include <QCoreApplication>

namespace {

// Decides where Data/ and options.ini live for this run: beside a portable executable, in the user's data
// folder for an installed one, or where the option or the environment says. Returns why that folder cannot
// be used (the program cannot start then), or an empty string.
QString setUpProgramFolder(const QString &named)
{
    QCoreApplication::setApplicationName(lw::applicationTitle());
    return lw::applyProgramFolder(lw::chooseProgramFolder(QCoreApplication::applicationDirPath(), named));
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

    // The window takes no arguments but Qt's own: any other word (a command, --help, a typo) goes to the command
    // line, which needs no display and answers a word it does not know with a message.
    if (lw::cli::isCommandLine(argc, argv)) {
        QCoreApplication app(argc, argv);
        if (const QString why = setUpProgramFolder(named); !why.isEmpty()) {
            lw::cli::printError(why);
            return lw::cli::BadUsage;
        }
        return lw::cli::run(QCoreApplication::arguments());
    }

    // The one random generator is seeded before the window exists.
    lw::Random::seedFromClock();

    lw::LwApplication app(argc, argv);
    lw::installRussianTranslations(app);
    if (const QString why = setUpProgramFolder(named); !why.isEmpty()) {
        lw::dialogs().error(why);
        return lw::cli::BadUsage;
    }

    TForm1 window;
    window.showMaximized();
    return QApplication::exec();
}

#include "app/lwapplication.h"
#include "app/tform1.h"
#include "cli/commandline.h"
#include "controls/dialogs.h"
#include "text/random.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    // A command word runs the command line, which needs no display.
    if (lw::cli::isCommand(argc, argv)) {
        QCoreApplication app(argc, argv);
        return lw::cli::run(QCoreApplication::arguments());
    }

    // The one random generator is seeded before the window exists.
    lw::Random::seedFromClock();

    lw::LwApplication app(argc, argv);
    QCoreApplication::setApplicationName(lw::applicationTitle());

    TForm1 window;
    window.showMaximized();
    return QApplication::exec();
}

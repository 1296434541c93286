#include "app/lwapplication.h"
#include "app/tform1.h"
#include "controls/dialogs.h"
#include "text/random.h"

int main(int argc, char *argv[])
{
    // The one random generator is seeded before the window exists.
    lw::Random::seedFromClock();

    lw::LwApplication app(argc, argv);
    QCoreApplication::setApplicationName(lw::applicationTitle());

    TForm1 window;
    window.showMaximized();
    return QApplication::exec();
}

#include "app/lwapplication.h"
#include "app/tform1.h"
#include "text/random.h"

int main(int argc, char *argv[])
{
    // The one random generator is seeded before the window exists.
    lw::Random::seedFromClock();

    lw::LwApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Lorewind2"));

    TForm1 window;
    window.showMaximized();
    return QApplication::exec();
}

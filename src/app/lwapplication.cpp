/*
 * Each event is delivered inside runGuarded; handled starts as false, so a delivery cut short by
 * an exception returns false.
 */
#include "lwapplication.h"

#include "controls/dialogs.h"

namespace lw {

LwApplication::LwApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool LwApplication::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    runGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace lw

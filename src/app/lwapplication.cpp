#include "lwapplication.h"

#include "controls/dialogs.h"

#include <exception>

namespace lw {

LwApplication::LwApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool LwApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        showException(e);
    } catch (...) {
        dialogs().error(QStringLiteral("Unknown error"));
    }
    return false;
}

} // namespace lw

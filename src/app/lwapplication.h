#pragma once

#include <QApplication>

namespace lw {

// The application object. An exception that escapes the handling of an event is shown in the error box
// with its message, and the program carries on.
class LwApplication : public QApplication
{
    Q_OBJECT
public:
    LwApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace lw

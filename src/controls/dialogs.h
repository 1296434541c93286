#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace lw {

// The caption of the plain message boxes and of the error box.
inline QString applicationTitle()
{
    return QStringLiteral("Lorewind2");
}

// The main window's caption: the title and the program's version with two digits after the point, as the
// window has always written it ("Lorewind2 ver 2.00").
QString mainWindowTitle();

// Every message box of the program goes through this interface, so tests can record the texts and answer.
class Dialogs
{
public:
    virtual ~Dialogs() = default;
    // A plain box with one OK button, titled with the application title.
    virtual void message(const QString &text) = 0;
    // "Confirm" with a question icon, Yes and No, Yes the default; true for Yes.
    virtual bool confirm(const QString &text) = 0;
    // A question whose Yes destroys what cannot be had back (the history of texts, another batch's files): titled
    // «Подтверждение», with No the default, so that Enter keeps things as they are. Unless overridden it is asked
    // as confirm() asks.
    virtual bool confirmDestructive(const QString &text) { return confirm(text); }
    // An error box with an error icon and one OK button, titled with the application title.
    virtual void error(const QString &text) = 0;
};

// Modal QMessageBox over the active window.
class QtDialogs : public Dialogs
{
public:
    void message(const QString &text) override;
    bool confirm(const QString &text) override;
    bool confirmDestructive(const QString &text) override;
    void error(const QString &text) override;
};

// The dialogs in use: the Qt ones unless setDialogs() installed others.
Dialogs &dialogs();
// Installs dialogs (not owned); nullptr restores the Qt ones.
void setDialogs(Dialogs *dialogs);

// Runs an event handler; an exception that escapes it is shown in the error box and goes no further,
// so the program carries on.
void runGuarded(const std::function<void()> &handler);

} // namespace lw

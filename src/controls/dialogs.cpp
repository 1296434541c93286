/*
 * Shows the program's messages and questions as modal boxes, through an interface whose
 * implementation can be swapped. Callers reach it by dialogs(), which returns the installed object
 * or else a built-in Qt one. Event handlers run inside runGuarded(), which sends escaped
 * exceptions to that same object, so a replacement receives them too.
 */
#include "dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QVersionNumber>

namespace lw {

namespace {

// Not owned: whoever installs an object must restore nullptr before destroying it.
Dialogs *installed = nullptr;

QWidget *dialogParent()
{
    return QApplication::activeWindow();
}

// Messages carry paths and names that the user chose: a name like "<b>x" is shown as written, never
// taken for markup.
int execPlain(QMessageBox &box)
{
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

} // namespace

QString mainWindowTitle()
{
    // The minor version is padded to two digits and the rest is dropped: 2.0.1 gives "2.00", 2.13
    // gives "2.13".
    const QVersionNumber version = QVersionNumber::fromString(QStringLiteral(LW_VERSION));
    return QStringLiteral("%1 ver %2.%3")
        .arg(applicationTitle())
        .arg(version.majorVersion())
        .arg(version.minorVersion(), 2, 10, QLatin1Char('0'));
}

void QtDialogs::message(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::Ok, dialogParent());
    execPlain(box);
}

bool QtDialogs::confirm(const QString &text)
{
    QMessageBox box(
        QMessageBox::Question, QStringLiteral("Confirm"), text, QMessageBox::Yes | QMessageBox::No, dialogParent());
    box.setDefaultButton(QMessageBox::Yes);
    // Escape, or closing the box, counts as No.
    box.setEscapeButton(QMessageBox::No);
    return execPlain(box) == QMessageBox::Yes;
}

bool QtDialogs::confirmDestructive(const QString &text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Подтверждение"), text, QMessageBox::Yes | QMessageBox::No,
        dialogParent());
    // Only the captions change; the buttons keep their Yes and No codes, which the comparison
    // below relies on.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Нет"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return execPlain(box) == QMessageBox::Yes;
}

void QtDialogs::error(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok, dialogParent());
    execPlain(box);
}

Dialogs &dialogs()
{
    // Created on the first call and kept until the program ends, so the reference stays valid.
    static QtDialogs qtDialogs;
    return installed ? *installed : qtDialogs;
}

void setDialogs(Dialogs *dialogs)
{
    installed = dialogs;
}

namespace {

// Shows an exception's message in the error box.
void showException(const std::exception &e)
{
    dialogs().error(QString::fromUtf8(e.what()));
}

} // namespace

void runGuarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        showException(e);
    } catch (...) {
        dialogs().error(QCoreApplication::translate("lw::Dialogs", "Unknown error"));
    }
}

} // namespace lw

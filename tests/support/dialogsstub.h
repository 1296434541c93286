#pragma once

// Stands in for the message boxes in tests: records every text shown and answers confirmations from a
// script. Constructing one installs it; the destructor puts back whatever was installed before, so stubs nest.

#include "controls/dialogs.h"

#include <QList>
#include <QStringList>

class DialogsStub : public lw::Dialogs
{
public:
    DialogsStub();
    ~DialogsStub() override;
    DialogsStub(const DialogsStub &) = delete;
    DialogsStub &operator=(const DialogsStub &) = delete;

    void message(const QString &text) override;
    bool confirm(const QString &text) override;
    void error(const QString &text) override;

    // Every text, whatever the kind of box, in the order shown.
    QStringList shown;
    QStringList messages;
    QStringList confirmations;
    QStringList errors;
    // Answers to the next confirmations, first first; defaultAnswer once they are used up.
    QList<bool> answers;
    bool defaultAnswer = true;

private:
    // The dialogs in use before this stub: another stub, or the Qt ones.
    lw::Dialogs *m_previous;
};

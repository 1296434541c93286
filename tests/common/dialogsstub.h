#pragma once

// Stands in for the message boxes in tests: records every text shown and answers confirmations from a
// script. Install with lw::setDialogs(&stub); the destructor restores the Qt dialogs.

#include "controls/dialogs.h"

#include <QList>
#include <QStringList>

class DialogsStub : public lw::Dialogs
{
public:
    DialogsStub() { lw::setDialogs(this); }
    ~DialogsStub() override { lw::setDialogs(nullptr); }
    DialogsStub(const DialogsStub &) = delete;
    DialogsStub &operator=(const DialogsStub &) = delete;

    void message(const QString &text) override
    {
        messages.append(text);
        shown.append(text);
    }
    bool confirm(const QString &text) override
    {
        confirmations.append(text);
        shown.append(text);
        return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
    }
    void error(const QString &text) override
    {
        errors.append(text);
        shown.append(text);
    }

    // Every text, whatever the kind of box, in the order shown.
    QStringList shown;
    QStringList messages;
    QStringList confirmations;
    QStringList errors;
    // Answers to the next confirmations, first first; defaultAnswer once they are used up.
    QList<bool> answers;
    bool defaultAnswer = true;
};

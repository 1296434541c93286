#include "dialogsstub.h"

DialogsStub::DialogsStub()
    : m_previous(&lw::dialogs())
{
    lw::setDialogs(this);
}

DialogsStub::~DialogsStub()
{
    lw::setDialogs(m_previous);
}

void DialogsStub::message(const QString &text)
{
    messages.append(text);
    shown.append(text);
}

bool DialogsStub::confirm(const QString &text)
{
    confirmations.append(text);
    shown.append(text);
    return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
}

void DialogsStub::error(const QString &text)
{
    errors.append(text);
    shown.append(text);
}

#pragma once

// The context the check's messages are translated in: written in English, shown in Russian in the window.

#include <QCoreApplication>

namespace lw::check {

struct CheckText
{
    Q_DECLARE_TR_FUNCTIONS(lw::check::CheckText)
};

} // namespace lw::check

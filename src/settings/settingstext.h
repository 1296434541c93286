#pragma once

// The context the settings layer's messages are translated in (why the program folder cannot be used at
// start-up): written in English, shown in Russian in the window.

#include <QCoreApplication>

namespace lw {

struct SettingsText
{
    Q_DECLARE_TR_FUNCTIONS(lw::SettingsText)
};

} // namespace lw

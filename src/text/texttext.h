#pragma once

// The context the text layer's messages are translated in (file errors, data file problems): written in
// English, shown in Russian in the window.

#include <QCoreApplication>

namespace lw {

struct TextText
{
    Q_DECLARE_TR_FUNCTIONS(lw::TextText)
};

} // namespace lw

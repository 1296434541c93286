#pragma once

// The context the uniqueness layer's messages are translated in (why the history of texts cannot be used):
// written in English, shown in Russian in the window.

#include <QCoreApplication>

namespace lw::uniqueness {

struct UniquenessText
{
    Q_DECLARE_TR_FUNCTIONS(lw::uniqueness::UniquenessText)
};

} // namespace lw::uniqueness

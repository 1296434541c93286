#pragma once

// The window's access to the history of texts (history.sqlite in the program folder).

#include <QString>

namespace lw {

// The history file of the program folder.
QString historyPath();

// Records text in the history at path as made now from source, without a seed. Empty when it is recorded,
// otherwise why not (the history cannot be opened or written).
QString recordInHistory(const QString &path, const QString &text, const QString &source);

} // namespace lw

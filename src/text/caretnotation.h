#pragma once

#include <QString>

namespace lw {

// The text with its control characters made visible in caret notation, as terminals show them: CR is
// "^M", LF "^J", TAB "^I", DEL "^?". A name shown this way stays one readable line, in a list of the
// window and in a record of the command line alike.
QString caretNotation(const QString &text);

} // namespace lw

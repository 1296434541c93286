#pragma once

// A text to measure, read from a file the same way by the window's uniqueness report and the command line.

#include "text/fileio.h"

#include <QString>
#include <optional>

namespace lw::uniqueness {

// Why a file cannot be read, in a few words ("there is no such file"): English, translated in the window.
QString readProblemText(ReadStatus status);

// The text of a file's bytes: UTF-8 also without a byte-order mark when the bytes are valid UTF-8 (as a batch's
// documents are by default), otherwise by the bases' rules (a mark, else Windows-1251). Nothing, and why in
// *why, when it cannot be read, is stopped, or is not UTF-8 after a UTF-8 mark (measuring it as empty would
// report a text that was never read).
std::optional<QString> measuredText(const ReadResult &read, const Interrupt &stop, QString *why);

} // namespace lw::uniqueness

#pragma once

// A text's uniqueness report as the command line prints it: lines of text, or a JSON object per text.

#include "uniqueness/measure.h"

#include <QJsonObject>
#include <QString>

namespace lw::uniqueness {

// "FILE: N shingles of W words; unique within the text: P%", the repeated phrases, and when compared, the
// share against the history and the closest earlier texts; each line ends with "\n".
QString reportText(const QString &file, const TextReport &report, int width);
// The same as a JSON object: file, length, words, shingles, uniqueWithin, repeated, and when compared
// uniqueAgainstHistory and closest.
QJsonObject reportJson(const QString &file, const TextReport &report);

} // namespace lw::uniqueness

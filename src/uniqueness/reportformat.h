#pragma once

// A text's uniqueness report as the command line prints it: lines of text, or a JSON object per text.

#include "uniqueness/measure.h"

#include <QJsonObject>
#include <QString>

namespace lw::uniqueness {

// "FILE: N shingles of W words; unique within the text: P%", the repeated phrases, the text figures when
// measured, and when compared, the share against the history and the closest earlier texts; each line ends
// with "\n".
QString reportText(const QString &file, const TextReport &report, int width);
// The same as a JSON object: file, length, words, shingles, uniqueWithin, repeated, the text figures as
// "figures" when measured (see figuresJson), and when compared uniqueAgainstHistory and closest.
QJsonObject reportJson(const QString &file, const TextReport &report);

// The lines of the text figures, each starting with two blanks and ending with "\n".
QString figuresText(const TextFigures &figures);
// The text figures: readability, sentences, words, syllables, water, nauseaClassic, nauseaAcademic,
// top [{word, count}], keywords [{keyword, count}], keywordDensity; a figure that is not defined is null, and
// stopWordsError says why water and nausea are not given when there is no stop-word list.
QJsonObject figuresJson(const TextFigures &figures);

} // namespace lw::uniqueness

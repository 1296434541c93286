#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace lw {

// The letters that start a word for capitalisation: Latin A-Z a-z, Russian А-Я а-я, Ё ё, and the
// Ukrainian І і Ї ї Є є. Digits, "_", punctuation, Ґ ґ and accented Latin letters are not word letters.
bool IsWordLetter(QChar ch);

// Position of the first word letter of text, -1 when it has none.
qsizetype firstWordLetter(QStringView text);

// The line with its first word letter upper-cased; everything else unchanged.
QString CapitalizeFirstLetter(QString line);

} // namespace lw

#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace lw {

// The letters that start a word for capitalisation: Latin A-Z a-z, Russian А-Я а-я, Ё ё, and the
// Ukrainian І і Ї ї Є є. Digits, "_", punctuation, Ґ ґ and accented Latin letters are not word letters.
bool IsWordLetter(QChar ch);

// Upper-cases the first word letter of the line that takes lineLength code units of text from lineStart;
// everything else, within the line and around it, stays as it is. Done in place because the line is
// capitalised where it was just written into the generated text.
void CapitalizeFirstLetter(QString &text, qsizetype lineStart, qsizetype lineLength);

} // namespace lw

#include "generator/wordletters.h"

#include "text/casemap.h"

namespace lw {

bool IsWordLetter(QChar ch)
{
    const char16_t c = ch.unicode();
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
        return true;
    if (c >= 0x0410 && c <= 0x044F) // А..Я, а..я
        return true;
    switch (c) {
    case 0x0401: // Ё
    case 0x0451: // ё
    case 0x0406: // І
    case 0x0456: // і
    case 0x0407: // Ї
    case 0x0457: // ї
    case 0x0404: // Є
    case 0x0454: // є
        return true;
    default:
        return false;
    }
}

void CapitalizeFirstLetter(QString &text, qsizetype lineStart, qsizetype lineLength)
{
    const QStringView line = QStringView(text).sliced(lineStart, lineLength);
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (IsWordLetter(line[i])) {
            const QChar upper = upperChar(line[i]);
            if (upper != line[i]) // leave a text whose letter is already upper case shared
                text[lineStart + i] = upper;
            return;
        }
    }
}

} // namespace lw

/*
 * Builds a copy of a text in one pass, changing only its line breaks.
 */
#include "memocontent.h"

namespace lw::MemoContent {

QString normalizeBreaks(QStringView text)
{
    QString result;
    result.reserve(text.size() + text.size() / 16);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            result += u"\r\n";
            // The LF of a CR LF pair is skipped; otherwise it would add a second break.
            if (i + 1 < n && text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            result += u"\r\n";
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace lw::MemoContent

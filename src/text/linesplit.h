#pragma once

#include <QStringView>

namespace lw {

// Calls fn(QStringView line) for every line of text, in order: CR LF, a lone CR and a lone LF each end a
// line, and a final break starts no empty last line. The one rule for text lists, multi-line boxes and
// the generator's line index.
template <typename Fn> void forEachLine(QStringView text, Fn &&fn)
{
    const char16_t *data = text.utf16();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = data[i];
        if (c != u'\r' && c != u'\n')
            continue;
        fn(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < n && data[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        fn(text.sliced(start));
}

// The text up to, not including, its first NUL character: where a text list's text ends.
inline QStringView untilNul(QStringView text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.first(nul);
}

} // namespace lw

#include "textlist.h"

#include "textfile.h"

#include <string>

namespace lw {

ListIndexError::ListIndexError(qsizetype index)
    : std::out_of_range("List index out of bounds (" + std::to_string(index) + ")")
{
}

const QString &TextList::get(qsizetype index) const
{
    if (index < 0 || index >= m_lines.size())
        throw ListIndexError(index);
    return m_lines.at(index);
}

QString TextList::text() const
{
    qsizetype total = 0;
    for (const QString &line : m_lines)
        total += line.size() + 2;
    QString result;
    result.reserve(total);
    for (const QString &line : m_lines) {
        result += line;
        result += u"\r\n";
    }
    return result;
}

void TextList::setText(QStringView text)
{
    m_lines.clear();
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text = text.left(nul);
    const char16_t *data = text.utf16();
    const qsizetype n = text.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = data[i];
        if (c == u'\r' || c == u'\n') {
            m_lines.append(text.mid(start, i - start).toString());
            if (c == u'\r' && i + 1 < n && data[i + 1] == u'\n')
                ++i;
            ++i;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < n)
        m_lines.append(text.mid(start).toString());
}

bool TextList::loadFromFile(const QString &path)
{
    const std::optional<QString> content = readTextFile(path);
    if (!content)
        return false;
    setText(*content);
    return true;
}

bool TextList::saveToFile(const QString &path, QString *errorText) const
{
    return writeTextFile(path, text(), errorText);
}

} // namespace lw

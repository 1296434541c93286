/*
 * Turns the list into text and back: text() joins the strings, setText() splits at line breaks,
 * and loadFromFile() passes a decoded file through setText().
 */
#include "textlist.h"

#include "linesplit.h"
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
    // The exact final length, 2 more per string for its CR LF: "a" and "bc" give 3 + 4 = 7, so
    // appending needs no reallocation.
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
    forEachLine(untilNul(text), [this](QStringView line) { m_lines.append(line.toString()); });
}

bool TextList::loadFromFile(const QString &path)
{
    const std::optional<QString> content = readTextFile(path);
    if (!content)
        return false;
    // The old strings are dropped only here, after the read has succeeded.
    setText(*content);
    return true;
}

} // namespace lw

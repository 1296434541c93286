#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace lw {

// Thrown by TextList::get for an index outside 0 .. count-1; what() is "List index out of bounds (%d)".
class ListIndexError : public std::out_of_range
{
public:
    explicit ListIndexError(qsizetype index);
};

// An ordered list of strings, indexed from 0. get() and ListIndexError are the checked indexed read and its
// error that this list type has always offered; the program itself walks lines().
class TextList
{
public:
    qsizetype count() const { return m_lines.size(); }
    const QString &get(qsizetype index) const;
    void add(const QString &line) { m_lines.append(line); }
    void clear() { m_lines.clear(); }
    const QStringList &lines() const { return m_lines; }

    // Every string followed by CR LF; the empty text for an empty list.
    QString text() const;
    // Clears, then splits at CR LF, lone CR and lone LF; a final break starts no empty line;
    // a NUL character ends the text.
    void setText(QStringView text);
    // Reads a text file (see textfile.h); a file that cannot be read leaves the list untouched.
    bool loadFromFile(const QString &path);

private:
    QStringList m_lines;
};

} // namespace lw

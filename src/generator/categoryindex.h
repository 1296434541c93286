#pragma once

#include <QString>
#include <QStringView>

#include <unordered_map>
#include <vector>

namespace lw {

class TextList;

// The lines of one loaded list grouped by category, so that a pick costs the same whatever the list's length.
// The line texts of a category keep the order of the list (a line that occurs twice is two entries), which
// makes the candidates exactly those a scan of the whole list would collect.
// All line texts live in one buffer; the views handed out stay valid until the next rebuild or clear.
class CategoryIndex
{
public:
    struct Span
    {
        qsizetype offset;
        qsizetype length;
    };
    using Lines = std::vector<Span>;

    CategoryIndex() = default;
    explicit CategoryIndex(const TextList &list) { rebuild(list); }

    void rebuild(const TextList &list);
    void clear();

    // True when some line of the list contains ".cat", whether or not its tag names a category.
    bool hasTaggedLine() const { return m_hasTaggedLine; }

    // The lines of a category in list order, or nullptr when it has none.
    const Lines *find(int category) const
    {
        const auto it = m_lines.find(category);
        return it == m_lines.end() ? nullptr : &it->second;
    }
    qsizetype lineCount(int category) const;
    QStringView text(Span span) const { return QStringView(m_chars).sliced(span.offset, span.length); }
    QStringView line(int category, qsizetype i) const { return text(find(category)->at(i)); }

private:
    QString m_chars;
    std::unordered_map<int, Lines> m_lines;
    bool m_hasTaggedLine = false;
};

} // namespace lw

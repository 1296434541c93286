#include "generator/categoryindex.h"

#include "generator/lineformat.h"
#include "text/textlist.h"

namespace lw {

void CategoryIndex::rebuild(const TextList &list)
{
    clear();
    struct Found
    {
        int category;
        QStringView text;
    };
    std::vector<Found> found;
    qsizetype chars = 0;
    for (const QString &line : list.lines()) {
        const TaggedLine parts = splitTaggedLine(line);
        if (!parts.tagged)
            continue;
        m_hasTaggedLine = true;
        int category = 0;
        if (!lineCategory(line, &category))
            continue;
        if (chars + parts.text.size() > MaxOffset || parts.text.size() > MaxLength)
            continue;
        found.push_back({category, parts.text});
        chars += parts.text.size();
    }
    m_chars.reserve(chars);
    for (const Found &f : found) {
        const Span span{uint32_t(m_chars.size()), uint32_t(f.text.size()), f.text.contains(u'{') ? 1u : 0u};
        if (uint32_t(f.category) < DirectCategories)
            m_direct[size_t(f.category)].push_back(span);
        else
            m_lines[f.category].push_back(span);
        m_chars.append(f.text);
    }
}

void CategoryIndex::clear()
{
    m_chars.clear();
    for (Lines &lines : m_direct)
        lines.clear();
    m_lines.clear();
    m_hasTaggedLine = false;
}

qsizetype CategoryIndex::lineCount(int category) const
{
    const Lines *lines = find(category);
    return lines ? qsizetype(lines->size()) : 0;
}

} // namespace lw

#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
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
    // A line text in the buffer, packed into 8 bytes so that the lines of large bases stay in cache.
    struct Span
    {
        uint32_t offset;
        uint32_t length : 31;
        uint32_t hasBrace : 1; // the text contains "{", so it may hold a macro
    };
    // Line texts beyond these bounds are left out of the index (a list of over 4 billion code units).
    static constexpr qsizetype MaxOffset = 0xFFFFFFFF;
    static constexpr qsizetype MaxLength = 0x7FFFFFFF;
    using Lines = std::vector<Span>;

    CategoryIndex() = default;
    explicit CategoryIndex(const TextList &list) { rebuild(list); }

    void rebuild(const TextList &list);
    // The same from a whole text, split into lines as a text list splits it (no list built on the way).
    // onWork, when given, is told now and then how many code units were indexed since it was last told.
    void rebuildFromText(QStringView text, const std::function<void(qsizetype)> &onWork = {});
    void clear();

    // True when some line of the list contains ".cat", whether or not its tag names a category.
    bool hasTaggedLine() const { return m_hasTaggedLine; }

    // The lines of a category in list order, or nullptr when it has none.
    const Lines *find(int category) const
    {
        if (uint32_t(category) < DirectCategories) {
            const Lines &lines = m_direct[size_t(category)];
            return lines.empty() ? nullptr : &lines;
        }
        const auto it = m_lines.find(category);
        return it == m_lines.end() ? nullptr : &it->second;
    }
    QStringView text(Span span) const { return QStringView(m_chars).sliced(span.offset, span.length); }

private:
    class Builder;

    // Categories 0 to DirectCategories - 1 (all the usual ones) are looked up by position, others by hash.
    static constexpr uint32_t DirectCategories = 64;

    QString m_chars;
    std::vector<Lines> m_direct = std::vector<Lines>(DirectCategories);
    std::unordered_map<int, Lines> m_lines;
    bool m_hasTaggedLine = false;
};

} // namespace lw

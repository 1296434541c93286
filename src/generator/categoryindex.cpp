#include "generator/categoryindex.h"

#include "generator/lineformat.h"
#include "text/linesplit.h"
#include "text/textlist.h"

#include <algorithm>
#include <unordered_map>

namespace lw {

// Collects the tagged lines first, so the buffer is sized once and holds line texts only.
class CategoryIndex::Builder
{
public:
    explicit Builder(CategoryIndex &index, const std::function<void(qsizetype)> *onWork = nullptr)
        : m_index(index)
        , m_onWork(onWork && *onWork ? onWork : nullptr)
    {
        m_index.clear();
    }

    void add(QStringView line)
    {
        worked(line.size() + 1);
        const TaggedLine parts = splitTaggedLine(line);
        if (!parts.tagged)
            return;
        m_index.m_hasTaggedLine = true;
        int category = 0;
        if (!lineCategory(line, &category))
            return;
        if (m_chars + parts.text.size() > MaxOffset || parts.text.size() > MaxLength)
            return;
        m_found.push_back({ category, parts.text });
        m_chars += parts.text.size();
    }

    // Room for about so many lines, so that collecting a huge base never stops to copy what it has.
    void reserve(qsizetype lines) { m_found.reserve(size_t(lines)); }

    void finish()
    {
        // Each category's list is sized once too: growing one of millions of lines would copy it whole.
        std::vector<size_t> direct(DirectCategories, 0);
        std::unordered_map<int, size_t> other;
        for (const Found &f : m_found) {
            if (uint32_t(f.category) < DirectCategories)
                ++direct[size_t(f.category)];
            else
                ++other[f.category];
            worked(1);
        }
        for (uint32_t c = 0; c < DirectCategories; ++c)
            m_index.m_direct[c].reserve(direct[c]);
        for (const auto &[category, count] : other)
            m_index.m_lines[category].reserve(count);

        m_index.m_chars.reserve(m_chars);
        for (const Found &f : m_found) {
            const Span span { uint32_t(m_index.m_chars.size()), uint32_t(f.text.size()),
                f.text.contains(u'{') ? 1u : 0u };
            if (uint32_t(f.category) < DirectCategories)
                m_index.m_direct[size_t(f.category)].push_back(span);
            else
                m_index.m_lines[f.category].push_back(span);
            m_index.m_chars.append(f.text);
            worked(f.text.size() + 1);
        }
        if (m_onWork && m_unreported > 0)
            (*m_onWork)(m_unreported);
    }

private:
    struct Found
    {
        int category;
        QStringView text;
    };
    // Tells onWork about every WorkReport code units handled, so a caller can look at the clock.
    void worked(qsizetype units)
    {
        m_unreported += units;
        if (m_onWork && m_unreported >= WorkReport) {
            (*m_onWork)(m_unreported);
            m_unreported = 0;
        }
    }

    static constexpr qsizetype WorkReport = 65'536;
    CategoryIndex &m_index;
    const std::function<void(qsizetype)> *m_onWork;
    std::vector<Found> m_found;
    qsizetype m_chars = 0;
    qsizetype m_unreported = 0;
};

void CategoryIndex::rebuild(const TextList &list)
{
    Builder builder(*this);
    for (const QString &line : list.lines())
        builder.add(line);
    builder.finish();
}

void CategoryIndex::rebuildFromText(QStringView text, const std::function<void(qsizetype)> &onWork)
{
    // The lines a text list would hold, without building the list.
    Builder builder(*this, &onWork);
    // Counted piece by piece (counting is fast, but a huge text still takes a moment).
    constexpr qsizetype CountPiece = 1 << 20;
    qsizetype crs = 0;
    qsizetype lfs = 0;
    for (qsizetype at = 0; at < text.size(); at += CountPiece) {
        const QStringView piece = text.sliced(at, std::min(CountPiece, text.size() - at));
        crs += piece.count(u'\r');
        lfs += piece.count(u'\n');
        if (onWork)
            onWork(piece.size() / 16);
    }
    builder.reserve(std::max(crs, lfs) + 1);
    forEachLine(untilNul(text), [&builder](QStringView line) { builder.add(line); });
    builder.finish();
}

void CategoryIndex::clear()
{
    m_chars.clear();
    for (Lines &lines : m_direct)
        lines.clear();
    m_lines.clear();
    m_hasTaggedLine = false;
}

} // namespace lw

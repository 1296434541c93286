#include "generator/basecache.h"

namespace lw {

const CategoryIndex *BaseCacheTable::find(QStringView lowerName) const
{
    const auto it = m_byName.find(lowerName);
    return it == m_byName.end() ? nullptr : it->second;
}

const CategoryIndex &BaseCacheTable::add(const QString &lowerName, CategoryIndex &&lines)
{
    // A pick in a list without any tagged line yields nothing and draws nothing, as in the empty list.
    if (!lines.hasTaggedLine())
        return addEmpty(lowerName);
    m_loaded.reserve(m_loaded.size() + 1);
    m_loaded.push_back(std::make_unique<CategoryIndex>(std::move(lines)));
    return store(lowerName, m_loaded.back().get());
}

const CategoryIndex &BaseCacheTable::addEmpty(const QString &lowerName)
{
    return store(lowerName, &m_empty);
}

const CategoryIndex &BaseCacheTable::store(const QString &lowerName, const CategoryIndex *lines)
{
    // A copy of just the name's length (the caller's buffer may be far larger); the key shares it.
    m_entries.push_back({ QString(lowerName.constData(), lowerName.size()), lines });
    try {
        m_byName.emplace(m_entries.back().name, lines);
    } catch (...) {
        m_entries.pop_back();
        throw;
    }
    return *lines;
}

void BaseCacheTable::clear()
{
    m_byName.clear();
    m_entries.clear();
    m_loaded.clear();
}

} // namespace lw

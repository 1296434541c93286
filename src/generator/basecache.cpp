#include "generator/basecache.h"

namespace lw {

const CategoryIndex *BaseCacheTable::find(QStringView lowerName) const
{
    const auto it = m_byName.find(lowerName);
    return it == m_byName.end() ? nullptr : &it->second->lines;
}

const CategoryIndex &BaseCacheTable::add(const QString &lowerName, CategoryIndex &&lines)
{
    auto entry = std::make_unique<Entry>(Entry { lowerName, std::move(lines) });
    const Entry *stored = entry.get();
    m_entries.push_back(std::move(entry));
    m_byName.emplace(lowerName, stored);
    return stored->lines;
}

void BaseCacheTable::clear()
{
    m_byName.clear();
    m_entries.clear();
}

} // namespace lw

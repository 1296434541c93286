#pragma once

#include "generator/categoryindex.h"

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <memory>
#include <unordered_map>
#include <vector>

namespace lw {

// The bases that macros have loaded during the current generation, by lower-cased name. An entry stays until
// the cache is cleared, also when its file was missing (then it holds no lines), so each base file is read at
// most once per generation. There is no fixed capacity: every further base gets its own entry.
class BaseCacheTable
{
public:
    struct Entry
    {
        QString name; // lower-cased base name
        CategoryIndex lines;
    };

    qsizetype count() const { return qsizetype(m_entries.size()); }
    const Entry &entry(qsizetype i) const { return *m_entries.at(size_t(i)); }

    const CategoryIndex *find(QStringView lowerName) const;
    const CategoryIndex &add(const QString &lowerName, CategoryIndex &&lines);
    void clear();

private:
    struct NameHash
    {
        using is_transparent = void;
        size_t operator()(QStringView s) const noexcept { return qHash(s, 0); }
    };
    struct NameEqual
    {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
    };

    std::vector<std::unique_ptr<Entry>> m_entries;
    std::unordered_map<QString, const Entry *, NameHash, NameEqual> m_byName;
};

} // namespace lw

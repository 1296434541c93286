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
// A base without lines to pick (a missing or unreadable file among them) costs only its name: every such
// entry shares one empty index, so macros naming a million missing bases stay cheap.
class BaseCacheTable
{
public:
    struct Entry
    {
        QString name; // lower-cased base name
        const CategoryIndex *lines = nullptr;
    };

    qsizetype count() const { return qsizetype(m_entries.size()); }
    const Entry &entry(qsizetype i) const { return m_entries.at(size_t(i)); }

    const CategoryIndex *find(QStringView lowerName) const;
    // Keeps the lines of a loaded base; one whose lines carry no tag at all is kept as addEmpty keeps it.
    const CategoryIndex &add(const QString &lowerName, CategoryIndex &&lines);
    // Keeps lines indexed elsewhere (not owned), which have a tagged line.
    const CategoryIndex &addShared(const QString &lowerName, const CategoryIndex *lines)
    {
        return store(lowerName, lines);
    }
    // A base with no lines: a missing or unreadable file.
    const CategoryIndex &addEmpty(const QString &lowerName);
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

    const CategoryIndex &store(const QString &lowerName, const CategoryIndex *lines);

    std::vector<Entry> m_entries;
    std::vector<std::unique_ptr<CategoryIndex>> m_loaded;
    std::unordered_map<QString, const CategoryIndex *, NameHash, NameEqual> m_byName;
    CategoryIndex m_empty;
};

} // namespace lw

#pragma once

// The names macros reach the bases of a folder by, in a flat table of their UTF-16 code units that the threads
// scanning the bases read at once: a macro is resolved to its base where it is read, without a string made of
// its name.

#include <QList>
#include <QString>
#include <QStringView>
#include <vector>

namespace lw::check {

struct FolderEntry;

class BaseNames
{
public:
    // entries in directory order. As the generator's lookup (FolderLookup) finds a base's lower-cased name +
    // ".txt": the file named exactly so first, else the first in directory order; here from the listing the
    // check has read anyway, without a file system call per name (tst_check runs both on the same folders).
    explicit BaseNames(const QList<FolderEntry> &entries);

    // The name a macro reaches the entry's base by: the lower-cased file name without ".txt".
    static QString nameOf(const FolderEntry &entry);

    // The base a lower-cased name reaches (its place in the entries), or -1.
    int find(const char16_t *lowered, qsizetype size) const;
    int find(QStringView lowered) const { return find(lowered.utf16(), lowered.size()); }

    const QString &name(int base) const { return m_names[base]; }

private:
    struct Slot
    {
        quint32 tag = 0; // 0: empty
        quint32 offset = 0; // of the name in m_units
        quint32 size = 0;
        int base = -1;
    };
    static quint64 hashOf(const char16_t *units, qsizetype size);

    QList<QString> m_names; // each entry's
    std::vector<char16_t> m_units; // the names reached, one after another
    std::vector<Slot> m_slots; // a power of two, at most half full
};

} // namespace lw::check

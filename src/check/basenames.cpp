#include "basenames.h"

#include "check/basescan.h"
#include "text/casemap.h"

#include <QHash>
#include <QHashFunctions>
#include <algorithm>

namespace lw::check {

BaseNames::BaseNames(const QList<FolderEntry> &entries)
{
    m_names.reserve(entries.size());
    QHash<QString, int> reached;
    for (int i = 0; i < entries.size(); ++i) {
        const QString name = nameOf(entries[i]);
        m_names.append(name);
        const bool exact = entries[i].nativeName == (name + QStringLiteral(".txt")).toUtf8();
        if (!reached.contains(name) || exact)
            reached.insert(name, i);
    }
    size_t capacity = 16;
    while (capacity < 2 * size_t(reached.size()))
        capacity *= 2;
    m_slots.assign(capacity, Slot {});
    for (auto it = reached.cbegin(); it != reached.cend(); ++it) {
        const auto *units = reinterpret_cast<const char16_t *>(it.key().utf16());
        const auto size = quint32(it.key().size());
        const quint64 hash = hashOf(units, size);
        size_t i = size_t(hash) & (capacity - 1);
        while (m_slots[i].tag != 0)
            i = (i + 1) & (capacity - 1);
        m_slots[i] = { quint32(hash >> 32) | 1, quint32(m_units.size()), size, it.value() };
        m_units.insert(m_units.end(), units, units + size);
    }
}

QString BaseNames::nameOf(const FolderEntry &entry)
{
    return lowerCase(entry.readableName.chopped(4));
}

quint64 BaseNames::hashOf(const char16_t *units, qsizetype size)
{
    return quint64(qHashBits(units, size_t(size) * sizeof(char16_t), 0));
}

int BaseNames::find(const char16_t *lowered, qsizetype size) const
{
    const quint64 hash = hashOf(lowered, size);
    const quint32 tag = quint32(hash >> 32) | 1;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
        const Slot &slot = m_slots[i];
        if (slot.tag == 0)
            return -1;
        if (slot.tag == tag && slot.size == size && std::equal(lowered, lowered + size, m_units.data() + slot.offset))
            return slot.base;
    }
}

} // namespace lw::check

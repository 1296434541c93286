/*
 * Turns a piece's number back into text and enlarges the slot table; growing moves only slots, so
 * numbers already given stay valid.
 */
#include "macrotable.h"

#include "text/textfile.h"

namespace lw::check {

QString TextTable::text(quint32 id) const
{
    const Entry &entry = m_entries[id];
    const char *bytes = m_text.data() + entry.offset;
    if (!m_wide)
        return decodeWindows1251(bytes, entry.size);
    QString text(entry.size / 2, Qt::Uninitialized);
    std::memcpy(text.data(), bytes, entry.size);
    return text;
}

void TextTable::grow()
{
    // The first call makes 256 slots; at 160 entries, 8 * 161 exceeds 5 * 256 and intern doubles
    // them.
    std::vector<Slot> old(std::max<size_t>(256, m_slots.size() * 2));
    old.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    for (const Slot &slot : old) {
        if (slot.size == EmptySlot)
            continue;
        size_t i = size_t(slot.hash) & mask;
        while (m_slots[i].size != EmptySlot)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

} // namespace lw::check

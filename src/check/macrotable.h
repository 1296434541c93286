#pragma once

// The macros a thread of the check has read, by the two parts of their written form: the base's name before
// the first "/" and the rest after it. What the check of a folder needs of a macro (the base it reaches, the
// category it asks for, its text for messages) follows from the two, and each part is written in few ways
// across a folder: a line keeps only their numbers in these tables, and each spelling is resolved once.

#include <QHashFunctions>
#include <QString>
#include <algorithm>
#include <cstring>
#include <vector>

namespace lw::check {

// Pieces of text, each kept once with a number (the base it names, the category it asks for). A piece of up
// to 16 bytes, as most names and rests are, is found by one look at one slot of the table, which holds the
// piece itself in two 8-byte words.
class TextTable
{
public:
    // wide: UTF-16 code units; otherwise Windows-1251 bytes.
    explicit TextTable(bool wide)
        : m_wide(wide)
    {
    }

    // A piece's hash and its first and last 8 bytes (for fewer bytes, all of them): with its size, the whole
    // piece when it has up to 16.
    struct Key
    {
        quint32 hash;
        quint64 head;
        quint64 tail;
    };
    static Key keyOf(const char *text, qsizetype size);

    // The entry of the size bytes at text; when they are new, make() gives the number kept with them.
    template <typename Make> quint32 intern(const char *text, qsizetype size, Make &&make)
    {
        return intern(keyOf(text, size), text, size, std::forward<Make>(make));
    }
    template <typename Make> quint32 intern(const Key &key, const char *text, qsizetype size, Make &&make)
    {
        if (8 * (m_entries.size() + 1) > 5 * m_slots.size())
            grow();
        const size_t mask = m_slots.size() - 1;
        for (size_t i = size_t(key.hash) & mask;; i = (i + 1) & mask) {
            Slot &slot = m_slots[i];
            if (slot.size == EmptySlot) {
                slot = { key.hash, quint32(size), quint32(m_entries.size()), key.head, key.tail };
                m_entries.push_back({ quint64(m_text.size()), quint32(size), make() });
                m_text.insert(m_text.end(), text, text + size);
                return slot.id;
            }
            if (slot.hash == key.hash && slot.size == size && slot.head == key.head && slot.tail == key.tail
                && (size <= 16 || std::memcmp(m_text.data() + m_entries[slot.id].offset, text, size_t(size)) == 0))
                return slot.id;
        }
    }

    // Asks the processor to fetch the slot where the search for key starts, to have it at hand when intern
    // comes to it.
    void prefetch(const Key &key) const
    {
        if (!m_slots.empty())
            __builtin_prefetch(&m_slots[size_t(key.hash) & (m_slots.size() - 1)]);
    }

    int value(quint32 id) const { return m_entries[id].value; }
    QString text(quint32 id) const;

private:
    static constexpr quint32 EmptySlot = 0xFFFFFFFF;
    struct Slot
    {
        quint32 hash = 0;
        quint32 size = EmptySlot;
        quint32 id = 0;
        quint64 head = 0;
        quint64 tail = 0;
    };
    struct Entry
    {
        quint64 offset = 0; // in m_text, in bytes
        quint32 size = 0; // in bytes
        int value = 0;
    };

    void grow();

    bool m_wide = false;
    std::vector<char> m_text; // the pieces, one after another
    std::vector<Entry> m_entries;
    std::vector<Slot> m_slots; // a power of two, at most five eighths full
};

// The finaliser of MurmurHash3: every bit of the word moves every bit of the result.
inline quint64 textTableMix(quint64 h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

inline TextTable::Key TextTable::keyOf(const char *text, qsizetype size)
{
    quint64 head = 0;
    quint64 tail = 0;
    if (size >= 8) {
        std::memcpy(&head, text, 8);
        std::memcpy(&tail, text + size - 8, 8);
    } else if (size >= 4) {
        quint32 first = 0;
        quint32 last = 0;
        std::memcpy(&first, text, 4);
        std::memcpy(&last, text + size - 4, 4);
        head = first;
        tail = last;
    } else if (size > 0) {
        head = quint64(uchar(text[0])) | quint64(uchar(text[size / 2])) << 8 | quint64(uchar(text[size - 1])) << 16;
    }
    quint64 hash = 0;
    if (size > 16) {
        hash = quint64(qHashBits(text, size_t(size), 0));
    } else {
        hash = textTableMix(head ^ textTableMix(tail + quint64(size)));
    }
    return { quint32(hash ^ (hash >> 32)), head, tail };
}

// The two parts of the macros a thread read from files of one kind of code unit: "{" + name + "/" + rest + "}".
struct MacroTable
{
    explicit MacroTable(bool wide)
        : names(wide)
        , rests(wide)
    {
    }
    TextTable names; // each with the base it reaches (BaseNames), or -1
    TextTable rests; // each with the category it asks for

    QString written(quint32 name, quint32 rest) const
    {
        return u'{' + names.text(name) + u'/' + rests.text(rest) + u'}';
    }
};

// A thread's tables, one for each kind of code unit.
struct MacroTables
{
    MacroTable narrow { false };
    MacroTable wide { true };
};

} // namespace lw::check

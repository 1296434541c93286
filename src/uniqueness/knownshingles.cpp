#include "knownshingles.h"

#include <algorithm>
#include <bit>

namespace lw::uniqueness {

namespace {

// The directory has about one entry per this many hashes: they then fill a cache line or two.
constexpr size_t HashesPerEntry = 8;

} // namespace

KnownShingles::KnownShingles(std::vector<quint64> hashes)
    : m_hashes(std::move(hashes))
{
    // A sampled hash has its two highest bits clear: the next ones pick its directory entry.
    const int bits = int(std::bit_width(m_hashes.size() / HashesPerEntry));
    m_shift = 62 - std::min(bits, 30);
    const size_t entries = (size_t(1) << (62 - m_shift)) + 1;
    m_directory.assign(entries, 0);
    // Counts per entry, then each entry's first position.
    for (quint64 hash : m_hashes)
        ++m_directory[size_t(hash >> m_shift) + 1];
    for (size_t b = 1; b < entries; ++b)
        m_directory[b] += m_directory[b - 1];
}

bool KnownShingles::contains(quint64 hash) const
{
    // Only sampled hashes are held.
    if ((hash >> 62) != 0)
        return false;
    const size_t entry = size_t(hash >> m_shift);
    const auto from = m_hashes.begin() + m_directory[entry];
    const auto to = m_hashes.begin() + m_directory[entry + 1];
    return std::binary_search(from, to, hash);
}

qsizetype KnownShingles::countNovel(const std::vector<quint64> &positions) const
{
    qsizetype novel = 0;
    // A batch hands its documents' positions over sorted: a repeated hash is looked up once.
    quint64 previous = 0;
    bool previousNovel = false;
    for (size_t i = 0; i < positions.size(); ++i) {
        const quint64 hash = positions[i];
        if (i == 0 || hash != previous) {
            previous = hash;
            previousNovel = !contains(hash);
        }
        novel += previousNovel ? 1 : 0;
    }
    return novel;
}

} // namespace lw::uniqueness

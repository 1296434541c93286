#pragma once

// The sampled shingle hashes that the earlier texts of a history hold, in memory: what a batch compares its
// documents with, read once rather than looked up in the history's index once per shingle. A sorted array of
// the distinct hashes, with a directory by their highest bits: the hashes are spread evenly, so a look-up reads
// one entry of the directory and a few neighbouring hashes. 8.5 to 9 bytes per distinct hash in all.

#include <QtGlobal>
#include <vector>

namespace lw::uniqueness {

// A history whose earlier texts hold more shingle rows than this is not read into memory: a batch then looks
// its documents' shingles up in the history's index, as a single text is. At most 300 MB (every row a hash of
// its own); in histories of generated texts about half the rows are distinct, and a text of 6,000 characters
// holds about 200, so this is about 150 MB for some 160,000 such texts.
inline constexpr qint64 KnownShinglesMaxRows = qint64(1) << 25;
// A document's look-ups in the history (about 200 shingles, each one seek in every run of it) cost about 2 ms at
// 100,000 earlier texts; reading the earlier texts' shingles costs about 10 µs per text, reading the runs in
// order (both measured with bench_batch). A batch reads the earlier texts when it makes at least one document
// per this many of them.
inline constexpr qint64 KnownShinglesTextsPerDocument = 200;

class KnownShingles
{
public:
    // hashes: sorted, distinct, each sampled (see isSampled).
    explicit KnownShingles(std::vector<quint64> hashes);

    bool contains(quint64 hash) const;
    // Of a text's sampled positions (a hash may repeat), how many hold a hash that is not here.
    qsizetype countNovel(const std::vector<quint64> &positions) const;
    qsizetype size() const { return qsizetype(m_hashes.size()); }

private:
    std::vector<quint64> m_hashes;
    // m_directory[b] … m_directory[b + 1]: the positions of the hashes whose highest bits (after the two clear
    // ones) are b.
    std::vector<quint32> m_directory;
    int m_shift = 62;
};

} // namespace lw::uniqueness

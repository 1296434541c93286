#pragma once

// How original a text is, measured by word shingles: the text reduced to words, every run of w consecutive
// words a shingle, each shingle hashed to 64 bits.
//
//   words:   runs of word letters (as capitalisation knows them: Latin A–Z a–z, Russian А–я Ё ё, Ukrainian
//            І і Ї ї Є є) and digits 0–9, lower-cased; markup leaves nothing: from a "<" to the next ">",
//            and from a "{" to the next "}", is skipped;
//   shingle: words i … i+w−1 (a text of fewer than w words has none);
//   hash:    64-bit FNV-1a (offset basis 0xCBF29CE484222325, prime 0x100000001B3) of the UTF-8 bytes of the
//            shingle's words joined by single spaces.

#include "text/fileio.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace lw::uniqueness {

inline constexpr int DefaultWidth = 4;
inline constexpr int MinWidth = 3;
inline constexpr int MaxWidth = 10;

struct Word
{
    qsizetype start = 0; // in the text
    qsizetype end = 0; // one past its last code unit
};

struct Shingles
{
    int width = DefaultWidth;
    std::vector<Word> words;
    std::vector<quint64> hashes; // hashes[i]: the shingle of words i … i+width−1
};

// Nothing when stop asked to stop.
std::optional<Shingles> shingle(QStringView text, int width, const Interrupt &stop = {});

// The hash of a phrase given as its lower-cased words joined by single spaces.
quint64 phraseHash(QStringView phrase);

// The history keeps one shingle in four, chosen by its hash (the same shingles in every text): those whose
// hash has its two highest bits clear (FNV's high bits are well mixed, its low bits are not). A quarter is
// enough to estimate shares against the history; see the README for the error bound.
inline bool isSampled(quint64 hash)
{
    return (hash >> 62) == 0;
}

struct RepeatedPhrase
{
    QString phrase; // the shingle's words
    int count = 0;
    qsizetype start = 0; // its first occurrence in the text
    qsizetype end = 0;
};

struct WithinText
{
    qsizetype shingles = 0;
    qsizetype unique = 0; // shingles whose hash occurs once in the text
    QList<RepeatedPhrase> repeated; // most repeated first, then by first occurrence
    // The share of shingles that occur once; nothing for a text without a shingle.
    std::optional<double> share() const
    {
        return shingles > 0 ? std::optional<double>(double(unique) / double(shingles)) : std::nullopt;
    }
};

WithinText measureWithin(QStringView text, const Shingles &shingles, int top = 20);

} // namespace lw::uniqueness

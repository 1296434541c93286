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

#include "generator/wordletters.h"
#include "text/fileio.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace lw::uniqueness {

// A character of a word: a word letter as capitalisation knows them, or a digit 0–9.
inline bool isWordChar(QChar c)
{
    return (c >= u'0' && c <= u'9') || IsWordLetter(c);
}

// Reads the text as the measure does: markup is skipped (from a "<" to the next ">", from a "{" to the next
// "}"; a "<" or "{" without its partner is an ordinary character), onWord(start, end) gets each word (code units
// start … end−1, as written) and onOther(i) each other code unit outside markup, in the order of the text. The
// shingles and the text figures read the text through here, so they agree on what a word is. Returns false
// when stop asked to stop.
template <typename OnWord, typename OnOther>
bool scanWords(QStringView text, OnWord &&onWord, OnOther &&onOther, const Interrupt &stop = {})
{
    const qsizetype n = text.size();
    // Once no ">" (or "}") follows some point, none follows any later one: a text of many lone "<" is not
    // searched to its end again for each of them.
    bool noCloseAngle = false;
    bool noCloseBrace = false;
    for (qsizetype i = 0; i < n;) {
        if ((i & 0xFFFFF) == 0 && stop && stop())
            return false;
        const QChar c = text[i];
        if ((c == u'<' && !noCloseAngle) || (c == u'{' && !noCloseBrace)) {
            const qsizetype close = text.indexOf(c == u'<' ? u'>' : u'}', i + 1);
            if (close >= 0) {
                i = close + 1;
                continue;
            }
            (c == u'<' ? noCloseAngle : noCloseBrace) = true;
        }
        if (!isWordChar(c)) {
            onOther(i);
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (++i < n && isWordChar(text[i])) { }
        onWord(start, i);
    }
    return true;
}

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

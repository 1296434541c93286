/*
 * Turns a text into hashes of overlapping word runs and counts which of them recur within that
 * text. The scan gathers word positions and lower-cased bytes in one pass, and a second pass
 * hashes each window of words from those bytes. The counting step takes that result together with
 * the text it came from, since word positions index into it. A phrase hashed on its own gets the
 * same value as the matching window, because both start from one basis and fold bytes alike.
 */
#include "shingles.h"

#include "text/casemap.h"

#include <algorithm>

namespace lw::uniqueness {

namespace {

constexpr quint64 FnvOffset = 0xCBF29CE484222325ULL;
constexpr quint64 FnvPrime = 0x100000001B3ULL;

quint64 fnvBytes(quint64 hash, const char *data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        hash = (hash ^ quint8(data[i])) * FnvPrime;
    return hash;
}

} // namespace

std::optional<Shingles> shingle(QStringView text, int width, const Interrupt &stop)
{
    Shingles result;
    result.width = std::clamp(width, MinWidth, MaxWidth);
    // Words, and each word's lower-cased UTF-8 bytes, kept end to end. Word characters are all in the
    // Basic Multilingual Plane, so each takes one, two or three bytes.
    // Written through a pointer into room for the worst case (three bytes per code unit): appending byte by
    // byte costs more than the hashing.
    std::vector<char> utf8(size_t(text.size()) * 3);
    char *out = utf8.data();
    std::vector<qsizetype> utf8Ends;
    utf8Ends.reserve(size_t(text.size() / 4));
    const bool whole = scanWords(
        text,
        [&](qsizetype start, qsizetype end) {
            for (qsizetype i = start; i < end; ++i) {
                const char16_t c = text[i].unicode();
                const char16_t u
                    = c < 0x80 ? char16_t(c >= u'A' && c <= u'Z' ? c + 32 : c) : lowerChar(text[i]).unicode();
                // For example, я (U+044F) becomes 0xD1 0x8F: 0x44F >> 6 is 0x11, and the low six
                // bits are 0x0F.
                if (u < 0x80) {
                    *out++ = char(u);
                } else if (u < 0x800) {
                    *out++ = char(0xC0 | (u >> 6));
                    *out++ = char(0x80 | (u & 0x3F));
                } else {
                    *out++ = char(0xE0 | (u >> 12));
                    *out++ = char(0x80 | ((u >> 6) & 0x3F));
                    *out++ = char(0x80 | (u & 0x3F));
                }
            }
            result.words.push_back({ start, end });
            // Word k's bytes run from the previous word's end offset to this one, so no separate
            // start is kept.
            utf8Ends.push_back(out - utf8.data());
        },
        [](qsizetype) {}, stop);
    if (!whole)
        return std::nullopt;

    const int w = result.width;
    // A short text still returns its words, with no hashes, unlike a stopped scan. Returning here
    // also keeps the unsigned subtraction below from wrapping.
    if (qsizetype(result.words.size()) < w)
        return result;
    result.hashes.resize(result.words.size() - size_t(w) + 1);
    for (size_t first = 0; first < result.hashes.size(); ++first) {
        if ((first & 0xFFFF) == 0 && stop && stop())
            return std::nullopt;
        quint64 hash = FnvOffset;
        // Each window is hashed afresh from the basis. The space between words keeps "ab c" and "a
        // bc" apart.
        for (size_t k = first; k < first + size_t(w); ++k) {
            if (k > first)
                hash = (hash ^ quint8(' ')) * FnvPrime;
            const qsizetype from = k == 0 ? 0 : utf8Ends[k - 1];
            hash = fnvBytes(hash, utf8.data() + from, utf8Ends[k] - from);
        }
        result.hashes[first] = hash;
    }
    return result;
}

quint64 phraseHash(QStringView phrase)
{
    const QByteArray bytes = phrase.toUtf8();
    return fnvBytes(FnvOffset, bytes.constData(), bytes.size());
}

// With width 4, "a b c d a b c d" has five shingles: three occur once and "a b c d" twice, so
// unique is 3 and repeated has one entry.
WithinText measureWithin(QStringView text, const Shingles &shingles, int top)
{
    struct Seen
    {
        quint32 count = 0;
        quint32 first = 0; // texts have far fewer than 2^32 words
    };
    // A flat table by hash (open addressing): far faster than a node map for millions of shingles.
    size_t capacity = 1024;
    // A power of two lets the mask replace a modulo. At most two thirds of the slots fill, so
    // probing always meets an empty one: 1000 shingles need 1500, hence 2048 slots.
    while (capacity < shingles.hashes.size() + shingles.hashes.size() / 2)
        capacity *= 2;
    std::vector<quint64> keys(capacity);
    std::vector<Seen> seen(capacity);
    const size_t mask = capacity - 1;
    for (size_t i = 0; i < shingles.hashes.size(); ++i) {
        const quint64 hash = shingles.hashes[i];
        // The mask keeps only low bits, so the high half is folded into them first.
        size_t slot = size_t(hash ^ (hash >> 32)) & mask;
        // A zero count marks an empty slot, so a hash of 0 is still a valid key.
        while (seen[slot].count != 0 && keys[slot] != hash)
            slot = (slot + 1) & mask;
        if (seen[slot].count++ == 0) {
            keys[slot] = hash;
            seen[slot].first = quint32(i);
        }
    }
    WithinText result;
    result.shingles = qsizetype(shingles.hashes.size());
    std::vector<Seen> repeated;
    for (const Seen &entry : seen) {
        if (entry.count == 0)
            continue;
        if (entry.count == 1)
            ++result.unique;
        else
            repeated.push_back(entry);
    }
    // No two entries share a first index, so the order doesn't depend on table layout.
    const auto order
        = [](const Seen &a, const Seen &b) { return a.count != b.count ? a.count > b.count : a.first < b.first; };
    const size_t shown = std::min(repeated.size(), size_t(std::max(top, 0)));
    std::partial_sort(repeated.begin(), repeated.begin() + qsizetype(shown), repeated.end(), order);
    for (size_t r = 0; r < shown; ++r) {
        const Seen &entry = repeated[r];
        const Word &from = shingles.words[entry.first];
        const Word &to = shingles.words[entry.first + size_t(shingles.width) - 1];
        QStringList words;
        for (size_t k = entry.first; k < entry.first + size_t(shingles.width); ++k) {
            const Word &word = shingles.words[k];
            // The phrase is rebuilt word by word because the span in the text may contain markup
            // or punctuation.
            words.append(lowerCase(text.sliced(word.start, word.end - word.start).toString()));
        }
        result.repeated.append({ words.join(u' '), int(entry.count), from.start, to.end });
    }
    return result;
}

} // namespace lw::uniqueness

#include "figures.h"
#include "uniquenesstext.h"

#include "text/casemap.h"
#include "text/textfile.h"
#include "uniqueness/shingles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace lw::uniqueness {

namespace {

// The same mapping as lowerChar, with the letters of nearly every word (ASCII and Russian) done in place.
inline char16_t lowerUnit(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return char16_t(c + 0x20);
    if (c >= 0x0410 && c <= 0x042F) // А … Я
        return char16_t(c + 0x20);
    if (c < 0x80 || (c >= 0x0430 && c <= 0x044F))
        return c;
    return lowerChar(QChar(c)).unicode();
}

// A vowel of a lower-cased word: one syllable each.
inline bool isVowel(char16_t c)
{
    switch (c) {
    case u'a':
    case u'e':
    case u'i':
    case u'o':
    case u'u':
    case u'y':
    case 0x0430: // а
    case 0x0435: // е
    case 0x0451: // ё
    case 0x0438: // и
    case 0x043E: // о
    case 0x0443: // у
    case 0x044B: // ы
    case 0x044D: // э
    case 0x044E: // ю
    case 0x044F: // я
        return true;
    default:
        return false;
    }
}

inline bool isTerminator(char16_t c)
{
    return c == u'.' || c == u'!' || c == u'?' || c == 0x2026; // … (one character)
}

constexpr quint64 HashOffset = 0xCBF29CE484222325ULL;
constexpr quint64 HashPrime = 0x100000001B3ULL;

// The distinct words of a text (lower-cased), with their counts: a flat table by hash (open addressing) over
// one buffer of their code units, far faster than a node map of strings for millions of words.
class WordTable
{
public:
    struct Entry
    {
        quint64 hash = 0;
        qsizetype offset = 0; // in the buffer
        qsizetype length = 0;
        qsizetype count = 0;
        qsizetype first = 0; // the word's position among the text's words at its first occurrence
        bool stop = false;
    };

    WordTable() { m_slots.assign(1024, 0); }

    static quint64 hashOf(const char16_t *word, qsizetype length)
    {
        quint64 hash = HashOffset;
        for (qsizetype i = 0; i < length; ++i)
            hash = (hash ^ word[i]) * HashPrime;
        return hash;
    }

    // The index of the word; nothing when the table does not hold it.
    std::optional<qsizetype> find(const char16_t *word, qsizetype length) const
    {
        const quint64 hash = hashOf(word, length);
        for (size_t slot = slotOf(hash);; slot = (slot + 1) & (m_slots.size() - 1)) {
            const quint32 held = m_slots[slot];
            if (held == 0)
                return std::nullopt;
            if (matches(m_entries[held - 1], word, length, hash))
                return qsizetype(held - 1);
        }
    }

    // The index of the word, added with no count when it is new (isNew then says so).
    qsizetype add(const char16_t *word, qsizetype length, quint64 hash, bool &isNew)
    {
        size_t slot = slotOf(hash);
        for (;; slot = (slot + 1) & (m_slots.size() - 1)) {
            const quint32 held = m_slots[slot];
            if (held == 0)
                break;
            if (matches(m_entries[held - 1], word, length, hash)) {
                isNew = false;
                return qsizetype(held - 1);
            }
        }
        isNew = true;
        Entry entry;
        entry.hash = hash;
        entry.offset = qsizetype(m_buffer.size());
        entry.length = length;
        m_buffer.insert(m_buffer.end(), word, word + length);
        m_entries.push_back(entry);
        m_slots[slot] = quint32(m_entries.size());
        if (m_entries.size() * 2 > m_slots.size())
            grow();
        return qsizetype(m_entries.size() - 1);
    }

    std::vector<Entry> &entries() { return m_entries; }
    QString word(const Entry &entry) const
    {
        return QString(reinterpret_cast<const QChar *>(m_buffer.data() + entry.offset), entry.length);
    }

private:
    size_t slotOf(quint64 hash) const { return size_t(hash ^ (hash >> 29)) & (m_slots.size() - 1); }

    bool matches(const Entry &entry, const char16_t *word, qsizetype length, quint64 hash) const
    {
        return entry.hash == hash && entry.length == length
            && std::memcmp(m_buffer.data() + entry.offset, word, size_t(length) * sizeof(char16_t)) == 0;
    }

    void grow()
    {
        m_slots.assign(m_slots.size() * 2, 0);
        for (size_t i = 0; i < m_entries.size(); ++i) {
            size_t slot = slotOf(m_entries[i].hash);
            while (m_slots[slot] != 0)
                slot = (slot + 1) & (m_slots.size() - 1);
            m_slots[slot] = quint32(i + 1);
        }
    }

    std::vector<Entry> m_entries;
    std::vector<char16_t> m_buffer;
    std::vector<quint32> m_slots; // 0: empty, else an entry's index + 1
};

// Counts the occurrences of each keyword in the text's words (as table indexes) and the words they cover; an
// occurrence at word i of a keyword of n words covers words i … i+n−1, and each word is covered once however
// many occurrences hold it.
void countKeywords(const QList<Keyword> &keywords, const std::vector<quint32> &ids, const WordTable &table,
    qsizetype distinct, TextFigures &figures)
{
    // Each keyword as table indexes; one with a word the text does not hold never occurs.
    std::vector<std::vector<quint32>> phrases(size_t(keywords.size()));
    for (qsizetype k = 0; k < keywords.size(); ++k) {
        figures.keywords.append({ keywords[k].text, 0 });
        for (const QString &word : keywords[k].words) {
            std::u16string lower(word.size(), u'\0');
            for (qsizetype i = 0; i < word.size(); ++i)
                lower[size_t(i)] = lowerUnit(word[i].unicode());
            const std::optional<qsizetype> id = table.find(lower.data(), qsizetype(lower.size()));
            if (!id) {
                phrases[size_t(k)].clear();
                break;
            }
            phrases[size_t(k)].push_back(quint32(*id));
        }
    }
    // The keywords chained by their first word, so that each position of the text looks only at those
    // that can start there.
    std::vector<qsizetype> firstOf(size_t(distinct), -1);
    std::vector<qsizetype> next(size_t(keywords.size()), -1);
    for (qsizetype k = keywords.size() - 1; k >= 0; --k) {
        const std::vector<quint32> &phrase = phrases[size_t(k)];
        if (phrase.empty())
            continue;
        next[size_t(k)] = firstOf[phrase.front()];
        firstOf[phrase.front()] = k;
    }
    const size_t n = ids.size();
    size_t coveredUntil = 0; // the words before it are covered, or were passed uncovered
    for (size_t i = 0; i < n; ++i) {
        for (qsizetype k = firstOf[ids[i]]; k >= 0; k = next[size_t(k)]) {
            const std::vector<quint32> &phrase = phrases[size_t(k)];
            if (phrase.size() > n - i || !std::equal(phrase.begin(), phrase.end(), ids.begin() + qsizetype(i)))
                continue;
            ++figures.keywords[k].count;
            const size_t end = i + phrase.size();
            if (end > coveredUntil) {
                figures.keywordWords += qsizetype(end - std::max(i, coveredUntil));
                coveredUntil = end;
            }
        }
    }
}

} // namespace

QString stopWordsPathIn(const QString &programFolder)
{
    return programFolder + QString::fromUtf16(StopWordsFileName);
}

StopWords StopWords::fromText(QStringView text)
{
    StopWords list;
    list.m_available = true;
    qsizetype from = 0;
    while (from <= text.size()) {
        qsizetype end = from;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const QString line = lowerCase(text.sliced(from, end - from).trimmed().toString());
        if (!line.isEmpty() && !line.startsWith(u'#'))
            list.m_words.insert(line);
        from = end + 1;
    }
    return list;
}

StopWords StopWords::load(const QString &path)
{
    const TextRead read = readText(nativePath(path));
    StopWords list;
    switch (read.status) {
    case ReadStatus::Ok:
        if (read.invalidUtf8) {
            list.m_error = UniquenessText::tr("%1 is not valid UTF-8 after its byte-order mark").arg(path);
            return list;
        }
        return fromText(read.text);
    case ReadStatus::Missing:
        list.m_error = UniquenessText::tr("%1 is missing").arg(path);
        break;
    case ReadStatus::NotRegular:
        list.m_error = UniquenessText::tr("%1 is not a regular file").arg(path);
        break;
    case ReadStatus::TooLarge:
        list.m_error = UniquenessText::tr("%1 is larger than 512 MiB").arg(path);
        break;
    case ReadStatus::Failed:
    case ReadStatus::Interrupted:
        list.m_error = UniquenessText::tr("%1 cannot be read").arg(path);
        break;
    }
    return list;
}

std::optional<QList<Keyword>> parseKeywords(QStringView list, const StopWords &stopWords, QString *error)
{
    QList<Keyword> keywords;
    const QList<QStringView> items = list.split(u',');
    for (qsizetype n = 0; n < items.size(); ++n) {
        const QStringView item = items[n].trimmed();
        const QString lower = lowerCase(item.toString());
        Keyword keyword;
        scanWords(
            lower, [&](qsizetype start, qsizetype end) { keyword.words.append(lower.sliced(start, end - start)); },
            [](qsizetype) {});
        keyword.text = keyword.words.join(u' ');
        QString why;
        if (keyword.words.isEmpty())
            why = QStringLiteral("has no word");
        else if (stopWords.available()
            && std::all_of(keyword.words.cbegin(), keyword.words.cend(),
                [&](const QString &word) { return stopWords.contains(word); }))
            why = QStringLiteral("holds only stop words");
        if (!why.isEmpty()) {
            if (error)
                *error = QStringLiteral("keyword %1 (\"%2\") %3").arg(n + 1).arg(item).arg(why);
            return std::nullopt;
        }
        keywords.append(keyword);
    }
    return keywords;
}

std::optional<TextFigures> textFigures(
    QStringView text, const StopWords &stopWords, const QList<Keyword> &keywords, const Interrupt &stop)
{
    TextFigures figures;
    WordTable table;
    std::vector<quint32> ids; // the words of the text as table indexes, kept only to find the keywords
    std::u16string word; // the word being read, lower-cased
    bool sentenceHasWord = false; // the sentence being read holds a word
    bool afterTerminators = false; // the last character outside markup was a terminator

    const bool whole = scanWords(
        text,
        [&](qsizetype start, qsizetype end) {
            afterTerminators = false; // "3.14", "т.е": a terminator in a word ends no sentence
            sentenceHasWord = true;
            const qsizetype length = end - start;
            word.resize(size_t(length));
            quint64 hash = HashOffset;
            for (qsizetype i = 0; i < length; ++i) {
                const char16_t c = lowerUnit(text[start + i].unicode());
                word[size_t(i)] = c;
                figures.syllables += isVowel(c);
                hash = (hash ^ c) * HashPrime;
            }
            bool isNew = false;
            const qsizetype id = table.add(word.data(), length, hash, isNew);
            WordTable::Entry &entry = table.entries()[size_t(id)];
            if (isNew) {
                entry.first = figures.words;
                entry.stop = stopWords.size() > 0 && stopWords.contains(table.word(entry));
            }
            ++entry.count;
            ++figures.words;
            if (!keywords.isEmpty())
                ids.push_back(quint32(id));
        },
        [&](qsizetype i) {
            const char16_t c = text[i].unicode();
            if (isTerminator(c)) {
                afterTerminators = true;
                return;
            }
            if (afterTerminators && sentenceHasWord && QChar::isSpace(c)) {
                ++figures.sentences;
                sentenceHasWord = false;
            }
            afterTerminators = false;
        },
        stop);
    if (!whole)
        return std::nullopt;
    if (sentenceHasWord) // the last sentence, ended by the end of the text with or without a terminator
        ++figures.sentences;

    const double words = double(figures.words);
    if (figures.words > 0)
        figures.readability
            = 206.835 - 1.3 * words / double(figures.sentences) - 60.1 * double(figures.syllables) / words;

    std::vector<WordTable::Entry> &entries = table.entries();
    if (!stopWords.available()) {
        figures.stopWordsError = stopWords.error().isEmpty() ? UniquenessText::tr("no list given") : stopWords.error();
    } else {
        std::vector<const WordTable::Entry *> meaningful;
        for (const WordTable::Entry &entry : entries) {
            if (entry.stop)
                figures.stopWordCount += entry.count;
            else
                meaningful.push_back(&entry);
        }
        if (figures.words > 0)
            figures.water = double(figures.stopWordCount) / words * 100;
        const size_t shown = std::min(meaningful.size(), size_t(TextFigures::TopWords));
        std::partial_sort(meaningful.begin(), meaningful.begin() + qsizetype(shown), meaningful.end(),
            [](const WordTable::Entry *a, const WordTable::Entry *b) {
                return a->count != b->count ? a->count > b->count : a->first < b->first;
            });
        for (size_t i = 0; i < shown; ++i)
            figures.top.append({ table.word(*meaningful[i]), meaningful[i]->count });
        if (!figures.top.isEmpty()) {
            const double most = double(figures.top.front().count);
            figures.nauseaClassic = std::sqrt(most);
            figures.nauseaAcademic = most / words * 100;
        }
    }

    if (!keywords.isEmpty()) {
        if (stop && stop())
            return std::nullopt;
        countKeywords(keywords, ids, table, qsizetype(entries.size()), figures);
        if (figures.words > 0)
            figures.keywordDensity = double(figures.keywordWords) / words * 100;
    }
    return figures;
}

} // namespace lw::uniqueness

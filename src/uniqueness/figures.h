#pragma once

// The figures of a text that Russian editors and checkers quote, on the words of the uniqueness measure
// (see shingles.h: markup skipped, runs of word letters and digits, lower-cased, no lemmatisation):
//
//   readability: Flesch reading ease with Oborneva's coefficients for Russian,
//                206.835 − 1.3 × words / sentences − 60.1 × syllables / words; a word's syllables are its
//                vowels (а е ё и о у ы э ю я, a e i o u y); a sentence ends at a run of . ! ? … followed by
//                whitespace or the end of the text, and counts when it holds a word;
//   water:       the share of the words that are stop words, in percent;
//   nausea:      of the most frequent word that is not a stop word: classic √count, academic
//                count / words × 100;
//   density:     the share of the words covered by occurrences of the keywords, in percent.

#include "text/fileio.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace lw::uniqueness {

// The stop-word list of a program folder (which ends with "/"), shipped with the program.
inline constexpr char16_t StopWordsFileName[] = u"Data/stopwords.txt";
QString stopWordsPathIn(const QString &programFolder);

// The words that carry no meaning of their own: prepositions, conjunctions, particles, pronouns. Read from a
// text file the user may edit, one word per line, by the bases' rules (a byte-order mark, else Windows-1251);
// lines are trimmed and lower-cased, empty lines and lines starting with "#" are left out.
class StopWords
{
public:
    // No list: the figures that need one are not given.
    StopWords() = default;
    // The list in a file's text (already decoded).
    static StopWords fromText(QStringView text);
    // The list in a file; when it cannot be read, no list, and why.
    static StopWords load(const QString &path);

    bool available() const { return m_available; }
    // Why there is no list ("… cannot be read"); empty when there is one.
    QString error() const { return m_error; }
    qsizetype size() const { return m_words.size(); }
    const QSet<QString> &words() const { return m_words; }
    // word: lower-cased, as the words of the measure are.
    bool contains(const QString &word) const { return m_words.contains(word); }

private:
    QSet<QString> m_words;
    bool m_available = false;
    QString m_error;
};

// A keyword or phrase to count: its words, by the measure's reading of text.
struct Keyword
{
    QString text; // the words joined by single spaces
    QStringList words;
};

// A list of keywords separated by commas, each trimmed, lower-cased and read into words. Nothing, and why in
// error, when one of them has no word, or only stop words (when the list is available).
std::optional<QList<Keyword>> parseKeywords(QStringView list, const StopWords &stopWords, QString *error);

struct WordCount
{
    QString word;
    qsizetype count = 0;
};

struct TextFigures
{
    // The most frequent words that are not stop words, at most this many.
    static constexpr int TopWords = 10;

    qsizetype words = 0;
    qsizetype sentences = 0; // those holding a word
    qsizetype syllables = 0;
    std::optional<double> readability; // nothing for a text without words

    QString stopWordsError; // no stop-word list: why; water, nausea and the frequent words are not given then
    qsizetype stopWordCount = 0; // occurrences of stop words
    std::optional<double> water; // percent; nothing without words or without a list
    std::optional<double> nauseaClassic; // nothing without a word that is not a stop word
    std::optional<double> nauseaAcademic; // percent
    QList<WordCount> top; // most frequent first, a tie in the order of first occurrence

    QList<WordCount> keywords; // each keyword given (its text) with its occurrences, in the order given
    qsizetype keywordWords = 0; // the words covered by the occurrences
    std::optional<double> keywordDensity; // percent; nothing without keywords or without words
};

// The figures of a text in one reading of it. Nothing when stop asked to stop.
std::optional<TextFigures> textFigures(
    QStringView text, const StopWords &stopWords, const QList<Keyword> &keywords = {}, const Interrupt &stop = {});

} // namespace lw::uniqueness

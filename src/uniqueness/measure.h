#pragma once

// Measuring one text: within itself, against the history of earlier texts, and recording it there. The
// window's report, its saved texts and the command line's uniqueness all measure through here.

#include "uniqueness/figures.h"
#include "uniqueness/history.h"
#include "uniqueness/shingles.h"

#include <QString>
#include <memory>
#include <optional>

namespace lw::uniqueness {

// The history file of a program folder (which ends with "/").
QString historyPathIn(const QString &programFolder);

struct MeasureOptions
{
    int width = DefaultWidth; // words per shingle; the history holds DefaultWidth only
    int topPhrases = 10; // the most repeated phrases to list; 0: none, and the text is not measured within
    bool compare = false; // against the history as it was before this text was recorded
    bool record = false; // record the text in the history
    // Record before comparing, so that the text is among the earlier texts it is compared with (the window's
    // report shows a recorded text as its own closest); otherwise it is compared with the history as it was.
    bool recordFirst = false;
    // Only the merges of the history's runs that write up to this many pairs (see History::recordAll): the
    // window leaves the larger ones to the end of a batch rather than keep the user waiting.
    qint64 mergeUpTo = std::numeric_limits<qint64>::max();
    // The text figures too (readability, water, nausea, keyword density), with these stop words and keywords.
    bool figures = false;
    StopWords stopWords;
    QList<Keyword> keywords;
};

struct TextReport
{
    qsizetype length = 0; // code units
    qsizetype words = 0;
    WithinText within;
    std::optional<TextFigures> figures; // when asked for
    std::optional<AgainstHistory> against; // when compared
    qint64 historyTexts = 0; // texts in the history it was compared with
    bool recorded = false;
    QString recordError; // it was to be recorded and could not be: why
    bool stopped = false; // the interrupt stopped the measure; nothing else is set then
};

// Measures texts one after another with the same options and one history, opened once (on the thread that
// makes the measurer, which must measure on that thread too).
class TextMeasurer
{
public:
    TextMeasurer(const QString &historyPath, const MeasureOptions &options);
    ~TextMeasurer();
    // Why the history could not be opened when it was needed; empty otherwise. The texts are still measured
    // within themselves then, neither compared nor recorded.
    QString historyError() const { return m_historyError; }
    bool usesHistory() const { return m_history != nullptr; }

    // source and seed name the text in the history (a file name, "window").
    TextReport measure(const QString &text, const QString &source, std::optional<quint32> seed = std::nullopt,
        const Interrupt &stop = {});

private:
    MeasureOptions m_options;
    std::unique_ptr<History> m_history;
    QString m_historyError;
};

} // namespace lw::uniqueness

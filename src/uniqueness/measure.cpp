/*
 * Splits a text into hashed shingles once and hands those same shingles to each measure the
 * options ask for: repeats within the text, comparison with the history, recording in it. The
 * interrupt is looked at up to the text figures and not after them, so a stopped text has not
 * touched the history.
 */
#include "measure.h"

#include <QDateTime>

namespace lw::uniqueness {

QString historyPathIn(const QString &programFolder)
{
    return programFolder + QString::fromUtf16(HistoryFileName);
}

TextMeasurer::TextMeasurer(const QString &historyPath, const MeasureOptions &options)
    : m_options(options)
{
    // The history stays null when neither option needs it or it could not be opened; measure()
    // then returns before the comparing and recording.
    if (options.compare || options.record)
        m_history = History::open(historyPath, &m_historyError);
}

TextMeasurer::~TextMeasurer() = default;

TextReport TextMeasurer::measure(
    const QString &text, const QString &source, std::optional<quint32> seed, const Interrupt &stop)
{
    TextReport report;
    report.length = text.size();
    const std::optional<Shingles> shingles = shingle(text, m_options.width, stop);
    if (!shingles || (stop && stop())) {
        report.stopped = true;
        return report;
    }
    report.words = qsizetype(shingles->words.size());
    if (m_options.topPhrases > 0)
        report.within = measureWithin(text, *shingles, m_options.topPhrases);
    if (m_options.figures && !(stop && stop()))
        report.figures = textFigures(text, m_options.stopWords, m_options.keywords, stop);
    if (stop && stop()) {
        report.stopped = true;
        return report;
    }
    if (!m_history)
        return report;
    // recordAll gets a list of one text here, so a result of 1 means that this text was recorded.
    const auto record = [&] {
        const TextIdentity identity { QDateTime::currentDateTimeUtc(), seed, source, text.size() };
        report.recorded = m_history->recordAll({ { identity, shingles->hashes } }, m_options.mergeUpTo) == 1;
        if (!report.recorded)
            report.recordError = m_history->lastError();
    };
    if (m_options.record && m_options.recordFirst)
        record();
    if (m_options.compare) {
        report.against = m_history->compare(shingles->hashes);
        report.historyTexts = m_history->count();
    }
    if (m_options.record && !m_options.recordFirst)
        record();
    return report;
}

} // namespace lw::uniqueness

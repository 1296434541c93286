/*
 * Works out one document's figures from its text, the stop words and the keywords chosen for it,
 * and copies those that are defined into a FigureValues. The call is const and changes no member.
 */
#include "batchfigures.h"

#include <utility>

namespace lw::uniqueness {

BatchFigures::BatchFigures(
    StopWords stopWords, QList<Keyword> keywords, std::shared_ptr<const DataTable> data, QString keywordsColumn)
    : m_stopWords(std::move(stopWords))
    , m_keywords(std::move(keywords))
    , m_data(std::move(data))
    , m_keywordsColumn(std::move(keywordsColumn))
{
}

FigureValues BatchFigures::figuresOf(const QString &text, qint64 index) const
{
    QList<Keyword> keywords = m_keywords;
    // With no column name, no table or an empty table, the batch's own keywords stay in use.
    if (!m_keywordsColumn.isEmpty() && m_data && m_data->rowCount() > 0) {
        // Rows are reused in turn when documents outnumber them: with 3 rows, index 7 takes row 1.
        const QString cell = m_data->value(index % m_data->rowCount(), m_keywordsColumn);
        keywords = parseKeywords(cell, m_stopWords, nullptr).value_or(QList<Keyword>());
    }
    const std::optional<TextFigures> figures = textFigures(text, m_stopWords, keywords);
    FigureValues values;
    if (!figures)
        return values;
    values.set(Figure::Words, double(figures->words));
    values.set(Figure::Sentences, double(figures->sentences));
    const auto set = [&](Figure figure, const std::optional<double> &value) {
        if (value)
            values.set(figure, *value);
    };
    set(Figure::Readability, figures->readability);
    set(Figure::Water, figures->water);
    set(Figure::NauseaClassic, figures->nauseaClassic);
    set(Figure::NauseaAcademic, figures->nauseaAcademic);
    set(Figure::KeywordDensity, figures->keywordDensity);
    return values;
}

} // namespace lw::uniqueness

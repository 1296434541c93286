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

QJsonObject BatchFigures::figuresOf(const QString &text, qint64 index) const
{
    QList<Keyword> keywords = m_keywords;
    if (!m_keywordsColumn.isEmpty() && m_data && m_data->rowCount() > 0) {
        const QString cell = m_data->value(index % m_data->rowCount(), m_keywordsColumn);
        keywords = parseKeywords(cell, m_stopWords, nullptr).value_or(QList<Keyword>());
    }
    const std::optional<TextFigures> figures = textFigures(text, m_stopWords, keywords);
    QJsonObject object;
    if (!figures)
        return object;
    object.insert(u"words", figures->words);
    object.insert(u"sentences", figures->sentences);
    const auto insert = [&](QStringView name, const std::optional<double> &value) {
        if (value)
            object.insert(name, *value);
    };
    insert(u"readability", figures->readability);
    insert(u"water", figures->water);
    insert(u"nauseaClassic", figures->nauseaClassic);
    insert(u"nauseaAcademic", figures->nauseaAcademic);
    insert(u"keywordDensity", figures->keywordDensity);
    return object;
}

} // namespace lw::uniqueness

#pragma once

// The text figures a batch keeps for each of its documents: readability, water, nausea, and keyword density
// for keywords given once for the batch or taken from each document's data row.
//
// Each document gets its words, sentences and readability, and with a stop-word list its water and classic and
// academic nausea, and with keywords its keyword density (percent); a figure a text does not define (no
// words, no word that is not a stop word) is left out.

#include "batch/batchobserver.h"
#include "text/datafile.h"
#include "uniqueness/figures.h"

#include <memory>

namespace lw::uniqueness {

class BatchFigures : public DocumentFigures
{
public:
    // keywords: the same for every document. keywordsColumn, when not empty: each document's keywords are
    // its data row's cell in that column (a cell that gives no valid keyword leaves the density out).
    BatchFigures(StopWords stopWords, QList<Keyword> keywords, std::shared_ptr<const DataTable> data = {},
        QString keywordsColumn = {});
    FigureValues figuresOf(const QString &text, qint64 index) const override;

private:
    StopWords m_stopWords;
    QList<Keyword> m_keywords;
    std::shared_ptr<const DataTable> m_data;
    QString m_keywordsColumn;
};

} // namespace lw::uniqueness

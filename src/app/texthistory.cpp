#include "texthistory.h"

#include "settings/programfolder.h"
#include "uniqueness/history.h"
#include "uniqueness/shingles.h"

#include <QDateTime>

namespace lw {

QString historyPath()
{
    return GetProgramFolder() + QString::fromUtf16(uniqueness::HistoryFileName);
}

QString recordInHistory(const QString &path, const QString &text, const QString &source)
{
    QString error;
    const std::unique_ptr<uniqueness::History> history = uniqueness::History::open(path, &error);
    if (!history)
        return error;
    // The history holds shingles of the default width only, so that every text compares with every other.
    const std::optional<uniqueness::Shingles> shingles = uniqueness::shingle(text, uniqueness::DefaultWidth);
    const uniqueness::TextIdentity identity { QDateTime::currentDateTimeUtc(), std::nullopt, source, text.size() };
    if (!shingles || !history->record(identity, shingles->hashes))
        return history->lastError();
    return QString();
}

} // namespace lw

#include "reportformat.h"

#include <QJsonArray>

namespace lw::uniqueness {

namespace {

QString percent(std::optional<double> share)
{
    return share ? QStringLiteral("%1%").arg(*share * 100, 0, 'f', 1)
                 : QStringLiteral("— (fewer words than a shingle)");
}

QJsonValue shareValue(std::optional<double> share)
{
    return share ? QJsonValue(*share) : QJsonValue();
}

} // namespace

QString reportText(const QString &file, const TextReport &report, int width)
{
    QString text = QStringLiteral("%1: %2 shingles of %3 words; unique within the text: %4\n")
                       .arg(file)
                       .arg(report.within.shingles)
                       .arg(width)
                       .arg(percent(report.within.share()));
    for (const RepeatedPhrase &phrase : report.within.repeated)
        text += QStringLiteral("  repeated %1×: %2\n").arg(phrase.count).arg(phrase.phrase);
    if (report.against) {
        text += QStringLiteral("  unique against %1 earlier texts: %2\n")
                    .arg(report.historyTexts)
                    .arg(percent(report.against->share()));
        for (const EarlierText &earlier : report.against->closest)
            text += QStringLiteral("  shares %1% with %2 (%3)\n")
                        .arg(earlier.share * 100, 0, 'f', 1)
                        .arg(earlier.identity.source, earlier.identity.created.toString(Qt::ISODate));
    }
    return text;
}

QJsonObject reportJson(const QString &file, const TextReport &report)
{
    QJsonObject object { { QStringLiteral("file"), file }, { QStringLiteral("length"), report.length },
        { QStringLiteral("words"), qint64(report.words) }, { QStringLiteral("shingles"), report.within.shingles },
        { QStringLiteral("uniqueWithin"), shareValue(report.within.share()) } };
    QJsonArray repeated;
    for (const RepeatedPhrase &phrase : report.within.repeated)
        repeated.append(
            QJsonObject { { QStringLiteral("phrase"), phrase.phrase }, { QStringLiteral("count"), phrase.count },
                { QStringLiteral("start"), phrase.start }, { QStringLiteral("end"), phrase.end } });
    object.insert(QStringLiteral("repeated"), repeated);
    if (report.against) {
        object.insert(QStringLiteral("uniqueAgainstHistory"), shareValue(report.against->share()));
        QJsonArray closest;
        for (const EarlierText &earlier : report.against->closest)
            closest.append(QJsonObject { { QStringLiteral("id"), earlier.id },
                { QStringLiteral("source"), earlier.identity.source },
                { QStringLiteral("created"), earlier.identity.created.toString(Qt::ISODate) },
                { QStringLiteral("share"), earlier.share } });
        object.insert(QStringLiteral("closest"), closest);
    }
    return object;
}

} // namespace lw::uniqueness

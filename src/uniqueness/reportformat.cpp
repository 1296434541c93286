/*
 * Renders a finished TextReport in two forms, indented lines for a reader and JSON for a program,
 * and measures nothing itself. Both forms follow the same optional parts: figures and the
 * comparison with the history appear only when the report holds them. A value that is not defined
 * stays visible in both, as a dash with its reason in the text and as null in the JSON.
 */
#include "reportformat.h"

#include <QJsonArray>

namespace lw::uniqueness {

namespace {

// Shares are fractions of one: 0.256 is printed as "25.6%". An empty share is not 0%, so it gets a
// dash instead of a number.
QString percent(std::optional<double> share)
{
    return share ? QStringLiteral("%1%").arg(*share * 100, 0, 'f', 1)
                 : QStringLiteral("— (fewer words than a shingle)");
}

// A default QJsonValue is null, so the key stays in the object and a program can tell an undefined
// share from a share of 0.
QJsonValue shareValue(std::optional<double> share)
{
    return share ? QJsonValue(*share) : QJsonValue();
}

// A figure with the given decimals, or a dash and why it is not defined.
QString figure(std::optional<double> value, int decimals, const QString &unit, const QString &undefined)
{
    return value ? QStringLiteral("%1%2").arg(*value, 0, 'f', decimals).arg(unit)
                 : QStringLiteral("— (%1)").arg(undefined);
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
    if (report.figures)
        text += figuresText(*report.figures);
    if (report.against) {
        text += QStringLiteral("  unique against %1 earlier texts: %2\n")
                    .arg(report.historyTexts)
                    .arg(percent(report.against->share()));
        // The source and the date go in through one arg call, which replaces both places at once:
        // a "%3" inside a source name is then kept as it is rather than replaced by the date.
        for (const EarlierText &earlier : report.against->closest)
            text += QStringLiteral("  shares %1% with %2 (%3)\n")
                        .arg(earlier.share * 100, 0, 'f', 1)
                        .arg(earlier.identity.source, earlier.identity.created.toString(Qt::ISODate));
    }
    return text;
}

// Shares are written as the fractions they are, not as rounded percentages: what reportText prints
// as "25.6%" may be 0.2561 here.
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
    if (report.figures)
        object.insert(QStringLiteral("figures"), figuresJson(*report.figures));
    // Without a comparison both keys are left out. With one they are both present, even if the
    // share is null or no earlier text is close, so the presence of the key tells whether the text
    // was compared.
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

QString figuresText(const TextFigures &figures)
{
    const QString noWords = QStringLiteral("no words");
    QString text = QStringLiteral("  readability (Flesch, Oborneva): %1; %2 sentences, %3 words, %4 syllables\n")
                       .arg(figure(figures.readability, 1, QString(), noWords))
                       .arg(figures.sentences)
                       .arg(figures.words)
                       .arg(figures.syllables);
    // Water and nausea depend on the stop-word list, so its error replaces just those lines;
    // readability above and the keywords below are still printed.
    if (!figures.stopWordsError.isEmpty()) {
        text += QStringLiteral("  water and nausea: — (no stop-word list: %1)\n").arg(figures.stopWordsError);
    } else {
        text += QStringLiteral("  water: %1\n").arg(figure(figures.water, 1, QStringLiteral("%"), noWords));
        // An empty list has no front() to read, and the classic nausea is dereferenced below
        // without a check of its own. This branch therefore has to come before both.
        if (figures.top.isEmpty()) {
            text += QStringLiteral("  nausea: — (no word but stop words)\n");
        } else {
            // The word named in brackets is the first entry of top, the same one that opens the
            // line of frequent words.
            text += QStringLiteral("  nausea: classic %1, academic %2 (%3 %4×)\n")
                        .arg(*figures.nauseaClassic, 0, 'f', 2)
                        .arg(figure(figures.nauseaAcademic, 1, QStringLiteral("%"), noWords))
                        .arg(figures.top.front().word)
                        .arg(figures.top.front().count);
            QStringList top;
            for (const WordCount &word : figures.top)
                top << QStringLiteral("%1 %2").arg(word.word).arg(word.count);
            text += QStringLiteral("  frequent words: %1\n").arg(top.join(QStringLiteral(", ")));
        }
    }
    // The line depends on whether keywords were given, not on whether they were found: a keyword
    // with a count of 0 is still listed as "word 0×".
    if (!figures.keywords.isEmpty()) {
        QStringList keywords;
        for (const WordCount &keyword : figures.keywords)
            keywords << QStringLiteral("%1 %2×").arg(keyword.word).arg(keyword.count);
        text += QStringLiteral("  keywords: %1 of the words (%2)\n")
                    .arg(figure(figures.keywordDensity, 1, QStringLiteral("%"), noWords))
                    .arg(keywords.join(QStringLiteral(", ")));
    }
    return text;
}

QJsonObject figuresJson(const TextFigures &figures)
{
    QJsonArray top;
    for (const WordCount &word : figures.top)
        top.append(
            QJsonObject { { QStringLiteral("word"), word.word }, { QStringLiteral("count"), qint64(word.count) } });
    QJsonArray keywords;
    for (const WordCount &keyword : figures.keywords)
        keywords.append(QJsonObject {
            { QStringLiteral("keyword"), keyword.word }, { QStringLiteral("count"), qint64(keyword.count) } });
    // The figures go in unrounded and without units, and undefined ones as null. The two arrays
    // are present even when empty, so a program can read the same keys for each text.
    QJsonObject object { { QStringLiteral("readability"), shareValue(figures.readability) },
        { QStringLiteral("sentences"), qint64(figures.sentences) }, { QStringLiteral("words"), qint64(figures.words) },
        { QStringLiteral("syllables"), qint64(figures.syllables) },
        { QStringLiteral("water"), shareValue(figures.water) },
        { QStringLiteral("nauseaClassic"), shareValue(figures.nauseaClassic) },
        { QStringLiteral("nauseaAcademic"), shareValue(figures.nauseaAcademic) }, { QStringLiteral("top"), top },
        { QStringLiteral("keywords"), keywords },
        { QStringLiteral("keywordDensity"), shareValue(figures.keywordDensity) } };
    if (!figures.stopWordsError.isEmpty())
        object.insert(QStringLiteral("stopWordsError"), figures.stopWordsError);
    return object;
}

} // namespace lw::uniqueness

/*
 * Renders a Report in two independent ways. The text form puts the problems first, then the
 * totals, then the variety if there is any; the JSON form also carries the details of each base
 * and keeps file names and messages without caret notation. Both build the whole output in memory
 * and leave the writing to the caller.
 */
#include "reportformat.h"

#include "text/caretnotation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace lw::check {

QString severityName(Severity severity)
{
    return severity == Severity::Error ? QStringLiteral("error") : QStringLiteral("warning");
}

QString formatText(const Report &report)
{
    QString text;
    // The check command's quiet mode cuts the text after as many line breaks as there are
    // problems, so the problems must stay first, each ending in exactly one line break.
    for (const Problem &problem : report.problems) {
        // A problem without a file is shown under the folder, and one without a positive line gets
        // no number: "adj.txt: error: …".
        QString where = problem.file.isEmpty() ? report.folder : problem.file;
        if (problem.line > 0)
            where += u':' + QString::number(problem.line);
        // A file name (or a message quoting one) may hold a line break; shown in caret notation, as the base
        // list shows it, each problem stays one line for whoever reads the records line by line.
        text += caretNotation(QStringLiteral("%1: %2: %3").arg(where, severityName(problem.severity), problem.message))
            + u'\n';
    }
    text += QStringLiteral("%1 bases, %2 errors, %3 warnings%4\n")
                .arg(report.bases.size())
                .arg(report.errors())
                .arg(report.warnings())
                .arg(report.complete ? QString() : QStringLiteral(" (stopped before the end)"));
    for (const Variety &variety : report.variety)
        text += QStringLiteral("template category %1: %2 different lines\n").arg(variety.category).arg(variety.text());
    // The text drops the openings when there is no variety, while the JSON has them regardless.
    if (!report.variety.isEmpty())
        text += QStringLiteral("article openings (heading and first sentence): %1\n").arg(report.openings.text());
    return text;
}

namespace {

// Readers of the JSON must accept a number or a string here: 9007199254740992 (2^53) is still a
// number, 9007199254740993 becomes a string.
QJsonValue varietyValue(const Variety &variety)
{
    // Counts above 2^53 lose digits as JSON numbers: they go as text.
    if (variety.unbounded)
        return variety.text();
    if (variety.count > (quint64(1) << 53))
        return QString::number(variety.count);
    // At most 2^53 by now, so the cast to the signed type cannot overflow.
    return qint64(variety.count);
}

} // namespace

QByteArray formatJson(const Report &report)
{
    QJsonObject root;
    root.insert(u"folder", report.folder);
    root.insert(u"complete", report.complete);
    root.insert(u"errors", report.errors());
    root.insert(u"warnings", report.warnings());
    QJsonArray problems;
    for (const Problem &problem : report.problems)
        problems.append(QJsonObject { { u"severity"_s, severityName(problem.severity) }, { u"file"_s, problem.file },
            { u"line"_s, problem.line }, { u"code"_s, problem.code }, { u"message"_s, problem.message } });
    root.insert(u"problems", problems);
    QJsonArray bases;
    for (const BaseSummary &base : report.bases) {
        QJsonObject categories;
        // JSON keys are strings and QJsonObject sorts them as text, so category 10 is written
        // before category 2.
        for (auto it = base.categories.cbegin(); it != base.categories.cend(); ++it)
            categories.insert(QString::number(it.key()), it.value());
        bases.append(QJsonObject { { u"file"_s, base.file }, { u"name"_s, base.name }, { u"readable"_s, base.readable },
            { u"encoding"_s, base.encoding }, { u"lineBreaks"_s, base.lineBreaks }, { u"lines"_s, base.lineCount },
            { u"categories"_s, categories }, { u"untaggedLines"_s, base.untaggedLines } });
    }
    root.insert(u"bases", bases);
    QJsonArray variety;
    for (const Variety &v : report.variety)
        variety.append(QJsonObject { { u"category"_s, v.category }, { u"lines"_s, varietyValue(v) } });
    root.insert(u"variety", variety);
    root.insert(u"openings", varietyValue(report.openings));
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace lw::check

/*
 * Declares the publishing options of generate and turns their parsed values into an ExportOptions.
 * The format is settled first, because it decides whether the options after it may be given at
 * all. Each value is then parsed and stored in turn, and the first one that fails ends the work
 * with a message. Values stored before that failure stay in the struct, so a caller that gets a
 * message must drop the struct, as readRequest does by returning no request.
 */
#include "exportoptions.h"

#include "cli/options.h"
#include "publish/dates.h"

namespace lw::cli {

namespace {

// The options that shape the records of a format other than text.
constexpr const char *RecordOptions[]
    = { "date-start", "date-step", "status", "tags-column", "category-column", "keep-title-in-body", "wxr-items" };

QString invalid(const char *option, const QString &value, const QString &valid)
{
    // The three values go into one arg call, which fills the places in a single pass: a "%1" typed
    // by the user stays as typed instead of being replaced by a later argument.
    return QStringLiteral("--%1: \"%2\" is not valid; %3").arg(QLatin1StringView(option), value, valid);
}

} // namespace

QList<QCommandLineOption> exportOptions()
{
    return {
        describedOption("export",
            "write the documents as text (default: one file each, named by --name), html (one page each), hugo "
            "(one content file each), jsonl (documents.jsonl), wordpress-csv (documents.csv) or wxr "
            "(documents-1.xml, …); the formats other than text are UTF-8 and name files by the titles' slugs",
            "FORMAT"),
        describedOption("date-start",
            "the date of the first document: 2026-12-15, 2026-12-15T08:00, 2026-12-15T08:00:00+03:00 (default: "
            "now)",
            "WHEN"),
        describedOption("date-step", "time between two documents' dates: 1d, 6h, 30m, 1h30m, … (default 1d)", "STEP"),
        describedOption("status", "draft (default), publish or future", "S"),
        describedOption("tags-column", "the tags of each document from this column of its --data row", "COLUMN"),
        describedOption(
            "category-column", "the categories of each document from this column of its --data row", "COLUMN"),
        describedOption("keep-title-in-body", "keep the first heading in the body as well as in the title"),
        describedOption("wxr-items", "the most documents in one wxr file (default 1000)", "N"),
    };
}

// A field whose option is absent keeps what exports held on entry, except the last three, which
// are assigned either way.
QString applyExportOptions(const QCommandLineParser &parser, ExportOptions &exports)
{
    if (parser.isSet(QStringLiteral("export"))) {
        const QString name = parser.value(QStringLiteral("export"));
        const std::optional<publish::Format> format = publish::formatFromName(name);
        if (!format)
            return invalid("export", name, QStringLiteral("the formats are ") + publish::formatNames().join(u", "));
        exports.format = *format;
    }
    // Asked whether or not --export was given, so the format already in exports counts too. With
    // text, an option of the records is refused rather than ignored: --status draft alone gives
    // "--status needs --export with a format other than text".
    if (!exports.publishes()) {
        for (const char *option : RecordOptions)
            if (parser.isSet(QLatin1StringView(option)))
                return QStringLiteral("--%1 needs --export with a format other than text")
                    .arg(QLatin1StringView(option));
        return {};
    }
    // Placed after the return for text, where --name stays allowed.
    if (parser.isSet(QStringLiteral("name")))
        return QStringLiteral("--name names text files only; --export %1 names its files itself")
            .arg(publish::formatName(exports.format));
    if (parser.isSet(QStringLiteral("date-start"))) {
        const QString text = parser.value(QStringLiteral("date-start"));
        // The parsed result goes straight into the field, so a date that does not parse leaves it
        // empty; without the option it is not touched.
        exports.dateStart = publish::parseDateStart(text);
        if (!exports.dateStart)
            return invalid("date-start", text,
                QStringLiteral("give a date such as 2026-12-15, 2026-12-15T08:00 or 2026-12-15T08:00:00+03:00"));
    }
    if (parser.isSet(QStringLiteral("date-step"))) {
        const QString text = parser.value(QStringLiteral("date-step"));
        const std::optional<qint64> step = publish::parseDateStep(text);
        if (!step)
            return invalid("date-step", text,
                QStringLiteral("give whole counts of d, h, m and s in that order, such as 1d, 6h, 30m or 1h30m"));
        exports.dateStepSeconds = *step;
    }
    if (parser.isSet(QStringLiteral("status"))) {
        const QString text = parser.value(QStringLiteral("status"));
        const std::optional<QString> status = publish::parseStatus(text);
        if (!status)
            return invalid("status", text, QStringLiteral("the statuses are ") + publish::statusNames().join(u", "));
        exports.status = *status;
    }
    if (parser.isSet(QStringLiteral("wxr-items"))) {
        const QString text = parser.value(QStringLiteral("wxr-items"));
        const std::optional<qint64> items = parsePositive(text);
        // The upper bound is checked on the 64-bit value, before the cast to int below: 1000000
        // passes, 1000001 is refused, and no larger number can be cut down to a valid one.
        if (!items || *items > 1'000'000)
            return invalid("wxr-items", text, QStringLiteral("give a whole number from 1 to 1000000"));
        exports.wxrItems = int(*items);
    }
    // The column names are taken as given, since no data table is at hand here to look them up in.
    exports.tagsColumn = parser.value(QStringLiteral("tags-column"));
    exports.categoryColumn = parser.value(QStringLiteral("category-column"));
    exports.keepTitleInBody = parser.isSet(QStringLiteral("keep-title-in-body"));
    return {};
}

} // namespace lw::cli

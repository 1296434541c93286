// lorewind2 uniqueness FILE…: how unique each text is within itself and against the history of earlier
// texts; lorewind2 history clear: empties that history.

#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "settings/programfolder.h"
#include "text/textfile.h"
#include "uniqueness/history.h"
#include "uniqueness/measure.h"
#include "uniqueness/reportformat.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>
#include <cstdio>
#include <unistd.h>

namespace lw::cli {

namespace {

using namespace lw::uniqueness;

// A text to measure: UTF-8 without a byte-order mark too when its bytes are valid UTF-8 (as the documents
// of generate are by default); otherwise by the bases' rules (a mark, else Windows-1251).
std::optional<QString> readMeasuredText(const QString &path)
{
    const ReadResult read = readFileBytes(nativePath(path));
    if (!read.ok())
        return std::nullopt;
    if (fileEncodingOf(read.bytes) == FileEncoding::Windows1251) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(read.bytes);
        if (!utf8.hasError())
            return text;
    }
    const TextRead text = decodeRead(read);
    return text.ok() ? std::optional<QString>(text.text) : std::nullopt;
}

} // namespace

int uniquenessCommand(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addOption({ QStringLiteral("shingle"), QString(), QStringLiteral("W") });
    parser.addOption({ QStringLiteral("against-history"), QString() });
    parser.addOption({ QStringLiteral("record"), QString() });
    parser.addOption({ QStringLiteral("format"), QString(), QStringLiteral("text|json") });
    if (!parser.parse(QStringList { QStringLiteral("lorewind2") } + arguments)) {
        printError(optionError(parser));
        return BadUsage;
    }
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) {
        printError(QStringLiteral("uniqueness takes one or more text files"));
        return BadUsage;
    }
    int width = DefaultWidth;
    if (parser.isSet(QStringLiteral("shingle"))) {
        bool ok = false;
        width = parser.value(QStringLiteral("shingle")).toInt(&ok);
        if (!ok || width < MinWidth || width > MaxWidth) {
            printError(QStringLiteral("--shingle: a number of words from %1 to %2").arg(MinWidth).arg(MaxWidth));
            return BadUsage;
        }
    }
    const QString format = parser.value(QStringLiteral("format"));
    if (!format.isEmpty() && format != u"text" && format != u"json") {
        printError(QStringLiteral("--format: \"%1\" is not text or json").arg(format));
        return BadUsage;
    }
    const bool useHistory = parser.isSet(QStringLiteral("against-history")) || parser.isSet(QStringLiteral("record"));
    if (useHistory && width != DefaultWidth) {
        printError(QStringLiteral("the history holds shingles of %1 words only").arg(DefaultWidth));
        return BadUsage;
    }
    const bool record = parser.isSet(QStringLiteral("record"));
    MeasureOptions options;
    options.width = width;
    options.compare = parser.isSet(QStringLiteral("against-history"));
    options.record = record;
    TextMeasurer measurer(historyPathIn(GetProgramFolder()), options);
    int failures = 0;
    if (useHistory && !measurer.usesHistory()) {
        // The texts are still measured; but a record asked for and not made is a failure, not a detail.
        if (record) {
            printError(measurer.historyError() + QStringLiteral("; no text is recorded"));
            ++failures;
        } else {
            printError(measurer.historyError() + QStringLiteral("; going on without it"));
        }
    }

    qsizetype notRecorded = 0;
    QJsonArray reports;
    QString text;
    for (const QString &file : files) {
        const std::optional<QString> content = readMeasuredText(file);
        if (!content) {
            printError(QStringLiteral("%1: cannot be read").arg(file));
            ++failures;
            ++notRecorded;
            continue;
        }
        const TextReport report = measurer.measure(*content, QFileInfo(file).fileName());
        text += reportText(file, report, width);
        reports.append(reportJson(file, report));
        if (!report.recordError.isEmpty()) {
            printError(QStringLiteral("%1: not recorded: %2").arg(file, report.recordError));
            ++failures;
            ++notRecorded;
        }
    }
    if (measurer.usesHistory() && record && notRecorded > 0)
        printError(QStringLiteral("%1 of %2 texts are not recorded in the history").arg(notRecorded).arg(files.size()));
    const bool written
        = format == u"json" ? writeOutput(QJsonDocument(reports).toJson(QJsonDocument::Indented)) : writeOutput(text);
    return written && failures == 0 ? Success : Failure;
}

int historyCommand(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addOption({ QStringLiteral("yes"), QString() });
    if (!parser.parse(QStringList { QStringLiteral("lorewind2") } + arguments)
        || parser.positionalArguments() != QStringList { QStringLiteral("clear") }) {
        printError(parser.errorText().isEmpty() ? QStringLiteral("usage: lorewind2 history clear [--yes]")
                                                : optionError(parser));
        return BadUsage;
    }
    QString error;
    const std::unique_ptr<History> history = History::open(historyPathIn(GetProgramFolder()), &error);
    if (!history) {
        printError(error);
        return Failure;
    }
    const qint64 count = history->count();
    if (!parser.isSet(QStringLiteral("yes"))) {
        // A confirmation is asked on a terminal; elsewhere --yes must say it.
        if (!::isatty(STDIN_FILENO)) {
            printError(QStringLiteral("the history holds %1 texts; add --yes to delete them").arg(count));
            return BadUsage;
        }
        std::fprintf(stderr, "Delete the %lld texts of the history? [y/N] ", static_cast<long long>(count));
        char answer[16] = {};
        if (!std::fgets(answer, sizeof answer, stdin) || (answer[0] != 'y' && answer[0] != 'Y'))
            return Failure;
    }
    if (!history->clear()) {
        printError(history->lastError());
        return Failure;
    }
    printNote(QStringLiteral("the history is empty (%1 texts deleted)").arg(count));
    return Success;
}

} // namespace lw::cli

// lorewind2 uniqueness FILE…: how unique each text is within itself and against the history of earlier
// texts.

#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/figureoptions.h"
#include "cli/options.h"
#include "settings/programfolder.h"
#include "text/textfile.h"
#include "uniqueness/figures.h"
#include "uniqueness/history.h"
#include "uniqueness/measure.h"
#include "uniqueness/measuredtext.h"
#include "uniqueness/reportformat.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace lw::cli {

namespace {

using namespace lw::uniqueness;

// The word that names standard input among the files.
constexpr QStringView StandardInput = u"-";

// Standard input read to its end, as a file is read: at most MaxReadBytes, a stop asked between reads.
ReadResult readStandardInput()
{
    ReadResult read;
    constexpr qsizetype Chunk = 1 << 16;
    while (true) {
        // Tested before each read, so the buffer passes the limit by one chunk at most; exactly
        // MaxReadBytes is still accepted.
        if (read.bytes.size() > MaxReadBytes) {
            read.status = ReadStatus::TooLarge;
            read.bytes.clear();
            return read;
        }
        const qsizetype at = read.bytes.size();
        // The array grows by a whole chunk for read() to fill and is then cut to what arrived:
        // 65536 bytes held and 100 read leave 65636. A failed read gives -1, taken as 0, so just
        // the unused chunk goes.
        read.bytes.resize(at + Chunk);
        const ssize_t n = ::read(STDIN_FILENO, read.bytes.data() + at, size_t(Chunk));
        read.bytes.resize(at + std::max<qsizetype>(n, 0));
        // A pipe or terminal may hand over less than a chunk, so a short read is not the end; only
        // 0 is.
        if (n > 0)
            continue;
        // A signal that did not ask for a stop merely broke the read off, so it is repeated; with
        // the stop flag set the result is Interrupted.
        if (n < 0 && errno == EINTR && !interruptFlag().load())
            continue;
        read.status = n == 0 ? ReadStatus::Ok : interruptFlag().load() ? ReadStatus::Interrupted : ReadStatus::Failed;
        if (!read.ok())
            read.bytes.clear();
        return read;
    }
}

// A text to measure, from a file or, for "-", standard input (see measuredText). Nothing, and why set, when it
// cannot be read.
std::optional<QString> readMeasuredText(const QString &path, QString &why)
{
    // Only the exact word - means standard input; a file of that name can be given as ./-.
    return measuredText(path == StandardInput ? readStandardInput() : readFileBytes(nativePath(path)), {}, &why);
}

// --shingle W: the words per shingle, DefaultWidth when not given; nothing, and a message printed, for
// another number than the measure takes.
std::optional<int> shingleWidth(const QCommandLineParser &parser)
{
    if (!parser.isSet(QStringLiteral("shingle")))
        return DefaultWidth;
    bool ok = false;
    const int width = parser.value(QStringLiteral("shingle")).toInt(&ok);
    // toInt() clears ok for text such as "abc" or "3.5"; both bounds are themselves accepted.
    if (!ok || width < MinWidth || width > MaxWidth) {
        printError(QStringLiteral("--shingle: \"%1\" is not valid; give a number of words from %2 to %3")
                       .arg(parser.value(QStringLiteral("shingle")))
                       .arg(MinWidth)
                       .arg(MaxWidth));
        return std::nullopt;
    }
    return width;
}

// Refuses bad options before the first text is read, so that bad usage records nothing. Then it
// measures the files in the order given, carries on past one that fails, and writes the reports
// together at the end.
int uniqueness(const QCommandLineParser &parser)
{
    const QStringList files = parser.positionalArguments();
    // The first read takes the input to its end, so a second - could not get the same text again.
    if (files.count(StandardInput.toString()) > 1) {
        printError(QStringLiteral("standard input (-) can be read once only"));
        return BadUsage;
    }
    const bool quiet = parser.isSet(QStringLiteral("quiet"));
    const std::optional<int> width = shingleWidth(parser);
    if (!width)
        return BadUsage;
    QString error;
    const std::optional<ReportFormat> format = formatFrom(parser, error);
    if (!format) {
        printError(error);
        return BadUsage;
    }
    // Comparing and recording both go through the history, so either one ties the width to
    // DefaultWidth; without them --shingle takes its whole range.
    const bool useHistory = parser.isSet(QStringLiteral("against-history")) || parser.isSet(QStringLiteral("record"));
    if (useHistory && *width != DefaultWidth) {
        printError(QStringLiteral("the history holds shingles of %1 words only").arg(DefaultWidth));
        return BadUsage;
    }
    std::optional<StopWords> stopWords = stopWordsFrom(parser, error);
    // Without stop words the keywords stay empty too, so the one test below catches either
    // failure, with error set by the call that failed. Passing it also means that *stopWords holds
    // a value further down.
    std::optional<QList<Keyword>> keywords
        = stopWords ? keywordsFrom(parser, *stopWords, error) : std::optional<QList<Keyword>>();
    if (!keywords) {
        printError(error);
        return BadUsage;
    }
    const bool record = parser.isSet(QStringLiteral("record"));
    MeasureOptions options;
    options.figures = true;
    options.stopWords = std::move(*stopWords);
    options.keywords = std::move(*keywords);
    options.width = *width;
    options.compare = parser.isSet(QStringLiteral("against-history"));
    options.record = record;
    TextMeasurer measurer(historyPathIn(GetProgramFolder()), options);
    int failures = 0;
    if (useHistory && !measurer.usesHistory()) {
        // The texts are still measured; but a record asked for and not made is a failure, not a detail.
        if (record) {
            printError(measurer.historyError() + QStringLiteral("; no text is recorded"));
            // Counted before any text is measured, so the command ends with Failure even if every
            // report is written. Without --record the exit code is not touched.
            ++failures;
        } else if (!quiet) {
            printError(measurer.historyError() + QStringLiteral("; going on without it"));
        }
    }

    // Counts texts, while failures also counts a history that cannot be used; an unreadable text
    // adds to both.
    qsizetype notRecorded = 0;
    QJsonArray reports;
    QString text;
    for (const QString &file : files) {
        QString why;
        const std::optional<QString> content = readMeasuredText(file, why);
        // Looked at before content, so that a stop during a read is not reported as an unreadable
        // file. Reports made so far are dropped, as nothing is written until the loop ends.
        if (interruptFlag().load())
            return interruptedExitCode();
        if (!content) {
            printError(
                QStringLiteral("%1: %2").arg(file == StandardInput ? QStringLiteral("standard input") : file, why));
            ++failures;
            ++notRecorded;
            continue;
        }
        // A text from standard input is recorded in the history under that name.
        const TextReport report = measurer.measure(
            *content, file == StandardInput ? QStringLiteral("standard input") : QFileInfo(file).fileName());
        // Both forms are built here and the format picks one after the loop; JSON has to go out as
        // one whole array.
        text += reportText(file, report, *width);
        reports.append(reportJson(file, report));
        if (!report.recordError.isEmpty()) {
            printError(QStringLiteral("%1: not recorded: %2").arg(file, report.recordError));
            ++failures;
            ++notRecorded;
        }
    }
    // Left out when the history cannot be used, as the message before the loop has said so. With
    // three files, one unreadable and one whose recording failed, it says 2 of 3.
    if (measurer.usesHistory() && record && notRecorded > 0)
        printError(QStringLiteral("%1 of %2 texts are not recorded in the history").arg(notRecorded).arg(files.size()));
    const bool written = *format == ReportFormat::Json
        ? writeOutput(QJsonDocument(reports).toJson(QJsonDocument::Indented))
        : writeOutput(text);
    return written && failures == 0 ? Success : Failure;
}

} // namespace

// The option names must match the strings that uniqueness() and shingleWidth() look up. The limits
// in the help come from the constants the checks use; MaxReadBytes >> 20 turns bytes into MiB.
Command uniquenessCommand()
{
    return {
        .name = QStringLiteral("uniqueness"),
        .summary = QStringLiteral("how unique texts are"),
        .description = QStringLiteral(
            "each text reduced to lower-cased words and shingles of W words; the share of shingles that occur once "
            "in the text, and the phrases that repeat most; the text figures: readability (Flesch reading ease, "
            "Oborneva's coefficients), water (the share of stop words), classic and academic nausea, the most "
            "frequent words and keyword density. generate records every document of a batch in the history unless "
            "--no-history is given."),
        .positional = { { QStringLiteral("FILE"),
            QStringLiteral("a text: UTF-8 when its bytes are, else read as the bases are (a byte-order mark, else "
                           "Windows-1251); - reads standard input by the same rule; at most %1 MiB each")
                .arg(MaxReadBytes >> 20),
            Positional::Kind::OneOrMore } },
        .options = {
            QCommandLineOption(QStringLiteral("shingle"),
                QStringLiteral("words per shingle, %1 to %2 (default %3, the only width the history holds)")
                    .arg(MinWidth)
                    .arg(MaxWidth)
                    .arg(DefaultWidth),
                QStringLiteral("W")),
            describedOption("against-history",
                "also the share of shingles that no earlier text of the history has, and the closest earlier texts"),
            describedOption("record",
                "add the texts to the history (history.sqlite beside options.ini); exits with 1 when it could not "
                "record them all"),
            keywordsOption(),
            stopWordsOption(),
            formatOption(),
            describedOption("quiet",
                "the reports only: no note that the history cannot be used for --against-history (errors, and a "
                "record not made, are still printed)"),
        },
        .execute = uniqueness,
    };
}

} // namespace lw::cli

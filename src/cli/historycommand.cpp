// lorewind2 history clear | check | merge: the history of texts (history.sqlite in the program folder)
// emptied, checked whole, or joined by the histories of other machines.

#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/options.h"
#include "settings/programfolder.h"
#include "uniqueness/history.h"
#include "uniqueness/measure.h"

#include <QFileInfo>
#include <cstdio>
#include <unistd.h>

namespace lw::cli {

namespace {

using namespace lw::uniqueness;

// A null result means the reason has already been printed, so the three subcommands below return
// Failure without a message of their own.
std::unique_ptr<History> openHistory()
{
    QString error;
    std::unique_ptr<History> history = History::open(historyPathIn(GetProgramFolder()), &error);
    if (!history)
        printError(error);
    return history;
}

// Counts, confirms, then deletes. Refusing for want of a terminal gives BadUsage; an answer other
// than yes, or a deletion that fails, gives Failure, so a script can tell that the texts are still
// there.
int clear(const QCommandLineParser &parser)
{
    const std::unique_ptr<History> history = openHistory();
    if (!history)
        return Failure;
    // Taken before the deletion because the question, the refusal and the closing note all quote
    // it; asked afterwards, it could no longer say how many texts were deleted.
    const qint64 count = history->count();
    if (!parser.isSet(QStringLiteral("yes"))) {
        // A confirmation is asked on a terminal; elsewhere --yes must say it.
        if (!::isatty(STDIN_FILENO)) {
            printError(QStringLiteral("the history holds %1 texts; add --yes to delete them").arg(count));
            return BadUsage;
        }
        std::fprintf(stderr, "Delete the %lld texts of the history? [y/N] ", static_cast<long long>(count));
        char answer[16] = {};
        // Only the first character counts: "y" and "Yes" both delete, while an empty line, which
        // leaves a newline there, or the end of input keeps the history.
        if (!std::fgets(answer, sizeof answer, stdin) || (answer[0] != 'y' && answer[0] != 'Y'))
            return Failure;
    }
    if (!history->clear()) {
        printError(history->lastError());
        return Failure;
    }
    if (!parser.isSet(QStringLiteral("quiet")))
        printNote(QStringLiteral("the history is empty (%1 texts deleted)").arg(count));
    return Success;
}

int check(const QCommandLineParser &parser)
{
    // Needed here as well as in openHistory(): the file's existence is tested before anything is
    // opened, and the messages name the path.
    const QString path = historyPathIn(GetProgramFolder());
    const bool quiet = parser.isSet(QStringLiteral("quiet"));
    // Checking makes nothing: with no history there is nothing to find wrong.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        // Reached only when the path is neither an existing file nor a link. exists() follows
        // links and is false for one whose target is gone; such a link goes on to openHistory()
        // instead of passing for a history not yet made.
        if (!quiet)
            printNote(QStringLiteral("there is no history yet (%1)").arg(path));
        return Success;
    }
    const std::unique_ptr<History> history = openHistory();
    if (!history)
        return Failure;
    const IntegrityReport report = history->checkIntegrity();
    if (report.problems.isEmpty() && quiet)
        return Success;
    // The verdict is this command's result, so failing to write it gives Failure even though the
    // history is sound. With --quiet the return above has already left, and the exit code alone
    // tells.
    if (report.problems.isEmpty())
        return writeOutput(QStringLiteral("the history is sound (%1 texts)\n").arg(report.texts)) ? Success : Failure;
    // Printed even with --quiet, one problem to a line. The result of this write is not looked at,
    // since the command ends with Failure either way.
    writeOutput(report.problems.join(u'\n') + u'\n');
    printError(QStringLiteral("the history %1 is damaged (%2 problems)").arg(path).arg(report.problems.size()));
    return Failure;
}

int merge(const QCommandLineParser &parser)
{
    // Opened once, before any FILE is looked at: if this program's own history cannot be opened,
    // no file is tried.
    const std::unique_ptr<History> history = openHistory();
    if (!history)
        return Failure;
    const bool quiet = parser.isSet(QStringLiteral("quiet"));
    // Remembers a failure without ending the loop: with three files of which the second is
    // refused, the first and third are still merged and the exit code is Failure.
    bool allMerged = true;
    for (const QString &file : parser.positionalArguments()) {
        // Each file is merged whole or not at all, so a stop between two loses nothing.
        if (interruptFlag().load())
            return interruptedExitCode();
        const MergeReport report = history->merge(file);
        if (!report.error.isEmpty()) {
            printError(QStringLiteral("%1: not merged: %2").arg(file, report.error));
            allMerged = false;
        } else if (!quiet
            && !writeOutput(QStringLiteral("%1: merged %2 texts, %3 already present\n")
                                .arg(file)
                                .arg(report.merged)
                                .arg(report.present))) {
            // Here the merge itself succeeded and only its line could not be written; the exit
            // code reports that too. With --quiet the condition stops at its first half, so
            // nothing is written and this is not reached.
            allMerged = false;
        }
    }
    return allMerged ? Success : Failure;
}

} // namespace

// Builds each subcommand with its own options and function, then hands them to the parent command,
// whose own execute stays empty because the work is done by the subcommands.
Command historyCommand()
{
    Command clearCommand {
        .name = QStringLiteral("clear"),
        .summary = QStringLiteral("empties the history of texts"),
        .description = QStringLiteral(
            "deletes every text of the history; on a terminal it asks first, elsewhere --yes must say it."),
        .positional = {},
        .options = { describedOption("yes", "delete without asking"),
            describedOption("quiet", "no note of how many texts were deleted") },
        .execute = clear,
    };
    Command checkCommand {
        .name = QStringLiteral("check"),
        .summary = QStringLiteral("checks the history of texts whole"),
        .description = QStringLiteral(
            "reads the whole file through SQLite's integrity check and looks for the tables of a history; prints "
            "\"the history is sound (N texts)\", or the problems and exits with 1. Opening the history checks it "
            "only after a program was killed while it had it open."),
        .positional = {},
        .options = { describedOption("quiet",
            "nothing printed when the history is sound or absent: the exit code says it; problems are still listed") },
        .execute = check,
    };
    // FILE is declared as one or more because merge() has no check of its own: with an empty list
    // it would open the history, loop over nothing and return Success.
    Command mergeCommand {
        .name = QStringLiteral("merge"),
        .summary = QStringLiteral("adds other histories of texts to this one"),
        .description = QStringLiteral(
            "adds to the history the texts of other histories that it does not hold yet: a text is held when one "
            "of the same time, seed, source, length and number of shingles is, so shares copied from one history "
            "do not double their common texts. Each file is checked whole and read only, and merged in one "
            "transaction: all its texts or none. A file that is damaged, missing, not a history, of a newer "
            "version, or this history itself is refused with a message, as is a history another program holds "
            "past the wait; the others are still merged, and the exit code is 1."),
        .positional = { { QStringLiteral("FILE"), QStringLiteral("a history.sqlite of another program folder"),
            Positional::Kind::OneOrMore } },
        .options = { describedOption(
            "quiet", "no line per file merged; a file that is refused is still named, and the exit code is 1") },
        .execute = merge,
    };
    return {
        .name = QStringLiteral("history"),
        .summary = QStringLiteral("the history of texts"),
        .description = QStringLiteral("the history of texts (history.sqlite beside options.ini) that generate and "
                                      "uniqueness --record add to."),
        .positional = {},
        .options = {},
        .execute = {},
        .subcommands = { std::move(clearCommand), std::move(checkCommand), std::move(mergeCommand) },
    };
}

} // namespace lw::cli

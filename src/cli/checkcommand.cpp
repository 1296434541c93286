// lorewind2 check: the base folder's problems, as a compiler lists them or as JSON.

#include "check/basecheck.h"
#include "check/reportformat.h"
#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/options.h"
#include "settings/programfolder.h"

namespace lw::cli {

namespace {

// Runs after runCommand has parsed the line and installed the signal handlers. Bad options or a
// folder that cannot be checked give BadUsage, while errors found in the bases give Failure, so a
// script can tell the two apart.
int check(const QCommandLineParser &parser)
{
    QString error;
    const std::optional<ReportFormat> format = formatFrom(parser, error);
    GenerationSetup setup;
    // Each step runs only while error is still empty, so the first failure is the one printed and
    // later steps never work on a half-made setup.
    if (error.isEmpty())
        error = setupFromOptions(parser, GetProgramFolder(), setup);
    if (error.isEmpty())
        error = applyLanguageOptions(parser, setup);
    if (!error.isEmpty()) {
        printError(error);
        return BadUsage;
    }
    check::Options options;
    options.folder = setup.baseFolder();
    options.headingsFilled = setup.generatorSettings().headingsFilled();
    if (setup.data())
        options.data = setup.data()->table;
    if (const QString why = check::cannotCheck(options.folder); !why.isEmpty()) {
        printError(why);
        return BadUsage;
    }
    // The signal handler sets this flag; the check gets it as a callback, so Ctrl+C can end it
    // early with an incomplete report.
    const std::atomic<bool> &interrupted = interruptFlag();
    const check::Report report = check::checkBases(options, {}, [&] { return interrupted.load(); });
    // A stopped check prints nothing, not even the problems found so far, and exits by its signal:
    // 128 + 2 = 130 for Ctrl+C.
    if (!report.complete)
        return interruptedExitCode();
    QString text;
    if (*format == ReportFormat::Text) {
        text = check::formatText(report);
        // Quiet, the text is the problems alone: each is one line, the first lines of the report.
        if (parser.isSet(QStringLiteral("quiet"))) {
            qsizetype end = 0;
            // Each turn moves end just past the next line break: for "a\nb\n…" with two problems
            // it goes 0, 2, 4. With no problems it stays 0 and the text becomes empty.
            for (qsizetype i = 0; i < report.problems.size(); ++i)
                end = text.indexOf(u'\n', end) + 1;
            text.truncate(end);
        }
    }
    // Empty text, as quiet leaves it when there are no problems, counts as written without any
    // output.
    const bool written
        = *format == ReportFormat::Json ? writeOutput(check::formatJson(report)) : text.isEmpty() || writeOutput(text);
    if (!written)
        return Failure;
    // Warnings alone still exit with success.
    return report.errors() > 0 ? Failure : Success;
}

} // namespace

Command checkCommand()
{
    // With positional empty, positionalError refuses any extra word before execute is called.
    return {
        .name = QStringLiteral("check"),
        .summary = QStringLiteral("the problems of the bases"),
        .description = QStringLiteral(
            "reads every base of the folder by the generator's rules and lists what makes a text lose something "
            "(errors) and what is probably unintended (warnings), each as FILE:LINE: error|warning: message, then "
            "the bases and how many different lines each template category can give. The heading markup, given "
            "or from options.ini, decides whether a category without lines falls back to 2 as it does in "
            "generation. With --data, every {@column} must be a column of the file, and the variety counts a "
            "column by its different values. It exits with 1 when it found an error."),
        .positional = {},
        .options = { subfolderOption(), basesOption(), settingOption(QLatin1StringView("heading-open")),
            settingOption(QLatin1StringView("heading-close")), dataOption(), formatOption(),
            describedOption("quiet",
                "the problems only, without the count of bases, errors and warnings and the variety (nothing when "
                "there is no problem); json is always whole") },
        .execute = check,
    };
}

} // namespace lw::cli

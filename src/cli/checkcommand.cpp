// lorewind2 check: the base folder's problems, as a compiler lists them or as JSON.

#include "check/basecheck.h"
#include "check/reportformat.h"
#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/options.h"
#include "settings/programfolder.h"

#include <QCommandLineParser>

namespace lw::cli {

int checkCommand(const QStringList &arguments)
{
    QCommandLineParser parser;
    addSettingOptions(parser);
    parser.addOption({ QStringLiteral("format"), QString(), QStringLiteral("text|json") });
    if (!parser.parse(QStringList { QStringLiteral("lorewind2") } + arguments)) {
        printError(optionError(parser));
        return BadUsage;
    }
    if (!parser.positionalArguments().isEmpty()) {
        printError(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()));
        return BadUsage;
    }
    const QString format = parser.value(QStringLiteral("format"));
    if (!format.isEmpty() && format != u"text" && format != u"json") {
        printError(QStringLiteral("--format: \"%1\" is not text or json").arg(format));
        return BadUsage;
    }
    const GenerationSetup setup = setupFromOptions(parser, GetProgramFolder());
    check::Options options;
    options.folder = setup.baseFolder();
    options.headingsFilled = setup.generatorSettings().headingsFilled();
    if (const QString why = check::cannotCheck(options.folder); !why.isEmpty()) {
        printError(why);
        return BadUsage;
    }
    const std::atomic<bool> &interrupted = interruptFlag();
    const check::Report report = check::checkBases(options, {}, [&] { return interrupted.load(); });
    if (!report.complete)
        return interruptedExitCode();
    const bool written
        = format == u"json" ? writeOutput(check::formatJson(report)) : writeOutput(check::formatText(report));
    if (!written)
        return Failure;
    return report.errors() > 0 ? Failure : Success;
}

} // namespace lw::cli

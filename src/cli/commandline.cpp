#include "commandline.h"

#include "cli/commands.h"
#include "cli/console.h"
#include "text/caretnotation.h"

#include <QByteArrayView>
#include <QCommandLineParser>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <vector>

namespace lw::cli {

namespace {

std::atomic<bool> g_interrupted { false };
std::atomic<int> g_signal { 0 };

void onInterrupt(int signal)
{
    g_signal.store(signal);
    g_interrupted.store(true);
}

const char ProgramFolderNote[]
    = "Every form also takes --program-folder DIR (or the variable LOREWIND2_PROGRAM_FOLDER): the folder that holds "
      "Data/, options.ini and history.sqlite, instead of the one the program finds itself. Every command also "
      "takes --help (-h) and --version.";

const char ExitCodes[] = "Exit codes: 0 done, 1 failed, 2 bad options or missing bases (nothing written), 130 stopped "
                         "by Ctrl+C, 143 by SIGTERM.\n";

// The help's layout: option names from the third column, their descriptions from the 28th, lines of at
// most 120 characters.
constexpr qsizetype NameColumn = 2;
constexpr qsizetype NameWidth = 25;
constexpr qsizetype LineWidth = 120;

// text after start, broken between words into lines of at most LineWidth characters (a longer word stands
// alone); the lines after the first begin with indent spaces.
QString wrapped(QString start, const QString &text, qsizetype indent)
{
    QString out;
    QString line = std::move(start);
    qsizetype lineStart = line.size(); // a line holding no word yet is not broken
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (line.size() > lineStart && line.size() + 1 + word.size() > LineWidth) {
            out += line + u'\n';
            line = QString(indent, u' ');
            lineStart = indent;
        }
        if (!line.isEmpty() && !line.endsWith(u' '))
            line += u' ';
        line += word;
    }
    return out + line + u'\n';
}

// "MANIFEST", "FILE...", "clear": a positional argument as the usage shows it.
QString positionalCell(const Positional &positional)
{
    return positional.kind == Positional::Kind::OneOrMore ? positional.name + QStringLiteral("...") : positional.name;
}

QString synopsis(const Command &command)
{
    QString text = QStringLiteral("lorewind2 ") + command.name;
    for (const Positional &positional : command.positional)
        text += u' ' + positionalCell(positional);
    return text + QStringLiteral(" [options]");
}

// A command as the usage lists it: itself, or each of its subcommands named by both words ("history merge").
QList<Command> forms(const Command &command)
{
    if (command.subcommands.empty())
        return { command };
    QList<Command> result;
    for (Command subcommand : command.subcommands) {
        subcommand.name = command.name + u' ' + subcommand.name;
        result.append(std::move(subcommand));
    }
    return result;
}

// "--out DIR", "-h, --help": an option as the help names it.
QString optionCell(const QCommandLineOption &option)
{
    QStringList names;
    for (const QString &name : option.names())
        names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    QString cell = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        cell += u' ' + option.valueName();
    return cell;
}

// A command's section of the help: what it does, then its words and options, one a line with its
// description. Options described alike in a row (--sentences-min, --sentences-max) share a line.
QString commandSection(const Command &command)
{
    if (!command.subcommands.empty()) {
        QString text = wrapped(command.name + u':', command.description, 0);
        for (const Command &form : forms(command))
            text += commandSection(form);
        return text;
    }
    QList<std::pair<QString, QString>> entries;
    for (const Positional &positional : command.positional)
        entries.append({ positionalCell(positional), positional.description });
    for (const QCommandLineOption &option : command.options)
        entries.append({ optionCell(option), option.description() });

    QString text = wrapped(command.name + u':', command.description, 0);
    for (qsizetype i = 0; i < entries.size();) {
        const QString &description = entries[i].second;
        QString names(NameColumn, u' ');
        for (; i < entries.size() && entries[i].second == description; ++i)
            names += entries[i].first.size() < NameWidth ? entries[i].first.leftJustified(NameWidth)
                                                         : entries[i].first + QStringLiteral("  ");
        text += wrapped(names, description, NameColumn + NameWidth);
    }
    return text;
}

QString generalUsage()
{
    QList<std::pair<QString, QString>> lines { { QStringLiteral("lorewind2"), QStringLiteral("the window") } };
    for (const Command &command : commands())
        for (const Command &form : forms(command))
            lines.append({ synopsis(form), form.summary });
    lines.append({ QStringLiteral("lorewind2 COMMAND --help"), QStringLiteral("the usage of one command") });
    qsizetype width = 0;
    for (const auto &[usage, summary] : lines)
        width = std::max(width, usage.size() + 2);
    QString text = QStringLiteral("Usage:\n");
    for (const auto &[usage, summary] : lines)
        text += QStringLiteral("  ") + usage.leftJustified(width) + summary + u'\n';
    text += QStringLiteral("  lorewind2 --help | --version\n");
    text += wrapped(QString(), QString::fromUtf8(ProgramFolderNote), 0);
    for (const Command &command : commands())
        text += u'\n' + commandSection(command);
    return text + u'\n' + QString::fromUtf8(ExitCodes);
}

QString commandUsage(const Command &command)
{
    QString usage = QStringLiteral("Usage:\n");
    for (const Command &form : forms(command))
        usage += QStringLiteral("  ") + synopsis(form) + u'\n';
    return usage + wrapped(QString(), QString::fromUtf8(ProgramFolderNote), 0) + u'\n' + commandSection(command) + u'\n'
        + QString::fromUtf8(ExitCodes);
}

const Command *findCommand(const QString &word)
{
    for (const Command &command : commands())
        if (word == command.name)
            return &command;
    return nullptr;
}

// What a command is asked besides its work: --help (or -h) or --version anywhere among its options, the
// first of them given; after "--" every word is an operand.
enum class Request {
    Work,
    Help,
    Version,
};

Request requestOf(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (argument == u"--")
            break;
        if (argument == u"--help" || argument == u"-h")
            return Request::Help;
        if (argument == u"--version")
            return Request::Version;
    }
    return Request::Work;
}

bool isVersionWord(const QString &word)
{
    return word == u"--version" || word == u"-v" || word == u"-V";
}

int writeVersion()
{
    return writeOutput(QStringLiteral("lorewind2 %1\n").arg(QStringLiteral(LW_VERSION))) ? Success : Failure;
}

// The number of single-character insertions, deletions and substitutions that turn a into b.
qsizetype editDistance(QStringView a, QStringView b)
{
    std::vector<qsizetype> row(size_t(b.size()) + 1);
    std::iota(row.begin(), row.end(), qsizetype(0));
    for (qsizetype i = 1; i <= a.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype above = row[size_t(j)];
            row[size_t(j)] = std::min({ above + 1, row[size_t(j - 1)] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1) });
            diagonal = above;
        }
    }
    return row.back();
}

// The candidate nearest to a mistyped word, letter case aside, when it is at most two edits away; the first
// of equally near ones. Empty when none is that near.
QString nearest(const QString &word, const QStringList &candidates)
{
    const QString lowered = word.toLower();
    QString best;
    qsizetype bestDistance = 3;
    for (const QString &candidate : candidates) {
        if (std::abs(candidate.size() - lowered.size()) >= bestDistance)
            continue; // too far on length alone, and a long word costs no table
        const qsizetype distance = editDistance(lowered, candidate);
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

// For a command with subcommands, the one that the first of rest names, as its form (see forms), taken out
// of rest; nothing when there is none such.
std::optional<Command> subcommandOf(const Command &command, QStringList &rest)
{
    if (command.subcommands.empty() || rest.isEmpty())
        return std::nullopt;
    for (const Command &form : forms(command)) {
        if (form.name == command.name + u' ' + rest.first()) {
            rest.removeFirst();
            return form;
        }
    }
    return std::nullopt;
}

// A command with subcommands whose line names none of them: the nearest when the word is a typo.
int missingSubcommand(const Command &command, const QStringList &rest)
{
    QStringList names;
    for (const Command &subcommand : command.subcommands)
        names.append(u'"' + subcommand.name + u'"');
    if (rest.isEmpty() || rest.first().startsWith(u'-')) {
        const QString last = names.takeLast();
        printError(QStringLiteral("missing %1 or %2; see lorewind2 %3 --help")
                       .arg(names.join(QStringLiteral(", ")), last, command.name));
        return BadUsage;
    }
    names.clear();
    for (const Command &subcommand : command.subcommands)
        names.append(subcommand.name);
    const QString suggestion = nearest(rest.first(), names);
    printError(QStringLiteral("unknown %1 command \"%2\"; %3see lorewind2 %1 --help")
                   .arg(command.name, caretNotation(rest.first()),
                       suggestion.isEmpty() ? QString() : QStringLiteral("did you mean \"%1\"? ").arg(suggestion)));
    return BadUsage;
}

int unknownCommand(const QString &word)
{
    QStringList names;
    for (const Command &command : commands())
        names.append(command.name);
    const QString suggestion = nearest(word, names);
    printError(QStringLiteral("unknown command \"%1\"; %2see lorewind2 --help")
                   .arg(caretNotation(word),
                       suggestion.isEmpty() ? QString() : QStringLiteral("did you mean \"%1\"? ").arg(suggestion)));
    return BadUsage;
}

// Options that Qt's application object takes out of the arguments before the window sees them; "--name"
// is read as "-name", and a value follows the name or comes after "=".
const char *const QtValueOptions[] = { "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "geometry", "qwindowtitle", "title", "qwindowicon", "icon", "display", "name", "visual", "session", "style",
    "stylesheet", "qmljsdebugger" };
const char *const QtFlagOptions[] = { "reverse", "widgetcount", "nograb", "dograb", "sync", "testability" };

bool isOneOf(QByteArrayView name, const auto &names)
{
    return std::any_of(std::begin(names), std::end(names), [name](const char *known) { return name == known; });
}

// The parser's error as a command reports it: an unknown option gets the nearest option the command takes,
// when one is close ("Unknown option 'cuont'; did you mean --count?"). Only long names are offered: any
// letter is one edit away from a short one.
QString optionError(const QCommandLineParser &parser, const Command &command)
{
    QString error = parser.errorText();
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.size() != 1)
        return error;
    QStringList known { QStringLiteral("help"), QStringLiteral("version") };
    for (const QCommandLineOption &option : command.options)
        for (const QString &name : option.names())
            if (name.size() > 1)
                known += name;
    const QString suggestion = nearest(unknown.first(), known);
    if (suggestion.isEmpty())
        return error;
    if (error.endsWith(u'.'))
        error.chop(1);
    return error + QStringLiteral("; did you mean --%1?").arg(suggestion);
}

// Why the words that are not options do not fit the command's positional arguments; empty when they do.
QString positionalError(const Command &command, const QStringList &words)
{
    const auto unexpected
        = [](const QString &word) { return QStringLiteral("unexpected argument \"%1\"").arg(caretNotation(word)); };
    qsizetype at = 0;
    for (const Positional &positional : command.positional) {
        if (at == words.size())
            return QStringLiteral("missing %1; see lorewind2 %2 --help")
                .arg(positional.kind == Positional::Kind::Word ? u'"' + positional.name + u'"' : positional.name,
                    command.name);
        if (positional.kind == Positional::Kind::Word && words[at] != positional.name)
            return unexpected(words[at]);
        at = positional.kind == Positional::Kind::OneOrMore ? words.size() : at + 1;
    }
    return at < words.size() ? unexpected(words[at]) : QString();
}

int runCommand(const Command &command, const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addOptions(command.options);
    if (!parser.parse(QStringList { QStringLiteral("lorewind2") } + arguments)) {
        printError(optionError(parser, command));
        return BadUsage;
    }
    if (const QString error = positionalError(command, parser.positionalArguments()); !error.isEmpty()) {
        printError(error);
        return BadUsage;
    }
    catchInterrupts();
    return command.execute(parser);
}

// The short forms of the options most lines use: the same letter on every command that takes the long one.
struct ShortName
{
    const char *longName;
    char shortName;
};
constexpr ShortName ShortNames[] = {
    { "count", 'n' },
    { "out", 'o' },
    { "seed", 's' },
    { "jobs", 'j' },
    { "quiet", 'q' },
};

// The option under its short name too ("-n, --count N"), when it has one; the long name stays the one the
// commands ask the parser for.
QCommandLineOption withShortName(const QCommandLineOption &option)
{
    for (const ShortName &entry : ShortNames) {
        if (option.names() != QStringList { QLatin1StringView(entry.longName) })
            continue;
        QCommandLineOption both(QStringList { QString(QLatin1Char(entry.shortName)), option.names().first() },
            option.description(), option.valueName());
        both.setDefaultValues(option.defaultValues());
        both.setFlags(option.flags());
        return both;
    }
    return option;
}

Command withShortNames(Command command)
{
    for (QCommandLineOption &option : command.options)
        option = withShortName(option);
    for (Command &subcommand : command.subcommands)
        subcommand = withShortNames(std::move(subcommand));
    return command;
}

} // namespace

const std::atomic<bool> &interruptFlag()
{
    return g_interrupted;
}

int interruptedExitCode()
{
    // The shell's convention: 128 and the signal's number, 130 for Ctrl+C, 143 for SIGTERM.
    const int signal = g_signal.load();
    return signal > 0 ? 128 + signal : Interrupted;
}

void catchInterrupts()
{
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A closed pipe on standard output is a write error, not the end of the program.
    signal(SIGPIPE, SIG_IGN);
}

bool isCommandLine(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        QByteArrayView argument(argv[i]);
        if (argument.startsWith("--"))
            argument = argument.sliced(1);
        if (argument.size() < 2 || argument.front() != '-')
            return true;
        argument = argument.sliced(1);
        const qsizetype equals = argument.indexOf('=');
        const QByteArrayView name = equals < 0 ? argument : argument.first(equals);
        if (isOneOf(name, QtValueOptions)) {
            if (equals < 0)
                ++i; // its value
            continue;
        }
        if (equals >= 0 || !isOneOf(name, QtFlagOptions))
            return true;
    }
    return false;
}

const QList<Command> &commands()
{
    static const QList<Command> table {
        withShortNames(generateCommand()),
        withShortNames(regenerateCommand()),
        withShortNames(mergeCommand()),
        withShortNames(checkCommand()),
        withShortNames(uniquenessCommand()),
        withShortNames(historyCommand()),
    };
    return table;
}

int run(const QStringList &arguments)
{
    const QString word = arguments.value(1);
    const QStringList rest = arguments.mid(2);
    if (word == u"--help" || word == u"-h" || word == u"help") {
        if (word == u"help" && !rest.isEmpty()) {
            const Command *command = findCommand(rest.first());
            if (!command)
                return unknownCommand(rest.first());
            QStringList words = rest.mid(1);
            const std::optional<Command> subcommand = subcommandOf(*command, words);
            return writeOutput(commandUsage(subcommand ? *subcommand : *command)) ? Success : Failure;
        }
        return writeOutput(generalUsage()) ? Success : Failure;
    }
    if (isVersionWord(word))
        return writeVersion();
    const Command *command = findCommand(word);
    if (!command)
        return unknownCommand(word);
    QStringList words = rest;
    const std::optional<Command> subcommand = subcommandOf(*command, words);
    // Asked for help or the version, a command does only that, whatever else the line holds.
    switch (requestOf(words)) {
    case Request::Help:
        return writeOutput(commandUsage(subcommand ? *subcommand : *command)) ? Success : Failure;
    case Request::Version:
        return writeVersion();
    case Request::Work:
        break;
    }
    if (!command->subcommands.empty() && !subcommand)
        return missingSubcommand(*command, words);
    return runCommand(subcommand ? *subcommand : *command, words);
}

} // namespace lw::cli

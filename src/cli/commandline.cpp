#include "commandline.h"

#include "cli/commands.h"
#include "cli/console.h"
#include "text/caretnotation.h"

#include <QByteArrayView>
#include <QCommandLineParser>
#include <QRegularExpression>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <numeric>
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

// One command: its word, its line of the usage, what it does and its options, and what runs it.
struct Command
{
    const char *name;
    const char *synopsis;
    const char *details;
    int (*run)(const QStringList &arguments);
};

const Command Commands[] = {
    { "generate", "lorewind2 generate [options]      documents from the bases",
        R"(generate: each value is given as the text its box in the window would hold («…» names the box as the window
labels it); a value not given comes from the program's options.ini when there is one, else from the window's
initial values.
  --length N               length of each document, in characters («длина генерируемого текста»)
  --heading-open TEXT      --heading-close TEXT     markup around headings («во что брать строки заголовков»)
  --sentences-min N        --sentences-max N        sentences per paragraph («количество предложений на каждый абзац»)
  --paragraph-open TEXT    --paragraph-close TEXT   markup around paragraphs («во что брать каждый абзац»)
  --article-min N          --article-max N          characters per article («количество символов на каждую статью»)
  --separator TEXT         text after each article («чем разделять статьи»); {br} is a line break everywhere
  --subfolder NAME         bases in Data/NAME beside the program (the subfolder box of «Работа с базами»)
  --new-base-name TEXT     --category-tag TEXT      kept in the manifest only (boxes of «Работа с базами»)
  --bases DIR              bases in any folder instead
  --seed S                 batch seed, 0 to 4294967295 (default: from the clock, printed)
  --count N                number of documents (default 1)
  --out DIR                write the documents and manifest.json there (default: one text to standard output)
  --overwrite              replace files of --out DIR that the batch writes again (without it, a folder that
                           holds one is refused)
  --name PATTERN           file names; {index} is the zero-padded index, {seed} the document's seed
                           (default text-{index}.txt)
  --encoding E             utf-8 (default), utf-8-bom or windows-1251
  --jobs J                 worker threads (default: all cores)
  --shard I/N              make only share I of N of the documents
  --quiet                  no progress line and no summary
  --no-history             do not compare the documents with the history nor record them there
)",
        generateCommand },
    { "regenerate", "lorewind2 regenerate MANIFEST [--index K]... [--out DIR] [--verify] [--bases DIR] [--quiet]",
        R"(regenerate: checks the bases named in MANIFEST, then writes its documents again, byte for byte (all of
them, or those given by --index), into --out DIR or the manifest's folder; --verify compares the files
that are there instead of writing.
)",
        regenerateCommand },
    { "check", "lorewind2 check [--subfolder NAME | --bases DIR] [--format text|json]",
        R"(check: reads every base of the folder by the generator's rules and lists what makes a text lose something
(errors) and what is probably unintended (warnings), each as FILE:LINE: error|warning: message, then the
bases and how many different lines each template category can give. --format json gives the whole report.
It exits with 1 when it found an error.
)",
        checkCommand },
    { "uniqueness", "lorewind2 uniqueness FILE... [--shingle W] [--against-history] [--record] [--format text|json]",
        R"(uniqueness: each text reduced to lower-cased words and shingles of W words (default 4, 3 to 10); the share
of shingles that occur once in the text, and the phrases that repeat most; --against-history also the share
that no earlier text of the history has and the closest earlier texts; --record adds the texts to the
history (history.sqlite beside options.ini) and exits with 1 when it could not record them all. generate
records every document of a batch there unless --no-history is given.
)",
        uniquenessCommand },
    { "history", "lorewind2 history clear [--yes]",
        R"(history clear: deletes every text of the history (history.sqlite beside options.ini); on a terminal it
asks first, elsewhere --yes must say it.
)",
        historyCommand },
};

const char ProgramFolderNote[]
    = R"(Every form also takes --program-folder DIR (or the variable LOREWIND2_PROGRAM_FOLDER): the folder that holds
Data/, options.ini and history.sqlite, instead of the one the program finds itself.
)";

const char ExitCodes[] = "Exit codes: 0 done, 1 failed, 2 bad options or missing bases (nothing written), 130 stopped "
                         "by Ctrl+C, 143 by SIGTERM.\n";

QString generalUsage()
{
    QString text = QStringLiteral("Usage:\n  lorewind2                         the window\n");
    for (const Command &command : Commands)
        text += QStringLiteral("  ") + QString::fromUtf8(command.synopsis) + u'\n';
    text += QStringLiteral("  lorewind2 COMMAND --help          the usage of one command\n"
                           "  lorewind2 --help | --version\n");
    text += QString::fromUtf8(ProgramFolderNote);
    for (const Command &command : Commands)
        text += u'\n' + QString::fromUtf8(command.details);
    return text + u'\n' + QString::fromUtf8(ExitCodes);
}

QString commandUsage(const Command &command)
{
    return QStringLiteral("Usage:\n  ") + QString::fromUtf8(command.synopsis) + u'\n'
        + QString::fromUtf8(ProgramFolderNote) + u'\n' + QString::fromUtf8(command.details) + u'\n'
        + QString::fromUtf8(ExitCodes);
}

const Command *findCommand(const QString &word)
{
    for (const Command &command : Commands)
        if (word == QLatin1StringView(command.name))
            return &command;
    return nullptr;
}

// --help or -h anywhere among a command's options; after "--" every word is an operand.
bool asksForHelp(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (argument == u"--")
            return false;
        if (argument == u"--help" || argument == u"-h")
            return true;
    }
    return false;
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

int unknownCommand(const QString &word)
{
    QStringList names;
    for (const Command &command : Commands)
        names.append(QLatin1StringView(command.name));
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

int run(const QStringList &arguments)
{
    const QString word = arguments.value(1);
    const QStringList rest = arguments.mid(2);
    if (word == u"--help" || word == u"-h" || word == u"help") {
        if (word == u"help" && !rest.isEmpty()) {
            const Command *command = findCommand(rest.first());
            if (!command)
                return unknownCommand(rest.first());
            return writeOutput(commandUsage(*command)) ? Success : Failure;
        }
        return writeOutput(generalUsage()) ? Success : Failure;
    }
    if (word == u"--version" || word == u"-v" || word == u"-V")
        return writeOutput(QStringLiteral("lorewind2 %1\n").arg(QStringLiteral(LW_VERSION))) ? Success : Failure;
    const Command *command = findCommand(word);
    if (!command)
        return unknownCommand(word);
    // Asked for help, a command only says how it is used, whatever else the line holds.
    if (asksForHelp(rest))
        return writeOutput(commandUsage(*command)) ? Success : Failure;
    catchInterrupts();
    return command->run(rest);
}

QString optionError(const QCommandLineParser &parser)
{
    QString error = parser.errorText();
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.size() != 1)
        return error;
    // The parser lists the options it was given in its help text, one "--name" each.
    static const QRegularExpression longOption(QStringLiteral("(?:^|[\\s,])--([A-Za-z0-9][A-Za-z0-9-]*)"));
    QStringList known;
    for (QRegularExpressionMatchIterator it = longOption.globalMatch(parser.helpText()); it.hasNext();)
        known.append(it.next().captured(1));
    const QString suggestion = nearest(unknown.first(), known);
    if (suggestion.isEmpty())
        return error;
    if (error.endsWith(u'.'))
        error.chop(1);
    return error + QStringLiteral("; did you mean --%1?").arg(suggestion);
}

} // namespace lw::cli

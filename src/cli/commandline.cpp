#include "commandline.h"

#include "cli/commands.h"
#include "cli/console.h"

#include <csignal>
#include <cstring>

namespace lw::cli {

namespace {

std::atomic<bool> g_interrupted { false };

void onInterrupt(int)
{
    g_interrupted.store(true);
}

const char Usage[] = R"(Usage:
  lorewind2                         the window
  lorewind2 generate [options]      documents from the bases
  lorewind2 regenerate MANIFEST [--index K]... [--out DIR] [--verify] [--bases DIR] [--quiet]
  lorewind2 check [--subfolder NAME | --bases DIR] [--format text|json]
  lorewind2 uniqueness FILE... [--shingle W] [--against-history] [--record] [--format text|json]
  lorewind2 history clear [--yes]
  lorewind2 --help | --version
Every form also takes --program-folder DIR (or the variable LOREWIND2_PROGRAM_FOLDER): the folder that holds
Data/, options.ini and history.sqlite, instead of the one the program finds itself.

generate: each value is given as the text its box in the window would hold; a value not given comes from
the program's options.ini when there is one, else from the window's initial values.
  --length N               length of each document, in characters (SpinEdit5)
  --heading-open TEXT      --heading-close TEXT     markup around headings (Edit3, Edit4)
  --sentences-min N        --sentences-max N        sentences per paragraph (SpinEdit1, SpinEdit2)
  --paragraph-open TEXT    --paragraph-close TEXT   markup around paragraphs (Edit5, Edit6)
  --article-min N          --article-max N          characters per article (SpinEdit3, SpinEdit4)
  --separator TEXT         text after each article (Memo4); {br} is a line break everywhere
  --subfolder NAME         bases in Data/NAME beside the program (Edit7)
  --new-base-name TEXT     --category-tag TEXT      kept in the manifest only (Edit1, Edit2)
  --bases DIR              bases in any folder instead
  --seed S                 batch seed, 0 to 4294967295 (default: from the clock, printed)
  --count N                number of documents (default 1)
  --out DIR                write the documents and manifest.json there (default: one text to standard output)
  --name PATTERN           file names; {index} is the zero-padded index, {seed} the document's seed
                           (default text-{index}.txt)
  --encoding E             utf-8 (default), utf-8-bom or windows-1251
  --jobs J                 worker threads (default: all cores)
  --shard I/N              make only share I of N of the documents
  --quiet                  no progress line and no summary
  --no-history             do not compare the documents with the history nor record them there

regenerate: checks the bases named in MANIFEST, then writes its documents again, byte for byte (all of
them, or those given by --index), into --out DIR or the manifest's folder; --verify compares the files
that are there instead of writing.

check: reads every base of the folder by the generator's rules and lists what makes a text lose something
(errors) and what is probably unintended (warnings), each as FILE:LINE: error|warning: message, then the
bases and how many different lines each template category can give. --format json gives the whole report.
It exits with 1 when it found an error.

uniqueness: each text reduced to lower-cased words and shingles of W words (default 4, 3 to 10); the share
of shingles that occur once in the text, and the phrases that repeat most; --against-history also the share
that no earlier text of the history has and the closest earlier texts; --record adds the texts to the
history (history.sqlite beside options.ini). generate records every document of a batch there unless
--no-history is given.

Exit codes: 0 done, 1 failed, 2 bad options or missing bases (nothing written), 130 interrupted.
)";

} // namespace

const std::atomic<bool> &interruptFlag()
{
    return g_interrupted;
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

bool isCommand(int argc, char *argv[])
{
    if (argc < 2)
        return false;
    for (const char *word :
        { "generate", "regenerate", "check", "uniqueness", "history", "--help", "-h", "--version", "help" })
        if (std::strcmp(argv[1], word) == 0)
            return true;
    return false;
}

int run(const QStringList &arguments)
{
    const QString command = arguments.value(1);
    const QStringList rest = arguments.mid(2);
    if (command == u"--help" || command == u"-h" || command == u"help")
        return writeOutput(QString::fromUtf8(Usage)) ? Success : Failure;
    if (command == u"--version")
        return writeOutput(QStringLiteral("lorewind2 %1\n").arg(QStringLiteral(LW_VERSION))) ? Success : Failure;
    catchInterrupts();
    if (command == u"generate")
        return generateCommand(rest);
    if (command == u"regenerate")
        return regenerateCommand(rest);
    if (command == u"check")
        return checkCommand(rest);
    if (command == u"uniqueness")
        return uniquenessCommand(rest);
    if (command == u"history")
        return historyCommand(rest);
    printError(QStringLiteral("unknown command \"%1\"; see lorewind2 --help").arg(command));
    return BadUsage;
}

} // namespace lw::cli

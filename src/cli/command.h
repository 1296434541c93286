#pragma once

// One command of the command line as an entry of the table in commandline.cpp: its word, what it does,
// the words and options it takes, each with the text --help shows, and what runs it. The parser, the
// usage and the general help are all built from these entries.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace lw::cli {

// A word after the command's name that is not an option.
struct Positional
{
    enum class Kind {
        One, // one word, shown as name: "MANIFEST"
        OneOrMore, // one word or more: "FILE..."
        Word, // the name itself, as it stands: "clear"
    };
    QString name;
    QString description;
    Kind kind = Kind::One;
};

struct Command
{
    QString name;
    QString summary; // a few words beside its usage line in the general help
    QString description; // what it does, before its words and options in the help
    QList<Positional> positional;
    QList<QCommandLineOption> options; // each with a description; a value name when it takes a value
    // Runs with the parsed line, the options and the positional words already found valid.
    std::function<int(const QCommandLineParser &)> execute;
    // The commands under this one, picked by the word after its name ("history merge"), each with its own
    // words, options, help and execute; a command that has them takes none of its own.
    std::vector<Command> subcommands = {};
};

// Every command, in the order the general help lists them.
const QList<Command> &commands();

} // namespace lw::cli

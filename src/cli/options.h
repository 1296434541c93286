#pragma once

// The options more than one command takes, and reading option values into what the commands need. Each
// shared option is declared by one function and read by one, so its text and its checks are the same for
// every command that takes it.

#include "batch/generationsetup.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <optional>

namespace lw::cli {

// An option of one command: its long name, what --help says of it, and the name of its value when it takes
// one ("N", "DIR"); the texts in UTF-8.
QCommandLineOption describedOption(const char *name, const char *description, const char *valueName = nullptr);

// Numbers as the command line takes them; nothing when the text is not one (or out of range).
std::optional<uint32_t> parseSeed(const QString &text);
std::optional<qint64> parsePositive(const QString &text);
// "I/N" with 1 <= I <= N.
std::optional<std::pair<int, int>> parseShard(const QString &text);

// Why an option's value is refused, with the values it takes: "--count: \"0\" is not valid; give a whole
// number, 1 or more". One table says what each option takes, so every command that refuses it says the same.
QString invalidValue(const QString &option, const QString &value);

// --length N, --heading-open TEXT, …: the generation values, each under its readable name (SettingNames),
// described by the box of the window that holds it. settingOption takes one of those names.
QList<QCommandLineOption> settingOptions();
QCommandLineOption settingOption(QLatin1StringView name);

// --subfolder NAME (a generation value too) and --bases DIR: where the bases are.
QCommandLineOption subfolderOption();
QCommandLineOption basesOption();
// Moves setup's base folder to the one --subfolder or --bases names, when one is given. Returns why the
// options cannot be used (both given, an empty --bases that would mean the root folder), else nothing.
QString applyBaseFolder(const QCommandLineParser &parser, const QString &programFolder, GenerationSetup &setup);

// The generation values: the window's initial values, then options.ini of programFolder, then the values
// given among the options the parser knows (a subfolder or --bases moves the base folder). Returns why the
// options cannot be used, else nothing. A number the window's box would read as its minimum ("abc") is
// refused here: on a command line it is a mistake, not a value.
QString setupFromOptions(const QCommandLineParser &parser, const QString &programFolder, GenerationSetup &setup);

// --no-repeat off|article|text and --data FILE: whether picks repeat, and the data file whose rows the
// documents take their columns from.
QCommandLineOption noRepeatOption();
QCommandLineOption dataOption();
// Puts the values of those options that are given into setup (the data file read and parsed). Returns why
// they cannot be used, naming the value or the file, else nothing. applyNoRepeatOption takes --no-repeat only.
QString applyNoRepeatOption(const QCommandLineParser &parser, GenerationSetup &setup);
QString applyLanguageOptions(const QCommandLineParser &parser, GenerationSetup &setup);

// --format text|json: how a report is written.
enum class ReportFormat {
    Text,
    Json,
};
QCommandLineOption formatOption();
// Text when the option is not given; nothing, and error set, for a value that is neither.
std::optional<ReportFormat> formatFrom(const QCommandLineParser &parser, QString &error);

} // namespace lw::cli

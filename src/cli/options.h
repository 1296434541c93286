#pragma once

// Reading the command line's options into what the commands need.

#include "batch/batchrun.h"

#include <QCommandLineParser>
#include <QString>
#include <optional>

namespace lw::cli {

// Numbers as the command line takes them; nothing when the text is not one (or out of range).
std::optional<uint32_t> parseSeed(const QString &text);
std::optional<qint64> parsePositive(const QString &text);
// "I/N" with 1 <= I <= N.
std::optional<std::pair<int, int>> parseShard(const QString &text);

// The generation values: the window's initial values, then options.ini of programFolder, then the options
// given (a subfolder or --bases moves the base folder).
GenerationSetup setupFromOptions(const QCommandLineParser &parser, const QString &programFolder);
void addSettingOptions(QCommandLineParser &parser);

} // namespace lw::cli

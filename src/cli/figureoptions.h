#pragma once

// --keywords and --stop-words, which the uniqueness report and a batch's figures read alike, and for
// generate --keywords-column.

#include "uniqueness/figures.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <optional>

namespace lw::cli {

QCommandLineOption keywordsOption();
QCommandLineOption keywordsColumnOption();
QCommandLineOption stopWordsOption();

// The stop words: --stop-words FILE, else the program folder's list. Nothing, and why in error, when the
// file named cannot be read; a missing list of the program folder only leaves water and nausea out.
std::optional<uniqueness::StopWords> stopWordsFrom(const QCommandLineParser &parser, QString &error);
// The keywords of --keywords (none when it is not given). Nothing, and why in error, when one of them has
// no word or only stop words.
std::optional<QList<uniqueness::Keyword>> keywordsFrom(
    const QCommandLineParser &parser, const uniqueness::StopWords &stopWords, QString &error);

} // namespace lw::cli

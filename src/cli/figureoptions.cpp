/*
 * Declares the keyword and stop-word options and reads their values for the text figures. The stop
 * words must be loaded first, because parsing the keywords needs them. Both readers report failure
 * by an empty optional and write error only then.
 */
#include "figureoptions.h"

#include "cli/options.h"
#include "settings/programfolder.h"

namespace lw::cli {

QCommandLineOption keywordsOption()
{
    return describedOption("keywords",
        "keywords or phrases separated by commas: how often each occurs, and the share of the words they cover",
        "LIST");
}

QCommandLineOption keywordsColumnOption()
{
    return describedOption("keywords-column",
        "each document's keywords from this column of its --data row, separated by commas", "COLUMN");
}

QCommandLineOption stopWordsOption()
{
    return describedOption("stop-words",
        "the stop-word list, one word a line (default: Data/stopwords.txt in the program folder)", "FILE");
}

std::optional<uniqueness::StopWords> stopWordsFrom(const QCommandLineParser &parser, QString &error)
{
    // The default list is returned before the check of available(), so its absence is no error;
    // only a file the user named must be readable.
    if (!parser.isSet(QStringLiteral("stop-words")))
        return uniqueness::StopWords::load(uniqueness::stopWordsPathIn(GetProgramFolder()));
    uniqueness::StopWords stopWords = uniqueness::StopWords::load(parser.value(QStringLiteral("stop-words")));
    if (!stopWords.available()) {
        error = QStringLiteral("--stop-words: %1").arg(stopWords.error());
        return std::nullopt;
    }
    return stopWords;
}

std::optional<QList<uniqueness::Keyword>> keywordsFrom(
    const QCommandLineParser &parser, const uniqueness::StopWords &stopWords, QString &error)
{
    // An empty list means no keywords were asked for and counts as success; callers must tell it
    // apart from the empty optional of a failed parse.
    if (!parser.isSet(QStringLiteral("keywords")))
        return QList<uniqueness::Keyword>();
    QString why;
    std::optional<QList<uniqueness::Keyword>> parsed
        = uniqueness::parseKeywords(parser.value(QStringLiteral("keywords")), stopWords, &why);
    if (!parsed)
        error = QStringLiteral("--keywords: %1").arg(why);
    return parsed;
}

} // namespace lw::cli

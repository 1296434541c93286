/*
 * Builds command-line options and turns their text into numbers, modes and a GenerationSetup. A
 * setup is filled in layers: initial values, then the settings file, then the options given, with
 * the base folder last; the no-repeat mode and the data file are applied by a separate call.
 * Functions that parse a single value return nothing when it is bad, and those that change a setup
 * return a message, empty on success. The options and the code that reads them meet only through
 * their names, so a name must be the same on both sides.
 */
#include "options.h"

#include "batch/batchrun.h"
#include "settings/programfolder.h"
#include "settings/settingsfile.h"
#include "text/conversion.h"

namespace lw::cli {

namespace {

// What --help says of each generation value: its value's name, and the box as the window labels it.
struct SettingHelp
{
    // settingOption() looks a row up by this name, which must equal the name in SettingNames; a
    // row spelled otherwise is not found, and its option appears without a description.
    const char *name;
    const char *valueName;
    const char *description;
};

const SettingHelp SettingHelps[] = {
    { "length", "N", "length of each document, in characters («длина генерируемого текста»)" },
    { "heading-open", "TEXT", "markup around headings («во что брать строки заголовков»)" },
    { "heading-close", "TEXT", "markup around headings («во что брать строки заголовков»)" },
    { "sentences-min", "N", "sentences per paragraph («количество предложений на каждый абзац»)" },
    { "sentences-max", "N", "sentences per paragraph («количество предложений на каждый абзац»)" },
    { "paragraph-open", "TEXT", "markup around paragraphs («во что брать каждый абзац»)" },
    { "paragraph-close", "TEXT", "markup around paragraphs («во что брать каждый абзац»)" },
    { "article-min", "N", "characters per article («количество символов на каждую статью»)" },
    { "article-max", "N", "characters per article («количество символов на каждую статью»)" },
    { "separator", "TEXT", "text after each article («чем разделять статьи»); {br} is a line break everywhere" },
    { "subfolder", "NAME", "bases in Data/NAME of the program folder (the subfolder box of «Работа с базами»)" },
    { "new-base-name", "TEXT", "kept in the manifest only (boxes of «Работа с базами»)" },
    { "category-tag", "TEXT", "kept in the manifest only (boxes of «Работа с базами»)" },
};

// The values each option takes, as a refusal lists them.
QString validValues(const QString &option)
{
    // The limits in these texts are written out by hand and have to change together with the
    // parsers: 4294967295 is the 0xFFFFFFFF of parseSeed().
    if (option == u"seed")
        return QStringLiteral("give a whole number from 0 to 4294967295");
    if (option == u"count")
        return QStringLiteral("give a whole number, 1 or more");
    if (option == u"jobs")
        return QStringLiteral("give a whole number from 1 to 4096");
    // parseShard() returns nothing for "auto", which has no slash, so code that accepts the word
    // has to test for it before parsing.
    if (option == u"shard")
        return QStringLiteral("give I/N with I from 1 to N and N at most 1000000, such as 2/4, or auto");
    if (option == u"attempts")
        return QStringLiteral("give a whole number from 1 to %1").arg(MaxAttempts);
    if (option == u"min-uniqueness")
        return QStringLiteral("give a share from 0 to 1 written with a point, such as 0.9");
    if (option == u"encoding") {
        QStringList names;
        // The names come from encodingName(), so the list keeps its spelling; a new encoding still
        // has to be added to this loop.
        for (const TextEncoding encoding : { TextEncoding::Utf8, TextEncoding::Utf8Bom, TextEncoding::Windows1251 })
            names.append(encodingName(encoding));
        return QStringLiteral("the encodings are ") + names.join(QStringLiteral(", "));
    }
    // An option without a text here gets an empty string, and invalidValue() then leaves the
    // advice out.
    return {};
}

// Must stay equal to the name subfolderOption() asks for, because applyBaseFolder() looks the
// option up by this constant.
const QString Subfolder = QStringLiteral("subfolder");
const QString Bases = QStringLiteral("bases");
const QString Format = QStringLiteral("format");

} // namespace

// Without a valueName the option is a plain switch; with one it takes a value, and --help shows
// that name as its placeholder.
QCommandLineOption describedOption(const char *name, const char *description, const char *valueName)
{
    return QCommandLineOption(
        QString::fromUtf8(name), QString::fromUtf8(description), valueName ? QString::fromUtf8(valueName) : QString());
}

std::optional<uint32_t> parseSeed(const QString &text)
{
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok, 10);
    // The value is read into a wider type so that 4294967296 is seen as too large instead of
    // wrapping to 0 in the cast below. "+5" and " 5" are refused by their first character,
    // whatever the conversion makes of them.
    if (!ok || value > 0xFFFFFFFFULL || text.startsWith(u'+') || text.startsWith(u' '))
        return std::nullopt;
    return uint32_t(value);
}

std::optional<qint64> parsePositive(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    // Zero, negative numbers, text that is no number and numbers too large for qint64 all give
    // nothing.
    if (!ok || value < 1)
        return std::nullopt;
    return value;
}

std::optional<std::pair<int, int>> parseShard(const QString &text)
{
    const QStringList parts = text.split(u'/');
    if (parts.size() != 2)
        return std::nullopt;
    const auto index = parsePositive(parts[0]);
    const auto count = parsePositive(parts[1]);
    // "2/4" gives 2 and 4; "5/4" fails because the index exceeds the count, and "0/4" because
    // parsePositive() refuses 0. With the count capped at a million and the index no larger, both
    // fit the int casts below.
    if (!index || !count || *count > 1'000'000 || *index > *count)
        return std::nullopt;
    return std::pair { int(*index), int(*count) };
}

QString invalidValue(const QString &option, const QString &value)
{
    const QString valid = validValues(option);
    // For the option "count" and the value "0" this reads: --count: "0" is not valid; give a whole
    // number, 1 or more. Both texts are filled in by one arg() call, so a "%2" typed by the user
    // is not taken for a place to fill.
    return QStringLiteral("--%1: \"%2\" is not valid").arg(option, value)
        + (valid.isEmpty() ? QString() : QStringLiteral("; ") + valid);
}

QCommandLineOption settingOption(QLatin1StringView name)
{
    for (const SettingHelp &help : SettingHelps)
        if (name == QLatin1StringView(help.name))
            return QCommandLineOption(name, QString::fromUtf8(help.description), QLatin1StringView(help.valueName));
    // A value without a line above still works; the help test finds it undescribed.
    return QCommandLineOption(name, QString(), QStringLiteral("TEXT"));
}

QList<QCommandLineOption> settingOptions()
{
    QList<QCommandLineOption> options;
    // Goes through the same list as setupFromOptions(), so a setting added to SettingNames is both
    // offered and read.
    for (const SettingName &setting : SettingNames)
        options.append(settingOption(QLatin1StringView(setting.name)));
    return options;
}

QCommandLineOption subfolderOption()
{
    return settingOption(QLatin1StringView("subfolder"));
}

QCommandLineOption basesOption()
{
    return QCommandLineOption(Bases, QStringLiteral("bases in any folder instead"), QStringLiteral("DIR"));
}

// With neither option given, the setup keeps the base folder it has. An empty --bases is refused,
// while an empty --subfolder is passed on to baseFolderFor(). Asking the parser about an
// undeclared option is a warning, so a command that uses this needs to declare both.
QString applyBaseFolder(const QCommandLineParser &parser, const QString &programFolder, GenerationSetup &setup)
{
    const bool subfolder = parser.isSet(Subfolder);
    const bool bases = parser.isSet(Bases);
    if (subfolder && bases)
        return QStringLiteral("--subfolder and --bases both name the bases; give one of them");
    if (bases) {
        if (parser.value(Bases).isEmpty())
            return QStringLiteral("--bases: an empty folder name");
        setup.setBaseFolder(parser.value(Bases));
    }
    if (subfolder)
        setup.setBaseFolder(baseFolderFor(programFolder, parser.value(Subfolder)));
    return {};
}

QString setupFromOptions(const QCommandLineParser &parser, const QString &programFolder, GenerationSetup &setup)
{
    // The order decides which value wins: the settings file goes over the initial values, and the
    // options below go over both. Whatever the caller's setup held before is replaced.
    setup = GenerationSetup::initial(programFolder);
    setup.applySettingsFile(programFolder);
    // The names given on this line: a command takes some of the values only, and asking the parser for
    // one it does not know is a warning.
    const QStringList given = parser.optionNames();
    for (const SettingName &setting : SettingNames) {
        const QString name = QLatin1StringView(setting.name);
        if (!given.contains(name))
            continue;
        const QString value = parser.value(name);
        const Settings::Entry *entry = Settings::entryFor(QLatin1StringView(setting.control));
        // Only settings known as integers are checked; other values go into the setup as typed.
        if (entry && entry->kind == Settings::Kind::Integer) {
            // A bad number ends the loop at once, with the options before it already applied, so a
            // setup that comes back with a message is only partly filled and not meant for use.
            const std::optional<int> number = textToInt(value);
            if (!number || *number < entry->minimum || *number > Settings::SpinMaximum)
                return QStringLiteral("--%1: \"%2\" is not valid; give a whole number from %3 to %4")
                    .arg(name, value)
                    .arg(entry->minimum)
                    .arg(Settings::SpinMaximum);
        }
        // The text itself is stored, not the number parsed above, which serves only for the check.
        setup.setText(QLatin1StringView(setting.control), value);
    }
    // Comes last so that a base folder named on the command line has the final word over the
    // settings applied above.
    return applyBaseFolder(parser, programFolder, setup);
}

QCommandLineOption noRepeatOption()
{
    return QCommandLineOption(QStringLiteral("no-repeat"),
        QStringLiteral("off (default): free picks; article or text: each list gives every line once before any "
                       "again, within an article or the whole text"),
        QStringLiteral("off|article|text"));
}

QCommandLineOption dataOption()
{
    return QCommandLineOption(QStringLiteral("data"),
        QStringLiteral("a CSV or tab-separated file whose first line names the columns; {@column} reads the "
                       "document's row (document K takes row K modulo the rows)"),
        QStringLiteral("FILE"));
}

QString applyNoRepeatOption(const QCommandLineParser &parser, GenerationSetup &setup)
{
    // Looks among the names given instead of asking isSet(), which warns about an option the
    // command did not declare. When it is absent, the setup keeps its mode.
    if (!parser.optionNames().contains(QStringLiteral("no-repeat")))
        return {};
    const QString value = parser.value(QStringLiteral("no-repeat"));
    const std::optional<NoRepeat> mode = noRepeatFromName(value);
    if (!mode)
        return QStringLiteral("--no-repeat: \"%1\" is not off, article or text").arg(value);
    setup.setNoRepeat(*mode);
    return {};
}

QString applyLanguageOptions(const QCommandLineParser &parser, GenerationSetup &setup)
{
    // The cheap check goes first: a wrong --no-repeat returns before the data file is opened, and
    // only the first problem is reported.
    if (const QString error = applyNoRepeatOption(parser, setup); !error.isEmpty())
        return error;
    if (parser.optionNames().contains(QStringLiteral("data"))) {
        const QString path = parser.value(QStringLiteral("data"));
        // Filled by loadDataSource() and then handed to dataSourceProblem(), which words the
        // message from it.
        DataRead read;
        std::optional<DataSource> data = loadDataSource(path, read);
        if (!data)
            return dataSourceProblem(path, read);
        setup.setData(std::move(data));
    }
    return {};
}

QCommandLineOption formatOption()
{
    return QCommandLineOption(
        Format, QStringLiteral("text (default), or json for the whole report"), QStringLiteral("text|json"));
}

std::optional<ReportFormat> formatFrom(const QCommandLineParser &parser, QString &error)
{
    const QString format = parser.value(Format);
    // An empty value stands both for an option not given and for one given empty, and means text.
    // The comparison is exact, so "JSON" is refused; error is set only in that case.
    if (format.isEmpty() || format == u"text")
        return ReportFormat::Text;
    if (format == u"json")
        return ReportFormat::Json;
    error = QStringLiteral("--format: \"%1\" is not text or json").arg(format);
    return std::nullopt;
}

} // namespace lw::cli

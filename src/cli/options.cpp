#include "options.h"

#include "settings/programfolder.h"

namespace lw::cli {

std::optional<uint32_t> parseSeed(const QString &text)
{
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok, 10);
    if (!ok || value > 0xFFFFFFFFULL || text.startsWith(u'+') || text.startsWith(u' '))
        return std::nullopt;
    return uint32_t(value);
}

std::optional<qint64> parsePositive(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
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
    if (!index || !count || *count > 1'000'000 || *index > *count)
        return std::nullopt;
    return std::pair { int(*index), int(*count) };
}

void addSettingOptions(QCommandLineParser &parser)
{
    for (const SettingName &setting : SettingNames)
        parser.addOption({ QLatin1StringView(setting.name), QString(), QStringLiteral("text") });
    parser.addOption({ QStringLiteral("bases"), QString(), QStringLiteral("folder") });
}

GenerationSetup setupFromOptions(const QCommandLineParser &parser, const QString &programFolder)
{
    GenerationSetup setup = GenerationSetup::initial(programFolder);
    setup.applySettingsFile(programFolder);
    for (const SettingName &setting : SettingNames) {
        const QString name = QLatin1StringView(setting.name);
        if (parser.isSet(name))
            setup.setText(QLatin1StringView(setting.control), parser.value(name));
    }
    if (parser.isSet(QStringLiteral("subfolder")))
        setup.setBaseFolder(baseFolderFor(programFolder, setup.text(QStringLiteral("Edit7"))));
    if (parser.isSet(QStringLiteral("bases")))
        setup.setBaseFolder(parser.value(QStringLiteral("bases")));
    return setup;
}

} // namespace lw::cli

#include "generationsetup.h"

#include "settings/programfolder.h"
#include "settings/settingsfile.h"

namespace lw {

const SettingName SettingNames[13] = {
    { "length", "SpinEdit5" },
    { "heading-open", "Edit3" },
    { "heading-close", "Edit4" },
    { "sentences-min", "SpinEdit1" },
    { "sentences-max", "SpinEdit2" },
    { "paragraph-open", "Edit5" },
    { "paragraph-close", "Edit6" },
    { "article-min", "SpinEdit3" },
    { "article-max", "SpinEdit4" },
    { "separator", "Memo4" },
    { "subfolder", "Edit7" },
    { "new-base-name", "Edit1" },
    { "category-tag", "Edit2" },
};

GenerationSetup GenerationSetup::initial(const QString &programFolder)
{
    GenerationSetup setup;
    for (const Settings::Entry &entry : Settings::writeOrder())
        setup.m_texts.insert(entry.control, entry.initialText);
    setup.setBaseFolder(baseFolderFor(programFolder, setup.text(QStringLiteral("Edit7"))));
    return setup;
}

void GenerationSetup::setText(const QString &control, const QString &text)
{
    if (const Settings::Entry *entry = Settings::entryFor(control))
        m_texts.insert(control, entry->kind == Settings::Kind::Text ? Settings::heldText(*entry, text, {}) : text);
}

bool GenerationSetup::applySettingsFile(const QString &programFolder)
{
    const QString path = programFolder + QString::fromUtf16(Settings::FileName);
    const bool read = Settings::LoadSettings(path, [this](const Settings::Value &value) {
        m_texts.insert(value.entry.control, Settings::heldText(value.entry, value.text, value.number));
    });
    setBaseFolder(baseFolderFor(programFolder, text(QStringLiteral("Edit7"))));
    return read;
}

void GenerationSetup::setBaseFolder(const QString &folder)
{
    m_baseFolder = folder.endsWith(u'/') ? folder : folder + u'/';
}

namespace {

int spin(const GenerationSetup &setup, const char *control)
{
    const QString name = QLatin1StringView(control);
    return Settings::spinValue(*Settings::entryFor(name), setup.text(name));
}

} // namespace

int GenerationSetup::length() const
{
    return spin(*this, "SpinEdit5");
}

GeneratorSettings GenerationSetup::generatorSettings() const
{
    GeneratorSettings settings;
    settings.headingOpen = text(QStringLiteral("Edit3"));
    settings.headingClose = text(QStringLiteral("Edit4"));
    settings.paragraphOpen = text(QStringLiteral("Edit5"));
    settings.paragraphClose = text(QStringLiteral("Edit6"));
    settings.articleSeparator = text(QStringLiteral("Memo4"));
    settings.sentencesLow = spin(*this, "SpinEdit1");
    settings.sentencesHigh = spin(*this, "SpinEdit2");
    settings.articleLow = spin(*this, "SpinEdit3");
    settings.articleHigh = spin(*this, "SpinEdit4");
    settings.baseFolder = m_baseFolder;
    settings.noRepeat = m_noRepeat;
    if (m_data)
        settings.data = m_data->table;
    return settings;
}

QList<std::pair<QString, QString>> GenerationSetup::namedTexts() const
{
    QList<std::pair<QString, QString>> result;
    for (const SettingName &setting : SettingNames)
        result.append({ QLatin1StringView(setting.name), text(QLatin1StringView(setting.control)) });
    return result;
}

} // namespace lw

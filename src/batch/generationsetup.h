#pragma once

// What one generation is made from, without a window: the thirteen values as the window's controls would
// hold them, the folder of the bases, whether picks may repeat and the data rows.

#include "batch/datasource.h"
#include "generator/generatetext.h"

#include <QList>
#include <QMap>
#include <QString>

namespace lw {

// The readable name of each value (a command-line option without its dashes, a key of the manifest) and
// the control that holds it in the window.
struct SettingName
{
    const char *name;
    const char *control;
};
extern const SettingName SettingNames[13];

class GenerationSetup
{
public:
    // The window's initial values; the base folder is that of programFolder and the initial subfolder.
    static GenerationSetup initial(const QString &programFolder);

    // The text a control holds.
    QString text(const QString &control) const { return m_texts.value(control); }
    // Puts text in a control as the user would type or paste it (Memo4's line breaks become CR LF).
    void setText(const QString &control, const QString &text);
    // Applies the settings file of programFolder the way the window does at start: a value found is put in
    // its control (a number clamped to the spin edit's range), the base folder follows the subfolder.
    // False when there is no such file or it cannot be read (the values stay as they were).
    bool applySettingsFile(const QString &programFolder);

    const QString &baseFolder() const { return m_baseFolder; }
    void setBaseFolder(const QString &folder); // a "/" is added when missing

    NoRepeat noRepeat() const { return m_noRepeat; }
    void setNoRepeat(NoRepeat mode) { m_noRepeat = mode; }
    // The data file whose rows the documents take their columns from; none by default.
    const std::optional<DataSource> &data() const { return m_data; }
    void setData(std::optional<DataSource> data) { m_data = std::move(data); }

    // The requested length (SpinEdit5 as read) and the generator tab's values, with the data's row 0.
    int length() const;
    GeneratorSettings generatorSettings() const;
    // Every value by its readable name, in the order of SettingNames.
    QList<std::pair<QString, QString>> namedTexts() const;

private:
    QMap<QString, QString> m_texts; // by control name
    QString m_baseFolder;
    NoRepeat m_noRepeat = NoRepeat::Off;
    std::optional<DataSource> m_data;
};

} // namespace lw

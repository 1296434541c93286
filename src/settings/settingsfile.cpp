#include "settingsfile.h"

#include "text/conversion.h"
#include "text/textfile.h"
#include "text/textlist.h"

#include <exception>

namespace lw::Settings {

namespace {

// The entry of a control: "Edit7" has the tag "F1_E7", "SpinEdit5" "F1_SE5", "Memo4" "F1_M4".
Entry entryFor(const char *control)
{
    QString name = QString::fromLatin1(control);
    QString shortName = name;
    shortName.replace(QStringLiteral("SpinEdit"), QStringLiteral("SE"))
        .replace(QStringLiteral("Edit"), QStringLiteral("E"))
        .replace(QStringLiteral("Memo"), QStringLiteral("M"));
    const Kind kind = name.startsWith(u"SpinEdit") ? Kind::Integer : Kind::Text;
    return { name, QStringLiteral("F1_") + shortName, kind };
}

QList<Entry> entriesFor(std::initializer_list<const char *> controls)
{
    QList<Entry> entries;
    for (const char *control : controls)
        entries.append(entryFor(control));
    return entries;
}

} // namespace

const QList<Entry> &writeOrder()
{
    static const QList<Entry> entries = entriesFor({ "Edit7", "SpinEdit5", "Edit3", "Edit4", "SpinEdit1", "SpinEdit2",
        "Edit5", "Edit6", "SpinEdit3", "SpinEdit4", "Memo4", "Edit1", "Edit2" });
    return entries;
}

const QList<Entry> &readOrder()
{
    static const QList<Entry> entries = entriesFor({ "Edit7", "Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6",
        "Memo4", "SpinEdit1", "SpinEdit2", "SpinEdit3", "SpinEdit4", "SpinEdit5" });
    return entries;
}

QList<Value> parseSettingsText(const QString &wholeText)
{
    QList<Value> values;
    for (const Entry &entry : readOrder()) {
        const QString opening = entry.openingTag();
        const qsizetype a = wholeText.indexOf(opening);
        const qsizetype b = wholeText.indexOf(entry.closingTag());
        if (a < 0 || b < 0)
            continue;
        // The value runs from the end of the first opening tag to the start of the first closing tag;
        // a closing tag that stands first gives the empty value.
        const qsizetype start = a + opening.size();
        Value value { entry, b > start ? wholeText.mid(start, b - start) : QString(), std::nullopt };
        if (entry.kind == Kind::Integer) {
            value.number = textToInt(value.text);
            if (!value.number)
                continue;
        }
        values.append(value);
    }
    return values;
}

QString composeSettingsText(const std::function<QString(const Entry &)> &valueOf)
{
    TextList list;
    for (const Entry &entry : writeOrder())
        list.add(entry.openingTag() + valueOf(entry) + entry.closingTag());
    return list.text();
}

bool LoadSettings(const QString &path, const std::function<void(const Value &)> &apply)
{
    TextList list;
    if (!list.loadFromFile(path))
        return false;
    try {
        for (const Value &value : parseSettingsText(list.text()))
            apply(value);
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

bool SaveSettings(const QString &path, const std::function<QString(const Entry &)> &valueOf)
{
    try {
        return writeTextFile(path, composeSettingsText(valueOf));
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace lw::Settings

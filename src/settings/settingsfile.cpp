#include "settingsfile.h"

#include "text/conversion.h"
#include "text/textfile.h"
#include "text/textlist.h"

#include <exception>

namespace lw::Settings {

namespace {

Entry text(const char *control, const char *tag)
{
    return {QString::fromLatin1(control), QString::fromLatin1(tag), Kind::Text};
}

Entry integer(const char *control, const char *tag)
{
    return {QString::fromLatin1(control), QString::fromLatin1(tag), Kind::Integer};
}

} // namespace

const QList<Entry> &writeOrder()
{
    static const QList<Entry> entries = {
        text("Edit7", "F1_E7"),         integer("SpinEdit5", "F1_SE5"), text("Edit3", "F1_E3"),
        text("Edit4", "F1_E4"),         integer("SpinEdit1", "F1_SE1"), integer("SpinEdit2", "F1_SE2"),
        text("Edit5", "F1_E5"),         text("Edit6", "F1_E6"),         integer("SpinEdit3", "F1_SE3"),
        integer("SpinEdit4", "F1_SE4"), text("Memo4", "F1_M4"),         text("Edit1", "F1_E1"),
        text("Edit2", "F1_E2"),
    };
    return entries;
}

const QList<Entry> &readOrder()
{
    static const QList<Entry> entries = {
        text("Edit7", "F1_E7"),         text("Edit1", "F1_E1"),         text("Edit2", "F1_E2"),
        text("Edit3", "F1_E3"),         text("Edit4", "F1_E4"),         text("Edit5", "F1_E5"),
        text("Edit6", "F1_E6"),         text("Memo4", "F1_M4"),         integer("SpinEdit1", "F1_SE1"),
        integer("SpinEdit2", "F1_SE2"), integer("SpinEdit3", "F1_SE3"), integer("SpinEdit4", "F1_SE4"),
        integer("SpinEdit5", "F1_SE5"),
    };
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
        Value value{entry, b > start ? wholeText.mid(start, b - start) : QString(), std::nullopt};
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

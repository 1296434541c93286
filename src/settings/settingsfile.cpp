#include "settingsfile.h"

#include "text/conversion.h"
#include "text/memocontent.h"
#include "text/textfile.h"
#include "text/textlist.h"

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

namespace lw::Settings {

namespace {

// Every entry of the file, in the order they are written: the control, its tag, the kind of its value,
// the control's initial text and, for a spin edit, its minimum.
const QList<Entry> &entries()
{
    static const QList<Entry> table = {
        { QStringLiteral("Edit7"), QStringLiteral("F1_E7"), Kind::Text, u"construct"_s, 0 },
        { QStringLiteral("SpinEdit5"), QStringLiteral("F1_SE5"), Kind::Integer, u"10000"_s, 0 },
        { QStringLiteral("Edit3"), QStringLiteral("F1_E3"), Kind::Text, u"<h1>"_s, 0 },
        { QStringLiteral("Edit4"), QStringLiteral("F1_E4"), Kind::Text, u"</h1>{br}"_s, 0 },
        { QStringLiteral("SpinEdit1"), QStringLiteral("F1_SE1"), Kind::Integer, u"3"_s, 1 },
        { QStringLiteral("SpinEdit2"), QStringLiteral("F1_SE2"), Kind::Integer, u"5"_s, 1 },
        { QStringLiteral("Edit5"), QStringLiteral("F1_E5"), Kind::Text, u"<p>"_s, 0 },
        { QStringLiteral("Edit6"), QStringLiteral("F1_E6"), Kind::Text, u"</p>{br}"_s, 0 },
        { QStringLiteral("SpinEdit3"), QStringLiteral("F1_SE3"), Kind::Integer, u"5000"_s, 1 },
        { QStringLiteral("SpinEdit4"), QStringLiteral("F1_SE4"), Kind::Integer, u"7000"_s, 1 },
        { QStringLiteral("Memo4"), QStringLiteral("F1_M4"), Kind::Text, u"{br}\r\n"_s, 0 },
        { QStringLiteral("Edit1"), QStringLiteral("F1_E1"), Kind::Text, u"data"_s, 0 },
        { QStringLiteral("Edit2"), QStringLiteral("F1_E2"), Kind::Text, u".cat1"_s, 0 },
    };
    return table;
}

} // namespace

const Entry *entryFor(const QString &control)
{
    for (const Entry &entry : entries())
        if (entry.control == control)
            return &entry;
    return nullptr;
}

QString heldText(const Entry &entry, const QString &text, std::optional<int> number)
{
    if (entry.kind == Kind::Integer)
        return intToText(std::clamp(number.value_or(entry.minimum), entry.minimum, SpinMaximum));
    if (entry.control == u"Memo4")
        return MemoContent::normalizeBreaks(text);
    return text;
}

int spinValue(const Entry &entry, QStringView text)
{
    return textToInt(text).value_or(entry.minimum);
}

const QList<Entry> &writeOrder()
{
    return entries();
}

const QList<Entry> &readOrder()
{
    // The rows of the table above, by their position: the subfolder first, then the other texts, then the
    // numbers.
    static const QList<Entry> order = [] {
        QList<Entry> result;
        for (int row : { 0, 11, 12, 2, 3, 6, 7, 10, 4, 5, 8, 9, 1 })
            result.append(entries().at(row));
        return result;
    }();
    return order;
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
        // An exception of an apply step (out of memory, say) ends the reading silently, as every
        // failure of the settings file does.
        return false;
    }
    return true;
}

bool SaveSettings(const QString &path, const std::function<QString(const Entry &)> &valueOf)
{
    try {
        return writeTextFile(path, composeSettingsText(valueOf)).ok();
    } catch (const std::exception &) {
        // Out of memory while composing: the file is not written, silently.
        return false;
    }
}

} // namespace lw::Settings

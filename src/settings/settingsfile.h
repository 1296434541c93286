#pragma once

// The settings file "options.ini": thirteen values, each between an opening and a closing tag of its
// own ("<F1_E7>construct</F1_E7>"), found anywhere in the file's text. Plain functions over text and
// files; the main window applies the values to its controls and collects them for writing.

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace lw::Settings {

// The settings file's name; the window keeps it in the program folder.
inline constexpr char16_t FileName[] = u"options.ini";

enum class Kind { Text, Integer };

// The largest value a spin edit of the generator tab holds.
inline constexpr int SpinMaximum = 777777777;

struct Entry
{
    QString control; // designer name of the control: "Edit7", "SpinEdit5", "Memo4", ...
    QString tagName; // "F1_E7"
    Kind kind;
    QString initialText; // what the control holds when the window opens
    int minimum = 0; // integer entries: the spin edit's lowest value, read when its text does not convert

    QString openingTag() const { return u'<' + tagName + u'>'; }
    QString closingTag() const { return QStringLiteral("</") + tagName + u'>'; }
};

// The entry of a control; nullptr for a control that has none.
const Entry *entryFor(const QString &control);

// The text a control holds once a value read from the file is applied to it: a number is clamped to the
// spin edit's range and shown as decimal text; Memo4's line breaks become CR LF; an edit box holds the text.
QString heldText(const Entry &entry, const QString &text, std::optional<int> number);
// What a spin edit's text reads as: the converted number, or the minimum when the text does not convert.
// The number read is not clamped.
int spinValue(const Entry &entry, QStringView text);

// The entries in the order they are written.
const QList<Entry> &writeOrder();
// The entries in the order they are read and applied (the subfolder first, so that the base list is
// refreshed before the other values arrive).
const QList<Entry> &readOrder();

// A value found in the settings text.
struct Value
{
    Entry entry;
    QString text; // the text between the tags
    std::optional<int> number; // for integer entries: the converted text, empty when it does not convert
};

// The file's whole text as a text list rebuilds it: every line break CR LF, a CR LF at the end.
// Every entry whose two tags are present, in read order; integers that do not convert are left out.
QList<Value> parseSettingsText(const QString &wholeText);

// One string per entry in write order: opening tag, value, closing tag; the list's text ends each one
// with CR LF. valueOf gives the text of a text entry or the decimal text of an integer entry.
QString composeSettingsText(const std::function<QString(const Entry &)> &valueOf);

// Reads the file and hands each value to apply, in read order. False when the file cannot be read
// (apply is not called then) or applying fails. Nothing is reported.
bool LoadSettings(const QString &path, const std::function<void(const Value &)> &apply);

// Writes the file; false when it cannot be written. Nothing is reported.
bool SaveSettings(const QString &path, const std::function<QString(const Entry &)> &valueOf);

} // namespace lw::Settings

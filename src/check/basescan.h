#pragma once

// Reading one base for the check: its summary, the problems inside the file, and what the check of the
// whole folder needs of it (its categories, the macros, columns and choices of its lines, its variables).

#include "check/basecheck.h"
#include "check/macrotable.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace lw::check {

// How many different texts a line gives, as steps over a stack of counts: Macro and Column push the count of
// a macro or a column of the line, Product and Sum replace the top `index` counts by their product or sum
// (a choice: the sum over its alternatives of the product of what each holds). The counts left at the end
// multiply. A variable's value counts as what it holds, a variable read as 1: neither has a step. A line of
// macros alone keeps no steps: its count is the product of its macros'.
struct VarietyStep
{
    enum Kind : quint8 { Macro, Column, Product, Sum };
    Kind kind = Macro;
    int index = 0; // into the line's macros or its columns, or how many counts Product or Sum take
};

// What few lines hold beside macros, columns or choices: their steps of variety and their columns, spans of
// ScannedBase::steps and ScannedBase::columns.
struct LineExtras
{
    int firstStep = 0;
    int stepCount = 0;
    int firstColumn = 0;
    int columnCount = 0; // the names of its columns ({@name}), as written
};

// The lines of a category whose count of different texts is not 1 (they hold macros, columns or choices), one
// after another in a run of 32-bit words, in the order of the file. A line of 1 to 6 macros and nothing else,
// numbered below 2^28, takes one word: number << 4 | wide << 3 | macros. Any other takes four: 7 | wide << 3,
// its number, the count of its macros and its extras (an index into ScannedBase::extras, or NoExtras). Its
// macros follow, in the order of the line (those inside choices and values included). As read, each is the
// entries of its name and its rest in the base's MacroTable: one word, rest << 24 | name, when the name's is
// below 2^24 and the rest's below 2^8 for every macro of the line, otherwise (wide) two words, name and rest.
// Once the check of the folder has resolved them, each is one word, the node it picks from (NoPick when none).
struct MacroLine
{
    int line = 0;
    int extras = -1;
    int macroCount = 0;
    bool wide = false;
    size_t first = 0; // the words of its macros: [first, end)
    size_t end = 0;
};
inline constexpr quint32 NoExtras = 0xFFFFFFFF;
inline constexpr quint32 NoPick = 0xFFFFFFFF;

// The line whose words start at `at`, its macros as read or (resolved) as picks.
inline MacroLine readMacroLine(const std::vector<quint32> &words, size_t at, bool resolved)
{
    const quint32 head = words[at];
    const bool wide = head & 8;
    const size_t wordsPerMacro = wide && !resolved ? 2 : 1;
    if ((head & 7) != 7)
        return { int(head >> 4), -1, int(head & 7), wide, at + 1, at + 1 + (head & 7) * wordsPerMacro };
    const quint32 extras = words[at + 3];
    const quint32 count = words[at + 2];
    return { int(words[at + 1]), extras == NoExtras ? -1 : int(extras), int(count), wide, at + 4,
        at + 4 + count * wordsPerMacro };
}

// Appends a line read: macros holds the entries of each of its macros' name and rest. With packed false the
// line is wide whatever they are.
inline void appendMacroLine(std::vector<quint32> &words, int line, const std::vector<quint32> &macros,
    quint32 extras = NoExtras, bool packed = true)
{
    const size_t count = macros.size() / 2;
    bool wide = !packed;
    for (size_t m = 0; m < macros.size() && !wide; m += 2)
        wide = macros[m] >= (1U << 24) || macros[m + 1] >= (1U << 8);
    const quint32 flags = wide ? 8 : 0;
    if (count >= 1 && count <= 6 && extras == NoExtras && quint32(line) < (1U << 28))
        words.push_back(quint32(line) << 4 | flags | quint32(count));
    else
        words.insert(words.end(), { 7 | flags, quint32(line), quint32(count), extras });
    if (wide) {
        words.insert(words.end(), macros.begin(), macros.end());
        return;
    }
    for (size_t m = 0; m < macros.size(); m += 2)
        words.push_back(macros[m + 1] << 24 | macros[m]);
}

// A variable read ({$name}) in a line of some category.
struct VariableRead
{
    int line = 0;
    QString name; // lower-cased: letter case makes no other variable
    QString written;
};

struct CategoryLines
{
    int count = 0;
    int firstLine = 0;
    int macroLineCount = 0;
    std::vector<quint32> macroLines; // MacroLine's words
};

struct ScannedBase
{
    BaseSummary summary;
    bool hasCatMarker = false; // some line contains ".cat" (the generator's test for picking at all)
    QHash<int, CategoryLines> categories;
    std::vector<LineExtras> extras;
    std::vector<VarietyStep> steps;
    QStringList columns;
    const MacroTable *macroTable = nullptr; // the entries of its macros' parts
    QSet<QString> variablesSet; // lower-cased names some line of a category sets
    QList<VariableRead> variableReads;
    QList<Problem> problems;

    const LineExtras *extrasOf(const MacroLine &line) const
    {
        return line.extras < 0 ? nullptr : &extras[size_t(line.extras)];
    }
};

// A file of the folder whose name ends in ".txt" (any case), whatever kind of file it is.
struct FolderEntry
{
    QByteArray nativeName;
    QString readableName;
};
// Nothing when the folder cannot be listed.
std::optional<QList<FolderEntry>> listTxtEntries(const QString &folder);

class BaseNames;
// names: those of the folder the entry is listed in, that its macros are resolved by; tables: the calling
// thread's, that its macros are entered in.
ScannedBase scanBase(const QString &folder, const FolderEntry &entry, const BaseNames &names, MacroTables &tables,
    const Interrupt &stop);

} // namespace lw::check

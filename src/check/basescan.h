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
    int index = 0; // into the line's macros or its columns, or how many counts Product or Sum take (below 2^30)
};

// The lines of a category whose count of different texts is not 1 (they hold macros, columns or choices), one
// after another in a run of 32-bit words, in the order of the file. A line of 1 to 6 macros and nothing else,
// numbered below 2^28, takes one word: number << 4 | wide << 3 | macros. Any other takes six: 7 | wide << 3,
// its number, the count of its macros, its first column in ScannedBase::columns and the count of its columns
// (the names of its {@name}, as written), and the count of its steps of variety. Its macros follow, in the
// order of the line (those inside choices and values included). As read, each is the entries of its name and
// its rest in the base's MacroTable: one word, rest << 24 | name, when the name's is below 2^24 and the rest's
// below 2^8 for every macro of the line, otherwise (wide) two words, name and rest. Once the check of the
// folder has resolved them, each is one word, the node it picks from (NoPick when none). Its steps follow them,
// a word each (stepWord): a line keeps steps only when it holds a column or a choice, and they sit beside its
// macros, where the count of the variety reads them.
struct MacroLine
{
    int line = 0;
    int firstColumn = 0;
    int columnCount = 0;
    bool wide = false;
    size_t first = 0; // the words of its macros: [first, macrosEnd)
    size_t macrosEnd = 0;
    size_t end = 0; // its steps are [macrosEnd, end)
    bool stepped() const { return end > macrosEnd; }
};
inline constexpr quint32 NoPick = 0xFFFFFFFF;

inline quint32 stepWord(VarietyStep step)
{
    return quint32(step.kind) << 30 | quint32(step.index);
}
inline VarietyStep stepOf(quint32 word)
{
    return { VarietyStep::Kind(word >> 30), int(word & 0x3FFFFFFF) };
}

// The line whose words start at `at`, its macros as read or (resolved) as picks.
inline MacroLine readMacroLine(const std::vector<quint32> &words, size_t at, bool resolved)
{
    const quint32 head = words[at];
    const bool wide = head & 8;
    const size_t wordsPerMacro = wide && !resolved ? 2 : 1;
    if ((head & 7) != 7) {
        const size_t end = at + 1 + (head & 7) * wordsPerMacro;
        return { int(head >> 4), 0, 0, wide, at + 1, end, end };
    }
    const size_t macrosEnd = at + 6 + words[at + 2] * wordsPerMacro;
    return { int(words[at + 1]), int(words[at + 3]), int(words[at + 4]), wide, at + 6, macrosEnd,
        macrosEnd + words[at + 5] };
}

// Appends a line read: macros holds the entries of each of its macros' name and rest, steps its steps' words.
// With packed false the line is wide whatever they are.
inline void appendMacroLine(std::vector<quint32> &words, int line, const std::vector<quint32> &macros,
    const quint32 *steps = nullptr, size_t stepCount = 0, int firstColumn = 0, int columnCount = 0, bool packed = true)
{
    const size_t count = macros.size() / 2;
    bool wide = !packed;
    for (size_t m = 0; m < macros.size() && !wide; m += 2)
        wide = macros[m] >= (1U << 24) || macros[m + 1] >= (1U << 8);
    const quint32 flags = wide ? 8 : 0;
    if (count >= 1 && count <= 6 && stepCount == 0 && quint32(line) < (1U << 28))
        words.push_back(quint32(line) << 4 | flags | quint32(count));
    else
        words.insert(words.end(),
            { 7 | flags, quint32(line), quint32(count), quint32(firstColumn), quint32(columnCount),
                quint32(stepCount) });
    if (wide)
        words.insert(words.end(), macros.begin(), macros.end());
    else
        for (size_t m = 0; m < macros.size(); m += 2)
            words.push_back(macros[m + 1] << 24 | macros[m]);
    words.insert(words.end(), steps, steps + stepCount);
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
    QStringList columns; // of the lines with columns (MacroLine::firstColumn)
    const MacroTable *macroTable = nullptr; // the entries of its macros' parts
    QSet<QString> variablesSet; // lower-cased names some line of a category sets
    QList<VariableRead> variableReads;
    QList<Problem> problems;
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

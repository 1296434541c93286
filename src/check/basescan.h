#pragma once

// Reading one base for the check: its summary, the problems inside the file, and what the check of the
// whole folder needs of it (its categories, the macros, columns and choices of its lines, its variables).

#include "check/basecheck.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace lw::check {

struct MacroTarget
{
    QString base; // lower-cased base name as the generator looks it up
    int category = 1;
    QString written; // the macro as written, for messages
};

// How many different texts a line gives, as steps over a stack of counts: Macro and Column push the count of
// a macro or a column of the line, Product and Sum replace the top `index` counts by their product or sum
// (a choice: the sum over its alternatives of the product of what each holds). The counts left at the end
// multiply. A variable's value counts as what it holds, a variable read as 1: neither has a step. A line of
// macros alone keeps no steps: its count is the product of its macros'.
struct VarietyStep
{
    enum Kind : quint8 { Macro, Column, Product, Sum };
    Kind kind = Macro;
    int index = 0; // into MacroLine::macros or MacroLine::columns, or how many counts Product or Sum take
};

// A line of some category whose count of different texts is not 1: it holds macros, columns or choices.
struct MacroLine
{
    int line = 0;
    int category = 0;
    QList<MacroTarget> macros; // in the order of the line, those inside choices and values included
    QStringList columns; // the names of its columns ({@name}), as written
    std::vector<VarietyStep> variety; // empty: the product of the macros'
};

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
    QList<int> macroLines; // indices into ScannedBase::macroLines
};

struct ScannedBase
{
    BaseSummary summary;
    bool hasCatMarker = false; // some line contains ".cat" (the generator's test for picking at all)
    QHash<int, CategoryLines> categories;
    std::vector<MacroLine> macroLines;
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

ScannedBase scanBase(const QString &folder, const FolderEntry &entry, const Interrupt &stop);

} // namespace lw::check

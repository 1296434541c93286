#pragma once

// Reading one base for the check: its summary, the problems inside the file, and what the check of the
// whole folder needs of it (its categories and the macros of its lines).

#include "check/basecheck.h"

#include <QHash>
#include <QList>
#include <QString>
#include <vector>

namespace lw::check {

struct MacroTarget
{
    QString base; // lower-cased base name as the generator looks it up
    int category = 1;
    QString written; // the macro as written, for messages
};

// A line of some category that holds macros.
struct MacroLine
{
    int line = 0;
    int category = 0;
    QList<MacroTarget> macros;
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

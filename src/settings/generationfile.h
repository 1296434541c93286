#pragma once

// The window's generation options remembered between runs: whether picks may repeat and which data file the
// texts take their columns from. They live in a file of their own, "generation.ini" beside options.ini in the
// program folder, so that options.ini keeps exactly its thirteen entries.
//
// The file is UTF-8 text (a byte-order mark is skipped), one "key=value" line per option, lines ending in
// LF (CR LF is read as well):
//     no-repeat=article
//     data=/home/user/keywords.csv
//  - no-repeat: the command line's words off, article, text; a missing key or another word reads as off.
//  - data: the data file's path; missing or empty: no data file. A relative path is taken from the program
//    folder. In the value "\\" stands for a backslash, "\n" and "\r" for a line feed and a carriage return, so
//    that any path fits on its line.
// Lines without "=", unknown keys, and spaces around a key and around the mode's word are ignored (the path is
// taken as written); of a key given twice the last counts. A file that is missing or cannot be read gives the defaults,
// silently, as options.ini does.

#include "generator/generatetext.h"
#include "text/fileio.h"

#include <QByteArray>
#include <QString>

namespace lw {

inline constexpr char16_t GenerationFileName[] = u"generation.ini";

struct GenerationChoice
{
    NoRepeat noRepeat = NoRepeat::Off;
    QString dataFile; // absolute; empty: no data file
    bool operator==(const GenerationChoice &) const = default;
};

// The file's bytes for a choice, and the choice the bytes give (relative data paths taken from programFolder).
QByteArray composeGenerationFile(const GenerationChoice &choice);
GenerationChoice parseGenerationFile(const QByteArray &bytes, const QString &programFolder);

// The choice remembered in programFolder; the defaults when there is no file or it cannot be read.
GenerationChoice loadGenerationChoice(const QString &programFolder);
// Writes the choice to programFolder's file, atomically: on any failure the old file stays as it was, and the
// result carries the system's error number when there is one.
WriteResult saveGenerationChoice(const QString &programFolder, const GenerationChoice &choice);

} // namespace lw

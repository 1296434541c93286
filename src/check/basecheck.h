#pragma once

// A check of one base folder, read by the generator's own rules: what each base holds, the mistakes that
// make a text lose something or that are probably unintended, and how varied the output can be. It reads
// files and never writes one.

#include "text/datafile.h"
#include "text/fileio.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>

namespace lw::check {

enum class Severity {
    Error, // the text will certainly lose something
    Warning, // probably unintended
};

struct Problem
{
    Severity severity = Severity::Warning;
    QString file; // the base's file name as the user reads it ("" for the folder as a whole)
    QByteArray nativeFile; // the same as bytes, to open it
    int line = 0; // 1-based; 0 for the file as a whole
    QString code; // a stable name of the kind of problem: "missing-base", "cycle", "unset-variable", ...
    QString message;
};

struct BaseSummary
{
    QString file;
    QByteArray nativeFile;
    QString name; // the base name a macro uses: the lower-cased file name without ".txt"
    bool readable = false;
    QString encoding; // "windows-1251", "utf-8", "utf-16le", "utf-16be"
    QString lineBreaks; // "CR LF", "LF", "CR", "mixed", "none"
    int lineCount = 0;
    QMap<int, int> categories; // category -> lines
    int untaggedLines = 0; // lines without ".cat" (empty lines included)
};

// How many different texts a template category can give: exact up to 10^18, otherwise "more than 10^18".
struct Variety
{
    int category = 0;
    quint64 count = 0; // valid when !unbounded
    bool unbounded = false; // more than 10^18, or endless (macros that lead back into themselves)
    QString text() const;
};

struct Report
{
    QString folder;
    QList<BaseSummary> bases; // in directory order
    QList<Problem> problems; // by file, then line
    QList<Variety> variety; // per template category with lines, ascending
    Variety openings; // headings times first sentences
    bool complete = true; // false when stopped
    int errors() const;
    int warnings() const;
};

struct Options
{
    QString folder; // ends with "/"
    // Both heading markup boxes filled: a missing category falls back to 2 before 1.
    bool headingsFilled = true;
    int threads = 0; // 0: all cores
    // The data file's table the texts are written with, or none: columns ({@name}) are checked against it and
    // counted by its different values.
    std::shared_ptr<const DataTable> data;
};

// Checks the folder. progress, when given, is told the files read of all, now and then, on the calling
// thread; stop is asked between files. Files are read on worker threads.
Report checkBases(
    const Options &options, const std::function<void(int done, int total)> &progress = {}, const Interrupt &stop = {});

// Whether the folder can be checked at all: empty when it can, otherwise why not.
QString cannotCheck(const QString &folder);

} // namespace lw::check

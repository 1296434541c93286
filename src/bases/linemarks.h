#pragma once

// The parts of a base line that the editor colours: its category tag and its macros, found by the rules
// the generator reads the line by.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

namespace lw {

enum class LineMarkKind {
    Tag, // ".cat" and a category number
    BadTag, // ".cat" and a text that names no category ("01", "1 ", "x"): the line is never picked
    Macro, // "{" ... "}" naming a base of the folder, or no base at all ("{br}")
    MissingMacro, // a macro whose base name names no base of the folder
};

struct LineMark
{
    qsizetype start = 0;
    qsizetype length = 0;
    LineMarkKind kind = LineMarkKind::Macro;
    friend bool operator==(const LineMark &, const LineMark &) = default;
};

// The marks of one line, in the order of the line; they never overlap. The tag runs from the first
// ".cat" to the end of the line. Macros are those forEachMacro finds in the text before it, the only part
// the generator expands. knownBases holds the lower-cased names of the folder's bases.
QList<LineMark> scanLineMarks(QStringView line, const QSet<QString> &knownBases);

} // namespace lw

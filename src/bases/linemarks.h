#pragma once

// The parts of a base line that the editor colours: its category tag, its macros, choices, variables and
// data columns, found by the rules the generator reads the line by.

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
    Choice, // a "{", "|" or "}" of a choice "{a|b}" (what stands between them has marks of its own)
    Variable, // a variable read "{$name}", or the "{$name=" and the "}" of a variable set
    Column, // a data column "{@name}"
    UnbalancedChoice, // a "|" after a "{" that no "}" matches: from the "{" to the "}" a macro takes, or to the
                      // end of the text when none follows (all of it written as it stands)
};
inline constexpr int LineMarkKinds = int(LineMarkKind::UnbalancedChoice) + 1;

struct LineMark
{
    qsizetype start = 0;
    qsizetype length = 0;
    LineMarkKind kind = LineMarkKind::Macro;
    friend bool operator==(const LineMark &, const LineMark &) = default;
};

// The marks of one line, in the order of the line; they never overlap. The tag runs from the first
// ".cat" to the end of the line. The rest are the constructs forEachConstruct finds in the text before it,
// the only part the generator expands. knownBases holds the lower-cased names of the folder's bases.
QList<LineMark> scanLineMarks(QStringView line, const QSet<QString> &knownBases);

} // namespace lw

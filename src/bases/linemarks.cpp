#include "linemarks.h"

#include "generator/lineformat.h"
#include "text/casemap.h"

#include <algorithm>

namespace lw {

QList<LineMark> scanLineMarks(QStringView line, const QSet<QString> &knownBases)
{
    QList<LineMark> marks;
    const TaggedLine parts = splitTaggedLine(line);
    forEachConstruct(parts.text, [&](const Construct &construct) {
        const qsizetype length = construct.close - construct.open + 1;
        switch (construct.kind) {
        case Construct::Choice:
            // Only the choice's own marks: its alternatives may hold constructs of any kind.
            marks.append({ construct.open, 1, LineMarkKind::Choice });
            for (const qsizetype bar : construct.bars)
                marks.append({ bar, 1, LineMarkKind::Choice });
            marks.append({ construct.close, 1, LineMarkKind::Choice });
            break;
        case Construct::Variable: {
            const VariableBody variable = parseVariableBody(parts.text.sliced(construct.open + 1, length - 2));
            if (!variable.sets) {
                marks.append({ construct.open, length, LineMarkKind::Variable });
                break;
            }
            // "{$name=" and "}"; the value between them may hold constructs of any kind.
            marks.append({ construct.open, variable.name.size() + 3, LineMarkKind::Variable });
            marks.append({ construct.close, 1, LineMarkKind::Variable });
            break;
        }
        case Construct::Column:
            marks.append({ construct.open, length, LineMarkKind::Column });
            break;
        case Construct::Macro: {
            const MacroRef ref = parseMacroBody(parts.text.sliced(construct.open + 1, length - 2));
            // A macro without a base name ("{br}") names no base, so none is missing.
            const bool missing = !ref.baseName.isEmpty() && !knownBases.contains(lowerCase(ref.baseName.toString()));
            const LineMarkKind kind = construct.unbalancedChoice ? LineMarkKind::UnbalancedChoice
                : missing                                        ? LineMarkKind::MissingMacro
                                                                 : LineMarkKind::Macro;
            marks.append({ construct.open, length, kind });
            break;
        }
        case Construct::Unclosed:
            if (construct.unbalancedChoice)
                marks.append({ construct.open, parts.text.size() - construct.open, LineMarkKind::UnbalancedChoice });
            break;
        }
    });
    // A choice's "|" and "}" and a variable's "}" come after the marks of what they hold.
    std::sort(marks.begin(), marks.end(), [](const LineMark &a, const LineMark &b) { return a.start < b.start; });
    if (parts.tagged) {
        int category = 0;
        const bool valid = lineCategory(line, &category);
        marks.append(
            { parts.text.size(), line.size() - parts.text.size(), valid ? LineMarkKind::Tag : LineMarkKind::BadTag });
    }
    return marks;
}

} // namespace lw

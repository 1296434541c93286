#include "linemarks.h"

#include "generator/lineformat.h"
#include "text/casemap.h"

namespace lw {

QList<LineMark> scanLineMarks(QStringView line, const QSet<QString> &knownBases)
{
    QList<LineMark> marks;
    const qsizetype tagAt = line.indexOf(CategoryMarker);
    const QStringView text = tagAt < 0 ? line : line.first(tagAt);
    for (qsizetype from = 0;;) {
        const qsizetype open = text.indexOf(u'{', from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u'}', open + 1);
        if (close < 0)
            break; // no "}" follows, so no later "{" has one either
        const MacroRef ref = parseMacroBody(text.sliced(open + 1, close - open - 1));
        // A macro without a base name ("{br}") names no base, so none is missing.
        const bool missing = !ref.baseName.isEmpty() && !knownBases.contains(lowerCase(ref.baseName.toString()));
        marks.append({ open, close - open + 1, missing ? LineMarkKind::MissingMacro : LineMarkKind::Macro });
        from = close + 1;
    }
    if (tagAt >= 0) {
        int category = 0;
        const bool valid = lineCategory(line, &category);
        marks.append({ tagAt, line.size() - tagAt, valid ? LineMarkKind::Tag : LineMarkKind::BadTag });
    }
    return marks;
}

} // namespace lw

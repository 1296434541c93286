#include "linemarks.h"

#include "generator/lineformat.h"
#include "text/casemap.h"

namespace lw {

QList<LineMark> scanLineMarks(QStringView line, const QSet<QString> &knownBases)
{
    QList<LineMark> marks;
    const TaggedLine parts = splitTaggedLine(line);
    forEachMacro(parts.text, [&](qsizetype open, QStringView body) {
        const MacroRef ref = parseMacroBody(body);
        // A macro without a base name ("{br}") names no base, so none is missing.
        const bool missing = !ref.baseName.isEmpty() && !knownBases.contains(lowerCase(ref.baseName.toString()));
        marks.append({ open, body.size() + 2, missing ? LineMarkKind::MissingMacro : LineMarkKind::Macro });
    });
    if (parts.tagged) {
        int category = 0;
        const bool valid = lineCategory(line, &category);
        marks.append(
            { parts.text.size(), line.size() - parts.text.size(), valid ? LineMarkKind::Tag : LineMarkKind::BadTag });
    }
    return marks;
}

} // namespace lw

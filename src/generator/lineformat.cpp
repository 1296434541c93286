#include "generator/lineformat.h"

#include "text/conversion.h"

namespace lw {

TaggedLine splitTaggedLine(QStringView line)
{
    const qsizetype at = line.indexOf(CategoryMarker);
    if (at < 0)
        return {line, {}, false};
    return {line.first(at), line.sliced(at + CategoryMarker.size()), true};
}

bool hasCategoryMarker(QStringView line)
{
    return line.contains(CategoryMarker);
}

bool belongsToCategory(QStringView line, int category)
{
    const TaggedLine parts = splitTaggedLine(line);
    return parts.tagged && parts.tag == intToText(category);
}

bool lineCategory(QStringView line, int *category)
{
    const TaggedLine parts = splitTaggedLine(line);
    if (!parts.tagged || parts.tag.isEmpty() || parts.tag.size() > 11)
        return false;
    // Only the canonical decimal text names a category: converting back must give the same text.
    const std::optional<int> value = textToInt(parts.tag);
    if (!value || intToText(*value) != parts.tag)
        return false;
    *category = *value;
    return true;
}

QString makeTaggedLine(QStringView text, int category)
{
    QString line = text.toString();
    line.append(CategoryMarker);
    line.append(intToText(category));
    return line;
}

MacroRef parseMacroBody(QStringView body)
{
    MacroRef ref;
    const qsizetype firstSlash = body.indexOf(u'/');
    if (firstSlash >= 0)
        ref.baseName = body.first(firstSlash);
    const qsizetype lastSlash = body.lastIndexOf(u'/');
    const std::optional<int> number = textToInt(lastSlash >= 0 ? body.sliced(lastSlash + 1) : body);
    ref.category = number.value_or(1);
    return ref;
}

QString makeMacro(QStringView baseName, int category)
{
    QString macro;
    macro.append(u'{');
    macro.append(baseName);
    macro.append(u'/');
    macro.append(intToText(category));
    macro.append(u'}');
    return macro;
}

} // namespace lw

#include "generator/lineformat.h"

#include "text/conversion.h"

namespace lw {

TaggedLine splitTaggedLine(QStringView line)
{
    const qsizetype at = line.indexOf(CategoryMarker);
    if (at < 0)
        return { line, {}, false };
    return { line.first(at), line.sliced(at + CategoryMarker.size()), true };
}

bool lineCategory(QStringView line, int *category)
{
    const TaggedLine parts = splitTaggedLine(line);
    if (!parts.tagged)
        return false;
    // Only the decimal text of a number names a category: digits with an optional "-", no leading zero,
    // no "-0", within the 32-bit range. Checked without building the number's text, as indexes check every
    // line of every base.
    const QStringView digits = parts.tag.startsWith(u'-') ? parts.tag.sliced(1) : parts.tag;
    if (digits.isEmpty() || digits.size() > 10 || (digits[0] == u'0' && parts.tag.size() > 1))
        return false;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return false;
    }
    const std::optional<int> value = textToInt(parts.tag);
    if (!value)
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

QString makeMacro(QStringView baseName, QStringView category)
{
    QString macro;
    macro.reserve(baseName.size() + category.size() + 3);
    macro.append(u'{');
    macro.append(baseName);
    macro.append(u'/');
    macro.append(category);
    macro.append(u'}');
    return macro;
}

QString makeMacro(QStringView baseName, int category)
{
    return makeMacro(baseName, intToText(category));
}

} // namespace lw

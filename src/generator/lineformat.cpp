#include "generator/lineformat.h"

#include "generator/wordletters.h"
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

qsizetype matchingBrace(QStringView text, qsizetype open, std::vector<qsizetype> *bars)
{
    qsizetype depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'{') {
            ++depth;
        } else if (c == u'}') {
            if (--depth == 0)
                return i;
        } else if (c == u'|' && depth == 1 && bars) {
            bars->push_back(i);
        }
    }
    if (bars)
        bars->clear();
    return -1;
}

bool isVariableNameChar(QChar c)
{
    return IsWordLetter(c) || (c >= u'0' && c <= u'9') || c == u'_';
}

VariableBody parseVariableBody(QStringView body)
{
    VariableBody variable;
    if (!body.startsWith(u'$'))
        return variable;
    qsizetype end = 1;
    while (end < body.size() && isVariableNameChar(body[end]))
        ++end;
    if (end == 1)
        return variable;
    variable.name = body.sliced(1, end - 1);
    if (end == body.size()) {
        variable.valid = true;
    } else if (body[end] == u'=') {
        variable.value = body.sliced(end + 1);
        variable.sets = true;
        variable.valid = true;
    }
    return variable;
}

std::optional<QStringView> columnName(QStringView body)
{
    if (!body.startsWith(u'@') || body.contains(u'/'))
        return std::nullopt;
    return body.sliced(1);
}

Construct findConstruct(QStringView text, qsizetype open)
{
    Construct found;
    found.open = open;
    const qsizetype matching = matchingBrace(text, open, &found.bars);
    if (matching >= 0 && !found.bars.empty()) {
        found.kind = Construct::Choice;
        found.close = matching;
        return found;
    }
    if (matching >= 0 && parseVariableBody(text.sliced(open + 1, matching - open - 1)).valid) {
        found.kind = Construct::Variable;
        found.close = matching;
        return found;
    }
    if (matching < 0) {
        // A "|" at depth 1 of a group that never closes: what the writer meant as a choice.
        qsizetype depth = 0;
        for (qsizetype i = open; i < text.size() && !found.unbalancedChoice; ++i) {
            const QChar c = text[i];
            depth += c == u'{' ? 1 : c == u'}' ? -1 : 0;
            found.unbalancedChoice = c == u'|' && depth == 1;
        }
    }
    found.close = text.indexOf(u'}', open + 1);
    if (found.close < 0)
        found.kind = Construct::Unclosed;
    else if (columnName(text.sliced(open + 1, found.close - open - 1)))
        found.kind = Construct::Column;
    else
        found.kind = Construct::Macro;
    return found;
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

#include "generator/lineformat.h"

#include "generator/wordletters.h"
#include "text/conversion.h"

#include <QVarLengthArray>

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

void forEachConstruct(QStringView lineText, const std::function<void(const Construct &)> &visit)
{
    // Every "{" paired with its matching "}" in one pass: a "}" closes the innermost open group (one with no
    // group open closes nothing), which is where brace counting from that "{" comes back to zero. A "|" met
    // while a group is the innermost open one stands at depth 1 of it; each group keeps its bars as a chain
    // through barNext. A line of a few groups needs no memory beyond the stack.
    struct Group
    {
        qsizetype open = 0;
        qsizetype close = -1;
        qsizetype firstBar = -1; // into bars
        qsizetype lastBar = -1;
    };
    QVarLengthArray<Group, 16> groups;
    QVarLengthArray<qsizetype, 16> openGroups;
    QVarLengthArray<qsizetype, 16> bars;
    QVarLengthArray<qsizetype, 16> barNext;
    for (qsizetype i = 0; i < lineText.size(); ++i) {
        const QChar c = lineText[i];
        if (c == u'{') {
            openGroups.append(groups.size());
            groups.append({ i, -1, -1, -1 });
        } else if (c == u'}' && !openGroups.empty()) {
            groups[openGroups.back()].close = i;
            openGroups.removeLast();
        } else if (c == u'|' && !openGroups.empty()) {
            Group &group = groups[openGroups.back()];
            (group.lastBar < 0 ? group.firstBar : barNext[group.lastBar]) = bars.size();
            group.lastBar = bars.size();
            bars.append(i);
            barNext.append(-1);
        }
    }

    // The walk: ends holds the end of each text being walked (the line, then the alternatives or values
    // entered), innermost last; from is where the next "{" is looked for. The groups come in the order of
    // their "{", so one index runs through them once.
    QVarLengthArray<qsizetype, 16> ends { lineText.size() };
    qsizetype next = 0;
    qsizetype from = 0;
    while (!ends.empty()) {
        while (next < groups.size() && groups[next].open < from)
            ++next;
        if (next == groups.size() || groups[next].open >= ends.back()) {
            // The text entered ends at the "}" of what holds it; the walk goes on after that "}".
            from = ends.back() + 1;
            ends.removeLast();
            continue;
        }
        const Group &group = groups[next];
        Construct found;
        found.open = group.open;
        if (group.close >= 0 && group.firstBar >= 0) {
            found.kind = Construct::Choice;
            found.close = group.close;
            for (qsizetype bar = group.firstBar; bar >= 0; bar = barNext[bar])
                found.bars.push_back(bars[bar]);
            visit(found);
            ends.append(found.close);
            from = found.open + 1;
            continue;
        }
        if (group.close >= 0) {
            const VariableBody variable
                = parseVariableBody(lineText.sliced(group.open + 1, group.close - group.open - 1));
            if (variable.valid) {
                found.kind = Construct::Variable;
                found.close = group.close;
                visit(found);
                if (variable.sets) {
                    ends.append(found.close);
                    from = found.close - variable.value.size();
                } else {
                    from = found.close + 1;
                }
                continue;
            }
        }
        found.unbalancedChoice = group.close < 0 && group.firstBar >= 0;
        found.close = lineText.indexOf(u'}', found.open + 1);
        if (found.close < 0) {
            found.kind = Construct::Unclosed;
            visit(found);
            return;
        }
        found.kind = columnName(lineText.sliced(found.open + 1, found.close - found.open - 1)) ? Construct::Column
                                                                                               : Construct::Macro;
        visit(found);
        from = found.close + 1;
    }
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

// The expansion of a line: macros, choices, variables and data columns replaced in place, and the text they
// insert scanned in turn (a column's and a variable's text excepted), in time linear in the text written.

#include "generator/generatetext.h"
#include "generator/lineformat.h"
#include "text/casemap.h"
#include "text/random.h"

#include <algorithm>

namespace lw {

namespace {

// Work counted for a group beyond its code units (the memo, the pick).
constexpr qint64 MacroWork = 8;

// The matches remembered for a line: a direct-mapped table, allocated on the first group that nests.
constexpr int KnownMatchBits = 16;

} // namespace

// The line not yet scanned is kept as a stack of pieces (the innermost inserted text on top) and the scanned
// part is final, so it goes straight to text. The result is that of replacing each group in place and going
// on at the start of what replaced it (or after it, for a variable's or a column's text), as if the line
// were one string. A group's "}" may lie in an outer piece; a variable's value is expanded as a text of its
// own, so its groups close within it.
void TextGenerator::ExpandMacros(QStringView line, QString &text, Storage storage)
{
    m_pending.clear();
    m_joined.clear();
    if (++m_lineNumber == LastingMatch) {
        // Once in four billion lines: forget every match rather than mistake an old one for this line's.
        forgetMatches();
        m_lineNumber = LastingMatch + 1;
    }
    m_pending.push_back(Pending::piece(line, storage));
    m_budget = { line.size(), 0, 0 };

    while (!m_pending.empty()) {
        Pending &top = m_pending.back();
        if (top.captureEnd) {
            storeVariable(top.name, QStringView(text).sliced(top.captureStart));
            m_pending.pop_back();
            continue;
        }
        const qsizetype open = top.text.indexOf(u'{');
        if (open < 0) {
            addWork(top.text.size());
            text.append(top.text);
            m_pending.pop_back();
            continue;
        }
        addWork(open);
        text.append(top.text.first(open));
        top.text = top.text.sliced(open);
        expandGroup(text);
    }
}

void TextGenerator::expandGroup(QString &text)
{
    const QStringView group = m_pending.back().text; // starts with its "{"
    // Most groups hold no "{" before their "}" in the same piece ("{nouns/1}", "{купить|заказать}"): their
    // match is their first "}", found here with the "|" of a choice on the way.
    m_bars.clear();
    qsizetype close = 1;
    while (close < group.size()) {
        const char16_t c = group[close].unicode();
        if (c == u'}' || c == u'{')
            break;
        if (c == u'|')
            m_bars.push_back(close);
        ++close;
    }
    qsizetype firstClose = close;
    if (close == group.size() || group[close] != u'}') {
        // Otherwise the braces are counted through the pieces, and the group made one piece.
        const GroupEnd end = findGroupEnd();
        if (end.piece < 0) {
            expandClassic(text);
            return;
        }
        close = joinGroup(end);
        firstClose = -1;
        findBars(m_pending.back().text.first(close + 1));
    }

    if (!m_bars.empty()) {
        expandChoice(close);
        return;
    }
    const QStringView matched = m_pending.back().text;
    if (matched[1] == u'$') {
        if (const VariableBody variable = parseVariableBody(matched.sliced(1, close - 1)); variable.valid) {
            expandVariable(variable, close, text);
            return;
        }
    }
    expandClassic(text, firstClose);
}

void TextGenerator::forgetMatches()
{
    std::fill(m_knownMatches.begin(), m_knownMatches.end(), KnownMatch {});
}

const QChar *TextGenerator::knownMatch(const QChar *open, const QChar *end) const
{
    if (m_knownMatches.empty())
        return nullptr;
    const KnownMatch &known = m_knownMatches[addressSlot<KnownMatchBits>(open)];
    const bool current = known.line == m_lineNumber || known.line == LastingMatch;
    return known.open == open && current && known.close < end ? known.close : nullptr;
}

void TextGenerator::rememberMatch(const QChar *open, const QChar *close, Storage storage)
{
    if (m_knownMatches.empty())
        m_knownMatches.resize(size_t(1) << KnownMatchBits);
    // A match in the template's or a cached base's text holds for the whole generation; one in any other
    // text only for this line, whose texts stay where they are until it is done.
    m_knownMatches[addressSlot<KnownMatchBits>(open)]
        = { open, close, storage == Storage::Lasting ? LastingMatch : m_lineNumber };
}

// Counts braces from the "{" that starts the top piece through the pieces below, up to the end of the line
// or of the variable's value being expanded. Every nested group closed on the way is remembered, so that
// the groups inside a choice or a value are not counted again when the scan reaches them.
TextGenerator::GroupEnd TextGenerator::findGroupEnd()
{
    const qsizetype top = qsizetype(m_pending.size()) - 1;
    const QStringView first = m_pending.back().text;
    if (const QChar *known = knownMatch(first.data(), first.data() + first.size()))
        return { top, known - first.data() };

    m_openStack.clear();
    qsizetype depth = 0;
    qint64 scanned = 0;
    for (qsizetype j = top; j >= 0 && !m_pending[size_t(j)].captureEnd; --j) {
        const QStringView piece = m_pending[size_t(j)].text;
        const QChar *begin = piece.data();
        const QChar *end = begin + piece.size();
        for (qsizetype i = 0; i < piece.size(); ++i) {
            const QChar c = piece[i];
            if (c == u'{') {
                if (depth > 0) {
                    if (const QChar *known = knownMatch(begin + i, end)) {
                        i = known - begin;
                        continue;
                    }
                }
                ++depth;
                m_openStack.emplace_back(begin + i, j);
            } else if (c == u'}' && depth > 0) {
                const auto [open, openPiece] = m_openStack.back();
                m_openStack.pop_back();
                if (openPiece == j)
                    rememberMatch(open, begin + i, m_pending[size_t(j)].storage);
                if (--depth == 0) {
                    addWork(scanned + i + 1);
                    return { j, i };
                }
            }
        }
        scanned += piece.size();
    }
    addWork(scanned);
    return {};
}

void TextGenerator::findBars(QStringView group)
{
    m_bars.clear();
    const QChar *begin = group.data();
    const QChar *end = begin + group.size();
    qsizetype depth = 0;
    qsizetype i = 0;
    for (; i < group.size(); ++i) {
        const QChar c = group[i];
        if (c == u'{') {
            if (depth > 0) {
                if (const QChar *known = knownMatch(begin + i, end)) {
                    i = known - begin;
                    continue;
                }
            }
            ++depth;
        } else if (c == u'}') {
            if (--depth == 0)
                break;
        } else if (c == u'|' && depth == 1) {
            m_bars.push_back(i);
        }
    }
    addWork(i);
}

qsizetype TextGenerator::joinGroup(GroupEnd end)
{
    const qsizetype top = qsizetype(m_pending.size()) - 1;
    if (end.piece == top)
        return end.offset;
    // The group runs over the end of an inserted text (rare): copy it together.
    QString &joined = m_joined.emplace_back();
    for (qsizetype j = top; j > end.piece; --j)
        joined.append(m_pending[size_t(j)].text);
    QStringView &rest = m_pending[size_t(end.piece)].text;
    joined.append(rest.first(end.offset + 1));
    rest = rest.sliced(end.offset + 1);
    m_pending.resize(size_t(end.piece) + 1);
    m_pending.push_back(Pending::piece(joined, Storage::Transient));
    return joined.size() - 1;
}

void TextGenerator::expandChoice(qsizetype close)
{
    Pending &top = m_pending.back();
    const QStringView group = top.text.first(close + 1);
    const Storage storage = top.storage;
    top.text = top.text.sliced(close + 1);
    addWork(MacroWork + group.size());
    if (!m_budget.allows()) {
        m_budget.total -= group.size();
        return;
    }
    ++m_budget.expanded;
    const auto count = uint32_t(m_bars.size() + 1);
    const uint32_t drawn = Random::next(count);
    const qsizetype from = drawn == 0 ? 1 : m_bars[drawn - 1] + 1;
    const qsizetype to = drawn + 1 == count ? close : m_bars[drawn];
    const QStringView alternative = group.sliced(from, to - from);
    m_budget.inserted += alternative.size();
    m_budget.total += alternative.size() - group.size();
    // The scan goes on at the start of the alternative.
    if (!alternative.isEmpty())
        m_pending.push_back(Pending::piece(alternative, storage));
}

void TextGenerator::expandVariable(const VariableBody &variable, qsizetype close, QString &text)
{
    Pending &top = m_pending.back();
    const qsizetype groupSize = close + 1;
    const Storage storage = top.storage;
    top.text = top.text.sliced(close + 1);
    addWork(MacroWork + groupSize);
    if (!m_budget.allows()) {
        m_budget.total -= groupSize;
        return;
    }
    ++m_budget.expanded;
    if (!variable.sets) {
        insertFinal(variableValue(variable.name), groupSize, text);
        return;
    }
    // The value is expanded where the group stood; what it writes is stored once its end is reached.
    m_budget.total -= groupSize - variable.value.size();
    m_pending.push_back(Pending::capture(text.size(), variable.name));
    if (!variable.value.isEmpty())
        m_pending.push_back(Pending::piece(variable.value, storage));
}

void TextGenerator::insertFinal(QStringView value, qsizetype replaced, QString &text)
{
    m_budget.inserted += value.size();
    m_budget.total += value.size() - replaced;
    addWork(value.size());
    text.append(value);
}

// The classic macro: from the "{" that starts the top piece to the first "}" after it, which may lie in an
// outer piece (but not beyond the end of a variable's value). firstClose: where that "}" stands in the top
// piece when the caller found it already.
void TextGenerator::expandClassic(QString &text, qsizetype firstClose)
{
    Pending &top = m_pending.back();
    const QStringView afterOpen = top.text.sliced(1);
    QStringView body;
    Storage bodyStorage = top.storage;
    if (const qsizetype close = firstClose > 0 ? firstClose - 1 : afterOpen.indexOf(u'}'); close >= 0) {
        body = afterOpen.first(close);
        top.text = afterOpen.sliced(close + 1);
        addWork(MacroWork + close + 2);
    } else {
        qsizetype holder = qsizetype(m_pending.size()) - 2;
        qsizetype outerClose = -1;
        for (; holder >= 0 && !m_pending[size_t(holder)].captureEnd; --holder) {
            outerClose = m_pending[size_t(holder)].text.indexOf(u'}');
            if (outerClose >= 0)
                break;
        }
        if (holder < 0 || m_pending[size_t(holder)].captureEnd) {
            // No "}" follows this "{" before the line (or the value) ends, so none follows any later "{"
            // either: the rest stays as it is.
            text.append(top.text);
            addWork(top.text.size());
            m_pending.pop_back();
            while (!m_pending.empty() && !m_pending.back().captureEnd) {
                addWork(m_pending.back().text.size());
                text.append(m_pending.back().text);
                m_pending.pop_back();
            }
            return;
        }
        // The body runs over the end of an inserted text: gather it (rare).
        m_spanningBody = afterOpen.toString();
        for (qsizetype j = qsizetype(m_pending.size()) - 2; j > holder; --j)
            m_spanningBody.append(m_pending[size_t(j)].text);
        QStringView &rest = m_pending[size_t(holder)].text;
        m_spanningBody.append(rest.first(outerClose));
        rest = rest.sliced(outerClose + 1);
        m_pending.resize(size_t(holder) + 1);
        body = m_spanningBody;
        bodyStorage = Storage::Transient;
        addWork(MacroWork + 2 + body.size());
    }

    const qsizetype groupSize = body.size() + 2;
    if (!m_budget.allows()) {
        m_budget.total -= groupSize;
        return;
    }
    ++m_budget.expanded;
    if (const std::optional<QStringView> column = columnName(body)) {
        // Data is outside input: its text goes in as it stands, never scanned.
        const QString value
            = m_data && m_data->rowCount() > 0 ? m_data->value(m_dataRow % m_data->rowCount(), *column) : QString();
        insertFinal(value, groupSize, text);
        return;
    }
    const MacroRef macro = readMacro(body, bodyStorage);
    const PickedLine replacement = PickFromBase(macro.baseName, macro.category, bodyStorage);
    m_budget.inserted += replacement.text.size();
    m_budget.total += replacement.text.size() - groupSize;
    addWork(replacement.text.size());
    if (replacement.hasBrace)
        m_pending.push_back(Pending::piece(replacement.text, Storage::Lasting));
    else
        text.append(replacement.text);
}

namespace {

// Names compare without regard to letter case, as base names do.
bool sameName(QStringView stored, QStringView name)
{
    if (stored.size() != name.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i)
        if (stored[i] != lowerChar(name[i]))
            return false;
    return true;
}

} // namespace

// A text sets few variables: they are kept in a short list, and emptying them keeps their storage, so that
// setting one again costs no allocation.
TextGenerator::Variable *TextGenerator::findVariable(QStringView name)
{
    for (Variable &variable : m_variables)
        if (sameName(variable.name, name))
            return &variable;
    return nullptr;
}

void TextGenerator::storeVariable(QStringView name, QStringView value)
{
    Variable *variable = findVariable(name);
    if (!variable) {
        Variable &added = m_variables.emplace_back();
        added.name.resize(name.size());
        for (qsizetype i = 0; i < name.size(); ++i)
            added.name[i] = lowerChar(name[i]);
        variable = &added;
    }
    variable->value.resize(0);
    variable->value.append(value);
}

QStringView TextGenerator::variableValue(QStringView name)
{
    const Variable *variable = findVariable(name);
    return variable ? QStringView(variable->value) : QStringView();
}

void TextGenerator::emptyVariables()
{
    for (Variable &variable : m_variables)
        variable.value.resize(0);
}

} // namespace lw

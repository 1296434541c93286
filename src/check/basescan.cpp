#include "basescan.h"
#include "checktext.h"

#include "check/basenames.h"
#include "check/rawlines.h"
#include "generator/lineformat.h"
#include "text/casemap.h"
#include "text/conversion.h"
#include "text/folderlisting.h"
#include "text/textfile.h"

#include <QHashFunctions>
#include <QStringView>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <sys/stat.h>

namespace lw::check {

namespace {

// The lines of a base already seen, to find a line met twice: a flat table of 8-byte slots (part of the
// line's 64-bit hash and the line's number), small enough to stay in the processor's cache for a base of
// tens of thousands of lines; equal hashes are confirmed on the text itself. One table serves every base a
// thread reads, so memory is not taken and given back per base.
template <typename Char> class SeenLines
{
public:
    void reset(const Char *text)
    {
        m_text = text;
        m_lines.clear();
        std::fill(m_slots.begin(), m_slots.end(), Slot {});
        m_used = 0;
    }

    // The number of the line equal to this one met before, or 0 (and it is remembered). number counts
    // from 1 and grows by one per call.
    int check(const Char *line, qsizetype size, int number)
    {
        if (2 * (m_used + 1) > qsizetype(m_slots.size()))
            grow();
        const quint64 hash = hashOf(line, size);
        const size_t mask = m_slots.size() - 1;
        const quint32 tag = quint32(hash >> 32) | 1;
        for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
            Slot &slot = m_slots[i];
            if (slot.tag == 0) {
                m_lines.push_back({ quint32(line - m_text), quint32(size), number });
                slot = { tag, quint32(m_lines.size()) };
                ++m_used;
                return 0;
            }
            if (slot.tag == tag) {
                const Line &seen = m_lines[slot.index - 1];
                if (seen.size == size && std::equal(line, line + size, m_text + seen.offset))
                    return seen.number;
            }
        }
    }

private:
    struct Line
    {
        quint32 offset;
        quint32 size;
        int number;
    };
    struct Slot
    {
        quint32 tag = 0; // 0: empty
        quint32 index = 0; // 1-based place in m_lines
    };
    static quint64 hashOf(const Char *text, qsizetype size)
    {
        // Qt's hash of bytes: many bytes per step (AES instructions where the processor has them).
        return quint64(qHashBits(text, size_t(size) * sizeof(Char), 0));
    }
    void grow()
    {
        m_slots.assign(std::max<size_t>(4096, m_slots.size() * 2), Slot {});
        m_used = 0;
        const size_t mask = m_slots.size() - 1;
        for (size_t index = 1; index <= m_lines.size(); ++index) {
            const Line &line = m_lines[index - 1];
            const quint64 hash = hashOf(m_text + line.offset, line.size);
            size_t i = size_t(hash) & mask;
            while (m_slots[i].tag != 0)
                i = (i + 1) & mask;
            m_slots[i] = { quint32(hash >> 32) | 1, quint32(index) };
            ++m_used;
        }
    }
    const Char *m_text = nullptr;
    std::vector<Line> m_lines; // each line remembered, by its place in the table
    std::vector<Slot> m_slots;
    qsizetype m_used = 0;
};

// Writes the variety steps of a line (VarietyStep) as its constructs come, in the order of their "{": a
// choice's alternatives and the choice itself are closed once the walk reaches past their end.
class VarietySteps
{
public:
    explicit VarietySteps(std::vector<VarietyStep> &steps)
        : m_steps(steps)
    {
    }

    // For the next line: its steps are written from here on.
    void reset()
    {
        m_choices.clear();
        m_bars.clear();
        m_lineCounts = 0;
    }

    // A count of the line's, within the innermost choice entered and not yet left.
    void add(VarietyStep::Kind kind, int index)
    {
        m_steps.push_back({ kind, index });
        ++counts();
    }

    void enterChoice(const Construct &choice)
    {
        const size_t first = m_bars.size();
        m_choices.push_back({ first, first + choice.bars.size(), choice.close, first, 0 });
        m_bars.insert(m_bars.end(), choice.bars.begin(), choice.bars.end());
    }

    // The walk has come to position: each alternative that ended before it is multiplied out, and each
    // choice that ended before it summed.
    void reach(qsizetype position)
    {
        while (!m_choices.empty()) {
            Choice &choice = m_choices.back();
            for (; choice.bar < choice.barsEnd && m_bars[choice.bar] < position; ++choice.bar) {
                m_steps.push_back({ VarietyStep::Product, choice.counts });
                choice.counts = 0;
            }
            if (choice.close > position)
                return;
            m_steps.push_back({ VarietyStep::Product, choice.counts });
            m_steps.push_back({ VarietyStep::Sum, int(choice.barsEnd - choice.firstBar) + 1 });
            m_bars.resize(choice.firstBar);
            m_choices.pop_back();
            ++counts();
        }
    }

    void finish() { reach(std::numeric_limits<qsizetype>::max()); }

private:
    struct Choice
    {
        size_t firstBar = 0; // its bars are m_bars[firstBar, barsEnd)
        size_t barsEnd = 0;
        qsizetype close = 0;
        size_t bar = 0; // the alternatives before m_bars[bar] are closed
        int counts = 0; // the counts of the alternative being walked
    };
    int &counts() { return m_choices.empty() ? m_lineCounts : m_choices.back().counts; }

    std::vector<VarietyStep> &m_steps;
    std::vector<Choice> m_choices;
    std::vector<qsizetype> m_bars; // of the choices entered, innermost last
    int m_lineCounts = 0;
};

// The UTF-16 code unit of each Windows-1251 byte (the decoding table, one unit per byte) and its lower case.
struct Windows1251Units
{
    std::array<char16_t, 256> unit {};
    std::array<char16_t, 256> lower {};
    Windows1251Units()
    {
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QChar c = decodeWindows1251(&byte, 1).at(0);
            unit[size_t(b)] = c.unicode();
            lower[size_t(b)] = lowerChar(c).unicode();
        }
    }
};

const Windows1251Units &windows1251Units()
{
    static const Windows1251Units table;
    return table;
}

// Reads the lines of a base's text, held as Windows-1251 bytes (char) or as UTF-16 (char16_t): the marks the
// format is made of (".cat", "{", "}", line breaks, digits) are the same code in both.
template <typename Char> class Scanner
{
public:
    Scanner(ScannedBase &base, const BaseNames &names, MacroTables &tables)
        : m_base(base)
        , m_names(names)
        , m_table(sizeof(Char) == 1 ? tables.narrow : tables.wide)
        , m_units(windows1251Units())
    {
    }

    void problem(Severity severity, int line, const char *code, const QString &message)
    {
        m_base.problems.append(
            { severity, m_base.summary.file, m_base.summary.nativeFile, line, QLatin1StringView(code), message });
    }

    static QString text(const Char *data, qsizetype size)
    {
        if constexpr (sizeof(Char) == 1)
            return decodeWindows1251(data, size);
        else
            return QString(reinterpret_cast<const QChar *>(data), size);
    }

    // Every line of the text, as the generator's index reads them (forEachRawLine).
    void scanText(const Char *data, qsizetype size)
    {
        m_base.macroTable = &m_table;
        for (std::vector<quint32> &words : m_smallWords)
            words.clear();
        m_pending.clear();
        m_seen.reset(data);
        int number = 0;
        const LineBreakCounts breaks
            = forEachRawLine(data, size, [&](const Char *line, qsizetype length) { scanLine(line, length, ++number); });
        const int kinds = (breaks.crlf > 0) + (breaks.cr > 0) + (breaks.lf > 0);
        m_base.summary.lineBreaks = kinds == 0 ? QStringLiteral("none")
            : kinds > 1                        ? QStringLiteral("mixed")
            : breaks.crlf                      ? QStringLiteral("CR LF")
            : breaks.cr                        ? QStringLiteral("CR")
                                               : QStringLiteral("LF");
        finish();
    }

private:
    using View = std::basic_string_view<Char>;

    static bool contains(const Char *line, qsizetype size, Char c)
    {
        return View(line, size_t(size)).find(c) != View::npos;
    }

    // Neither a choice nor a variable can stand in the text: a choice needs a "|", a variable a "{$".
    static bool classicOnly(const Char *line, qsizetype size)
    {
        static constexpr Char variable[] = { Char('{'), Char('$') };
        const View text(line, size_t(size));
        return text.find(Char('|')) == View::npos && text.find(variable, 0, 2) == View::npos;
    }

    void scanLine(const Char *line, qsizetype size, int number)
    {
        ++m_base.summary.lineCount;
        const qsizetype marker = findCategoryMarker(line, size);
        int category = 0;
        bool categorized = false;
        if (marker >= 0) {
            m_base.hasCatMarker = true;
            categorized = tagCategory(line + marker + 4, size - marker - 4, &category);
            if (!categorized)
                problem(Severity::Error, number, "bad-tag",
                    CheckText::tr("the tag \"%1\" is not a category number: the line belongs to no category and "
                                  "is never picked")
                        .arg(text(line + marker, size - marker)));
        } else {
            ++m_base.summary.untaggedLines;
            if (std::any_of(line, line + size, [](Char c) { return c != Char(' ') && c != Char('\t'); }))
                m_untagged.append(number);
        }
        if (categorized) {
            CategoryLines &lines = categoryLines(category);
            if (lines.count++ == 0)
                lines.firstLine = number;
            if (const int first = m_seen.check(line, size, number))
                problem(Severity::Warning, number, "duplicate-line",
                    CheckText::tr("the same line as line %1 of category %2: it is picked twice as often")
                        .arg(first)
                        .arg(category));
        }
        // Constructs only in the text before the tag, the part the generator expands.
        const qsizetype textSize = marker >= 0 ? marker : size;
        if (!contains(line, textSize, Char('{')))
            return;
        if (classicOnly(line, textSize))
            scanMacros(line, textSize, number, categorized, category);
        else
            scanConstructs(line, textSize, number, categorized, category);
    }

    CategoryLines &categoryLines(int category)
    {
        if (category >= 0 && category < SmallCategories)
            return m_small[size_t(category)];
        return m_base.categories[category];
    }

    // The lower-cased code unit of a character of the text, as lowerCase maps it.
    char16_t lowerUnit(Char c) const
    {
        if constexpr (sizeof(Char) == 1)
            return m_units.lower[uchar(c)];
        else if (c < 0x80)
            return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : char16_t(c);
        else
            return lowerChar(QChar(c)).unicode();
    }

    // The base a macro's name reaches, as the generator looks up its lower-cased name.
    int lookUp(const Char *name, qsizetype size) const
    {
        QVarLengthArray<char16_t, 64> lowered(size);
        for (qsizetype i = 0; i < size; ++i)
            lowered[i] = lowerUnit(name[i]);
        return m_names.find(lowered.constData(), size);
    }

    // The category a macro asks for: the text after its last "/" as a number (parseMacroBody), else 1.
    int categoryOf(const Char *digits, qsizetype size) const
    {
        if constexpr (sizeof(Char) == 2) {
            return textToInt(QStringView(digits, size)).value_or(1);
        } else {
            QVarLengthArray<char16_t, 16> units(size);
            for (qsizetype i = 0; i < size; ++i)
                units[i] = m_units.unit[uchar(digits[i])];
            return textToInt(QStringView(units.constData(), size)).value_or(1);
        }
    }

    // A macro of a categorized line, by its body (the text between its braces) whose first "/" stands at
    // firstSlash > 0: the entries of its name and its rest, each resolved as parseMacroBody reads it when it is
    // new (the base its lower-cased name reaches; the category the text after the body's last "/" names).
    // The name is entered when the base has been read (resolveNames): until then the line holds its place in
    // m_pending.
    void addMacro(const Char *body, size_t size, size_t firstSlash)
    {
        const Char *rest = body + firstSlash + 1;
        const size_t restSize = size - firstSlash - 1;
        m_lineMacros.push_back(quint32(m_pending.size()));
        m_pending.push_back(
            { TextTable::keyOf(reinterpret_cast<const char *>(body), qsizetype(firstSlash) * qsizetype(sizeof(Char))),
                body, qsizetype(firstSlash) });
        m_lineMacros.push_back(m_table.rests.intern(
            reinterpret_cast<const char *>(rest), qsizetype(restSize) * qsizetype(sizeof(Char)), [&] {
                const size_t lastSlash = View(rest, restSize).rfind(Char('/'));
                const size_t digits = lastSlash == View::npos ? 0 : lastSlash + 1;
                return categoryOf(rest + digits, qsizetype(restSize - digits));
            }));
    }

    void noBaseName(int number, const QString &written)
    {
        problem(Severity::Warning, number, "no-base-name",
            CheckText::tr("the macro %1 names no base (it has no \"/\" or nothing before it): it is replaced by "
                          "nothing")
                .arg(written));
    }

    void unclosedBrace(int number, qsizetype open)
    {
        problem(Severity::Warning, number, "unclosed-brace",
            CheckText::tr("a \"{\" at column %1 has no \"}\" after it: it and the rest of the line appear in the "
                          "text as they are")
                .arg(open + 1));
    }

    // A line's text of classic macros and columns alone (classicOnly), read in place from the text's own code
    // units: each "{" and the first "}" after it, the walk going on after that "}", which is how
    // forEachConstruct walks such a line (scanConstructs reads the others).
    void scanMacros(const Char *line, qsizetype size, int number, bool categorized, int category)
    {
        const View text(line, size_t(size));
        m_steps.clear();
        m_lineMacros.clear();
        m_lineColumns.clear();
        for (size_t from = 0;;) {
            const size_t open = text.find(Char('{'), from);
            if (open == View::npos)
                break;
            const size_t close = text.find(Char('}'), open + 1);
            if (close == View::npos) {
                unclosedBrace(number, qsizetype(open));
                break;
            }
            const View body = text.substr(open + 1, close - open - 1);
            const size_t firstSlash = body.find(Char('/'));
            if (firstSlash == View::npos && !body.empty() && body[0] == Char('@')) {
                if (categorized) {
                    // Steps are written from the first column on, with those of the macros before it: a line
                    // of macros alone needs none.
                    if (m_steps.empty())
                        for (int m = 0; m < int(m_lineMacros.size() / 2); ++m)
                            m_steps.push_back({ VarietyStep::Macro, m });
                    m_steps.push_back({ VarietyStep::Column, int(m_lineColumns.size()) });
                    m_lineColumns.append(Scanner::text(body.data() + 1, qsizetype(body.size()) - 1));
                }
            } else if (firstSlash == View::npos || firstSlash == 0) {
                noBaseName(number, Scanner::text(line + open, qsizetype(close - open) + 1));
            } else if (categorized) {
                if (!m_steps.empty())
                    m_steps.push_back({ VarietyStep::Macro, int(m_lineMacros.size() / 2) });
                addMacro(body.data(), body.size(), firstSlash);
            }
            from = close + 1;
        }
        keepLine(number, category, categorized);
    }

    // The constructs of a line's text as the generator meets them (forEachConstruct): choices, variables and
    // columns name no base; the macros inside a choice or a value are macros like the others.
    void scanConstructs(const Char *line, qsizetype size, int number, bool categorized, int category)
    {
        // The line decoded into a buffer kept from line to line.
        m_lineText.resize(size);
        if constexpr (sizeof(Char) == 1)
            std::transform(
                line, line + size, m_lineText.begin(), [this](char c) { return QChar(m_units.unit[uchar(c)]); });
        else
            std::copy(line, line + size, reinterpret_cast<char16_t *>(m_lineText.data()));
        const QString &lineText = m_lineText;
        m_steps.clear();
        m_lineMacros.clear();
        m_lineColumns.clear();
        VarietySteps &variety = m_variety;
        variety.reset();
        const auto visit = [&](const Construct &construct) {
            variety.reach(construct.open);
            // The construct from its "{" to its "}" (nothing for an unclosed one) and what stands between them.
            const QStringView written = construct.close < 0
                ? QStringView()
                : QStringView(lineText).sliced(construct.open, construct.close - construct.open + 1);
            const QStringView body = written.isEmpty() ? QStringView() : written.sliced(1, written.size() - 2);
            switch (construct.kind) {
            case Construct::Choice:
                variety.enterChoice(construct);
                break;
            case Construct::Variable:
                if (categorized) {
                    const VariableBody variable = parseVariableBody(body);
                    const QString name = lowerCase(variable.name.toString());
                    if (variable.sets)
                        m_base.variablesSet.insert(name);
                    else
                        m_base.variableReads.append({ number, name, written.toString() });
                }
                break;
            case Construct::Column:
                if (categorized) {
                    variety.add(VarietyStep::Column, int(m_lineColumns.size()));
                    m_lineColumns.append(columnName(body)->toString());
                }
                break;
            case Construct::Macro: {
                if (construct.unbalancedChoice)
                    problem(Severity::Error, number, "unbalanced-choice",
                        CheckText::tr("the choice at column %1 has no \"}\" that closes it, so it is no choice: the "
                                      "generator reads %2 as a macro")
                            .arg(construct.open + 1)
                            .arg(written));
                const MacroRef macro = parseMacroBody(body);
                if (macro.baseName.isEmpty()) {
                    noBaseName(number, written.toString());
                } else if (categorized) {
                    variety.add(VarietyStep::Macro, int(m_lineMacros.size() / 2));
                    // The decoded line has a code unit where the text has one: the macro's body is at the same
                    // place of the text.
                    addMacro(line + construct.open + 1, size_t(body.size()), size_t(macro.baseName.size()));
                }
                break;
            }
            case Construct::Unclosed:
                if (construct.unbalancedChoice)
                    problem(Severity::Error, number, "unbalanced-choice",
                        CheckText::tr("the choice at column %1 has no \"}\" that closes it: it and the rest of the "
                                      "line appear in the text as they are")
                            .arg(construct.open + 1));
                else
                    unclosedBrace(number, construct.open);
                break;
            }
        };
        // By reference: the visitor is not copied to the heap for each line.
        forEachConstruct(lineText, std::cref(visit));
        variety.finish();
        keepLine(number, category, categorized);
    }

    // Keeps a categorized line whose count is not 1. Most lines hold macros alone: their count is the product
    // of the macros', no steps kept.
    void keepLine(int number, int category, bool categorized)
    {
        const bool stepped
            = std::any_of(m_steps.begin(), m_steps.end(), [](VarietyStep s) { return s.kind != VarietyStep::Macro; });
        if (!categorized || (m_lineMacros.empty() && !stepped))
            return;
        m_stepWords.clear();
        const int firstColumn = int(m_base.columns.size());
        if (stepped) {
            for (const VarietyStep step : m_steps)
                m_stepWords.push_back(stepWord(step));
            m_base.columns.append(m_lineColumns);
        }
        ++categoryLines(category).macroLineCount;
        // Wide until the names are entered (finish).
        appendMacroLine(
            category >= 0 && category < SmallCategories ? m_smallWords[size_t(category)] : m_largeWords[category],
            number, m_lineMacros, m_stepWords.data(), m_stepWords.size(), firstColumn, int(m_lineColumns.size()),
            false);
    }

    // The names of the base's macros entered in the table, all at once: the slot each search starts at is
    // fetched some names ahead, so that the processor waits for memory once for many names, not once for each.
    void resolveNames()
    {
        constexpr size_t Ahead = 16;
        m_nameIds.resize(m_pending.size());
        for (size_t i = 0; i < m_pending.size(); ++i) {
            if (i + Ahead < m_pending.size())
                m_table.names.prefetch(m_pending[i + Ahead].key);
            const PendingName &name = m_pending[i];
            m_nameIds[i] = m_table.names.intern(name.key, reinterpret_cast<const char *>(name.text),
                name.size * qsizetype(sizeof(Char)), [&] { return lookUp(name.text, name.size); });
        }
    }

    // The lines of a category as kept: the names' entries in place of their places in m_pending, and each line
    // packed where it can be, at the size they take (the thread's buffers serve the next base).
    std::vector<quint32> keptLines(const std::vector<quint32> &read)
    {
        m_kept.clear();
        for (size_t at = 0; at < read.size();) {
            const MacroLine line = readMacroLine(read, at, false);
            m_lineMacros.clear();
            for (size_t m = line.first; m < line.macrosEnd; m += 2) {
                m_lineMacros.push_back(m_nameIds[read[m]]);
                m_lineMacros.push_back(read[m + 1]);
            }
            appendMacroLine(m_kept, line.line, m_lineMacros, read.data() + line.macrosEnd, line.end - line.macrosEnd,
                line.firstColumn, line.columnCount);
            at = line.end;
        }
        return { m_kept.begin(), m_kept.end() };
    }

    void finish()
    {
        resolveNames();
        for (int category = 0; category < SmallCategories; ++category)
            if (m_small[size_t(category)].count > 0) {
                CategoryLines &lines = m_small[size_t(category)];
                lines.macroLines = keptLines(m_smallWords[size_t(category)]);
                m_base.categories.emplace(category, std::move(lines));
            }
        for (auto it = m_largeWords.cbegin(); it != m_largeWords.cend(); ++it)
            m_base.categories[it.key()].macroLines = keptLines(it.value());
        for (auto it = m_base.categories.cbegin(); it != m_base.categories.cend(); ++it)
            m_base.summary.categories.insert(it.key(), it->count);
        // Lines without ".cat" are never picked, but only where other lines are: a base without any tag is
        // reported where a macro names it. Empty lines are left alone.
        if (!m_base.hasCatMarker)
            return;
        for (int number : std::as_const(m_untagged))
            problem(Severity::Warning, number, "untagged-line",
                CheckText::tr("the line has no \".cat\" tag: it belongs to no category and is never picked"));
    }

    static constexpr int SmallCategories = 64;
    ScannedBase &m_base;
    const BaseNames &m_names;
    MacroTable &m_table;
    const Windows1251Units &m_units;
    std::array<CategoryLines, SmallCategories> m_small;
    // The words of the macro lines of the small categories, as they are read (MacroLine), wide, with the
    // names' places in m_pending; those of the other categories.
    static thread_local inline std::array<std::vector<quint32>, SmallCategories> m_smallWords;
    QHash<int, std::vector<quint32>> m_largeWords;
    // The names of the macros read, to be entered in the table; their entries.
    struct PendingName
    {
        TextTable::Key key;
        const Char *text;
        qsizetype size;
    };
    static thread_local inline std::vector<PendingName> m_pending;
    static thread_local inline std::vector<quint32> m_nameIds;
    static thread_local inline std::vector<quint32> m_kept;
    static thread_local inline SeenLines<Char> m_seen;
    QList<int> m_untagged;
    std::vector<VarietyStep> m_steps; // a line's, before it is known whether it needs them
    std::vector<quint32> m_lineMacros; // the entries of a line's macros' names and rests
    std::vector<quint32> m_stepWords; // a line's steps, as kept
    QStringList m_lineColumns; // a line's
    QString m_lineText; // a line read by scanConstructs
    VarietySteps m_variety { m_steps };
};

} // namespace

std::optional<QList<FolderEntry>> listTxtEntries(const QString &folder)
{
    const std::optional<QList<QByteArray>> names = listFolder(nativePath(folder));
    if (!names)
        return std::nullopt;
    QList<FolderEntry> entries;
    for (const QByteArray &name : *names) {
        if (name.size() >= 4 && name.right(4).toLower() == ".txt")
            entries.append({ name, readablePath(name) });
    }
    return entries;
}

ScannedBase scanBase(
    const QString &folder, const FolderEntry &entry, const BaseNames &names, MacroTables &tables, const Interrupt &stop)
{
    ScannedBase base;
    BaseSummary &summary = base.summary;
    summary.file = entry.readableName;
    summary.nativeFile = entry.nativeName;
    summary.name = BaseNames::nameOf(entry);
    Scanner<char16_t> scanner(base, names, tables);
    if (QString::fromUtf8(entry.nativeName).toUtf8() != entry.nativeName)
        scanner.problem(Severity::Warning, 0, "name-encoding",
            CheckText::tr("the file name is not valid UTF-8: it is read as Windows-1251, as the base \"%1\"")
                .arg(summary.name));

    const QByteArray path = nativePath(folder) + entry.nativeName;
    const ReadResult read = readFileBytes(path, MaxReadBytes, stop);
    switch (read.status) {
    case ReadStatus::Ok:
        break;
    case ReadStatus::Interrupted:
        return base;
    case ReadStatus::NotRegular: {
        struct stat st
        {
        };
        const bool folderNamed = ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
        scanner.problem(Severity::Error, 0, "unreadable",
            folderNamed ? CheckText::tr("a folder, not a file: the generator finds no lines in it")
                        : CheckText::tr("a special file (a device, pipe or socket), not a regular file: the "
                                        "generator never reads it"));
        return base;
    }
    case ReadStatus::Missing:
        scanner.problem(
            Severity::Error, 0, "unreadable", CheckText::tr("a link to nothing: the generator finds no lines in it"));
        return base;
    case ReadStatus::TooLarge:
        scanner.problem(
            Severity::Error, 0, "unreadable", CheckText::tr("larger than 512 MiB: the generator reads nothing of it"));
        return base;
    case ReadStatus::Failed:
        scanner.problem(Severity::Error, 0, "unreadable",
            CheckText::tr("cannot be read (no permission, or an input/output error): the generator finds no "
                          "lines in it"));
        return base;
    }
    summary.encoding = fileEncodingName(fileEncodingOf(read.bytes));
    summary.readable = true;
    // Windows-1251 text is read as its bytes: every mark of the format is ASCII.
    if (fileEncodingOf(read.bytes) == FileEncoding::Windows1251) {
        Scanner<char>(base, names, tables).scanText(read.bytes.constData(), read.bytes.size());
        return base;
    }
    const TextRead text = decodeRead(read, stop);
    if (text.status != ReadStatus::Ok) {
        summary.readable = false;
        return base;
    }
    if (text.invalidUtf8) {
        scanner.problem(Severity::Error, 0, "invalid-utf8",
            CheckText::tr("not valid UTF-8 after its UTF-8 byte-order mark: the generator reads it as empty"));
        summary.lineBreaks = QStringLiteral("none");
        return base;
    }
    scanner.scanText(reinterpret_cast<const char16_t *>(text.text.constData()), text.text.size());
    return base;
}

} // namespace lw::check

#include "basescan.h"

#include "check/rawlines.h"
#include "generator/lineformat.h"
#include "text/casemap.h"
#include "text/folderlisting.h"
#include "text/textfile.h"

#include <QHashFunctions>
#include <QStringView>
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

    // A count of the line's, within the innermost choice entered and not yet left.
    void add(VarietyStep::Kind kind, int index)
    {
        m_steps.push_back({ kind, index });
        ++counts();
    }

    void enterChoice(const Construct &choice) { m_choices.push_back({ choice.bars, choice.close }); }

    // The walk has come to position: each alternative that ended before it is multiplied out, and each
    // choice that ended before it summed.
    void reach(qsizetype position)
    {
        while (!m_choices.empty()) {
            Choice &choice = m_choices.back();
            for (; choice.bar < choice.bars.size() && choice.bars[choice.bar] < position; ++choice.bar) {
                m_steps.push_back({ VarietyStep::Product, choice.counts });
                choice.counts = 0;
            }
            if (choice.close > position)
                return;
            m_steps.push_back({ VarietyStep::Product, choice.counts });
            m_steps.push_back({ VarietyStep::Sum, int(choice.bars.size()) + 1 });
            m_choices.pop_back();
            ++counts();
        }
    }

    void finish() { reach(std::numeric_limits<qsizetype>::max()); }

private:
    struct Choice
    {
        std::vector<qsizetype> bars;
        qsizetype close = 0;
        size_t bar = 0; // the alternatives before bars[bar] are closed
        int counts = 0; // the counts of the alternative being walked
    };
    int &counts() { return m_choices.empty() ? m_lineCounts : m_choices.back().counts; }

    std::vector<VarietyStep> &m_steps;
    std::vector<Choice> m_choices;
    int m_lineCounts = 0;
};

// Reads the lines of a base's text, held as Windows-1251 bytes (char) or as UTF-16 (char16_t): the marks the
// format is made of (".cat", "{", "}", line breaks, digits) are the same code in both.
template <typename Char> class Scanner
{
public:
    explicit Scanner(ScannedBase &base)
        : m_base(base)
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
    static bool contains(const Char *line, qsizetype size, Char c)
    {
        return std::basic_string_view<Char>(line, size_t(size)).find(c) != std::basic_string_view<Char>::npos;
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
                    QStringLiteral("the tag \"%1\" is not a category number: the line belongs to no category and "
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
                    QStringLiteral("the same line as line %1 of category %2: it is picked twice as often")
                        .arg(first)
                        .arg(category));
        }
        // Constructs only in the text before the tag, the part the generator expands.
        const qsizetype textSize = marker >= 0 ? marker : size;
        if (contains(line, textSize, Char('{')))
            scanConstructs(text(line, textSize), number, categorized, category);
    }

    CategoryLines &categoryLines(int category)
    {
        if (category >= 0 && category < SmallCategories)
            return m_small[size_t(category)];
        return m_base.categories[category];
    }

    // The constructs of a line's text as the generator meets them (forEachConstruct): choices, variables and
    // columns name no base; the macros inside a choice or a value are macros like the others.
    void scanConstructs(const QString &lineText, int number, bool categorized, int category)
    {
        MacroLine found { number, category, {}, {}, {} };
        m_steps.clear();
        VarietySteps variety(m_steps);
        forEachConstruct(lineText, [&](const Construct &construct) {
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
                    variety.add(VarietyStep::Column, int(found.columns.size()));
                    found.columns.append(columnName(body)->toString());
                }
                break;
            case Construct::Macro: {
                if (construct.unbalancedChoice)
                    problem(Severity::Error, number, "unbalanced-choice",
                        QStringLiteral("the choice at column %1 has no \"}\" that closes it, so it is no choice: the "
                                       "generator reads %2 as a macro")
                            .arg(construct.open + 1)
                            .arg(written));
                const MacroRef macro = parseMacroBody(body);
                if (macro.baseName.isEmpty()) {
                    problem(Severity::Warning, number, "no-base-name",
                        QStringLiteral("the macro %1 names no base (it has no \"/\" or nothing before it): it is "
                                       "replaced by nothing")
                            .arg(written));
                } else if (categorized) {
                    variety.add(VarietyStep::Macro, int(found.macros.size()));
                    found.macros.append({ lowerCase(macro.baseName.toString()), macro.category, written.toString() });
                }
                break;
            }
            case Construct::Unclosed:
                if (construct.unbalancedChoice)
                    problem(Severity::Error, number, "unbalanced-choice",
                        QStringLiteral("the choice at column %1 has no \"}\" that closes it: it and the rest of the "
                                       "line appear in the text as they are")
                            .arg(construct.open + 1));
                else
                    problem(Severity::Warning, number, "unclosed-brace",
                        QStringLiteral("a \"{\" at column %1 has no \"}\" after it: it and the rest of the line "
                                       "appear in the text as they are")
                            .arg(construct.open + 1));
                break;
            }
        });
        variety.finish();
        // Most lines hold macros alone: their count is the product of the macros', no steps kept.
        if (std::any_of(m_steps.begin(), m_steps.end(), [](VarietyStep s) { return s.kind != VarietyStep::Macro; }))
            found.variety = m_steps;
        if (categorized && (!found.macros.isEmpty() || !found.variety.empty())) {
            categoryLines(category).macroLines.append(int(m_base.macroLines.size()));
            m_base.macroLines.push_back(std::move(found));
        }
    }

    void finish()
    {
        for (int category = 0; category < SmallCategories; ++category)
            if (m_small[size_t(category)].count > 0)
                m_base.categories.insert(category, std::move(m_small[size_t(category)]));
        for (auto it = m_base.categories.cbegin(); it != m_base.categories.cend(); ++it)
            m_base.summary.categories.insert(it.key(), it->count);
        // Lines without ".cat" are never picked, but only where other lines are: a base without any tag is
        // reported where a macro names it. Empty lines are left alone.
        if (!m_base.hasCatMarker)
            return;
        for (int number : std::as_const(m_untagged))
            problem(Severity::Warning, number, "untagged-line",
                QStringLiteral("the line has no \".cat\" tag: it belongs to no category and is never picked"));
    }

    static constexpr int SmallCategories = 64;
    ScannedBase &m_base;
    std::array<CategoryLines, SmallCategories> m_small;
    static thread_local inline SeenLines<Char> m_seen;
    QList<int> m_untagged;
    std::vector<VarietyStep> m_steps; // a line's, before it is known whether it needs them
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

ScannedBase scanBase(const QString &folder, const FolderEntry &entry, const Interrupt &stop)
{
    ScannedBase base;
    BaseSummary &summary = base.summary;
    summary.file = entry.readableName;
    summary.nativeFile = entry.nativeName;
    summary.name = lowerCase(entry.readableName.chopped(4));
    Scanner<char16_t> scanner(base);
    if (QString::fromUtf8(entry.nativeName).toUtf8() != entry.nativeName)
        scanner.problem(Severity::Warning, 0, "name-encoding",
            QStringLiteral("the file name is not valid UTF-8: it is read as Windows-1251, as the base \"%1\"")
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
            folderNamed ? QStringLiteral("a folder, not a file: the generator finds no lines in it")
                        : QStringLiteral("a special file (a device, pipe or socket), not a regular file: the "
                                         "generator never reads it"));
        return base;
    }
    case ReadStatus::Missing:
        scanner.problem(
            Severity::Error, 0, "unreadable", QStringLiteral("a link to nothing: the generator finds no lines in it"));
        return base;
    case ReadStatus::TooLarge:
        scanner.problem(
            Severity::Error, 0, "unreadable", QStringLiteral("larger than 512 MiB: the generator reads nothing of it"));
        return base;
    case ReadStatus::Failed:
        scanner.problem(Severity::Error, 0, "unreadable",
            QStringLiteral("cannot be read (no permission, or an input/output error): the generator finds no "
                           "lines in it"));
        return base;
    }
    summary.encoding = fileEncodingName(fileEncodingOf(read.bytes));
    summary.readable = true;
    // Windows-1251 text is read as its bytes: every mark of the format is ASCII.
    if (fileEncodingOf(read.bytes) == FileEncoding::Windows1251) {
        Scanner<char>(base).scanText(read.bytes.constData(), read.bytes.size());
        return base;
    }
    const TextRead text = decodeRead(read, stop);
    if (text.status != ReadStatus::Ok) {
        summary.readable = false;
        return base;
    }
    if (text.invalidUtf8) {
        scanner.problem(Severity::Error, 0, "invalid-utf8",
            QStringLiteral("not valid UTF-8 after its UTF-8 byte-order mark: the generator reads it as empty"));
        summary.lineBreaks = QStringLiteral("none");
        return base;
    }
    scanner.scanText(reinterpret_cast<const char16_t *>(text.text.constData()), text.text.size());
    return base;
}

} // namespace lw::check

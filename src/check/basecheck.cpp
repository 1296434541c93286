// The check of a whole folder: every base scanned on worker threads, then what only the bases together
// tell: macros naming missing bases or categories, variables read but never set, columns the data lacks,
// cycles, what is never picked, the template's sequence, and the variety of the output.

#include "basecheck.h"
#include "checktext.h"

#include "check/basenames.h"
#include "check/basescan.h"
#include "check/cycles.h"
#include "generator/lineformat.h"
#include "text/casemap.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <exception>
#include <functional>
#include <thread>

namespace lw::check {

namespace {

constexpr quint64 VarietyCap = 1'000'000'000'000'000'000ULL; // 10^18
constexpr int NoCategory = INT_MIN;

quint64 saturatedAdd(quint64 a, quint64 b)
{
    return a > VarietyCap - std::min(b, VarietyCap) ? VarietyCap + 1 : a + b;
}

quint64 saturatedMultiply(quint64 a, quint64 b)
{
    quint64 product = 0;
    return __builtin_mul_overflow(a, b, &product) ? VarietyCap + 1 : std::min(product, VarietyCap + 1);
}

// How far a node's count is: a small table, mostly in the processor's cache, read for every macro before the
// counts themselves are.
enum CountState : quint8 { NotCounted, Counting, Counted, Unbounded };

// Runs work(thread) on `threads` threads numbered from 0, the calling one (0) included.
template <typename Work> void onThreads(int threads, Work &&work)
{
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back([&work, t] { work(t); });
    work(0);
    for (std::thread &worker : workers)
        worker.join();
}

QString nodeText(const QString &base, int category)
{
    return base + u'/' + QString::number(category);
}

class FolderCheck
{
public:
    // complete: every file was read. A stopped check read only some: what it would say of the folder as a whole
    // (a base no macro names, a variable no line sets, the cycles, the variety) would be guesses, so it says only
    // what the files it read show by themselves.
    FolderCheck(const Options &options, int threads, const BaseNames &names, QList<ScannedBase> bases, bool complete)
        : m_options(options)
        , m_threads(threads)
        , m_complete(complete)
        , m_names(names)
        , m_bases(std::move(bases))
    {
        numberNodes();
        indexNames();
    }

    Report run();

private:
    // What a macro comes to.
    struct Resolved
    {
        enum Kind : quint8 { Picked, FallenBack, Missing, Unreadable, Untagged, NoFallback };
        Kind kind = Picked;
        int picked = 0; // the category picked from (Picked, FallenBack)
        quint32 node = NoPick;
    };

    // Whether the base was read: a check stopped early leaves the others as they were, and names them nowhere.
    bool isRead(int base) const { return m_baseFlags[size_t(base)] & Read; }
    void indexNames();
    // Numbers the categories with lines of every base (the nodes of the picks), in the order of the bases and,
    // within a base, of the categories read as unsigned numbers (PickGraph's order).
    void numberNodes();
    bool hasCategory(int base, int category) const;
    // The node of a category of base index that has lines, or -1.
    int nodeOf(int base, int category) const;
    // The category the generator picks from when asked for category of base index (fallbackCategory), or
    // NoCategory.
    int resolve(int base, int category) const;
    Resolved resolveMacro(int target, int category) const;
    QString macroMessage(const QString &written, int target, int category, const Resolved &resolved) const;
    void checkMacros();
    void checkMacrosOf(int base, QList<Problem> &problems, std::vector<char> &named, std::vector<char> &asked);
    void checkVariables();
    void checkColumns();
    void checkUnusedCategories();
    void checkTemplate();
    QList<Problem> cycleProblems() const;
    quint64 variety(int node, int depth);
    quint64 lineVariety(const ScannedBase &base, const std::vector<quint32> &words, const MacroLine &line, int depth);
    quint64 macroVariety(quint32 pick, int depth);
    quint64 columnVariety(const QString &column);

    Problem makeProblem(int base, Severity severity, int line, const char *code, const QString &message) const
    {
        const BaseSummary &summary = m_bases[base].summary;
        return { severity, summary.file, summary.nativeFile, line, QLatin1StringView(code), message };
    }
    void problem(int base, Severity severity, int line, const char *code, const QString &message)
    {
        m_problems.append(makeProblem(base, severity, line, code, message));
    }

    const Options &m_options;
    const int m_threads;
    const bool m_complete;
    const BaseNames &m_names;
    QList<ScannedBase> m_bases;
    int m_template = -1;
    bool m_templateUnread = false; // listed, but the check stopped before reading it
    QList<Problem> m_problems;
    // The nodes: a base's are m_firstNode[base] … m_firstNode[base + 1] - 1, those of categories 0 to 63 first
    // (a bit each in m_smallCategories), then the others.
    std::vector<int> m_firstNode;
    std::vector<quint64> m_smallCategories;
    std::vector<int> m_nodeCategory;
    std::vector<int> m_nodeBase;
    std::vector<CategoryLines *> m_nodeLines;
    std::vector<char> m_asked; // node -> some macro picks from it (after falling back)
    std::vector<char> m_named; // base -> some macro names it
    enum BaseFlag : quint8 { Read = 1, Readable = 2, Tagged = 4 };
    std::vector<quint8> m_baseFlags; // base -> Read (it has a file name), Readable, Tagged (hasCatMarker)
    std::vector<CountState> m_varietyState;
    std::vector<quint64> m_variety; // node -> its count when Counted
    QHash<QString, quint64> m_columnVariety; // lower-cased column name -> its different values
    std::vector<quint64> m_counts; // the stack lineVariety runs a line's steps on
};

void FolderCheck::indexNames()
{
    for (int i = 0; i < m_bases.size(); ++i) {
        const BaseSummary &summary = m_bases[i].summary;
        const int reached = m_names.find(summary.name);
        if (isRead(i) && reached != i)
            problem(i, Severity::Warning, 0, "case-duplicate",
                CheckText::tr("its name differs from %1 only in letter case: a macro {%2/…} always reaches %1, "
                              "never this file")
                    .arg(m_bases[reached].summary.file, summary.name));
    }
    m_template = m_names.find(QStringView(TemplateBaseName));
    m_templateUnread = m_template >= 0 && !isRead(m_template);
    if (m_templateUnread)
        m_template = -1;
}

void FolderCheck::numberNodes()
{
    m_firstNode.reserve(size_t(m_bases.size()) + 1);
    m_smallCategories.assign(size_t(m_bases.size()), 0);
    for (int b = 0; b < m_bases.size(); ++b) {
        m_firstNode.push_back(int(m_nodeCategory.size()));
        QHash<int, CategoryLines> &categories = m_bases[b].categories;
        QList<int> keys = categories.keys();
        std::sort(keys.begin(), keys.end(), [](int x, int y) { return quint32(x) < quint32(y); });
        for (int category : std::as_const(keys)) {
            if (category >= 0 && category < 64)
                m_smallCategories[size_t(b)] |= quint64(1) << category;
            m_nodeCategory.push_back(category);
            m_nodeBase.push_back(b);
            m_nodeLines.push_back(&*categories.find(category));
        }
    }
    m_firstNode.push_back(int(m_nodeCategory.size()));
    m_asked.assign(m_nodeCategory.size(), 0);
    m_named.assign(size_t(m_bases.size()), 0);
    m_baseFlags.reserve(size_t(m_bases.size()));
    for (const ScannedBase &base : std::as_const(m_bases))
        m_baseFlags.push_back(quint8((base.summary.file.isEmpty() ? 0 : Read) | (base.summary.readable ? Readable : 0)
            | (base.hasCatMarker ? Tagged : 0)));
    m_varietyState.assign(m_nodeCategory.size(), NotCounted);
    m_variety.assign(m_nodeCategory.size(), 0);
}

int FolderCheck::nodeOf(int base, int category) const
{
    const quint64 small = m_smallCategories[size_t(base)];
    if (category >= 0 && category < 64) {
        const quint64 bit = quint64(1) << category;
        return small & bit ? m_firstNode[size_t(base)] + std::popcount(small & (bit - 1)) : -1;
    }
    const auto from = m_nodeCategory.begin() + m_firstNode[size_t(base)] + std::popcount(small);
    const auto to = m_nodeCategory.begin() + m_firstNode[size_t(base) + 1];
    const auto found = std::lower_bound(from, to, category, [](int x, int y) { return quint32(x) < quint32(y); });
    return found != to && *found == category ? int(found - m_nodeCategory.begin()) : -1;
}

bool FolderCheck::hasCategory(int base, int category) const
{
    if (category >= 0 && category < 64)
        return m_smallCategories[size_t(base)] & (quint64(1) << category);
    return nodeOf(base, category) >= 0;
}

int FolderCheck::resolve(int base, int category) const
{
    if (!(m_baseFlags[size_t(base)] & Tagged))
        return NoCategory;
    const auto has = [this, base](int c) { return hasCategory(base, c); };
    return fallbackCategory(has, category, m_options.headingsFilled).value_or(NoCategory);
}

FolderCheck::Resolved FolderCheck::resolveMacro(int target, int category) const
{
    Resolved r;
    if (target < 0) {
        r.kind = Resolved::Missing;
    } else if (!(m_baseFlags[size_t(target)] & Readable)) {
        r.kind = Resolved::Unreadable;
    } else if (!(m_baseFlags[size_t(target)] & Tagged)) {
        r.kind = Resolved::Untagged;
    } else if (const int picked = resolve(target, category); picked == NoCategory) {
        r.kind = Resolved::NoFallback;
    } else {
        r.kind = picked == category ? Resolved::Picked : Resolved::FallenBack;
        r.picked = picked;
        r.node = quint32(nodeOf(target, picked));
    }
    return r;
}

QString FolderCheck::macroMessage(const QString &written, int target, int category, const Resolved &resolved) const
{
    switch (resolved.kind) {
    case Resolved::Missing: {
        const QString name
            = lowerCase(parseMacroBody(QStringView(written).sliced(1, written.size() - 2)).baseName.toString());
        return CheckText::tr("the macro %1 names the base \"%2\", which has no file %2.txt: it is replaced by "
                             "nothing")
            .arg(written, name);
    }
    case Resolved::Unreadable:
        return CheckText::tr("the macro %1 names %2, which cannot be read: it is replaced by nothing")
            .arg(written, m_bases[target].summary.file);
    case Resolved::Untagged:
        return CheckText::tr("the macro %1 names %2, which has no line with \".cat\": it is replaced by nothing")
            .arg(written, m_bases[target].summary.file);
    case Resolved::NoFallback:
        return CheckText::tr("the macro %1 asks for category %2, and %3 has no line of it nor of the categories "
                             "the generator falls back to (%4): it is replaced by nothing")
            .arg(written)
            .arg(category)
            .arg(m_bases[target].summary.file,
                m_options.headingsFilled ? CheckText::tr("2, then 1") : QStringLiteral("1"));
    case Resolved::FallenBack:
        return CheckText::tr("the macro %1 asks for category %2, which %3 has no line of: the generator picks "
                             "from category %4 instead, and the template's next line then follows category %4")
            .arg(written)
            .arg(category)
            .arg(m_bases[target].summary.file)
            .arg(resolved.picked);
    case Resolved::Picked:
        break;
    }
    return {};
}

void FolderCheck::checkMacros()
{
    // The bases are shared out among the threads; each keeps what its macros name and pick from apart, and the
    // problems are put together in the order of the bases.
    const int count = int(m_bases.size());
    std::vector<QList<Problem>> found(static_cast<size_t>(count));
    std::vector<std::vector<char>> named(static_cast<size_t>(m_threads));
    std::vector<std::vector<char>> asked(static_cast<size_t>(m_threads));
    std::atomic<int> next { 0 };
    onThreads(m_threads, [&](int thread) {
        named[size_t(thread)].assign(m_named.size(), 0);
        asked[size_t(thread)].assign(m_asked.size(), 0);
        for (int b; (b = next++) < count;)
            checkMacrosOf(b, found[size_t(b)], named[size_t(thread)], asked[size_t(thread)]);
    });
    for (int thread = 0; thread < m_threads; ++thread) {
        for (size_t i = 0; i < m_named.size(); ++i)
            m_named[i] |= named[size_t(thread)][i];
        for (size_t i = 0; i < m_asked.size(); ++i)
            m_asked[i] |= asked[size_t(thread)][i];
    }
    for (const QList<Problem> &problems : found)
        m_problems += problems;
}

void FolderCheck::checkMacrosOf(int b, QList<Problem> &problems, std::vector<char> &named, std::vector<char> &asked)
{
    // Every macro of every line is reported and made the node it picks from, for the cycles and the variety
    // after: its words become one. A line's problems come in the order of its macros; the report sorts them by
    // line.
    const ScannedBase &base = std::as_const(m_bases)[b];
    if (!base.macroTable)
        return;
    const MacroTable &table = *base.macroTable;
    QHash<quint64, QString> messages; // by name and rest, made once for the base
    for (int node = m_firstNode[size_t(b)]; node < m_firstNode[size_t(b) + 1]; ++node) {
        std::vector<quint32> &words = m_nodeLines[size_t(node)]->macroLines;
        size_t kept = 0;
        for (size_t at = 0; at < words.size();) {
            const MacroLine line = readMacroLine(words, at, false);
            // The words before the macros stay as they are.
            for (size_t w = at; w < line.first; ++w)
                words[kept++] = words[w];
            for (size_t m = line.first; m < line.macrosEnd; m += line.wide ? 2 : 1) {
                const quint32 name = line.wide ? words[m] : words[m] & 0xFFFFFF;
                const quint32 rest = line.wide ? words[m + 1] : words[m] >> 24;
                const int reached = table.names.value(name);
                // A base the stopped check never read is neither missing nor picked from: nothing is said.
                if (reached >= 0 && !isRead(reached)) {
                    words[kept++] = NoPick;
                    continue;
                }
                const int target = reached;
                const int category = table.rests.value(rest);
                const Resolved r = resolveMacro(target, category);
                words[kept++] = r.node;
                if (target >= 0)
                    named[size_t(target)] = 1;
                if (r.node != NoPick)
                    asked[r.node] = 1;
                if (r.kind == Resolved::Picked)
                    continue;
                const quint64 key = quint64(name) << 32 | rest;
                auto message = messages.constFind(key);
                if (message == messages.constEnd())
                    message = messages.insert(key, macroMessage(table.written(name, rest), target, category, r));
                const Severity severity = r.kind == Resolved::FallenBack ? Severity::Warning : Severity::Error;
                const char *code = r.kind == Resolved::Missing ? "missing-base"
                    : r.kind == Resolved::Unreadable           ? "unreadable-base"
                    : r.kind == Resolved::Untagged             ? "untagged-base"
                                                               : "missing-category";
                problems.append(makeProblem(b, severity, line.line, code, *message));
            }
            // And so do its steps after them.
            for (size_t w = line.macrosEnd; w < line.end; ++w)
                words[kept++] = words[w];
            at = line.end;
        }
        words.resize(kept);
    }
}

void FolderCheck::checkVariables()
{
    // The generator reads a variable no line sets as empty. Which line sets it before which reads it depends
    // on the picks, so only a name set nowhere in the folder is sure to read as empty.
    QSet<QString> set;
    for (const ScannedBase &base : std::as_const(m_bases))
        set.unite(base.variablesSet);
    for (int b = 0; b < m_bases.size(); ++b)
        for (const VariableRead &read : std::as_const(m_bases[b].variableReads))
            if (!set.contains(read.name))
                problem(b, Severity::Warning, read.line, "unset-variable",
                    CheckText::tr("the variable %1 is read, but no line of the folder sets it ({$%2=…}): it is "
                                  "replaced by nothing")
                        .arg(read.written, read.written.mid(2, read.written.size() - 3)));
}

void FolderCheck::checkColumns()
{
    if (!m_options.data)
        return;
    for (int b = 0; b < m_bases.size(); ++b) {
        const ScannedBase &base = m_bases[b];
        for (int node = m_firstNode[size_t(b)]; node < m_firstNode[size_t(b) + 1]; ++node) {
            const std::vector<quint32> &words = m_nodeLines[size_t(node)]->macroLines;
            for (size_t at = 0; at < words.size();) {
                const MacroLine line = readMacroLine(words, at, true);
                for (const QString &column : base.columns.sliced(line.firstColumn, line.columnCount))
                    if (m_options.data->columnIndex(column) < 0)
                        problem(b, Severity::Error, line.line, "missing-column",
                            CheckText::tr("the column {@%1} is not in the data file: it is replaced by nothing")
                                .arg(column));
                at = line.end;
            }
        }
    }
}

void FolderCheck::checkUnusedCategories()
{
    for (int b = 0; b < m_bases.size(); ++b) {
        if (b == m_template || !m_bases[b].summary.readable || m_names.find(m_bases[b].summary.name) != b)
            continue;
        const ScannedBase &base = m_bases[b];
        if (base.categories.isEmpty())
            continue;
        if (!m_named[size_t(b)]) {
            problem(b, Severity::Warning, 0, "unused-base",
                CheckText::tr("no macro names this base: none of its lines is ever picked"));
            continue;
        }
        QList<int> categories = base.categories.keys();
        std::sort(categories.begin(), categories.end());
        for (int category : categories)
            if (!m_asked[size_t(nodeOf(b, category))])
                problem(b, Severity::Warning, base.categories[category].firstLine, "unreachable-category",
                    CheckText::tr("no macro picks from category %1 of this base: its %n lines are never picked",
                        nullptr, base.categories[category].count)
                        .arg(category));
    }
}

void FolderCheck::checkTemplate()
{
    if (m_templateUnread)
        return;
    if (m_template < 0) {
        m_problems.append({ Severity::Error, QString(), QByteArray(), 0, QStringLiteral("no-template"),
            CheckText::tr("the folder has no template %1.txt: nothing is generated")
                .arg(QString::fromUtf16(TemplateBaseName)) });
        return;
    }
    const ScannedBase &t = m_bases[m_template];
    if (!t.summary.readable)
        return;
    if (!t.categories.contains(1)) {
        problem(m_template, Severity::Error, 0, "template-category",
            CheckText::tr("the template has no line of category 1, the headings: %1")
                .arg(resolve(m_template, 1) == NoCategory ? CheckText::tr("nothing is generated")
                                                          : CheckText::tr("each article starts with a sentence "
                                                                          "line instead")));
    }
    // The sequence of categories an article goes through: 1, 2, 3, … and back by the fallback where one
    // has no line.
    QSet<int> reached;
    for (int category = 1;;) {
        const int picked = resolve(m_template, category);
        if (picked == NoCategory || reached.contains(picked))
            break;
        reached.insert(picked);
        category = picked + 1;
    }
    QList<int> categories = t.categories.keys();
    std::sort(categories.begin(), categories.end());
    const int highest = categories.isEmpty() ? 0 : categories.last();
    for (int category = 2; category < highest; ++category)
        if (!t.categories.contains(category))
            problem(m_template, Severity::Warning, 0, "template-category",
                CheckText::tr("the template has no line of category %1: after category %2 the article goes on "
                              "with category %3")
                    .arg(category)
                    .arg(category - 1)
                    .arg(resolve(m_template, category)));
    for (int category : std::as_const(categories))
        if (!reached.contains(category))
            problem(m_template, Severity::Warning, t.categories[category].firstLine, "unreachable-category",
                CheckText::tr("category %1 of the template is never reached: an article goes through categories "
                              "1, 2, 3, … only up to the first one without a line")
                    .arg(category));
}

QList<Problem> FolderCheck::cycleProblems() const
{
    // Nodes are (base, category) as picked; the macros of their lines are their picks by now (checkMacros).
    // The search starts from the nodes in the order of their first edge: by base, then by line.
    PickGraph graph;
    graph.lines.resize(m_nodeLines.size(), nullptr);
    std::vector<std::pair<int, int>> starts; // (line of the first edge, node) of a base's nodes
    for (int b = 0; b < m_bases.size(); ++b) {
        starts.clear();
        for (int node = m_firstNode[size_t(b)]; node < m_firstNode[size_t(b) + 1]; ++node) {
            const std::vector<quint32> &words = m_nodeLines[size_t(node)]->macroLines;
            graph.lines[size_t(node)] = &words;
            for (size_t at = 0; at < words.size();) {
                const MacroLine line = readMacroLine(words, at, true);
                if (std::any_of(words.begin() + qsizetype(line.first), words.begin() + qsizetype(line.macrosEnd),
                        [](quint32 pick) { return pick != NoPick; })) {
                    starts.push_back({ line.line, node });
                    break;
                }
                at = line.end;
            }
        }
        std::sort(starts.begin(), starts.end());
        for (const auto &[line, node] : starts)
            graph.roots.push_back(node);
    }
    QList<Problem> problems;
    for (const Cycle &cycle : findCycles(graph)) {
        QStringList names;
        for (int node : cycle.path)
            names.append(nodeText(m_bases[m_nodeBase[size_t(node)]].summary.name, m_nodeCategory[size_t(node)]));
        // Reported at the macro that leaves the first node of the path.
        problems.append(makeProblem(m_nodeBase[size_t(cycle.path.first())], Severity::Warning, cycle.line, "cycle",
            CheckText::tr("macros lead back into themselves: %1; the expansion stops at its bound there")
                .arg(names.join(QStringLiteral(" → ")))));
    }
    return problems;
}

quint64 FolderCheck::variety(int node, int depth)
{
    const CountState state = m_varietyState[size_t(node)];
    if (state == Counted)
        return m_variety[size_t(node)];
    if (state != NotCounted || depth > 10'000)
        return VarietyCap + 1; // beyond 10^18, or a cycle: endless
    m_varietyState[size_t(node)] = Counting;
    const ScannedBase &base = std::as_const(m_bases)[m_nodeBase[size_t(node)]];
    const CategoryLines &lines = *m_nodeLines[size_t(node)];
    quint64 total = quint64(lines.count - lines.macroLineCount);
    for (size_t at = 0; at < lines.macroLines.size();) {
        const MacroLine line = readMacroLine(lines.macroLines, at, true);
        total = saturatedAdd(total, lineVariety(base, lines.macroLines, line, depth));
        at = line.end;
    }
    m_variety[size_t(node)] = total;
    m_varietyState[size_t(node)] = total > VarietyCap ? Unbounded : Counted;
    return total;
}

// The line's steps (VarietyStep) run on m_counts above what is there already; the counts of the macros'
// categories are found on the way, and what they run leaves m_counts as it was.
quint64 FolderCheck::lineVariety(
    const ScannedBase &base, const std::vector<quint32> &words, const MacroLine &line, int depth)
{
    if (!line.stepped()) {
        quint64 ways = 1;
        for (size_t m = line.first; m < line.macrosEnd; ++m) {
            // Most picks are counted already: their count is taken without a call.
            const quint32 pick = words[m];
            const CountState state = pick == NoPick ? Counted : m_varietyState[pick];
            const quint64 count = pick == NoPick ? 1
                : state == Unbounded             ? VarietyCap + 1
                : state == Counted               ? m_variety[pick]
                                                 : macroVariety(pick, depth);
            ways = saturatedMultiply(ways, count);
        }
        return ways;
    }
    const size_t bottom = m_counts.size();
    const auto combine = [this](size_t from, bool sum) {
        quint64 result = sum ? 0 : 1;
        for (size_t i = from; i < m_counts.size(); ++i)
            result = sum ? saturatedAdd(result, m_counts[i]) : saturatedMultiply(result, m_counts[i]);
        m_counts.resize(from);
        return result;
    };
    for (size_t s = line.macrosEnd; s < line.end; ++s) {
        const VarietyStep step = stepOf(words[s]);
        quint64 count = 1;
        switch (step.kind) {
        case VarietyStep::Macro:
            count = macroVariety(words[line.first + size_t(step.index)], depth);
            break;
        case VarietyStep::Column:
            count = columnVariety(base.columns[line.firstColumn + step.index]);
            break;
        case VarietyStep::Product:
        case VarietyStep::Sum:
            count = combine(m_counts.size() - size_t(step.index), step.kind == VarietyStep::Sum);
            break;
        }
        m_counts.push_back(count);
    }
    return combine(bottom, false);
}

quint64 FolderCheck::macroVariety(quint32 pick, int depth)
{
    // A macro whose base or category is missing is replaced by nothing: one way.
    return pick == NoPick ? 1 : variety(int(pick), depth + 1);
}

quint64 FolderCheck::columnVariety(const QString &column)
{
    // Without data, or for a column it lacks, the generator writes nothing: one way.
    if (!m_options.data)
        return 1;
    const QString key = lowerCase(column);
    auto found = m_columnVariety.constFind(key);
    if (found == m_columnVariety.constEnd())
        found = m_columnVariety.insert(
            key, std::max<quint64>(1, quint64(m_options.data->distinctValues(m_options.data->columnIndex(column)))));
    return *found;
}

Report FolderCheck::run()
{
    for (const ScannedBase &base : std::as_const(m_bases))
        m_problems += base.problems;
    checkMacros();
    // The cycles are searched on another thread while the rest is checked and the variety counted, which only
    // read the picks as well; their problems come after the others, as when searched last.
    QList<Problem> cycles;
    std::thread cycleSearch;
    std::exception_ptr cycleFailure;
    if (m_complete && m_threads > 1)
        cycleSearch = std::thread([this, &cycles, &cycleFailure] {
            try {
                cycles = cycleProblems();
            } catch (...) {
                cycleFailure = std::current_exception(); // memory ran out: told on the calling thread
            }
        });
    // Memory running out here ends the check, never with the search still running.
    const auto joinSearch = qScopeGuard([&] {
        if (cycleSearch.joinable())
            cycleSearch.join();
    });
    if (m_complete) {
        checkVariables();
        checkUnusedCategories();
    }
    checkColumns();
    checkTemplate();

    Report report;
    report.folder = m_options.folder;
    for (const ScannedBase &base : std::as_const(m_bases))
        report.bases.append(base.summary);
    if (m_complete && m_template >= 0 && m_bases[m_template].summary.readable) {
        QList<int> categories = m_bases[m_template].categories.keys();
        std::sort(categories.begin(), categories.end());
        for (int category : categories) {
            const quint64 count = variety(nodeOf(m_template, category), 0);
            report.variety.append({ category, count, count > VarietyCap });
        }
        const int heading = resolve(m_template, 1);
        const int first = heading == NoCategory ? NoCategory : resolve(m_template, heading + 1);
        const quint64 openings = first == NoCategory
            ? 0
            : saturatedMultiply(variety(nodeOf(m_template, heading), 0), variety(nodeOf(m_template, first), 0));
        report.openings = { 0, openings, openings > VarietyCap };
    }
    if (cycleSearch.joinable())
        cycleSearch.join();
    else if (m_complete)
        cycles = cycleProblems();
    if (cycleFailure)
        std::rethrow_exception(cycleFailure);
    m_problems += cycles;
    // By file in directory order (the folder's own problems first), then by line.
    QHash<QString, int> order;
    for (int i = 0; i < m_bases.size(); ++i)
        order.insert(m_bases[i].summary.file, i);
    std::stable_sort(m_problems.begin(), m_problems.end(), [&](const Problem &a, const Problem &b) {
        const int fa = a.file.isEmpty() ? -1 : order.value(a.file);
        const int fb = b.file.isEmpty() ? -1 : order.value(b.file);
        return fa != fb ? fa < fb : a.line < b.line;
    });
    report.problems = m_problems;
    return report;
}

} // namespace

QString Variety::text() const
{
    return unbounded ? QStringLiteral("more than 10^18") : QString::number(count);
}

int Report::errors() const
{
    return int(std::count_if(
        problems.begin(), problems.end(), [](const Problem &p) { return p.severity == Severity::Error; }));
}

int Report::warnings() const
{
    return int(problems.size()) - errors();
}

QString cannotCheck(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return CheckText::tr("the base folder \"%1\" does not exist").arg(folder);
    if (!listTxtEntries(folder))
        return CheckText::tr("the base folder \"%1\" cannot be read").arg(folder);
    return {};
}

Report checkBases(const Options &options, const std::function<void(int, int)> &progress, const Interrupt &stop)
{
    const QList<FolderEntry> entries = listTxtEntries(options.folder).value_or(QList<FolderEntry>());
    // Every macro is resolved to its base where it is read, by the names of the listing.
    const BaseNames names(entries);
    QList<ScannedBase> bases(entries.size());
    std::atomic<int> next { 0 };
    std::atomic<int> done { 0 };
    std::atomic<bool> stopped { false };
    const int threads = std::clamp(options.threads > 0 ? options.threads : QThread::idealThreadCount(), 1, 64);
    // Each thread enters the macros it reads in tables of its own, which the bases refer to until the end.
    std::vector<MacroTables> tables(static_cast<size_t>(threads));
    const auto work = [&](MacroTables &own) {
        for (int i; (i = next++) < entries.size();) {
            if (stopped.load() || (stop && stop())) {
                stopped = true;
                return;
            }
            bases[i] = scanBase(options.folder, entries[i], names, own, stop);
            ++done;
        }
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back(work, std::ref(tables[size_t(t)]));
    // The calling thread works too, and reports progress between its files.
    for (int i; !stopped.load() && (i = next++) < entries.size();) {
        if (stop && stop()) {
            stopped = true;
            break;
        }
        bases[i] = scanBase(options.folder, entries[i], names, tables[0], stop);
        ++done;
        if (progress)
            progress(done.load(), int(entries.size()));
    }
    for (std::thread &worker : workers)
        worker.join();
    if (progress)
        progress(done.load(), int(entries.size()));

    Report report = FolderCheck(options, threads, names, std::move(bases), !stopped.load()).run();
    report.complete = !stopped.load();
    return report;
}

} // namespace lw::check

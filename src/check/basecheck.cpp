// The check of a whole folder: every base scanned on worker threads, then what only the bases together
// tell: macros naming missing bases or categories, variables read but never set, columns the data lacks,
// cycles, what is never picked, the template's sequence, and the variety of the output.

#include "basecheck.h"

#include "check/basescan.h"
#include "check/cycles.h"
#include "generator/lineformat.h"
#include "text/casemap.h"

#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>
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
    if (a == 0 || b == 0)
        return 0;
    return a > (VarietyCap + 1) / b ? VarietyCap + 1 : std::min(a * b, VarietyCap + 1);
}

QString nodeText(const QString &base, int category)
{
    return base + u'/' + QString::number(category);
}

class FolderCheck
{
public:
    FolderCheck(const Options &options, QList<ScannedBase> bases)
        : m_options(options)
        , m_bases(std::move(bases))
    {
        indexNames();
    }

    Report run();

private:
    void indexNames();
    // The category the generator picks from when asked for category of base index (fallbackCategory), or
    // NoCategory.
    int resolve(int base, int category) const;
    void checkMacros();
    void checkVariables();
    void checkColumns();
    void checkUnusedCategories();
    void checkTemplate();
    void checkCycles();
    quint64 variety(int base, int category, int depth);
    quint64 lineVariety(const MacroLine &line, int depth);
    quint64 macroVariety(const MacroTarget &macro, int depth);
    quint64 columnVariety(const QString &column);

    void problem(int base, Severity severity, int line, const char *code, const QString &message)
    {
        const BaseSummary &summary = m_bases[base].summary;
        m_problems.append({ severity, summary.file, summary.nativeFile, line, QLatin1StringView(code), message });
    }

    const Options &m_options;
    QList<ScannedBase> m_bases;
    QHash<QString, int> m_reached; // lower-cased base name -> the base the generator reaches by it
    int m_template = -1;
    QList<Problem> m_problems;
    QHash<int, QSet<int>> m_asked; // base -> categories some macro picks from (after falling back)
    QSet<int> m_named; // bases some macro names
    QHash<PickNode, int> m_varietyState; // node -> 1 while being counted, 2 when done
    QHash<PickNode, quint64> m_variety;
    QHash<QString, quint64> m_columnVariety; // lower-cased column name -> its different values
    std::vector<quint64> m_counts; // the stack lineVariety runs a line's steps on
};

void FolderCheck::indexNames()
{
    // As the generator's lookup (FolderLookup) finds a base's lower-cased name + ".txt": the file named exactly
    // so first, else the first in directory order; here from the listing the check has read anyway, without a
    // file system call per name (tst_check runs both on the same folders).
    for (int i = 0; i < m_bases.size(); ++i) {
        const BaseSummary &summary = m_bases[i].summary;
        const bool exact = summary.nativeFile == (summary.name + QStringLiteral(".txt")).toUtf8();
        if (!m_reached.contains(summary.name) || exact)
            m_reached.insert(summary.name, i);
    }
    for (int i = 0; i < m_bases.size(); ++i) {
        const BaseSummary &summary = m_bases[i].summary;
        const int reached = m_reached.value(summary.name);
        if (reached != i)
            problem(i, Severity::Warning, 0, "case-duplicate",
                QStringLiteral("its name differs from %1 only in letter case: a macro {%2/…} always reaches %1, "
                               "never this file")
                    .arg(m_bases[reached].summary.file, summary.name));
    }
    m_template = m_reached.value(QString::fromUtf16(TemplateBaseName), -1);
}

int FolderCheck::resolve(int base, int category) const
{
    const ScannedBase &b = m_bases[base];
    if (!b.hasCatMarker)
        return NoCategory;
    const auto has = [&b](int c) { return b.categories.contains(c); };
    return fallbackCategory(has, category, m_options.headingsFilled).value_or(NoCategory);
}

void FolderCheck::checkMacros()
{
    for (int b = 0; b < m_bases.size(); ++b) {
        for (const MacroLine &line : m_bases[b].macroLines) {
            for (const MacroTarget &macro : line.macros) {
                const int target = m_reached.value(macro.base, -1);
                if (target < 0) {
                    problem(b, Severity::Error, line.line, "missing-base",
                        QStringLiteral("the macro %1 names the base \"%2\", which has no file %2.txt: it is "
                                       "replaced by nothing")
                            .arg(macro.written, macro.base));
                    continue;
                }
                m_named.insert(target);
                const ScannedBase &t = m_bases[target];
                if (!t.summary.readable) {
                    problem(b, Severity::Error, line.line, "unreadable-base",
                        QStringLiteral("the macro %1 names %2, which cannot be read: it is replaced by nothing")
                            .arg(macro.written, t.summary.file));
                    continue;
                }
                if (!t.hasCatMarker) {
                    problem(b, Severity::Error, line.line, "untagged-base",
                        QStringLiteral("the macro %1 names %2, which has no line with \".cat\": it is replaced by "
                                       "nothing")
                            .arg(macro.written, t.summary.file));
                    continue;
                }
                const int picked = resolve(target, macro.category);
                if (picked == NoCategory) {
                    problem(b, Severity::Error, line.line, "missing-category",
                        QStringLiteral("the macro %1 asks for category %2, and %3 has no line of it nor of the "
                                       "categories the generator falls back to (%4): it is replaced by nothing")
                            .arg(macro.written)
                            .arg(macro.category)
                            .arg(t.summary.file,
                                m_options.headingsFilled ? QStringLiteral("2, then 1") : QStringLiteral("1")));
                    continue;
                }
                m_asked[target].insert(picked);
                if (picked != macro.category)
                    problem(b, Severity::Warning, line.line, "missing-category",
                        QStringLiteral("the macro %1 asks for category %2, which %3 has no line of: the generator "
                                       "picks from category %4 instead, and the template's next line then follows "
                                       "category %4")
                            .arg(macro.written)
                            .arg(macro.category)
                            .arg(t.summary.file)
                            .arg(picked));
            }
        }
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
                    QStringLiteral("the variable %1 is read, but no line of the folder sets it ({$%2=…}): it is "
                                   "replaced by nothing")
                        .arg(read.written, read.written.mid(2, read.written.size() - 3)));
}

void FolderCheck::checkColumns()
{
    if (!m_options.data)
        return;
    for (int b = 0; b < m_bases.size(); ++b)
        for (const MacroLine &line : m_bases[b].macroLines)
            for (const QString &column : line.columns)
                if (m_options.data->columnIndex(column) < 0)
                    problem(b, Severity::Error, line.line, "missing-column",
                        QStringLiteral("the column {@%1} is not in the data file: it is replaced by nothing")
                            .arg(column));
}

void FolderCheck::checkUnusedCategories()
{
    for (int b = 0; b < m_bases.size(); ++b) {
        if (b == m_template || !m_bases[b].summary.readable || m_reached.value(m_bases[b].summary.name) != b)
            continue;
        const ScannedBase &base = m_bases[b];
        if (base.categories.isEmpty())
            continue;
        if (!m_named.contains(b)) {
            problem(b, Severity::Warning, 0, "unused-base",
                QStringLiteral("no macro names this base: none of its lines is ever picked"));
            continue;
        }
        QList<int> categories = base.categories.keys();
        std::sort(categories.begin(), categories.end());
        for (int category : categories)
            if (!m_asked.value(b).contains(category))
                problem(b, Severity::Warning, base.categories[category].firstLine, "unreachable-category",
                    QStringLiteral("no macro picks from category %1 of this base: its %2 lines are never picked")
                        .arg(category)
                        .arg(base.categories[category].count));
    }
}

void FolderCheck::checkTemplate()
{
    if (m_template < 0) {
        m_problems.append({ Severity::Error, QString(), QByteArray(), 0, QStringLiteral("no-template"),
            QStringLiteral("the folder has no template %1.txt: nothing is generated")
                .arg(QString::fromUtf16(TemplateBaseName)) });
        return;
    }
    const ScannedBase &t = m_bases[m_template];
    if (!t.summary.readable)
        return;
    if (!t.categories.contains(1)) {
        problem(m_template, Severity::Error, 0, "template-category",
            QStringLiteral("the template has no line of category 1, the headings: %1")
                .arg(resolve(m_template, 1) == NoCategory ? QStringLiteral("nothing is generated")
                                                          : QStringLiteral("each article starts with a sentence "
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
                QStringLiteral("the template has no line of category %1: after category %2 the article goes on "
                               "with category %3")
                    .arg(category)
                    .arg(category - 1)
                    .arg(resolve(m_template, category)));
    for (int category : std::as_const(categories))
        if (!reached.contains(category))
            problem(m_template, Severity::Warning, t.categories[category].firstLine, "unreachable-category",
                QStringLiteral("category %1 of the template is never reached: an article goes through categories "
                               "1, 2, 3, … only up to the first one without a line")
                    .arg(category));
}

void FolderCheck::checkCycles()
{
    // Nodes are (base, category) as picked.
    PickGraph graph;
    for (int b = 0; b < m_bases.size(); ++b) {
        for (const MacroLine &line : m_bases[b].macroLines) {
            for (const MacroTarget &macro : line.macros) {
                const int target = m_reached.value(macro.base, -1);
                if (target < 0 || !m_bases[target].summary.readable)
                    continue;
                const int picked = resolve(target, macro.category);
                if (picked != NoCategory)
                    graph.addEdge(pickNode(b, line.category), pickNode(target, picked), line.line);
            }
        }
    }
    for (const Cycle &cycle : findCycles(graph)) {
        QStringList names;
        for (PickNode node : cycle.path)
            names.append(nodeText(m_bases[nodeBase(node)].summary.name, nodeCategory(node)));
        // Reported at the macro that leaves the first node of the path.
        problem(nodeBase(cycle.path.first()), Severity::Warning, cycle.line, "cycle",
            QStringLiteral("macros lead back into themselves: %1; the expansion stops at its bound there")
                .arg(names.join(QStringLiteral(" → "))));
    }
}

quint64 FolderCheck::variety(int base, int category, int depth)
{
    const PickNode key = pickNode(base, category);
    const int state = m_varietyState.value(key);
    if (state == 2)
        return m_variety.value(key);
    if (state == 1 || depth > 10'000)
        return VarietyCap + 1; // a cycle: endless
    m_varietyState.insert(key, 1);
    const ScannedBase &b = m_bases[base];
    const CategoryLines lines = b.categories.value(category);
    quint64 total = quint64(lines.count - lines.macroLines.size());
    for (int index : lines.macroLines)
        total = saturatedAdd(total, lineVariety(b.macroLines[size_t(index)], depth));
    m_varietyState.insert(key, 2);
    m_variety.insert(key, total);
    return total;
}

// The line's steps (VarietyStep) run on m_counts above what is there already; the counts of the macros'
// categories are found on the way, and what they run leaves m_counts as it was.
quint64 FolderCheck::lineVariety(const MacroLine &line, int depth)
{
    if (line.variety.empty()) {
        quint64 ways = 1;
        for (const MacroTarget &macro : line.macros)
            ways = saturatedMultiply(ways, macroVariety(macro, depth));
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
    for (const VarietyStep &step : line.variety) {
        quint64 count = 1;
        switch (step.kind) {
        case VarietyStep::Macro:
            count = macroVariety(line.macros[step.index], depth);
            break;
        case VarietyStep::Column:
            count = columnVariety(line.columns[step.index]);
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

quint64 FolderCheck::macroVariety(const MacroTarget &macro, int depth)
{
    // A macro whose base or category is missing is replaced by nothing: one way.
    const int target = m_reached.value(macro.base, -1);
    const int picked = target < 0 || !m_bases[target].summary.readable ? NoCategory : resolve(target, macro.category);
    return picked == NoCategory ? 1 : variety(target, picked, depth + 1);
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
    checkVariables();
    checkColumns();
    checkUnusedCategories();
    checkTemplate();
    checkCycles();

    Report report;
    report.folder = m_options.folder;
    for (const ScannedBase &base : std::as_const(m_bases))
        report.bases.append(base.summary);
    if (m_template >= 0 && m_bases[m_template].summary.readable) {
        QList<int> categories = m_bases[m_template].categories.keys();
        std::sort(categories.begin(), categories.end());
        for (int category : categories) {
            const quint64 count = variety(m_template, category, 0);
            report.variety.append({ category, count, count > VarietyCap });
        }
        const int heading = resolve(m_template, 1);
        const int first = heading == NoCategory ? NoCategory : resolve(m_template, heading + 1);
        const quint64 openings = first == NoCategory
            ? 0
            : saturatedMultiply(variety(m_template, heading, 0), variety(m_template, first, 0));
        report.openings = { 0, openings, openings > VarietyCap };
    }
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
        return QStringLiteral("the base folder \"%1\" does not exist").arg(folder);
    if (!listTxtEntries(folder))
        return QStringLiteral("the base folder \"%1\" cannot be read").arg(folder);
    return {};
}

Report checkBases(const Options &options, const std::function<void(int, int)> &progress, const Interrupt &stop)
{
    const QList<FolderEntry> entries = listTxtEntries(options.folder).value_or(QList<FolderEntry>());
    QList<ScannedBase> bases(entries.size());
    std::atomic<int> next { 0 };
    std::atomic<int> done { 0 };
    std::atomic<bool> stopped { false };
    const auto work = [&] {
        for (int i; (i = next++) < entries.size();) {
            if (stopped.load() || (stop && stop())) {
                stopped = true;
                return;
            }
            bases[i] = scanBase(options.folder, entries[i], stop);
            ++done;
        }
    };
    const int threads = std::clamp(options.threads > 0 ? options.threads : QThread::idealThreadCount(), 1, 64);
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back(work);
    // The calling thread works too, and reports progress between its files.
    for (int i; !stopped.load() && (i = next++) < entries.size();) {
        if (stop && stop()) {
            stopped = true;
            break;
        }
        bases[i] = scanBase(options.folder, entries[i], stop);
        ++done;
        if (progress)
            progress(done.load(), int(entries.size()));
    }
    for (std::thread &worker : workers)
        worker.join();
    if (progress)
        progress(done.load(), int(entries.size()));

    Report report = FolderCheck(options, std::move(bases)).run();
    report.complete = !stopped.load();
    return report;
}

} // namespace lw::check

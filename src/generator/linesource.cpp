// The line source of TextGenerator: picks by category, the per-generation base cache and macro expansion.

#include "generator/generatetext.h"
#include "generator/lineformat.h"
#include "text/casemap.h"
#include "text/filelookup.h"
#include "text/random.h"
#include "text/textfile.h"

#include <exception>
#include <optional>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

constexpr int RememberedMacroBits = 14;

// Work counted for a macro beyond its code units (the memo, the pick), and for a base name looked up in the
// folder beyond its length (a file system call, the cache entry).
constexpr qint64 MacroWork = 8;
constexpr qint64 NameLookupWork = 256;

size_t rememberedSlot(const QChar *at)
{
    return size_t((uint64_t(reinterpret_cast<uintptr_t>(at)) * 0x9E3779B97F4A7C15ull) >> (64 - RememberedMacroBits));
}

} // namespace

void TextGenerator::setSettings(const GeneratorSettings &settings)
{
    if (settings.baseFolder != m_baseFolder)
        m_lookup.reset();
    m_baseFolder = settings.baseFolder;
    m_headingsFilled = settings.headingsFilled();
}

TextGenerator::PickedLine TextGenerator::PickCategoryLine(const CategoryIndex &list, int category)
{
    if (!list.hasTaggedLine())
        return {};
    const CategoryIndex::Lines *lines = list.find(category);
    if (!lines) [[unlikely]] {
        const auto has = [&list](int c) { return list.find(c) != nullptr; };
        const std::optional<int> fallback = fallbackCategory(has, category, m_headingsFilled);
        if (!fallback) {
            // Each fallback tried moved CurrentCategory, the last one to 1 (category 1 without headings has none).
            if (m_headingsFilled || category != 1)
                CurrentCategory = 1;
            return {};
        }
        CurrentCategory = *fallback;
        lines = list.find(*fallback);
    }
    const CategoryIndex::Span span = (*lines)[Random::next(uint32_t(lines->size()))];
    return { list.text(span), span.hasBrace != 0 };
}

template <typename Work> auto TextGenerator::interruptible(Work work)
{
    // Long file system work asks the progress callback now and then. Nothing is thrown through the file
    // code (it would take an exception of the callback for a failure of its own): a stop or an exception
    // is kept and acted on once it has returned.
    bool stop = false;
    std::exception_ptr failure;
    const Interrupt interrupt = [this, &stop, &failure] {
        if (!stop) {
            try {
                stop = !askToContinue();
            } catch (...) {
                failure = std::current_exception();
                stop = true;
            }
        }
        return stop;
    };
    auto result = work(interrupt);
    if (failure)
        std::rethrow_exception(failure);
    if (stop)
        throw Cancelled {};
    return result;
}

const CategoryIndex &TextGenerator::baseLines(QStringView name)
{
    m_nameBuffer.resize(name.size());
    QChar *lower = m_nameBuffer.data();
    for (qsizetype i = 0; i < name.size(); ++i)
        lower[i] = lowerChar(name[i]);

    if (const CategoryIndex *lines = BaseCache.find(m_nameBuffer))
        return *lines;
    addFileWork(NameLookupWork + name.size());
    // A missing or unreadable file leaves the entry without lines; it is kept all the same.
    const QByteArray path = findFile(m_nameBuffer + u".txt"_s);
    if (m_indexProvider && !path.isEmpty()) {
        const SharedIndex shared
            = interruptible([this, &path](const Interrupt &stop) { return m_indexProvider(path, stop); });
        if (shared.interrupted)
            throw Cancelled {};
        if (!shared.lines || !shared.lines->hasTaggedLine())
            return BaseCache.addEmpty(m_nameBuffer);
        return BaseCache.addShared(m_nameBuffer, shared.lines);
    }
    std::optional<QString> content;
    if (!path.isEmpty())
        content = readFile(path);
    if (!content)
        return BaseCache.addEmpty(m_nameBuffer);
    CategoryIndex lines;
    lines.rebuildFromText(*content, [this](qsizetype units) { addFileWork(units); });
    return BaseCache.add(m_nameBuffer, std::move(lines));
}

FolderLookup &TextGenerator::lookup()
{
    if (!m_lookup)
        m_lookup.emplace(m_baseFolder);
    return *m_lookup;
}

QByteArray TextGenerator::findFile(const QString &fileName)
{
    return interruptible([this, &fileName](const Interrupt &stop) { return lookup().find(fileName, stop); });
}

std::optional<QString> TextGenerator::readFile(const QByteArray &path)
{
    TextRead read = interruptible(
        [this, &path](const Interrupt &stop) { return m_reader ? m_reader(path, stop) : readText(path, stop); });
    if (read.status == ReadStatus::Interrupted)
        throw Cancelled {};
    if (!read.ok())
        return std::nullopt;
    return std::move(read.text);
}

bool TextGenerator::askToContinue()
{
    m_work = 0;
    return !m_progress || (*m_progress)(m_written, m_target);
}

void TextGenerator::reportProgress()
{
    if (!askToContinue())
        throw Cancelled {};
}

TextGenerator::PickedLine TextGenerator::PickFromBase(QStringView name, int number, Storage storage)
{
    if (name.isEmpty())
        return {};
    return PickCategoryLine(findBase(name, storage), number);
}

void TextGenerator::ClearBaseCache()
{
    m_rememberedMacros.clear();
    BaseCache.clear();
    m_lookup.reset(); // the next base is looked up in the folder as it is now
}

void TextGenerator::allocateRememberedMacros()
{
    m_rememberedMacros.resize(size_t(1) << RememberedMacroBits);
}

// Small enough to be inlined into every macro's path; the table is allocated on the first macro.
inline TextGenerator::RememberedMacro &TextGenerator::rememberedMacro(const QChar *at)
{
    if (m_rememberedMacros.empty()) [[unlikely]]
        allocateRememberedMacros();
    return m_rememberedMacros[rememberedSlot(at)];
}

MacroRef TextGenerator::readMacro(QStringView body, Storage storage)
{
    if (storage == Storage::Transient || body.size() > MaxExpandedLineLength)
        return parseMacroBody(body);
    RememberedMacro &macro = rememberedMacro(body.data());
    if (macro.at == body.data() && macro.bodySize == body.size())
        return { body.first(macro.nameSize), macro.category };
    const MacroRef ref = parseMacroBody(body);
    macro = { body.data(), int(body.size()), int(ref.baseName.size()), ref.category, nullptr };
    return ref;
}

const CategoryIndex &TextGenerator::findBase(QStringView name, Storage storage)
{
    if (storage == Storage::Transient || name.size() > MaxExpandedLineLength)
        return baseLines(name);
    RememberedMacro &macro = rememberedMacro(name.data());
    if (macro.at == name.data() && macro.nameSize == name.size() && macro.base)
        return *macro.base;
    const CategoryIndex &lines = baseLines(name);
    if (macro.at != name.data() || macro.nameSize != name.size())
        macro = { name.data(), -1, int(name.size()), 1, nullptr }; // a name not met in a macro body
    macro.base = &lines;
    return lines;
}

// Appends the line with its macros expanded, with the result of replacing each macro in place and rescanning
// from the start of the inserted text, but in linear time: the text not yet scanned is kept as a stack of
// pieces (the innermost inserted text on top), and the scanned part is final, so it goes straight to text.
// A macro's closing brace is the first "}" after its "{" in the whole remaining text, which may lie in an
// outer piece. Within one piece this is forEachMacro's scan, kept here as the generator's hot path.
void TextGenerator::ExpandMacros(QStringView line, QString &text, Storage storage)
{
    m_pending.clear();
    m_pending.push_back({ line, storage });
    qsizetype total = line.size(); // length of the whole line as expanded so far
    qsizetype inserted = 0; // code units the picks inserted, also those removed again later
    int expanded = 0;

    while (!m_pending.empty()) {
        Pending &top = m_pending.back();
        const qsizetype open = top.text.indexOf(u'{');
        if (open < 0) {
            addWork(top.text.size());
            text.append(top.text);
            m_pending.pop_back();
            continue;
        }
        text.append(top.text.first(open));
        const QStringView afterOpen = top.text.sliced(open + 1);
        QStringView body;
        Storage bodyStorage = top.storage;
        if (const qsizetype close = afterOpen.indexOf(u'}'); close >= 0) {
            body = afterOpen.first(close);
            top.text = afterOpen.sliced(close + 1);
            addWork(MacroWork + open + close + 2);
        } else {
            qsizetype holder = qsizetype(m_pending.size()) - 2;
            qsizetype outerClose = -1;
            for (; holder >= 0; --holder) {
                outerClose = m_pending[size_t(holder)].text.indexOf(u'}');
                if (outerClose >= 0)
                    break;
            }
            if (holder < 0) {
                // No "}" follows this "{", so none follows any later "{" either: the rest stays as it is.
                addWork(total);
                text.append(u'{');
                text.append(afterOpen);
                for (qsizetype j = qsizetype(m_pending.size()) - 2; j >= 0; --j)
                    text.append(m_pending[size_t(j)].text);
                m_pending.clear();
                break;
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
            addWork(MacroWork + open + 2 + body.size());
        }

        PickedLine replacement;
        if (expanded < MaxMacrosPerLine && total <= MaxExpandedLineLength && inserted <= MaxInsertedPerLine) {
            ++expanded;
            const MacroRef macro = readMacro(body, bodyStorage);
            replacement = PickFromBase(macro.baseName, macro.category, bodyStorage);
            inserted += replacement.text.size();
            addWork(replacement.text.size());
        }
        total += replacement.text.size() - (body.size() + 2);
        if (replacement.hasBrace)
            m_pending.push_back({ replacement.text, Storage::Lasting });
        else
            text.append(replacement.text);
    }
}

} // namespace lw

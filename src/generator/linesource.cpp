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

// Work counted for a base name looked up in the folder beyond its length (a file system call, the cache entry).
constexpr qint64 NameLookupWork = 256;

} // namespace

void TextGenerator::setSettings(const GeneratorSettings &settings)
{
    if (settings.baseFolder != m_baseFolder)
        m_lookup.reset();
    m_baseFolder = settings.baseFolder;
    m_headingsFilled = settings.headingsFilled();
    m_noRepeat = settings.noRepeat;
    m_data = settings.data;
    m_dataRow = settings.dataRow;
}

QString noRepeatName(NoRepeat mode)
{
    switch (mode) {
    case NoRepeat::Article:
        return u"article"_s;
    case NoRepeat::Text:
        return u"text"_s;
    case NoRepeat::Off:
        break;
    }
    return u"off"_s;
}

std::optional<NoRepeat> noRepeatFromName(QStringView name)
{
    for (const NoRepeat mode : { NoRepeat::Off, NoRepeat::Article, NoRepeat::Text })
        if (name == noRepeatName(mode))
            return mode;
    return std::nullopt;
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
    const uint32_t at = m_noRepeat == NoRepeat::Off ? Random::next(uint32_t(lines->size())) : dealFrom(*lines);
    const CategoryIndex::Span span = (*lines)[at];
    return { list.text(span), span.hasBrace != 0 };
}

// Deals a position from the list's deck: all positions once before any again, one draw a deal.
uint32_t TextGenerator::dealFrom(const CategoryIndex::Lines &lines)
{
    Deck &deck = m_decks[&lines];
    const auto count = uint32_t(lines.size());
    if (deck.order.size() != count) {
        deck.order.resize(count);
        for (uint32_t i = 0; i < count; ++i)
            deck.order[i] = i;
        deck.remaining = count;
    }
    if (deck.remaining == 0)
        deck.remaining = count; // every line dealt: all come back, in the order the deck is in
    const uint32_t r = Random::next(deck.remaining);
    const uint32_t line = deck.order[r];
    std::swap(deck.order[r], deck.order[deck.remaining - 1]);
    --deck.remaining;
    return line;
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
    forgetMatches(); // they point into the lines the cache held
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
    return m_rememberedMacros[addressSlot<RememberedMacroBits>(at)];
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

} // namespace lw

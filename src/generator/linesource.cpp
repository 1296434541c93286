// The line source of TextGenerator: picks by category, the per-generation base cache and macro expansion.

#include "generator/generatetext.h"
#include "generator/lineformat.h"
#include "text/casemap.h"
#include "text/filelookup.h"
#include "text/random.h"

using namespace Qt::StringLiterals;

namespace lw {

void TextGenerator::setSettings(const GeneratorSettings &settings)
{
    m_baseFolder = settings.baseFolder;
    m_headingsFilled = !settings.headingOpen.isEmpty() && !settings.headingClose.isEmpty();
}

QStringView TextGenerator::pickView(const CategoryIndex &list, int category)
{
    if (!list.hasTaggedLine())
        return {};
    bool secondTried = false;
    for (;;) {
        if (const CategoryIndex::Lines *lines = list.find(category)) {
            const uint32_t r = Random::next(uint32_t(lines->size()));
            return list.text((*lines)[r]);
        }
        if (m_headingsFilled && !secondTried) {
            secondTried = true;
            category = 2;
            CurrentCategory = 2;
        } else if (category != 1) {
            category = 1;
            CurrentCategory = 1;
        } else {
            return {};
        }
    }
}

QString TextGenerator::PickCategoryLine(const CategoryIndex &list, int category)
{
    return pickView(list, category).toString();
}

QStringView TextGenerator::pickFromBaseView(QStringView name, int number)
{
    if (name.isEmpty())
        return {};
    // Lower-case into a reused buffer: a cache hit then costs no allocation.
    m_nameBuffer.resize(name.size());
    QChar *lower = m_nameBuffer.data();
    for (qsizetype i = 0; i < name.size(); ++i)
        lower[i] = lowerChar(name[i]);

    const CategoryIndex *lines = BaseCache.find(m_nameBuffer);
    if (!lines) {
        // A missing or unreadable file leaves the list empty; the entry is kept all the same.
        TextList list;
        list.loadFromFile(resolveFilePath(m_baseFolder, m_nameBuffer + u".txt"_s));
        lines = &BaseCache.add(m_nameBuffer, CategoryIndex(list));
    }
    return pickView(*lines, number);
}

QString TextGenerator::PickFromBase(QStringView name, int number)
{
    return pickFromBaseView(name, number).toString();
}

void TextGenerator::ClearBaseCache()
{
    BaseCache.clear();
}

QString TextGenerator::ExpandMacros(const QString &line)
{
    if (!line.contains(u'{'))
        return line;
    QString out;
    expandInto(line, out);
    return out;
}

// Expands the macros of line into out, with the result of replacing each macro in place and rescanning
// from the start of the inserted text, but in linear time: the text not yet scanned is kept as a stack of
// pieces (the innermost inserted text on top), and the scanned part is final, so it goes straight to out.
// A macro's closing brace is the first "}" after its "{" in the whole remaining text, which may lie in an
// outer piece.
void TextGenerator::expandInto(QStringView line, QString &out)
{
    out.resize(0);
    m_pending.clear();
    m_pending.push_back(line);
    qsizetype total = line.size(); // length of the whole line as expanded so far
    int expanded = 0;
    QString spanningBody;

    while (!m_pending.empty()) {
        QStringView &top = m_pending.back();
        const qsizetype open = top.indexOf(u'{');
        if (open < 0) {
            out.append(top);
            m_pending.pop_back();
            continue;
        }
        out.append(top.first(open));
        const QStringView afterOpen = top.sliced(open + 1);
        QStringView body;
        if (const qsizetype close = afterOpen.indexOf(u'}'); close >= 0) {
            body = afterOpen.first(close);
            top = afterOpen.sliced(close + 1);
        } else {
            qsizetype holder = qsizetype(m_pending.size()) - 2;
            qsizetype close2 = -1;
            for (; holder >= 0; --holder) {
                close2 = m_pending[size_t(holder)].indexOf(u'}');
                if (close2 >= 0)
                    break;
            }
            if (holder < 0) {
                // No "}" follows this "{", so none follows any later "{" either: the rest stays as it is.
                out.append(u'{');
                out.append(afterOpen);
                for (qsizetype j = qsizetype(m_pending.size()) - 2; j >= 0; --j)
                    out.append(m_pending[size_t(j)]);
                m_pending.clear();
                break;
            }
            spanningBody = afterOpen.toString();
            for (qsizetype j = qsizetype(m_pending.size()) - 2; j > holder; --j)
                spanningBody.append(m_pending[size_t(j)]);
            QStringView &rest = m_pending[size_t(holder)];
            spanningBody.append(rest.first(close2));
            rest = rest.sliced(close2 + 1);
            m_pending.resize(size_t(holder) + 1);
            body = spanningBody;
        }

        QStringView replacement;
        if (expanded < MaxMacrosPerLine && total <= MaxExpandedLineLength) {
            ++expanded;
            const MacroRef ref = parseMacroBody(body);
            replacement = pickFromBaseView(ref.baseName, ref.category);
        }
        total += replacement.size() - (body.size() + 2);
        if (replacement.contains(u'{'))
            m_pending.push_back(replacement);
        else
            out.append(replacement);
    }
}

} // namespace lw

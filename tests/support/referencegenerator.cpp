#include "referencegenerator.h"

#include "text/casemap.h"
#include "text/conversion.h"
#include "text/filelookup.h"
#include "text/random.h"
#include "text/textlist.h"

namespace lwref {

namespace {

QString br(QString markup)
{
    return markup.replace(QStringLiteral("{br}"), QStringLiteral("\r\n"));
}

int draw(int low, int high)
{
    if (high < low)
        return low;
    return int(qint64(low) + lw::Random::next(uint32_t(qint64(high) - low)));
}

} // namespace

lw::GeneratorSettings defaultSettings(const QString &folder)
{
    lw::GeneratorSettings s;
    s.headingOpen = QStringLiteral("<h1>");
    s.headingClose = QStringLiteral("</h1>{br}");
    s.paragraphOpen = QStringLiteral("<p>");
    s.paragraphClose = QStringLiteral("</p>{br}");
    s.articleSeparator = QStringLiteral("{br}\r\n");
    s.baseFolder = folder;
    return s;
}

void ReferenceGenerator::setSettings(const lw::GeneratorSettings &s)
{
    m_folder = s.baseFolder;
    m_headings = !s.headingOpen.isEmpty() && !s.headingClose.isEmpty();
    m_noRepeat = s.noRepeat;
    m_data = s.data;
    m_dataRow = s.dataRow;
}

namespace {

// Fills list with the lines of the file the folder holds under name in any letter case; false (and no
// lines) when there is none or it cannot be read.
bool loadFile(const QString &folder, const QString &name, lw::TextList &list)
{
    const QByteArray path = lw::FolderLookup(folder).find(name);
    const lw::TextRead read = path.isEmpty() ? lw::TextRead {} : lw::readText(path);
    list.setText(read.ok() ? read.text : QString());
    return read.ok();
}

} // namespace

QString ReferenceGenerator::generate(int length, const lw::GeneratorSettings &s)
{
    const QString ho = br(s.headingOpen), hc = br(s.headingClose), po = br(s.paragraphOpen), pc = br(s.paragraphClose);
    setSettings(s);
    CurrentCategory = 1;
    m_names.clear();
    m_lists.clear();
    m_variables.clear();
    m_decks.clear();
    lw::TextList templ;
    if (!loadFile(m_folder, QStringLiteral("shablon.txt"), templ))
        return {};
    if (templ.count() == 0)
        return {};
    QString text;
    qint64 articleChars = 0;
    int articleSize = 0, sentenceCount = 0, paragraphSize = 0;
    bool inParagraph = false;
    QString gap;
    if (text.size() >= length)
        return text;
    for (;;) {
        if (articleChars == 0) {
            m_variables.clear();
            if (m_noRepeat == lw::NoRepeat::Article)
                m_decks.clear();
            articleSize = draw(s.articleLow, s.articleHigh);
        }
        if (sentenceCount == 0)
            paragraphSize = draw(s.sentencesLow, s.sentencesHigh);
        const QString line = expandMacros(pickCategoryLine(templ.lines(), lw::intToText(CurrentCategory)));
        if (line.isEmpty())
            break;
        const qsizetype before = text.size();
        const int categoryAfterPick = CurrentCategory;
        if (articleChars == 0) {
            if (ho.isEmpty() && hc.isEmpty()) {
                text += po;
                inParagraph = true;
            }
            text += ho + capitalize(line) + hc;
            gap = hc.isEmpty() ? QStringLiteral(" ") : QString();
            articleChars = line.size();
        } else {
            if (sentenceCount == 0 && !inParagraph) {
                text += po;
                gap.clear();
                inParagraph = true;
            }
            text += gap + capitalize(line);
            articleChars += line.size() + 1;
            gap = QStringLiteral(" ");
            sentenceCount += 1;
        }
        CurrentCategory += 1;
        if (sentenceCount >= paragraphSize) {
            text += pc;
            inParagraph = false;
            sentenceCount = 0;
        }
        if (articleChars > articleSize) {
            articleChars = 0;
            if (inParagraph && !pc.isEmpty()) {
                text += pc;
                inParagraph = false;
                sentenceCount = 0;
            }
            text += br(s.articleSeparator);
            CurrentCategory = 1;
        }
        if (text.size() > ceiling) {
            text.truncate(before);
            CurrentCategory = categoryAfterPick;
            break;
        }
        if (inParagraph && !pc.isEmpty())
            continue;
        if (text.size() < length)
            continue;
        break;
    }
    return text;
}

QString ReferenceGenerator::pickCategoryLine(const QStringList &list, QString category, const QString &key)
{
    bool anyTag = false;
    for (const QString &line : list)
        anyTag = anyTag || line.contains(QStringLiteral(".cat"));
    if (!anyTag)
        return {};
    bool secondTried = false;
    for (;;) {
        QStringList candidates;
        for (const QString &line : list) {
            const qsizetype at = line.indexOf(QStringLiteral(".cat"));
            if (at >= 0 && line.mid(at + 4) == category)
                candidates.append(line.left(at));
        }
        if (candidates.isEmpty() && m_headings && !secondTried) {
            CurrentCategory = 2;
            category = QStringLiteral("2");
            secondTried = true;
            continue;
        }
        if (candidates.isEmpty() && category != QStringLiteral("1")) {
            category = QStringLiteral("1");
            CurrentCategory = 1;
            continue;
        }
        if (candidates.isEmpty())
            return {};
        if (m_noRepeat != lw::NoRepeat::Off)
            return candidates.at(deal(key, category, int(candidates.size())));
        return candidates.at(lw::Random::next(uint32_t(candidates.size())));
    }
}

QString ReferenceGenerator::pickFromBase(const QString &rawName, int number)
{
    if (rawName.isEmpty())
        return {};
    const QString name = lw::lowerCase(rawName);
    qsizetype entry = m_names.indexOf(name);
    if (entry < 0) {
        lw::TextList list;
        loadFile(m_folder, name + QStringLiteral(".txt"), list);
        m_names.append(name);
        m_lists.append(list.lines());
        entry = m_names.size() - 1;
    }
    return pickCategoryLine(m_lists.at(entry), lw::intToText(number), QStringLiteral("/") + name);
}

int ReferenceGenerator::deal(const QString &key, const QString &category, int count)
{
    Deck &deck = m_decks[{ key, category }];
    if (deck.order.isEmpty()) {
        for (int i = 0; i < count; ++i)
            deck.order.append(i);
        deck.remaining = count;
    }
    if (deck.remaining == 0)
        deck.remaining = count;
    const int r = int(lw::Random::next(uint32_t(deck.remaining)));
    const int line = deck.order[r];
    deck.order.swapItemsAt(r, deck.remaining - 1);
    deck.remaining -= 1;
    return line;
}

QString ReferenceGenerator::expandMacros(QString text)
{
    m_expanded = 0;
    m_inserted = 0;
    qsizetype end = text.size();
    expandRange(text, 0, end);
    return text;
}

namespace {

bool nameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= 0x410 && u <= 0x44F) || u == 0x401
        || u == 0x451 || u == 0x406 || u == 0x456 || u == 0x407 || u == 0x457 || u == 0x404 || u == 0x454
        || (u >= u'0' && u <= u'9') || u == u'_';
}

} // namespace

void ReferenceGenerator::expandRange(QString &text, qsizetype p, qsizetype &end)
{
    const auto allowed = [&] {
        return m_expanded < lw::MaxMacrosPerLine && text.size() <= lw::MaxExpandedLineLength
            && m_inserted <= lw::MaxInsertedPerLine;
    };
    // Replaces text[from, from + size) and moves the end of the range with it.
    const auto replace = [&](qsizetype from, qsizetype size, const QString &by) {
        text.replace(from, size, by);
        end += by.size() - size;
    };
    while (p < end) {
        if (text.at(p) != u'{') {
            ++p;
            continue;
        }
        // The matching "}" and the "|" at depth 1, within the range.
        qsizetype match = -1;
        QList<qsizetype> bars;
        qsizetype depth = 0;
        for (qsizetype q = p; q < end && match < 0; ++q) {
            if (text.at(q) == u'{')
                ++depth;
            else if (text.at(q) == u'}' && --depth == 0)
                match = q;
            else if (text.at(q) == u'|' && depth == 1)
                bars.append(q);
        }
        if (match >= 0 && !bars.isEmpty()) {
            QString alternative;
            if (allowed()) {
                ++m_expanded;
                bars.prepend(p);
                bars.append(match);
                const auto r = qsizetype(lw::Random::next(uint32_t(bars.size() - 1)));
                alternative = text.mid(bars[r] + 1, bars[r + 1] - bars[r] - 1);
                m_inserted += alternative.size();
            }
            replace(p, match - p + 1, alternative);
            continue;
        }
        qsizetype nameEnd = p + 2;
        while (match >= 0 && text.at(p + 1) == u'$' && nameEnd < match && nameChar(text.at(nameEnd)))
            ++nameEnd;
        const bool isVariable
            = match >= 0 && text.at(p + 1) == u'$' && nameEnd > p + 2 && (nameEnd == match || text.at(nameEnd) == u'=');
        if (isVariable) {
            if (!allowed()) {
                replace(p, match - p + 1, {});
                continue;
            }
            ++m_expanded;
            const QString name = lw::lowerCase(text.mid(p + 2, nameEnd - p - 2));
            if (nameEnd == match) {
                const QString value = m_variables.value(name);
                m_inserted += value.size();
                replace(p, match - p + 1, value);
                p += value.size();
                continue;
            }
            // The value, without "{$name=" and "}", expanded where it stands as a range of its own.
            replace(match, 1, {});
            replace(p, nameEnd + 1 - p, {});
            qsizetype valueEnd = match - (nameEnd + 1 - p);
            const qsizetype before = valueEnd;
            expandRange(text, p, valueEnd);
            end += valueEnd - before;
            m_variables.insert(name, text.mid(p, valueEnd - p));
            p = valueEnd;
            continue;
        }
        const qsizetype q = text.indexOf(u'}', p + 1);
        if (q < 0 || q >= end) {
            ++p;
            continue;
        }
        if (!allowed()) {
            replace(p, q - p + 1, {});
            continue;
        }
        ++m_expanded;
        const QString body = text.mid(p + 1, q - p - 1);
        if (body.startsWith(u'@') && !body.contains(u'/')) {
            const QString value = m_data && m_data->rowCount() > 0
                ? m_data->value(m_dataRow % m_data->rowCount(), body.mid(1))
                : QString();
            m_inserted += value.size();
            replace(p, q - p + 1, value);
            p += value.size();
            continue;
        }
        const qsizetype firstSlash = body.indexOf(u'/');
        const qsizetype lastSlash = body.lastIndexOf(u'/');
        const QString name = firstSlash < 0 ? QString() : body.left(firstSlash);
        const int number = lw::textToInt(lastSlash < 0 ? body : body.mid(lastSlash + 1)).value_or(1);
        const QString replacement = pickFromBase(name, number);
        m_inserted += replacement.size();
        replace(p, q - p + 1, replacement);
    }
}

QString ReferenceGenerator::capitalize(QString line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t c = line.at(i).unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= 0x410 && c <= 0x44F)
            || c == 0x401 || c == 0x451 || c == 0x406 || c == 0x456 || c == 0x407 || c == 0x457 || c == 0x404
            || c == 0x454;
        if (letter) {
            line[i] = lw::upperChar(line.at(i));
            break;
        }
    }
    return line;
}

} // namespace lwref

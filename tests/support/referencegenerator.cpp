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
        if (articleChars == 0)
            articleSize = draw(s.articleLow, s.articleHigh);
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

QString ReferenceGenerator::pickCategoryLine(const QStringList &list, QString category)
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
    return pickCategoryLine(m_lists.at(entry), lw::intToText(number));
}

QString ReferenceGenerator::expandMacros(QString text)
{
    qsizetype p = 0;
    int expanded = 0;
    qsizetype inserted = 0;
    while (p < text.size()) {
        if (text.at(p) != u'{') {
            ++p;
            continue;
        }
        const qsizetype q = text.indexOf(u'}', p + 1);
        if (q < 0) {
            ++p;
            continue;
        }
        QString replacement;
        if (expanded < lw::MaxMacrosPerLine && text.size() <= lw::MaxExpandedLineLength
            && inserted <= lw::MaxInsertedPerLine) {
            ++expanded;
            const QString body = text.mid(p + 1, q - p - 1);
            const qsizetype firstSlash = body.indexOf(u'/');
            const qsizetype lastSlash = body.lastIndexOf(u'/');
            const QString name = firstSlash < 0 ? QString() : body.left(firstSlash);
            const int number = lw::textToInt(lastSlash < 0 ? body : body.mid(lastSlash + 1)).value_or(1);
            replacement = pickFromBase(name, number);
            inserted += replacement.size();
        }
        text.replace(p, q - p + 1, replacement);
    }
    return text;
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

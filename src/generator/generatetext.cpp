// Text assembly: articles of an opening line and paragraphs of sentences, up to the requested length.

#include "generator/generatetext.h"
#include "generator/wordletters.h"
#include "text/casemap.h"
#include "text/filelookup.h"
#include "text/random.h"

#include <array>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

QString withLineBreaks(const QString &markup)
{
    QString text = markup;
    text.replace(u"{br}"_s, u"\r\n"_s);
    return text;
}

// A count drawn from (low, high): low + Random(high - low), or low when high is below low. The span is taken
// in unsigned 32 bits, so any pair of int values works; high - low == 0 still draws (and advances the generator).
int drawCount(int low, int high)
{
    if (high < low)
        return low;
    const uint32_t span = uint32_t(int64_t(high) - int64_t(low));
    return int(int64_t(low) + int64_t(Random::next(span)));
}

// What one step writes, collected before it is appended so that a step beyond the ceiling writes nothing.
struct StepPieces
{
    std::array<QStringView, 8> pieces;
    int count = 0;
    qsizetype size = 0;
    qsizetype lineOffset = -1; // offset of the picked line within the step's output

    void add(QStringView piece)
    {
        pieces[size_t(count++)] = piece;
        size += piece.size();
    }
    void addLine(QStringView line)
    {
        lineOffset = size;
        add(line);
    }
};

// The room reserved beyond the requested length for the end of the last paragraph.
constexpr qsizetype ReserveSlack = 65'536;

} // namespace

QString TextGenerator::GenerateText(int length, const GeneratorSettings &settings, const GenerationProgress &progress)
{
    m_cancelled = false;
    setSettings(settings);
    const QString headingOpen = withLineBreaks(settings.headingOpen);
    const QString headingClose = withLineBreaks(settings.headingClose);
    const QString paragraphOpen = withLineBreaks(settings.paragraphOpen);
    const QString paragraphClose = withLineBreaks(settings.paragraphClose);
    const QString articleSeparator = withLineBreaks(settings.articleSeparator);
    const bool noHeading = headingOpen.isEmpty() && headingClose.isEmpty();

    CurrentCategory = 1;
    ClearBaseCache();
    if (!TemplateLines.loadFromFile(resolveFilePath(m_baseFolder, u"shablon.txt"_s)))
        return {};
    m_templateIndex.rebuild(TemplateLines);
    if (TemplateLines.count() == 0 || length <= 0)
        return {};

    const qsizetype target = qMin<qsizetype>(length, m_ceiling);
    QString text;
    text.reserve(qMin(target + ReserveSlack, m_ceiling));

    int64_t articleChars = 0; // 0: the next line opens an article
    int articleSize = 0;
    int sentenceCount = 0;
    int paragraphSize = 0;
    bool inParagraph = false;
    bool sentenceGap = false; // a blank goes before the next sentence
    qsizetype nextReport = ProgressInterval;

    for (;;) {
        if (articleChars == 0)
            articleSize = drawCount(settings.articleLow, settings.articleHigh);
        if (sentenceCount == 0)
            paragraphSize = drawCount(settings.sentencesLow, settings.sentencesHigh);

        QStringView line = pickView(m_templateIndex, CurrentCategory);
        if (line.contains(u'{')) {
            expandInto(line, m_lineBuffer);
            line = m_lineBuffer;
        }
        if (line.isEmpty())
            break;
        const int categoryAfterPick = CurrentCategory;

        StepPieces step;
        if (articleChars == 0) {
            // The opening line of an article: a heading, or the unnumbered start of the first paragraph.
            if (noHeading) {
                step.add(paragraphOpen);
                inParagraph = true;
            }
            step.add(headingOpen);
            step.addLine(line);
            step.add(headingClose);
            sentenceGap = headingClose.isEmpty();
            articleChars = line.size();
        } else {
            if (sentenceCount == 0 && !inParagraph) {
                step.add(paragraphOpen);
                sentenceGap = false;
                inParagraph = true;
            }
            if (sentenceGap)
                step.add(u" ");
            step.addLine(line);
            articleChars += line.size() + 1;
            sentenceGap = true;
            ++sentenceCount;
        }
        CurrentCategory = int(uint32_t(CurrentCategory) + 1u);
        if (sentenceCount >= paragraphSize) {
            step.add(paragraphClose);
            inParagraph = false;
            sentenceCount = 0;
        }
        if (articleChars > articleSize) {
            articleChars = 0;
            if (inParagraph && !paragraphClose.isEmpty()) {
                step.add(paragraphClose);
                inParagraph = false;
                sentenceCount = 0;
            }
            step.add(articleSeparator);
            CurrentCategory = 1;
        }

        if (step.size > m_ceiling - text.size()) {
            CurrentCategory = categoryAfterPick;
            break;
        }
        const qsizetype lineStart = text.size() + step.lineOffset;
        for (int i = 0; i < step.count; ++i)
            text.append(step.pieces[size_t(i)]);
        if (const qsizetype letter = firstWordLetter(line); letter >= 0)
            text[lineStart + letter] = upperChar(text.at(lineStart + letter));

        if (!(inParagraph && !paragraphClose.isEmpty()) && text.size() >= length)
            break;
        if (progress && text.size() >= nextReport) {
            nextReport = text.size() + ProgressInterval;
            if (!progress(text.size(), target)) {
                m_cancelled = true;
                break;
            }
        }
    }

    // Give back a large unused reserve (a generation that ended early); the output box keeps the text.
    if (text.capacity() - text.size() > ReserveSlack + text.size() / 8)
        text.squeeze();
    return text;
}

} // namespace lw

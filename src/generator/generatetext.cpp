// Text assembly: articles of an opening line and paragraphs of sentences, up to the requested length.

#include "generator/generatetext.h"
#include "generator/wordletters.h"
#include "text/casemap.h"
#include "text/random.h"

#include <QScopeGuard>

#include <array>
#include <new>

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

// Markup that a step writes before or after its line, collected first so that a step beyond the ceiling
// writes nothing.
struct StepPieces
{
    std::array<QStringView, 4> pieces;
    int count = 0;
    qsizetype size = 0;

    void add(QStringView piece)
    {
        pieces[size_t(count++)] = piece;
        size += piece.size();
    }
    void appendTo(QString &text) const
    {
        for (int i = 0; i < count; ++i)
            text.append(pieces[size_t(i)]);
    }
};

// The room reserved beyond the requested length for the end of the last paragraph.
constexpr qsizetype ReserveSlack = 65'536;

// The work of a step beyond the code units it writes: the template pick, the draws, the markup.
constexpr qint64 StepWork = 16;

} // namespace

// The five markup values with "{br}" replaced, taken once when a generation starts.
struct TextGenerator::Markup
{
    QString headingOpen;
    QString headingClose;
    QString paragraphOpen;
    QString paragraphClose;
    QString articleSeparator;
    bool noHeading = false;
};

QString TextGenerator::GenerateText(int length, const GeneratorSettings &settings, const GenerationProgress &progress)
{
    m_cancelled = false;
    m_stoppedAtCeiling = false;
    m_progress = progress ? &progress : nullptr;
    m_work = 0;
    m_written = 0;
    m_target = qMax<qsizetype>(0, qMin<qsizetype>(length, m_ceiling));
    const auto forgetProgress = qScopeGuard([this] { m_progress = nullptr; });

    QString text;
    // Running out of memory anywhere ends the generation like a pick that yields nothing: the whole steps
    // written so far are the text. A cancel ends it the same way.
    try {
        setSettings(settings);
        Markup markup { withLineBreaks(settings.headingOpen), withLineBreaks(settings.headingClose),
            withLineBreaks(settings.paragraphOpen), withLineBreaks(settings.paragraphClose),
            withLineBreaks(settings.articleSeparator), false };
        markup.noHeading = markup.headingOpen.isEmpty() && markup.headingClose.isEmpty();

        CurrentCategory = 1;
        ClearBaseCache();
        if (!loadTemplate() || TemplateLines.count() == 0 || length <= 0)
            return {};
        text.reserve(qMin(m_target + ReserveSlack, m_ceiling));
        writeSteps(length, settings, markup, text);
    } catch (const Cancelled &) {
        m_cancelled = true;
        text.truncate(m_written);
    } catch (const std::bad_alloc &) {
        text.truncate(m_written);
    }

    // Give back a large unused reserve (a generation that ended early); the output box keeps the text.
    if (text.capacity() - text.size() > ReserveSlack + text.size() / 8) {
        try {
            text.squeeze();
        } catch (const std::bad_alloc &) {
            // The text stays as it is, reserve and all.
        }
    }
    return text;
}

bool TextGenerator::loadTemplate()
{
    const QByteArray path = findFile(u"shablon.txt"_s);
    if (path.isEmpty())
        return false;
    const std::optional<QString> content = readFile(path);
    if (!content)
        return false;
    addWork(content->size());
    TemplateLines.setText(*content);
    m_templateIndex.rebuild(TemplateLines);
    return true;
}

void TextGenerator::writeSteps(int length, const GeneratorSettings &settings, const Markup &markup, QString &text)
{
    int64_t articleChars = 0; // 0: the next line opens an article
    int articleSize = 0;
    int sentenceCount = 0;
    int paragraphSize = 0;
    bool inParagraph = false;
    bool sentenceGap = false; // a blank goes before the next sentence

    for (;;) {
        if (articleChars == 0)
            articleSize = drawCount(settings.articleLow, settings.articleHigh);
        if (sentenceCount == 0)
            paragraphSize = drawCount(settings.sentencesLow, settings.sentencesHigh);

        const Picked picked = pickLine(m_templateIndex, CurrentCategory);
        const bool opensArticle = articleChars == 0;

        // What goes before the line. Far from the ceiling the line is expanded straight into the text (one
        // copy, and undone if it turns out empty); near it, into a buffer first, so the text never grows
        // beyond the ceiling even for a moment.
        StepPieces before;
        if (opensArticle) {
            // The opening line of an article: a heading, or the unnumbered start of the first paragraph.
            if (markup.noHeading) {
                before.add(markup.paragraphOpen);
                inParagraph = true;
            }
            before.add(markup.headingOpen);
        } else {
            if (sentenceCount == 0 && !inParagraph) {
                before.add(markup.paragraphOpen);
                sentenceGap = false;
                inParagraph = true;
            }
            if (sentenceGap)
                before.add(u" ");
        }

        const qsizetype stepStart = text.size();
        const qsizetype lineStart = stepStart + before.size;
        QStringView line = picked.text;
        const bool direct = picked.hasBrace && m_ceiling - stepStart > 2 * MaxExpandedLineLength + before.size;
        if (direct) {
            before.appendTo(text);
            expandInto(picked.text, true, text);
            line = QStringView(text).sliced(lineStart);
        } else if (picked.hasBrace) {
            m_lineBuffer.resize(0);
            expandInto(picked.text, true, m_lineBuffer);
            line = m_lineBuffer;
        }
        if (line.isEmpty()) {
            text.truncate(stepStart);
            break;
        }
        const qsizetype lineLength = line.size();
        const int categoryAfterPick = CurrentCategory;

        StepPieces after;
        if (opensArticle) {
            after.add(markup.headingClose);
            sentenceGap = markup.headingClose.isEmpty();
            articleChars = lineLength;
        } else {
            articleChars += lineLength + 1;
            sentenceGap = true;
            ++sentenceCount;
        }
        CurrentCategory = int(uint32_t(CurrentCategory) + 1u);
        if (sentenceCount >= paragraphSize) {
            after.add(markup.paragraphClose);
            inParagraph = false;
            sentenceCount = 0;
        }
        if (articleChars > articleSize) {
            articleChars = 0;
            if (inParagraph && !markup.paragraphClose.isEmpty()) {
                after.add(markup.paragraphClose);
                inParagraph = false;
                sentenceCount = 0;
            }
            after.add(markup.articleSeparator);
            CurrentCategory = 1;
        }

        const qsizetype stepSize = before.size + lineLength + after.size;
        if (stepSize > m_ceiling - stepStart) {
            text.truncate(stepStart);
            CurrentCategory = categoryAfterPick;
            m_stoppedAtCeiling = true;
            break;
        }
        if (!direct) {
            before.appendTo(text);
            text.append(line);
        }
        after.appendTo(text);
        if (const qsizetype letter = firstWordLetter(QStringView(text).sliced(lineStart, lineLength)); letter >= 0)
            text[lineStart + letter] = upperChar(text.at(lineStart + letter));
        m_written = text.size();

        if (!(inParagraph && !markup.paragraphClose.isEmpty()) && text.size() >= length)
            break;
        addWork(StepWork + stepSize);
    }
}

} // namespace lw

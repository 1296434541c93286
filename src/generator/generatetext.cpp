// Text assembly: articles of an opening line and paragraphs of sentences, up to the requested length.

#include "generator/generatetext.h"
#include "generator/lineformat.h"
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

// The five markup values with "{br}" replaced by CR LF, taken once when a generation starts.
struct Markup
{
    explicit Markup(const GeneratorSettings &settings)
        : HeadingOpen(withLineBreaks(settings.headingOpen))
        , HeadingClose(withLineBreaks(settings.headingClose))
        , ParagraphOpen(withLineBreaks(settings.paragraphOpen))
        , ParagraphClose(withLineBreaks(settings.paragraphClose))
        , ArticleSeparator(withLineBreaks(settings.articleSeparator))
    {
    }
    // Without heading markup an article's opening line starts its first paragraph.
    bool noHeading() const { return HeadingOpen.isEmpty() && HeadingClose.isEmpty(); }

    QString HeadingOpen;
    QString HeadingClose;
    QString ParagraphOpen;
    QString ParagraphClose;
    QString ArticleSeparator;
};

// Where the text stands within its article and its paragraph, and what each line does to that. The markup a
// line brings is collected, not written, so that a step beyond the ceiling writes nothing.
struct Layout
{
    int64_t ArticleChars = 0; // characters counted in the article; 0: the next line opens an article
    int ArticleSize = 0; // drawn for the current article
    int SentenceCount = 0; // sentences written in the current paragraph
    int ParagraphSize = 0; // sentences drawn for the current paragraph
    bool InParagraph = false; // a paragraph opener was written and its closer not yet
    bool SentenceGap = false; // a blank goes before the next sentence

    bool opensArticle() const { return ArticleChars == 0; }

    // The sizes of a new article and of a new paragraph.
    void drawSizes(const GeneratorSettings &settings)
    {
        if (ArticleChars == 0)
            ArticleSize = drawCount(settings.articleLow, settings.articleHigh);
        if (SentenceCount == 0)
            ParagraphSize = drawCount(settings.sentencesLow, settings.sentencesHigh);
    }

    // The markup before the line: an article opens with its heading (preceded, without heading markup, by
    // the opener of its first paragraph); a sentence opens a paragraph or follows the one before it.
    StepPieces markupBefore(const Markup &markup) const
    {
        StepPieces before;
        if (opensArticle()) {
            if (markup.noHeading())
                before.add(markup.ParagraphOpen);
            before.add(markup.HeadingOpen);
        } else if (SentenceCount == 0 && !InParagraph) {
            before.add(markup.ParagraphOpen);
        } else if (SentenceGap) {
            before.add(u" ");
        }
        return before;
    }

    // The opening line of an article: a heading, or the unnumbered start of the first paragraph.
    void openArticle(const Markup &markup, qsizetype lineLength, StepPieces &after)
    {
        if (markup.noHeading())
            InParagraph = true;
        after.add(markup.HeadingClose);
        SentenceGap = markup.HeadingClose.isEmpty();
        ArticleChars = lineLength;
    }

    // A sentence: counted in its paragraph, and with the blank after it in its article.
    void addSentence(qsizetype lineLength)
    {
        if (SentenceCount == 0 && !InParagraph)
            InParagraph = true;
        ArticleChars += lineLength + 1;
        SentenceGap = true;
        ++SentenceCount;
    }

    // A paragraph that holds its drawn number of sentences is closed.
    void closeFullParagraph(const Markup &markup, StepPieces &after)
    {
        if (SentenceCount >= ParagraphSize) {
            after.add(markup.ParagraphClose);
            InParagraph = false;
            SentenceCount = 0;
        }
    }

    // An article beyond its drawn size ends: its open paragraph is closed (when there is a closer) and the
    // separator follows. True when it ended.
    bool endFullArticle(const Markup &markup, StepPieces &after)
    {
        if (ArticleChars <= ArticleSize)
            return false;
        ArticleChars = 0;
        if (InParagraph && !markup.ParagraphClose.isEmpty()) {
            after.add(markup.ParagraphClose);
            InParagraph = false;
            SentenceCount = 0;
        }
        after.add(markup.ArticleSeparator);
        return true;
    }

    // Another step follows while a paragraph that has a closer is open, and otherwise while the text is
    // shorter than the requested length.
    bool continues(const Markup &markup, qsizetype textSize, int length) const
    {
        return (InParagraph && !markup.ParagraphClose.isEmpty()) || textSize < length;
    }
};

// The category of the line after this one (wrapping around at the end of the int range).
int nextCategory(int category)
{
    return int(uint32_t(category) + 1u);
}

} // namespace

QString TextGenerator::GenerateText(int length, const GeneratorSettings &settings, const GenerationProgress &progress)
{
    QString text;
    generate(length, settings, progress, text, nullptr, 0);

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

void TextGenerator::StreamText(int length, const GeneratorSettings &settings, const TextSink &sink,
    const GenerationProgress &progress, qsizetype pieceSize)
{
    QString piece;
    generate(length, settings, progress, piece, &sink, qMax<qsizetype>(1, pieceSize));
}

void TextGenerator::generate(int length, const GeneratorSettings &settings, const GenerationProgress &progress,
    QString &text, const TextSink *sink, qsizetype pieceSize)
{
    m_cancelled = false;
    m_stoppedAtCeiling = false;
    m_stoppedAtWorkCeiling = false;
    m_progress = progress ? &progress : nullptr;
    m_work = 0;
    m_textWork = 0;
    m_written = 0;
    m_target = qMax<qsizetype>(0, qMin<qsizetype>(length, m_ceiling));
    m_sink = sink;
    m_handedOn = 0;
    m_pieceSize = pieceSize;
    m_sinkStopped = false;
    const auto forget = qScopeGuard([this] {
        m_progress = nullptr;
        m_sink = nullptr;
    });

    // Running out of memory anywhere ends the generation like a pick that yields nothing: the whole steps
    // written so far are the text. A cancel ends it the same way.
    try {
        const bool reuseFiles = m_keepFiles && m_filesKept && settings.baseFolder == m_baseFolder;
        m_filesKept = false;
        setSettings(settings);
        // A generation starts at category 1 with an empty cache and the template as it is on disk now;
        // without a template, or without a line in it, the text stays empty. A generator that keeps its
        // files starts from those the last generation loaded instead, which gives the same text.
        CurrentCategory = 1;
        emptyVariables();
        m_decks.clear();
        if (!reuseFiles) {
            ClearBaseCache();
            if (!loadTemplate())
                return;
        }
        if (TemplateLines.count() == 0 || length <= 0)
            return;
        m_filesKept = m_keepFiles;
        // A streamed text holds about a piece at a time, the whole text otherwise.
        text.reserve(sink ? pieceSize + ReserveSlack : qMin(m_target + ReserveSlack, m_ceiling));
        writeSteps(length, settings, text);
    } catch (const Cancelled &) {
        // A base may have been left half loaded: the next generation starts afresh.
        m_filesKept = false;
        m_cancelled = true;
        text.truncate(m_written - m_handedOn);
    } catch (const std::bad_alloc &) {
        m_filesKept = false;
        text.truncate(m_written - m_handedOn);
    }
    if (m_sinkStopped)
        m_cancelled = true;
    else if (sink && !text.isEmpty())
        handOn(text, true);
}

bool TextGenerator::handOn(QString &text, bool final)
{
    qsizetype size = text.size();
    // A pair split between two pieces would encode as two lone halves.
    if (!final && size > 0 && text.at(size - 1).isHighSurrogate())
        --size;
    if (size == 0)
        return true;
    if (!(*m_sink)(QStringView(text).first(size))) {
        m_sinkStopped = true;
        return false;
    }
    m_handedOn += size;
    if (size == text.size()) {
        text.resize(0);
    } else {
        const QChar kept = text.at(size);
        text.resize(0);
        text.append(kept);
    }
    return true;
}

bool TextGenerator::loadTemplate()
{
    const QByteArray path = findFile(QString::fromUtf16(TemplateBaseName) + u".txt"_s);
    if (path.isEmpty())
        return false;
    const std::optional<QString> content = readFile(path);
    if (!content)
        return false;
    addFileWork(content->size());
    TemplateLines.setText(*content);
    m_templateIndex.rebuild(TemplateLines);
    return true;
}

// Writes steps, one line each, until the text is long enough (or a step yields nothing, passes the ceiling or
// brings the work to the work ceiling).
void TextGenerator::writeSteps(int length, const GeneratorSettings &settings, QString &text)
{
    const Markup markup(settings);
    Layout layout;

    for (;;) {
        // An article starts with no variable set, and with fresh decks when picks do not repeat per article.
        if (layout.opensArticle()) {
            emptyVariables();
            if (m_noRepeat == NoRepeat::Article)
                m_decks.clear();
        }
        layout.drawSizes(settings);

        // The line: the template line of the current category with its macros expanded, after the markup
        // that goes before it. Far from the ceiling the line is expanded straight into the text (one copy,
        // undone if the step is not kept); near it, into a buffer first, so the text never grows beyond the
        // ceiling even for a moment. A line without "{" holds no macro and is taken as it is.
        const PickedLine picked = PickCategoryLine(m_templateIndex, CurrentCategory);
        const StepPieces before = layout.markupBefore(markup);
        // Positions in text count from the first code unit not yet handed on (a streamed text); the ceiling
        // and the length count from the start of the whole text.
        const qsizetype stepStart = text.size();
        const qsizetype writtenBefore = m_handedOn + stepStart;
        const qsizetype lineStart = stepStart + before.size;
        QStringView line = picked.text;
        const bool direct = picked.hasBrace && m_ceiling - writtenBefore > 2 * MaxExpandedLineLength + before.size;
        if (direct) {
            before.appendTo(text);
            ExpandMacros(picked.text, text, Storage::Lasting);
            line = QStringView(text).sliced(lineStart);
        } else if (picked.hasBrace) {
            m_lineBuffer.resize(0);
            ExpandMacros(picked.text, m_lineBuffer, Storage::Lasting);
            line = m_lineBuffer;
        }

        // An empty line ends the generation with the text written so far, nothing closed.
        if (line.isEmpty()) {
            text.truncate(stepStart);
            return;
        }

        // What the line does to the article and the paragraph, and the markup that goes after it.
        const qsizetype lineLength = line.size();
        const int categoryAfterPick = CurrentCategory;
        StepPieces after;
        if (layout.opensArticle())
            layout.openArticle(markup, lineLength, after);
        else
            layout.addSentence(lineLength);
        CurrentCategory = nextCategory(CurrentCategory);
        layout.closeFullParagraph(markup, after);
        if (layout.endFullArticle(markup, after))
            CurrentCategory = 1;

        // A step that would take the text beyond the ceiling is not written, and the generation ends.
        const qsizetype stepSize = before.size + lineLength + after.size;
        if (stepSize > m_ceiling - writtenBefore) {
            text.truncate(stepStart);
            CurrentCategory = categoryAfterPick;
            m_stoppedAtCeiling = true;
            return;
        }

        // The step written: the markup before, the line with its first letter capitalised, the markup after.
        if (!direct) {
            before.appendTo(text);
            text.append(line);
        }
        after.appendTo(text);
        CapitalizeFirstLetter(text, lineStart, lineLength);
        m_written = m_handedOn + text.size();
        // Nothing after this step looks back at it: a streamed text hands it on once a piece is full.
        if (m_sink && text.size() >= m_pieceSize && !handOn(text, false))
            return;

        if (!layout.continues(markup, m_written, length))
            return;
        addWork(StepWork + stepSize);
        // Checked between steps only, so the text ends at a whole step, and by the work of the text alone, so
        // the same seed ends at the same step in the window and in a batch.
        if (m_textWork >= m_workCeiling) {
            m_stoppedAtWorkCeiling = true;
            return;
        }
    }
}

} // namespace lw

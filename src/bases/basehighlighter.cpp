#include "basehighlighter.h"

#include "controls/contrast.h"

#include <QEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace lw {

namespace {

// What a block was last coloured for. A hash of the text rather than the text: a long scroll through a
// large base would otherwise keep a second copy of every line it passed.
class ColouredBlock : public QTextBlockUserData
{
public:
    size_t textHash = 0;
    qsizetype textLength = -1;
    quint64 generation = 0;
};

struct MarkColours
{
    QColor tag;
    QColor badTag; // also the warning colour of an unbalanced choice
    QColor macro;
    QColor missing;
    QColor choice;
    QColor variable;
    QColor column;
};

// Mid tones that stay readable on white; on a dark base the light counterparts. Each kind has a hue of its
// own: blue tags, orange warnings, violet macros, red for a missing base, green choices, teal variables,
// pink columns.
const MarkColours LightColours = { QColor(0x30, 0x60, 0x90), QColor(0xd0, 0x68, 0x00), QColor(0x8a, 0x2b, 0xa8),
    QColor(0xe0, 0x1b, 0x24), QColor(0x2a, 0x7e, 0x19), QColor(0x00, 0x7a, 0x7a), QColor(0xc0, 0x1c, 0x72) };
const MarkColours DarkColours = { QColor(0x8c, 0xb4, 0xe8), QColor(0xff, 0xa0, 0x40), QColor(0xd4, 0x9c, 0xf4),
    QColor(0xff, 0x55, 0x55), QColor(0x8a, 0xe2, 0x34), QColor(0x5f, 0xd7, 0xd7), QColor(0xff, 0x7e, 0xc0) };

} // namespace

BaseHighlighter::BaseHighlighter(QPlainTextEdit *editor, QObject *parent)
    : QObject(parent)
    , m_editor(editor)
{
    for (int kind = 0; kind < LineMarkKinds; ++kind)
        m_formats[kind] = markFormat(LineMarkKind(kind), m_editor->palette());
    m_editor->installEventFilter(this);
    m_editor->viewport()->installEventFilter(this);
}

QTextCharFormat BaseHighlighter::markFormat(LineMarkKind kind, const QPalette &palette)
{
    // The background the marks are read on: an editor open for typing (the palette's current group follows the
    // widget's state, and the marks are made once for all of them).
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const MarkColours &fixed = base.lightness() < 128 ? DarkColours : LightColours;
    // Each hue moved as far as the editor's background needs, so that the marked text reads as well as the rest
    // (a mid-grey background, or orange on white, would fall short of it).
    const auto readable = [&](const QColor &colour) { return readableOn(colour, base); };
    const MarkColours colours = { readable(fixed.tag), readable(fixed.badTag), readable(fixed.macro),
        readable(fixed.missing), readable(fixed.choice), readable(fixed.variable), readable(fixed.column) };
    QTextCharFormat format;
    switch (kind) {
    case LineMarkKind::Tag:
        format.setForeground(colours.tag);
        break;
    case LineMarkKind::BadTag:
        format.setForeground(colours.badTag);
        break;
    case LineMarkKind::Macro:
        format.setForeground(colours.macro);
        break;
    case LineMarkKind::MissingMacro:
        format.setForeground(colours.macro);
        format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        format.setUnderlineColor(colours.missing);
        break;
    case LineMarkKind::Choice:
        format.setForeground(colours.choice);
        break;
    case LineMarkKind::Variable:
        format.setForeground(colours.variable);
        break;
    case LineMarkKind::Column:
        format.setForeground(colours.column);
        break;
    case LineMarkKind::UnbalancedChoice:
        // A fault like a bad tag, underlined as a missing base is: the choice is never made.
        format.setForeground(colours.badTag);
        format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        format.setUnderlineColor(colours.badTag);
        break;
    }
    return format;
}

void BaseHighlighter::setKnownBases(QSet<QString> names)
{
    if (names == m_knownBases)
        return;
    m_knownBases = std::move(names);
    recolourAll();
}

void BaseHighlighter::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    recolourAll();
}

void BaseHighlighter::recolourAll()
{
    ++m_generation;
    for (int kind = 0; kind < LineMarkKinds; ++kind)
        m_formats[kind] = markFormat(LineMarkKind(kind), m_editor->palette());
    m_editor->viewport()->update();
}

bool BaseHighlighter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor->viewport() && event->type() == QEvent::Paint)
        colourVisibleBlocks();
    else if (watched == m_editor && event->type() == QEvent::PaletteChange)
        recolourAll();
    return false; // the editor paints as always, with the formats set
}

void BaseHighlighter::colourVisibleBlocks()
{
    // A disabled editor shows a message, not a base.
    if (!m_editor->isEnabled())
        return;
    // The blocks from the top of the viewport to its bottom (the editor does not wrap, but a wrapping
    // one is served too: positions are found through the editor's own hit test).
    const QTextBlock first = m_editor->cursorForPosition(QPoint(0, 0)).block();
    const int last = m_editor->cursorForPosition(QPoint(0, m_editor->viewport()->height() - 1)).blockNumber();
    int dirtyFrom = -1;
    int dirtyTo = -1;
    for (QTextBlock block = first; block.isValid() && block.blockNumber() <= last; block = block.next()) {
        if (colourBlock(block)) {
            if (dirtyFrom < 0)
                dirtyFrom = block.position();
            dirtyTo = block.position() + block.length();
        }
    }
    // New formats drop the block's lines, and QTextLayout::setFormats records the block as changed in
    // the document, to be announced with the next edit: an empty edit step (an input method's, say) would
    // then report a change of the text that never happened, and the editor's change event would take it
    // for an edit of the base. markContentsDirty() lays the blocks out again at once and consumes that
    // record without announcing anything.
    if (dirtyFrom >= 0)
        m_editor->document()->markContentsDirty(dirtyFrom, dirtyTo - dirtyFrom);
}

bool BaseHighlighter::colourBlock(QTextBlock block)
{
    QTextLayout *layout = block.layout();
    auto *coloured = static_cast<ColouredBlock *>(block.userData());
    // While an input method composes in the block, the formats are its own; the block is coloured again
    // once the composition ends.
    if (!layout->preeditAreaText().isEmpty()) {
        if (coloured)
            coloured->generation = 0;
        return false;
    }
    const QString text = block.text();
    const size_t hash = qHash(text);
    if (coloured && coloured->generation == m_generation && coloured->textLength == text.size()
        && coloured->textHash == hash)
        return false;
    if (!coloured) {
        coloured = new ColouredBlock;
        block.setUserData(coloured);
    }
    coloured->textHash = hash;
    coloured->textLength = text.size();
    coloured->generation = m_generation;

    QList<QTextLayout::FormatRange> ranges;
    if (m_active) {
        for (const LineMark &mark : scanLineMarks(text, m_knownBases))
            ranges.append({ int(mark.start), int(mark.length), m_formats[int(mark.kind)] });
    }
    // A block with nothing to colour that was never coloured is left alone: most lines of most bases.
    if (ranges.isEmpty() && layout->formats().isEmpty())
        return false;
    layout->setFormats(ranges);
    return true;
}

} // namespace lw

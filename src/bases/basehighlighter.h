#pragma once

// Colours the base editor: category tags, macros, choices, variables and data columns, a red underline under
// a macro that names no base of the folder, and an orange one under a choice that never closes (see
// linemarks.h for what is coloured).
//
// Only what the editor shows is coloured, just before it is painted: a base of 200,000 lines opens as
// fast as without colours, and a block scrolled into view costs one scan of its line. The colours are
// formats of the blocks' layouts, never of the document: the text, its undo history and the editor's
// change event know nothing of them.

#include "linemarks.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QTextCharFormat>

class QPalette;
class QPlainTextEdit;
class QTextBlock;

namespace lw {

class BaseHighlighter : public QObject
{
    Q_OBJECT
public:
    // Watches the editor's painting; the editor must outlive this object.
    explicit BaseHighlighter(QPlainTextEdit *editor, QObject *parent = nullptr);

    // The lower-cased names of the bases of the folder; the shown lines are coloured again when they change.
    void setKnownBases(QSet<QString> names);
    const QSet<QString> &knownBases() const { return m_knownBases; }

    // Colours on (the default) or off; off, the editor paints as a plain text box.
    void setActive(bool active);
    bool isActive() const { return m_active; }

    // How a mark of the kind is drawn on the palette: mid-tone colours, lighter on a dark base colour.
    static QTextCharFormat markFormat(LineMarkKind kind, const QPalette &palette);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void recolourAll();
    void colourVisibleBlocks();
    // Sets the block's formats when its text or the colouring changed since it was coloured; true when set.
    bool colourBlock(QTextBlock block);

    QPlainTextEdit *m_editor;
    QSet<QString> m_knownBases;
    bool m_active = true;
    // Counts the changes that make every block's colours stale (names, palette, on/off); a block remembers
    // the one it was coloured under.
    quint64 m_generation = 1;
    QTextCharFormat m_formats[LineMarkKinds];
};

} // namespace lw

#pragma once

#include <QPlainTextEdit>

#include <vector>

namespace lw {

// A multi-line text box whose whole text is its lines joined by CR LF, and whose change event runs exactly
// when the text really changes.
//
// QPlainTextEdit keeps paragraphs, not line break characters, so a lone CR or LF cannot be stored: every
// break (CR LF, CR, LF) becomes CR LF, and a final break shows as an empty last line.
//
// Three characters have a meaning of their own inside QTextDocument: U+2029 separates its paragraphs and
// U+FDD0, U+FDD1 mark frames, so the document would turn each into a line break. The box keeps them: while
// the document holds them they are stand-ins from the private use area that the text does not hold, and
// every reading of the box gives the real characters back.
//
// A wrapping box lays out each line of its document as a whole, at about a microsecond per character: one
// line of 20 million characters (a generated text whose markup holds no line break) would keep the window
// busy for half a minute. So a wrapping box splits lines longer than SoftBlockLength into blocks of the
// document joined by soft breaks: the block after a soft break has the user state SoftBreakState, and every
// reading of the box (its text, a copy of a selection) joins such blocks without a break. Edits keep the
// marks right (a block merged by an edit keeps the mark of its first part); undo is off while the box holds
// soft breaks, as undoing a merge could not bring the mark back.
//
// changed() is emitted synchronously for every real change, whether the user typed it or code set it;
// it is not emitted by clear() nor when code sets the text the box already holds.
// Use the members of this class, not QPlainTextEdit::setPlainText() / clear(), to keep those rules.
class MemoBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit MemoBox(QWidget *parent = nullptr);

    // Memo1 style (false): wraps at the box's width, vertical scroll bar only.
    // true: no wrapping, both scroll bars; each line of the box is a line of its text.
    void setSideScroll(bool sideScroll);

    // The whole text: lines separated by CR LF.
    QString text() const;
    // Replaces the whole text; every CR LF, lone CR and lone LF breaks a line.
    void setText(const QString &text);
    // Sets the content as lines: lone CR and LF become CR LF, a final break is kept; setting the content
    // that the box already holds does nothing.
    void setLines(const QString &text);
    // Empties the box without raising changed().
    void clear();

    // The hard lines; the empty line after a final break is not counted.
    qsizetype lineCount() const;
    // Line index (from 0), at most its first 4096 characters; empty outside the range.
    QString line(qsizetype index) const;
    // Adds line + CR LF when the text is empty or ends in a break, otherwise CR LF + line.
    void appendLine(const QString &line);

    // Selects the code units start .. end of text() and scrolls to them.
    void selectText(qsizetype start, qsizetype end);
    // The selection as text() holds it: CR LF for a line break, nothing for a soft break, the real characters.
    QString selectedText() const;

    static constexpr qsizetype SoftBlockLength = 4096;
    static constexpr int SoftBreakState = 1;
    // True while the document holds soft breaks (see above).
    bool hasSoftBreaks() const { return m_softBreaks; }

signals:
    void changed();

protected:
    QMimeData *createMimeDataFromSelection() const override;

private:
    // The document's text with soft breaks ("\n") in lines longer than SoftBlockLength, and the numbers of
    // the blocks that follow them.
    static QString withSoftBreaks(const QString &stored, std::vector<int> &continued);
    // The text of the document between two positions, soft breaks joined; hard breaks as lineBreak.
    QString joinedText(int from, int to, QStringView lineBreak) const;
    // The document position of an offset in text().
    int documentPosition(qsizetype offset) const;
    void rememberBlockStates();
    void contentsChanged(int position, int removed, int added);
    // The text as the document holds it (stand-ins for the three characters), and back.
    // replacesAll: the text is to replace the whole document, so only it must be free of a new stand-in.
    QString toDocument(QStringView text, bool replacesAll);
    QString fromDocument(QString text) const;
    qsizetype textLength() const;

    int m_quiet = 0;
    mutable QString m_cache;
    mutable bool m_cacheValid = true;
    bool m_softBreaks = false;
    // The user state of every block as after the last change, by block number (while m_softBreaks).
    std::vector<int> m_blockStates;
    // Stand-in of each of the three characters, 0 while the box has needed none.
    char16_t m_standIn[3] = { 0, 0, 0 };
};

} // namespace lw

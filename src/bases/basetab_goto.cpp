// Showing a base at one of its lines, for the window's check report: the base tab comes forward, the base's
// entry is selected and opened the way a click opens it, and the editor's cursor goes to the line.

#include "basetab.h"

#include "controls/memobox.h"
#include "controls/quietselect.h"

#include <QListWidget>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>

namespace lw {

namespace {

// The first block of hard line index (from 0) and the block that ends it: a line longer than the editor's
// soft block length spans several blocks.
std::pair<QTextBlock, QTextBlock> blocksOfLine(const QTextDocument *document, bool softBreaks, int index)
{
    if (!softBreaks) {
        const QTextBlock block = document->findBlockByNumber(index);
        return { block, block };
    }
    QTextBlock first;
    int line = -1;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.userState() == MemoBox::SoftBreakState)
            continue;
        if (++line == index)
            first = block;
        else if (line > index)
            break;
    }
    QTextBlock last = first;
    while (last.isValid() && last.next().isValid() && last.next().userState() == MemoBox::SoftBreakState)
        last = last.next();
    return { first, last };
}

} // namespace

int BaseTab::rowOfFile(const QByteArray &file) const
{
    for (int row = 0; row < m_controls.ListBox1->count(); ++row) {
        if (entryFile(m_controls.ListBox1->item(row)) == file)
            return row;
    }
    return -1;
}

bool BaseTab::showBaseAtLine(const QByteArray &file, int line)
{
    selectPageQuietly(m_controls.PageControl1, m_controls.TabSheet2);
    int row = rowOfFile(file);
    if (row < 0) {
        // A list never filled, or filled before the base appeared: read the folder again, as RELOAD does, and
        // keep the selection the user had when the base is not there either.
        const QByteArray selected = selectedBaseFile();
        refreshBaseList();
        row = rowOfFile(file);
        if (row < 0) {
            setCurrentRowQuietly(m_controls.ListBox1, rowOfFile(selected));
            updateEditButtons();
            return false;
        }
    }
    // The base already in the editor keeps its text, pending edit included; any other base is opened as a
    // click opens it: the pending edit is written back first, and an edit the user keeps rather than
    // overwrite another program's change leaves everything as it was.
    if (row != selectedRow() || m_loadedFile != file) {
        setCurrentRowQuietly(m_controls.ListBox1, row);
        OpenSelectedBase();
    }
    if (selectedRow() != row || m_loadedFile != file)
        return false;

    MemoBox *editor = m_controls.Memo2;
    if (line > 0) {
        const auto [first, last] = blocksOfLine(editor->document(), editor->hasSoftBreaks(), line - 1);
        if (first.isValid()) {
            // Anchored at the end and placed at the start, so that the view shows where the line begins.
            QTextCursor cursor(last);
            cursor.movePosition(QTextCursor::EndOfBlock);
            cursor.setPosition(first.position(), QTextCursor::KeepAnchor);
            editor->setTextCursor(cursor);
            editor->centerCursor();
        }
    }
    editor->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace lw

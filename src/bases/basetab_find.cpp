// Find and replace in the base editor: the find window works on the editor itself, so that a replacement is an
// edit like a typed one (the editor's change event records it for writing back, its undo history takes it).

#include "basetab.h"

#include "controls/memobox.h"
#include "findreplace.h"

#include <QEvent>

namespace lw {

FindReplaceDialog &BaseTab::findReplace()
{
    if (!m_findDialog) {
        m_findDialog = new FindReplaceDialog(m_controls.Memo2, m_controls.Memo2->window());
        // The window searches the editor of the base tab: it goes when the tab does.
        m_controls.TabSheet2->installEventFilter(this);
    }
    return *m_findDialog;
}

FindReplaceDialog *BaseTab::findDialog() const
{
    return m_findDialog;
}

void BaseTab::showFind()
{
    findReplace().showFind();
}

void BaseTab::showReplace()
{
    findReplace().showReplace();
}

void BaseTab::findNext()
{
    findReplace().findNext();
}

void BaseTab::findPrevious()
{
    findReplace().findPrevious();
}

bool BaseTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_controls.TabSheet2 && event->type() == QEvent::Hide && !event->spontaneous() && m_findDialog)
        m_findDialog->hide();
    return QObject::eventFilter(watched, event);
}

} // namespace lw

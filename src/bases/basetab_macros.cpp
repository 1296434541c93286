// The macro panel beside the template: the other bases, a preview of one, and the macro button.

#include "basetab.h"

#include "basefiles.h"
#include "controls/memobox.h"
#include "controls/quietselect.h"
#include "text/casemap.h"
#include "text/textlist.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>

#include <exception>

namespace lw {

void BaseTab::ShowMacroPanel()
{
    c.Panel1->show();
    c.Memo5->clear();
    {
        // Refilling is no click of the user's.
        const QSignalBlocker blocker(c.ListBox2);
        c.ListBox2->clear();
        c.ListBox2->addItems(listBaseNames(baseFolder(), false));
        c.ListBox2->setCurrentRow(-1);
    }
    updateEditButtons();
    if (c.ListBox2->count() == 0)
        return;
    setCurrentRowQuietly(c.ListBox2, 0);
    previewSelectedBase();
}

QString BaseTab::LoadBaseText(const QString &name) const
{
    if (name.isEmpty())
        return QString();
    TextList lines;
    lines.loadFromFile(resolveBasePath(baseFolder(), lowerCase(name))); // unreadable: an empty preview
    return lines.text();
}

void BaseTab::previewSelectedBase()
{
    QString text;
    try {
        const QListWidgetItem *item = c.ListBox2->currentItem();
        text = item ? LoadBaseText(item->text()) : QString::fromUtf16(BaseTabText::PreviewFailed);
    } catch (const std::exception &) {
        text = QString::fromUtf16(BaseTabText::PreviewFailed);
    }
    c.Memo5->setText(text);
}

void BaseTab::ListBox2Click()
{
    if (c.ListBox2->currentRow() < 0 && c.ListBox2->count() > 0)
        setCurrentRowQuietly(c.ListBox2, 0);
    previewSelectedBase();
}

void BaseTab::Button5Click()
{
    if (selectedRow() < 0 || !c.Memo2->isEnabled() || c.ListBox2->count() == 0)
        return; // the button is disabled then; nothing to name or nowhere to put it
    if (c.ListBox2->currentRow() < 0)
        setCurrentRowQuietly(c.ListBox2, 0);
    const QString macro = u'{' + c.ListBox2->currentItem()->text() + u'/' + c.ComboBox1->currentText() + u'}';

    // The selected text stays: the macro goes in before it, and the caret ends after the macro.
    QTextCursor cursor = c.Memo2->textCursor();
    cursor.setPosition(cursor.selectionStart());
    cursor.insertText(macro);
    c.Memo2->setTextCursor(cursor);
    c.Memo2->setFocus();
}

} // namespace lw

// The macro panel beside the template: the other bases, a preview of one, and the macro button.

#include "basetab.h"

#include "basefiles.h"
#include "controls/memobox.h"
#include "controls/quietselect.h"
#include "generator/lineformat.h"
#include "text/textfile.h"
#include "text/textlist.h"

#include <QComboBox>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QTextCursor>

#include <exception>

namespace lw {

void BaseTab::ShowMacroPanel()
{
    m_controls.Panel1->show();
    m_controls.Memo5->clear();
    fillBaseList(m_controls.ListBox2, false);
    updateEditButtons();
    if (m_controls.ListBox2->count() == 0)
        return;
    setCurrentRowQuietly(m_controls.ListBox2, 0);
    previewSelectedBase();
}

QString BaseTab::LoadBaseText(const QListWidgetItem *entry) const
{
    // The entry's own file: of two names that differ only in case, each previews its own text.
    const QByteArray path = entryFile(entry);
    if (path.isEmpty())
        return QString();
    TextList lines;
    if (const TextRead read = readText(path); read.ok())
        lines.setText(read.text);
    return lines.text();
}

void BaseTab::previewSelectedBase()
{
    QString text;
    try {
        const QListWidgetItem *item = m_controls.ListBox2->currentItem();
        text = item ? LoadBaseText(item) : QString::fromUtf16(BaseTabText::PreviewFailed);
    } catch (const std::exception &) {
        // Out of memory while reading the base: the preview says it failed.
        text = QString::fromUtf16(BaseTabText::PreviewFailed);
    }
    // The preview box is a text box like the editor, with the same limits.
    if (const QString tooLarge = tooLargeForEditor(text); !tooLarge.isEmpty())
        text = QString::fromUtf16(BaseTabText::PreviewFailed) + QStringLiteral("\r\n") + tooLarge;
    m_controls.Memo5->setText(text);
}

void BaseTab::ListBox2Click()
{
    if (m_controls.ListBox2->currentRow() < 0 && m_controls.ListBox2->count() > 0)
        setCurrentRowQuietly(m_controls.ListBox2, 0);
    previewSelectedBase();
}

void BaseTab::Button5Click()
{
    if (selectedRow() < 0 || !m_controls.Memo2->isEnabled() || m_controls.ListBox2->count() == 0)
        return; // the button is disabled then; nothing to name or nowhere to put it
    if (m_controls.ListBox2->currentRow() < 0)
        setCurrentRowQuietly(m_controls.ListBox2, 0);
    // The base name, which the generator looks up. A name holding a line break cannot stand in one
    // template line (and no macro can reach it): it goes in as the list shows it.
    QString name = entryBaseName(m_controls.ListBox2->currentItem());
    if (name.contains(u'\r') || name.contains(u'\n'))
        name = m_controls.ListBox2->currentItem()->text();
    const QString macro = makeMacro(name, m_controls.ComboBox1->currentText());

    // The selected text stays: the macro goes in before it, and the caret ends after the macro.
    QTextCursor cursor = m_controls.Memo2->textCursor();
    cursor.setPosition(cursor.selectionStart());
    cursor.insertText(macro);
    m_controls.Memo2->setTextCursor(cursor);
    m_controls.Memo2->setFocus();
}

} // namespace lw

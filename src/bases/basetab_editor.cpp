// The base editor: opening the selected base, recording and writing back edits, SAVE, and appending
// tagged lines.

#include "basetab.h"

#include "basefiles.h"
#include "controls/dialogs.h"
#include "controls/memobox.h"
#include "text/textfile.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <exception>

namespace lw {

void BaseTab::SetEditorEnabled(bool enabled)
{
    c.Memo2->setEnabled(enabled);
    c.Button2->setEnabled(enabled);
    c.Button3->setEnabled(enabled);
    c.Memo3->setEnabled(enabled);
    c.Edit2->setEnabled(enabled);
    if (!enabled) {
        // Emptying the closed editor is no edit: clear() raises no change event.
        c.Memo2->clear();
        c.Panel1->hide();
    }
    updateEditButtons();
}

void BaseTab::OpenSelectedBase()
{
    SavePendingBase();
    const int row = selectedRow();
    if (row < 0) {
        SetEditorEnabled(false);
        return;
    }
    const QString name = c.ListBox1->item(row)->text();
    const QString path = basePath(baseFolder(), name);
    bool loaded = false;
    try {
        if (const std::optional<QString> text = readTextFile(resolveBasePath(baseFolder(), name))) {
            c.Memo2->setLines(*text);
            SetEditorEnabled(true);
            if (name == TemplateBaseName)
                ShowMacroPanel();
            else
                c.Panel1->hide();
            loaded = true;
        }
    } catch (const std::exception &) {
        loaded = false;
    }
    if (!loaded) {
        SetEditorEnabled(false);
        // Shown in the disabled editor; nothing is pending, so it never reaches a file.
        c.Memo2->setText(BaseTabText::cannotLoad(path));
    }
    // Loading replaced the editor's text and so recorded an edit; loading is never one.
    PendingSavePath.clear();
}

bool BaseTab::writeEditorTo(const QString &path)
{
    // The editor's text goes out unchanged: no line break is added after the last line.
    return writeTextFile(fileOnDisk(path), c.Memo2->text());
}

void BaseTab::SavePendingBase()
{
    if (!PendingSavePath.isEmpty()) {
        const QString path = PendingSavePath;
        // Forgotten first: a failed write is not tried again, and a message box cannot bring it back.
        PendingSavePath.clear();
        if (!writeEditorTo(path))
            dialogs().message(BaseTabText::cannotSave(path));
    }
    PendingSavePath.clear();
}

void BaseTab::Memo2Change()
{
    // The path is taken now: a later change of selection or folder still writes the edit where it was made.
    const int row = selectedRow();
    if (row < 0)
        return; // no base to write it to
    PendingSavePath = basePath(baseFolder(), c.ListBox1->item(row)->text());
}

void BaseTab::Button2Click()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const QString path = basePath(baseFolder(), c.ListBox1->item(row)->text());
    // The edit stays pending: the next write-back writes the same text once more.
    if (!writeEditorTo(path))
        dialogs().message(BaseTabText::cannotSave(path));
}

void BaseTab::Button3Click()
{
    if (selectedRow() < 0)
        return;
    const QString tag = c.Edit2->text();
    const qsizetype count = c.Memo3->lineCount();
    for (qsizetype i = 0; i < count; ++i)
        c.Memo2->appendLine(c.Memo3->line(i) + tag);
}

void BaseTab::WriteBackOnClose()
{
    SavePendingBase();
}

} // namespace lw

// The base editor: opening the selected base, recording and writing back edits, SAVE, and appending
// tagged lines.

#include "basetab.h"

#include "basefiles.h"
#include "controls/dialogs.h"
#include "controls/memobox.h"
#include "controls/quietselect.h"
#include "text/textfile.h"

#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <exception>

namespace lw {

void BaseTab::SetEditorEnabled(bool enabled)
{
    m_controls.Memo2->setEnabled(enabled);
    m_controls.Button2->setEnabled(enabled);
    m_controls.Button3->setEnabled(enabled);
    m_controls.Memo3->setEnabled(enabled);
    m_controls.Edit2->setEnabled(enabled);
    if (!enabled) {
        // Emptying the closed editor is no edit: clear() raises no change event.
        m_controls.Memo2->clear();
        m_controls.Panel1->hide();
    }
    updateEditButtons();
}

namespace BaseTabText {

QString changedOnDisk(const QString &path)
{
    return QStringLiteral("Файл ") + path
        + QStringLiteral(" изменён другой программой после загрузки. Перезаписать его текстом из редактора?");
}

} // namespace BaseTabText

namespace {

QString groupedNumber(qsizetype n)
{
    QString digits = QString::number(n);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u' ');
    return digits;
}

// True when another program replaced or changed the regular file since the stamp was taken. A file that is
// gone, or is no regular file now, holds no text of anyone's that a write could overwrite.
bool changedByOthers(const QByteArray &file, const FileStamp &loaded)
{
    const FileStamp now = fileStamp(file);
    return now.exists && now.regular && now != loaded;
}

} // namespace

QString BaseTab::tooLargeForEditor(const QString &text) const
{
    if (text.size() > MaxEditorChars) {
        return QStringLiteral("База слишком велика для редактора: ") + groupedNumber(text.size())
            + QStringLiteral(" знаков (не более ") + groupedNumber(MaxEditorChars)
            + QStringLiteral("). Генератор её использует.");
    }
    qsizetype longest = 0;
    qsizetype run = 0;
    for (QChar ch : text) {
        if (ch == u'\r' || ch == u'\n') {
            run = 0;
        } else if (++run > longest) {
            longest = run;
        }
    }
    if (longest > MaxEditorLineLength) {
        return QStringLiteral("В базе есть строка длиной ") + groupedNumber(longest)
            + QStringLiteral(" знаков: редактор показывает строки не длиннее ") + groupedNumber(MaxEditorLineLength)
            + QStringLiteral(" знаков. Генератор её использует.");
    }
    return QString();
}

void BaseTab::OpenSelectedBase()
{
    if (!SavePendingBase()) {
        // The user keeps an edit that would overwrite another program's change: the editor keeps it, and
        // the list shows its base again when it is listed.
        for (int row = 0; row < m_controls.ListBox1->count(); ++row) {
            if (entryFile(m_controls.ListBox1->item(row)) == m_pendingFile) {
                setCurrentRowQuietly(m_controls.ListBox1, row);
                break;
            }
        }
        updateEditButtons();
        return;
    }
    const int row = selectedRow();
    if (row < 0) {
        SetEditorEnabled(false);
        m_loadedFile.clear();
        return;
    }
    const QString name = m_controls.ListBox1->item(row)->text();
    const QString path = basePath(baseFolder(), name);
    const QByteArray file = selectedBaseFile();
    QString failure = BaseTabText::cannotLoad(path);
    bool loaded = false;
    try {
        const FileStamp stamp = fileStamp(file);
        // A file that cannot be read, or a UTF-8 file that does not decode, is no empty base: opening it as
        // one would let the next edit replace the whole file.
        const TextRead read = readText(file);
        if (read.ok() && !read.invalidUtf8) {
            if (const QString tooLarge = tooLargeForEditor(read.text); !tooLarge.isEmpty()) {
                failure += QStringLiteral("\r\n") + tooLarge;
            } else {
                m_controls.Memo2->setLines(read.text);
                SetEditorEnabled(true);
                if (name == TemplateBaseName)
                    ShowMacroPanel();
                else
                    m_controls.Panel1->hide();
                m_loadedFile = file;
                m_loadedStamp = stamp;
                loaded = true;
            }
        }
    } catch (const std::exception &) {
        // Out of memory (std::bad_alloc is all that can come from here) is a base that cannot be loaded.
        loaded = false;
    }
    if (!loaded) {
        SetEditorEnabled(false);
        m_loadedFile.clear();
        // Shown in the disabled editor; nothing is pending, so it never reaches a file.
        m_controls.Memo2->setText(failure);
    }
    // Loading replaced the editor's text and so recorded an edit; loading is never one.
    PendingSavePath.clear();
    m_pendingFile.clear();
}

BaseTab::WriteResult BaseTab::writeEditorTo(const QString &path, const QByteArray &file)
{
    if (file == m_loadedFile && changedByOthers(file, m_loadedStamp)
        && !dialogs().confirm(BaseTabText::changedOnDisk(path)))
        return WriteResult::Declined;
    // The editor's text goes out unchanged: no line break is added after the last line.
    if (!writeFileBytes(file, encodeText(m_controls.Memo2->text())))
        return WriteResult::Failed;
    if (file == m_loadedFile)
        m_loadedStamp = fileStamp(file); // our own write is no change by another program
    return WriteResult::Written;
}

bool BaseTab::SavePendingBase()
{
    const QString path = PendingSavePath;
    if (!path.isEmpty()) {
        const WriteResult result = writeEditorTo(path, m_pendingFile);
        if (result == WriteResult::Declined)
            return false;
        // Forgotten also after a failure, before the message: a failed write is not tried again.
        PendingSavePath.clear();
        m_pendingFile.clear();
        if (result == WriteResult::Failed)
            dialogs().message(BaseTabText::cannotSave(path));
    }
    return true;
}

void BaseTab::Memo2Change()
{
    // The path is taken now: a later change of selection or folder still writes the edit where it was made.
    const int row = selectedRow();
    if (row < 0)
        return; // no base to write it to
    PendingSavePath = basePath(baseFolder(), m_controls.ListBox1->item(row)->text());
    m_pendingFile = selectedBaseFile();
}

void BaseTab::Button2Click()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const QString path = basePath(baseFolder(), m_controls.ListBox1->item(row)->text());
    // The edit stays pending: the next write-back writes the same text once more.
    if (writeEditorTo(path, selectedBaseFile()) == WriteResult::Failed)
        dialogs().message(BaseTabText::cannotSave(path));
}

void BaseTab::Button3Click()
{
    if (selectedRow() < 0)
        return;
    const QString tag = m_controls.Edit2->text();
    const qsizetype count = m_controls.Memo3->lineCount();
    for (qsizetype i = 0; i < count; ++i)
        m_controls.Memo2->appendLine(m_controls.Memo3->line(i) + tag);
}

bool BaseTab::writeBackOnClose()
{
    return SavePendingBase();
}

} // namespace lw

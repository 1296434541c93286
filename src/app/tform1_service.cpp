// What the program adds beside the original window, without moving any of its controls: saving the output
// box to a file in a chosen encoding ("Файл → Сохранить текст…") and batches of documents ("Сервис").

#include "tform1.h"

#include "app/batchdialog.h"
#include "controls/dialogs.h"
#include "controls/memobox.h"
#include "settings/programfolder.h"
#include "settings/settingsfile.h"
#include "text/fileio.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>

namespace {

// The save dialog's file types, one per encoding, in the order of the list below.
const lw::TextEncoding SaveEncodings[]
    = { lw::TextEncoding::Utf8, lw::TextEncoding::Utf8Bom, lw::TextEncoding::Windows1251 };

QStringList saveFilters()
{
    return { QStringLiteral("Текст UTF-8 (*.txt)"), QStringLiteral("Текст UTF-8 с меткой BOM (*.txt)"),
        QStringLiteral("Текст Windows-1251 (*.txt)") };
}

} // namespace

void TForm1::createServiceMenu()
{
    SaveTextAction = new QAction(QStringLiteral("Сохранить текст…"), N1);
    SaveTextAction->setObjectName(QStringLiteral("SaveTextAction"));
    N1->insertAction(N2, SaveTextAction);

    ServiceMenu = MainMenu1->addMenu(QStringLiteral("&Сервис"));
    ServiceMenu->setObjectName(QStringLiteral("ServiceMenu"));
    BatchAction = ServiceMenu->addAction(QStringLiteral("Пакетная генерация…"));
    BatchAction->setObjectName(QStringLiteral("BatchAction"));
}

void TForm1::SaveTextClick()
{
    const std::optional<TextSaveTarget> target = m_textSaveChooser ? m_textSaveChooser() : askTextSaveTarget();
    if (target)
        saveText(Memo1->text(), *target);
}

std::optional<TForm1::TextSaveTarget> TForm1::askTextSaveTarget()
{
    // Qt's own dialog rather than the desktop's: it reports the chosen file type, which names the encoding.
    QFileDialog dialog(this, QStringLiteral("Сохранить текст"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setNameFilters(saveFilters());
    if (m_lastTextSavePath.isEmpty()) {
        dialog.setDirectory(lw::GetProgramFolder());
        dialog.selectFile(QStringLiteral("text.txt"));
    } else {
        dialog.selectFile(m_lastTextSavePath);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const qsizetype filter = std::max<qsizetype>(0, saveFilters().indexOf(dialog.selectedNameFilter()));
    return TextSaveTarget { dialog.selectedFiles().constFirst(), SaveEncodings[filter] };
}

bool TForm1::saveText(const QString &text, const TextSaveTarget &target)
{
    lw::EncodedText encoded;
    lw::WriteResult written;
    {
        // Encoding and writing millions of characters takes a moment: say so with the wait cursor.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        encoded = lw::encodeText(text, target.encoding);
        if (encoded.ok())
            written = lw::writeFileBytes(lw::nativePath(target.path), encoded.bytes);
    }
    // A character the encoding lacks is never written as "?": the user is told which one, and nothing is written.
    if (!encoded.ok()) {
        lw::dialogs().error(
            QStringLiteral("В тексте есть символ %1, которого нет в кодировке %2. Текст не сохранён: "
                           "выберите кодировку utf-8.")
                .arg(lw::describeCharacter(text, encoded.unencodable), lw::encodingName(target.encoding)));
        return false;
    }
    // A failed write leaves the old file as it was.
    if (!written) {
        lw::dialogs().error(QStringLiteral("Не удалось сохранить текст в файл %1: %2")
                                .arg(QDir::toNativeSeparators(target.path), written.error));
        return false;
    }
    m_lastTextSavePath = target.path;
    return true;
}

lw::GenerationSetup TForm1::generationSetup() const
{
    lw::GenerationSetup setup = lw::GenerationSetup::initial(lw::GetProgramFolder());
    for (const lw::Settings::Entry &entry : lw::Settings::readOrder())
        setup.setText(entry.control, settingText(entry));
    setup.setBaseFolder(BaseFolder);
    return setup;
}

lw::BatchDialog *TForm1::batchDialog() const
{
    return m_batchDialog;
}

void TForm1::BatchClick()
{
    // One dialog for the window's life: it keeps its fields, and a running batch, while hidden.
    if (!m_batchDialog)
        m_batchDialog = new lw::BatchDialog([this] { return generationSetup(); }, this);
    m_batchDialog->show();
    m_batchDialog->raise();
    m_batchDialog->activateWindow();
}

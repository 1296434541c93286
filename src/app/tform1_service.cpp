// What the program adds beside the original window, without moving any of its controls: saving the output
// box to a file in a chosen encoding ("Файл → Сохранить текст…"), batches of documents, the check of the
// bases with its report window, the uniqueness of texts with their history, and the options every generation
// follows: repeats and a data file ("Сервис").

#include "tform1.h"

#include "app/batchdialog.h"
#include "app/batchmessages.h"
#include "app/checkdialog.h"
#include "app/generationoptionsdialog.h"
#include "app/uniquenessdialog.h"
#include "bases/basetab.h"
#include "controls/dialogs.h"
#include "controls/memobox.h"
#include "settings/programfolder.h"
#include "settings/settingsfile.h"
#include "text/fileio.h"
#include "uniqueness/history.h"
#include "uniqueness/measure.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QTabWidget>

namespace {

// The save dialog's file types, one per encoding, in the order of the list below.
const lw::TextEncoding SaveEncodings[]
    = { lw::TextEncoding::Utf8, lw::TextEncoding::Utf8Bom, lw::TextEncoding::Windows1251 };

QStringList saveFilters()
{
    return { QStringLiteral("Текст UTF-8 (*.txt)"), QStringLiteral("Текст UTF-8 с меткой BOM (*.txt)"),
        QStringLiteral("Текст Windows-1251 (*.txt)") };
}

// Records a text in the history as made now from source, without a seed. Empty when it is recorded,
// otherwise why not (the history cannot be opened or written).
QString recordInHistory(const QString &text, const QString &source)
{
    lw::uniqueness::MeasureOptions record;
    record.topPhrases = 0;
    record.record = true;
    lw::uniqueness::TextMeasurer measurer(lw::uniqueness::historyPathIn(lw::GetProgramFolder()), record);
    if (!measurer.usesHistory())
        return measurer.historyError();
    return measurer.measure(text, source).recordError;
}

// The last batch's documents with their shares against the history; nothing when no batch ran.
std::optional<QList<double>> batchShares(const lw::BatchDialog *dialog)
{
    if (!dialog || !dialog->outcome())
        return std::nullopt;
    QList<double> shares;
    for (const lw::ManifestDocument &document : dialog->outcome()->manifest.documents)
        if (document.uniqueAgainstHistory)
            shares.append(*document.uniqueAgainstHistory);
    return shares;
}

} // namespace

void TForm1::createServiceMenu()
{
    SaveTextAction = new QAction(QStringLiteral("Сохранить текст…"), N1);
    SaveTextAction->setObjectName(QStringLiteral("SaveTextAction"));
    N1->insertAction(N2, SaveTextAction);

    ServiceMenu = MainMenu1->addMenu(QStringLiteral("&Сервис"));
    ServiceMenu->setObjectName(QStringLiteral("ServiceMenu"));
    GenerationOptionsAction = ServiceMenu->addAction(QStringLiteral("Параметры генерации…"));
    GenerationOptionsAction->setObjectName(QStringLiteral("GenerationOptionsAction"));
    BatchAction = ServiceMenu->addAction(QStringLiteral("Пакетная генерация…"));
    BatchAction->setObjectName(QStringLiteral("BatchAction"));
    CheckAction = ServiceMenu->addAction(QStringLiteral("Проверить базы…"));
    CheckAction->setObjectName(QStringLiteral("CheckAction"));
    UniquenessAction = ServiceMenu->addAction(QStringLiteral("Уникальность текста…"));
    UniquenessAction->setObjectName(QStringLiteral("UniquenessAction"));
    ClearHistoryAction = ServiceMenu->addAction(QStringLiteral("Очистить историю…"));
    ClearHistoryAction->setObjectName(QStringLiteral("ClearHistoryAction"));
    // Connected here rather than with the original's events: these menu items are the program's own.
    connect(GenerationOptionsAction, &QAction::triggered, this,
        [this] { lw::runGuarded([this] { GenerationOptionsClick(); }); });
    connect(UniquenessAction, &QAction::triggered, this, [this] { lw::runGuarded([this] { UniquenessClick(); }); });
    connect(ClearHistoryAction, &QAction::triggered, this, [this] { lw::runGuarded([this] { ClearHistoryClick(); }); });
}

void TForm1::SaveTextClick()
{
    const std::optional<TextSaveTarget> target = m_textSaveChooser ? m_textSaveChooser() : askTextSaveTarget();
    if (!target)
        return;
    const QString text = Memo1->text();
    if (!saveText(text, *target))
        return;
    // The saved text joins the history, so that later texts are compared with it. A history that cannot take
    // it is reported once in the window's life; the save stands either way.
    QString why;
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        why = recordInHistory(text, QFileInfo(target->path).fileName());
    }
    if (!why.isEmpty() && !std::exchange(m_historyErrorShown, true))
        lw::dialogs().error(QStringLiteral("Текст сохранён, но не записан в историю текстов: %1").arg(why));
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

lw::GenerationSetup TForm1::tabSetup() const
{
    lw::GenerationSetup setup = lw::GenerationSetup::initial(lw::GetProgramFolder());
    for (const lw::Settings::Entry &entry : lw::Settings::readOrder())
        setup.setText(entry.control, settingText(entry));
    setup.setBaseFolder(BaseFolder);
    setup.setNoRepeat(m_generationChoice.noRepeat);
    return setup;
}

lw::GenerationSetup TForm1::generationSetup(QString *dataProblem) const
{
    lw::GenerationSetup setup = tabSetup();
    QString problem;
    if (!m_generationChoice.dataFile.isEmpty())
        setup.setData(lw::loadDataFile(m_generationChoice.dataFile, &problem));
    if (dataProblem)
        *dataProblem = problem;
    return setup;
}

void TForm1::GenerationOptionsClick()
{
    // A new dialog at each visit, opened on the choice in use; it changes nothing until its OK.
    auto *dialog = new lw::GenerationOptionsDialog(m_generationChoice, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this,
        [this, dialog] { lw::runGuarded([&] { setGenerationChoice(dialog->choice()); }); });
    m_generationOptionsDialog = dialog;
    dialog->open();
}

lw::GenerationOptionsDialog *TForm1::generationOptionsDialog() const
{
    return m_generationOptionsDialog;
}

void TForm1::setGenerationChoice(const lw::GenerationChoice &choice)
{
    if (choice == m_generationChoice)
        return;
    m_generationChoice = choice;
    if (m_batchDialog)
        m_batchDialog->refreshSource();
    const lw::WriteResult written = lw::saveGenerationChoice(lw::GetProgramFolder(), choice);
    if (!written) {
        const QString path = lw::GetProgramFolder() + QString::fromUtf16(lw::GenerationFileName);
        lw::dialogs().error(
            QStringLiteral("Не удалось записать параметры генерации в файл \"%1\"%2. Они действуют до "
                           "закрытия программы.")
                .arg(QDir::toNativeSeparators(path),
                    written.code != 0 ? QStringLiteral(": %1").arg(lw::systemErrorText(written.code)) : QString()));
    }
}

lw::BatchDialog *TForm1::batchDialog() const
{
    return m_batchDialog;
}

void TForm1::BatchClick()
{
    // One dialog for the window's life: it keeps its fields, and a running batch, while hidden.
    if (!m_batchDialog) {
        m_batchDialog
            = new lw::BatchDialog([this](QString *dataProblem) { return generationSetup(dataProblem); }, this);
        // The uniqueness report shows the last batch's documents against the history.
        connect(m_batchDialog, &lw::BatchDialog::batchFinished, this, [this] {
            if (m_uniquenessDialog)
                m_uniquenessDialog->setBatchShares(batchShares(m_batchDialog));
        });
    }
    // The data file may have changed since the dialog last showed it.
    m_batchDialog->refreshSource();
    m_batchDialog->show();
    m_batchDialog->raise();
    m_batchDialog->activateWindow();
}

lw::CheckDialog *TForm1::checkDialog() const
{
    return m_checkDialog;
}

void TForm1::CheckClick()
{
    // One report window for the window's life; every visit of the menu checks the folder of that moment.
    if (!m_checkDialog) {
        m_checkDialog = new lw::CheckDialog(
            [this] {
                lw::check::Options options;
                options.folder = BaseFolder;
                // The data file chosen for generation, when it can be read: columns are checked against it.
                const lw::GenerationSetup setup = generationSetup();
                options.headingsFilled = setup.generatorSettings().headingsFilled();
                if (setup.data())
                    options.data = setup.data()->table;
                return options;
            },
            [this](const QByteArray &file, int line) { lw::runGuarded([&] { showProblemLine(file, line); }); }, this);
    }
    m_checkDialog->show();
    m_checkDialog->raise();
    m_checkDialog->activateWindow();
    m_checkDialog->startCheck();
}

void TForm1::showProblemLine(const QByteArray &file, int line)
{
    // The main window comes forward so that the editor can take the focus.
    raise();
    activateWindow();
    baseTab().showBaseAtLine(file, line);
}

lw::UniquenessDialog *TForm1::uniquenessDialog() const
{
    return m_uniquenessDialog;
}

void TForm1::UniquenessClick()
{
    // One report window for the window's life; every visit of the menu measures the output box of that moment.
    if (!m_uniquenessDialog) {
        m_uniquenessDialog = new lw::UniquenessDialog([this] { return Memo1->text(); },
            [this](qsizetype start, qsizetype end) {
                lw::runGuarded([&] {
                    // The phrase is shown where the user looks for it: the output box, in front, with the focus.
                    if (PageControl1->currentWidget() != TabSheet1)
                        PageControl1->setCurrentWidget(TabSheet1);
                    raise();
                    activateWindow();
                    Memo1->setFocus();
                    Memo1->selectText(start, end);
                });
            },
            [] { return lw::uniqueness::historyPathIn(lw::GetProgramFolder()); }, this);
    }
    m_uniquenessDialog->setBatchShares(batchShares(m_batchDialog));
    m_uniquenessDialog->show();
    m_uniquenessDialog->raise();
    m_uniquenessDialog->activateWindow();
    m_uniquenessDialog->startMeasure();
}

void TForm1::ClearHistoryClick()
{
    const QString path = lw::uniqueness::historyPathIn(lw::GetProgramFolder());
    // Opening the history would make the file: without one there is nothing to clear.
    if (!QFileInfo::exists(path)) {
        lw::dialogs().message(QStringLiteral("История текстов пуста."));
        return;
    }
    QString error;
    const std::unique_ptr<lw::uniqueness::History> history = lw::uniqueness::History::open(path, &error);
    if (!history) {
        lw::dialogs().error(QStringLiteral("История текстов недоступна: %1").arg(error));
        return;
    }
    const qint64 count = history->count();
    if (!lw::dialogs().confirm(QStringLiteral("В истории текстов: %1. Удалить их все? Новые тексты не с чем будет "
                                              "сравнивать.")
                                   .arg(QLocale(QLocale::Russian).toString(count))))
        return;
    if (!history->clear()) {
        lw::dialogs().error(QStringLiteral("Не удалось очистить историю текстов: %1").arg(history->lastError()));
        return;
    }
    if (m_uniquenessDialog && m_uniquenessDialog->isVisible())
        m_uniquenessDialog->startMeasure();
}

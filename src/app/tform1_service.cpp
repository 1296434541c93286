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
#include "app/windowsettings.h"
#include "bases/basetab.h"
#include "controls/dialogs.h"
#include "controls/memobox.h"
#include "settings/programfolder.h"
#include "settings/settingsfile.h"
#include "text/fileio.h"
#include "uniqueness/history.h"
#include "uniqueness/measure.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTabWidget>

namespace {

// Where window.ini keeps the folder the save dialog wrote to last.
const QString SaveFolderKey = QStringLiteral("saveText/folder");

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
    record.mergeUpTo = lw::uniqueness::QuickMergePairs;
    lw::uniqueness::TextMeasurer measurer(lw::uniqueness::historyPathIn(lw::GetProgramFolder()), record);
    if (!measurer.usesHistory())
        return measurer.historyError();
    return measurer.measure(text, source).recordError;
}

// The last batch's documents with their shares against the history and within the batch; nothing when no batch
// ran.
std::optional<lw::BatchShares> batchShares(const lw::BatchDialog *dialog)
{
    if (!dialog || !dialog->outcome())
        return std::nullopt;
    lw::BatchShares shares;
    for (const lw::ManifestDocument &document : dialog->outcome()->manifest.documents) {
        if (document.uniqueAgainstHistory)
            shares.againstHistory.append(*document.uniqueAgainstHistory);
        if (document.uniqueInBatch)
            shares.withinBatch.append(*document.uniqueInBatch);
    }
    shares.historyTextsBefore = dialog->historyTextsBefore();
    return shares;
}

} // namespace

void TForm1::createServiceMenu()
{
    // Every item has a letter to reach it by (the underlined one), distinct within its menu.
    const auto item = [](QMenu *menu, const QString &text, const char *name) {
        QAction *action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    SaveTextAction = new QAction(QStringLiteral("&Сохранить текст…"), N1);
    SaveTextAction->setObjectName(QStringLiteral("SaveTextAction"));
    N1->insertAction(N2, SaveTextAction);
    SaveBaseAction = new QAction(QStringLiteral("Сохранить &базу"), N1);
    SaveBaseAction->setObjectName(QStringLiteral("SaveBaseAction"));
    SaveBaseAction->setToolTip(QStringLiteral("То же, что кнопка SAVE на вкладке «Работа с базами»"));
    N1->insertAction(N2, SaveBaseAction);
    N1->insertSeparator(N2);

    ServiceMenu = MainMenu1->addMenu(QStringLiteral("&Сервис"));
    ServiceMenu->setObjectName(QStringLiteral("ServiceMenu"));
    GenerateAction = item(ServiceMenu, QStringLiteral("&Сгенерировать текст"), "GenerateAction");
    CopyAllAction = item(ServiceMenu, QStringLiteral("С&копировать весь текст"), "CopyAllAction");
    ServiceMenu->addSeparator();
    GenerationOptionsAction = item(ServiceMenu, QStringLiteral("Пара&метры генерации…"), "GenerationOptionsAction");
    BatchAction = item(ServiceMenu, QStringLiteral("&Пакетная генерация…"), "BatchAction");
    CheckAction = item(ServiceMenu, QStringLiteral("Проверить &базы…"), "CheckAction");
    UniquenessAction = item(ServiceMenu, QStringLiteral("&Уникальность текста…"), "UniquenessAction");
    ServiceMenu->addSeparator();
    FindAction = item(ServiceMenu, QStringLiteral("&Найти в базе…"), "FindAction");
    ReplaceAction = item(ServiceMenu, QStringLiteral("&Заменить в базе…"), "ReplaceAction");
    // Apart from the harmless items: it empties the history for good.
    ServiceMenu->addSeparator();
    ClearHistoryAction = item(ServiceMenu, QStringLiteral("&Очистить историю…"), "ClearHistoryAction");
    // The keys of the base tab's search that no menu shows: they act on the editor, where F3 is expected.
    FindNextAction = new QAction(QStringLiteral("Найти далее"), this);
    FindNextAction->setObjectName(QStringLiteral("FindNextAction"));
    FindPreviousAction = new QAction(QStringLiteral("Найти ранее"), this);
    FindPreviousAction->setObjectName(QStringLiteral("FindPreviousAction"));

    // Connected here rather than with the original's events: these menu items are the program's own.
    const auto on = [this](QAction *action, auto handler) {
        connect(action, &QAction::triggered, this, [handler] { lw::runGuarded(handler); });
    };
    on(GenerationOptionsAction, [this] { GenerationOptionsClick(); });
    on(UniquenessAction, [this] { UniquenessClick(); });
    on(ClearHistoryAction, [this] { ClearHistoryClick(); });
    // The generator tab's buttons, as if clicked; generating shows the tab, as its click would (an edit of a base
    // is written back first).
    on(GenerateAction, [this] {
        if (PageControl1->currentWidget() != TabSheet1)
            PageControl1->setCurrentWidget(TabSheet1);
        Button1->click();
    });
    on(CopyAllAction, [this] { Button6->click(); });
    on(SaveBaseAction, [this] {
        if (Button2->isEnabled())
            Button2->click();
    });
    on(FindAction, [this] { baseTab().showFind(); });
    on(ReplaceAction, [this] { baseTab().showReplace(); });
    on(FindNextAction, [this] { baseTab().findNext(); });
    on(FindPreviousAction, [this] { baseTab().findPrevious(); });
}

void TForm1::createKeys()
{
    // F5 as browsers and file managers refresh; Ctrl+Enter as a "send" in many programs.
    GenerateAction->setShortcuts({ QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_Return) });
    CopyAllAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    BatchAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    CheckAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    UniquenessAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    FindAction->setShortcut(QKeySequence::Find);
    ReplaceAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    FindNextAction->setShortcut(QKeySequence(Qt::Key_F3));
    FindPreviousAction->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    // Keys without a menu item belong to the window like those with one.
    addAction(FindNextAction);
    addAction(FindPreviousAction);
    // Which tab shows, and whether the base editor is open, decide the keys of the tabs (updateTabActions).
    for (QWidget *watched : std::initializer_list<QWidget *> { TabSheet1, TabSheet2, Memo2, Button2 })
        watched->installEventFilter(this);
    // A text box claims some of these keys for editing where the desktop says so (Ctrl+U and Ctrl+K delete in a
    // line on Linux desktops): in this window the menu's keys come first (eventFilter).
    qApp->installEventFilter(this);
    updateTabActions();
}

void TForm1::updateTabActions()
{
    const bool generatorTab = PageControl1->currentWidget() == TabSheet1;
    const bool baseTabShown = PageControl1->currentWidget() == TabSheet2;
    const bool editorOpen = baseTabShown && Memo2->isEnabled();
    // One Ctrl+S at a time: two actions with one key would both stay silent.
    SaveTextAction->setShortcut(generatorTab ? QKeySequence(QKeySequence::Save) : QKeySequence());
    SaveBaseAction->setShortcut(baseTabShown ? QKeySequence(QKeySequence::Save) : QKeySequence());
    SaveBaseAction->setEnabled(baseTabShown && Button2->isEnabled());
    for (QAction *action : { FindAction, ReplaceAction, FindNextAction, FindPreviousAction })
        action->setEnabled(editorOpen);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::EnabledChange:
        if (watched == TabSheet1 || watched == TabSheet2 || watched == Memo2 || watched == Button2)
            updateTabActions();
        break;
    case QEvent::ShortcutOverride: {
        // Left unaccepted, the key goes on to the window's shortcuts instead of the box's own editing keys.
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget->window() != this)
            break;
        const auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
        for (const QAction *action : { GenerateAction, CopyAllAction, SaveTextAction, SaveBaseAction, BatchAction,
                 CheckAction, UniquenessAction, FindAction, ReplaceAction, FindNextAction, FindPreviousAction }) {
            if (action->isEnabled() && action->shortcuts().contains(pressed))
                return true;
        }
        break;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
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
    // The file saved last in this run; else the folder saved into last, also in an earlier run; else the documents
    // folder, where the user looks for texts (the program folder of an installed program is hidden).
    const std::unique_ptr<QSettings> settings = lw::windowSettings();
    if (m_lastTextSavePath.isEmpty()) {
        const QString folder = settings->value(SaveFolderKey).toString();
        dialog.setDirectory(lw::existingFolderNear(folder.isEmpty() ? lw::documentsFolder() : folder));
        dialog.selectFile(QStringLiteral("text.txt"));
    } else {
        dialog.selectFile(m_lastTextSavePath);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = dialog.selectedFiles().constFirst();
    settings->setValue(SaveFolderKey, QFileInfo(path).absolutePath());
    const qsizetype filter = std::max<qsizetype>(0, saveFilters().indexOf(dialog.selectedNameFilter()));
    return TextSaveTarget { path, SaveEncodings[filter] };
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
    // The main window comes forward so that the editor can take the focus, and the report goes behind it so as not
    // to cover the line (the taskbar or Alt+Tab brings it back for the next problem).
    raise();
    activateWindow();
    baseTab().showBaseAtLine(file, line);
    if (m_checkDialog)
        m_checkDialog->lower();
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
    m_uniquenessDialog->measureOutput();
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
    if (!lw::dialogs().confirmDestructive(
            QStringLiteral("В истории текстов: %1. Удалить их все? Новые тексты не с чем будет "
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

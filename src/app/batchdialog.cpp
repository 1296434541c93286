#include "batchdialog.h"

#include "app/batchmessages.h"
#include "app/dialogparts.h"
#include "app/generationoptionsdialog.h"
#include "app/publishingoptions.h"
#include "app/windowsettings.h"
#include "batch/seed.h"
#include "controls/dialogs.h"
#include "publish/formats.h"
#include "settings/programfolder.h"
#include "uniqueness/batchfigures.h"
#include "uniqueness/batchrecorder.h"
#include "uniqueness/history.h"
#include "uniqueness/measure.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QSpinBox>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <new>

namespace lw {

namespace {

// A time left, rounded up to whole seconds and told in at most two units.
QString durationText(double milliseconds)
{
    const qint64 seconds = qint64(std::ceil(milliseconds / 1000));
    if (seconds < 60)
        return QStringLiteral("%1 с").arg(seconds);
    if (seconds < 3600)
        return QStringLiteral("%1 мин %2 с").arg(seconds / 60).arg(seconds % 60);
    return QStringLiteral("%1 ч %2 мин").arg(grouped(seconds / 3600)).arg(seconds / 60 % 60);
}

// Where window.ini keeps the fields: a group of its own, one key a field.
const QString CountKey = QStringLiteral("batch/count");
const QString FolderKey = QStringLiteral("batch/folder");
const QString PatternKey = QStringLiteral("batch/namePattern");
const QString EncodingKey = QStringLiteral("batch/encoding");
const QString FormatKey = QStringLiteral("batch/format");

// What the bar counts in each phase: documents written of the run, then documents the history has dealt
// with (recorded or not) of those written.
std::pair<qint64, qint64> phaseProgress(const BatchStatus &status)
{
    if (status.phase == BatchPhase::Recording)
        return { status.recorded + status.notRecorded, status.done };
    return { status.done, status.total };
}

} // namespace

BatchDialog::BatchDialog(SetupSource setup, QWidget *parent)
    : QDialog(parent)
    , m_setup(std::move(setup))
    , m_job(
          [this](BatchEnd end) { finish(std::move(end)); }, [this](const BatchStatus &status) { showProgress(status); })
{
    setObjectName(QStringLiteral("BatchDialog"));
    setWindowTitle(QStringLiteral("Пакетная генерация"));
    createFields();
    // The publishing fields and the preview after the batch's own fields: the tab order follows the order made.
    m_publishing = new PublishingOptions(this);
    m_preview = new RecordPreview(this);
    createStatus();
    createButtons();
    buildLayout();
    connectControls();
    setTabOrders();
    restoreFields();
    setRunning(false);
}

// The batch's options: how many, where, in which format, under which names, from which seed, in which encoding,
// above which floor of uniqueness.
void BatchDialog::createFields()
{
    m_count = named(new QSpinBox(this), "CountSpin");
    m_count->setRange(1, std::numeric_limits<int>::max());
    m_count->setValue(10);

    // In the documents folder, where the user finds the texts (the program folder of an installed program is
    // hidden); a relative folder is taken from there too.
    m_folder = named(new QLineEdit(documentsFolder() + QStringLiteral("/Lorewind2"), this), "FolderEdit");
    m_folder->setToolTip(QStringLiteral("Папка, куда пишутся тексты и манифест. Относительный путь отсчитывается "
                                        "от папки документов: %1")
                             .arg(QDir::toNativeSeparators(documentsFolder())));
    // Room for a folder path of some length beside the publishing options.
    m_folder->setMinimumWidth(m_folder->fontMetrics().averageCharWidth() * 32);
    m_folderButton = named(new QPushButton(QStringLiteral("…"), this), "FolderButton");
    m_folderButton->setToolTip(QStringLiteral("Выбрать папку"));
    m_folderButton->setMaximumWidth(m_folderButton->fontMetrics().horizontalAdvance(QStringLiteral("……")) + 24);
    m_pattern = named(new QLineEdit(QString::fromUtf16(DefaultNamePattern), this), "PatternEdit");
    m_pattern->setToolTip(QStringLiteral("{index} — номер текста, {seed} — его зерно"));
    m_seed = named(new QLineEdit(this), "SeedEdit");
    m_seed->setPlaceholderText(QStringLiteral("пусто — от часов"));
    m_encoding = named(new QComboBox(this), "EncodingCombo");
    for (TextEncoding encoding : { TextEncoding::Utf8, TextEncoding::Utf8Bom, TextEncoding::Windows1251 })
        m_encoding->addItem(encodingName(encoding), int(encoding));
    // The floor of uniqueness: each text measured against the history of texts as it was when the batch began.
    const QString floorTip = QStringLiteral(
        "Текст ниже порога уникальности против истории текстов делается заново с другим зерном; остаётся первая "
        "попытка, достигшая порога, иначе лучшая");
    m_floorCheck = named(new QCheckBox(QStringLiteral("Порог уникальности:"), this), "FloorCheck");
    m_floorCheck->setToolTip(floorTip);
    m_floor = named(new QSpinBox(this), "FloorSpin");
    m_floor->setRange(0, 100);
    m_floor->setValue(90);
    m_floor->setSuffix(QStringLiteral(" %"));
    m_floor->setToolTip(floorTip + QStringLiteral(". Уникальность — доля текста, которой нет в истории"));
    m_attempts = named(new QSpinBox(this), "AttemptsSpin");
    m_attempts->setRange(1, MaxAttempts);
    m_attempts->setValue(DefaultAttempts);
    m_attempts->setToolTip(QStringLiteral("Сколько раз самое большее делается каждый текст, считая первый раз; "
                                          "больше попыток — дольше пакет"));
    // The formats go by the names of their files and of the command line's option.
    m_format = named(new QComboBox(this), "FormatCombo");
    const QStringList formats = publish::formatNames();
    for (const QString &name : formats) {
        const publish::Format format = *publish::formatFromName(name);
        m_format->addItem(name, int(format));
        m_format->setItemData(m_format->count() - 1, formatToolTip(format), Qt::ToolTipRole);
    }
    m_format->setToolTip(QStringLiteral("Все форматы, кроме text, пишутся в UTF-8 и сами называют свои файлы"));
    m_format->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Set in "Параметры генерации…"; shown here so that the user sees what the batch takes before it starts.
    m_source = selectableLabel(this, "SourceLabel", true);
    m_source->setToolTip(QStringLiteral("Текст номер k берёт строку данных k, по кругу. Изменить: «Сервис → "
                                        "Параметры генерации…»"));
}

// The bar of a running batch and the message under it: what the batch does now, or how the last one ended.
void BatchDialog::createStatus()
{
    m_progress = countingBar(this, "BatchProgress", QStringLiteral("%v из %m"));
    m_progress->setTextVisible(false); // until a batch gives it a total
    // The manifest's path and the seed are there to be copied.
    m_message = selectableLabel(this, "SummaryLabel", true);
    m_messageMinimumHeight = m_message->fontMetrics().lineSpacing() * 9;
    m_message->setMinimumHeight(m_messageMinimumHeight);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Its height follows its text at its width (fitMessage).
    m_message->installEventFilter(this);
}

void BatchDialog::createButtons()
{
    // The folder of the last batch, in the desktop's file manager, once that batch has written into it. First,
    // as it stands first in its row: the tab order follows the order made.
    m_openFolder = named(new QPushButton(QStringLiteral("Открыть папку"), this), "OpenFolderButton");
    m_openFolder->setToolTip(QStringLiteral("Показать папку последнего пакета в файловом менеджере"));
    m_openFolder->setEnabled(false);
    m_start = named(new QPushButton(QStringLiteral("Запустить"), this), "StartButton");
    m_start->setDefault(true);
    m_cancel = named(new QPushButton(QStringLiteral("Отмена"), this), "CancelButton");
    m_close = named(new QPushButton(QStringLiteral("Закрыть"), this), "CloseButton");
}

// The options in a form beside the publishing ones, the preview under both, the bar and the message under it,
// the buttons at the bottom right.
void BatchDialog::buildLayout()
{
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(m_folderButton);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Количество текстов:"), m_count);
    form->addRow(QStringLiteral("Папка для текстов:"), folderRow);
    // The format before the fields it takes over.
    form->addRow(QStringLiteral("Формат:"), m_format);
    form->addRow(QStringLiteral("Имена файлов:"), m_pattern);
    form->addRow(QStringLiteral("Зерно:"), m_seed);
    form->addRow(QStringLiteral("Кодировка:"), m_encoding);
    // The check box names its row; the number of attempts belongs to the floor and follows it.
    form->addRow(m_floorCheck, m_floor);
    form->addRow(QStringLiteral("Попыток:"), m_attempts);
    form->addRow(m_source);

    auto *top = new QHBoxLayout;
    top->addLayout(form, 3);
    top->addWidget(m_publishing, 2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_preview);
    layout->addWidget(m_progress);
    layout->addWidget(m_message, 1);
    layout->addLayout(stretchRow({ m_openFolder }, { m_start, m_cancel, m_close }));
    // No minimum of its own: the layout's keeps every field and label whole.
}

void BatchDialog::connectControls()
{
    connect(m_folderButton, &QPushButton::clicked, this, &BatchDialog::chooseFolder);
    connect(m_start, &QPushButton::clicked, this, &BatchDialog::start);
    connect(m_cancel, &QPushButton::clicked, this, &BatchDialog::requestStop);
    connect(m_close, &QPushButton::clicked, this, &BatchDialog::reject);
    connect(m_openFolder, &QPushButton::clicked, this, &BatchDialog::openFolder);
    connect(m_format, &QComboBox::currentIndexChanged, this, &BatchDialog::showFormat);
    connect(m_floorCheck, &QCheckBox::toggled, this, &BatchDialog::updateControls);
    connect(m_preview, &RecordPreview::requested, this, &BatchDialog::preview);
    connect(m_preview, &RecordPreview::finished, this, [this] {
        updateControls();
        emit previewFinished();
    });
}

// The fields top to bottom as the form shows them (the format was made after the floor, but stands under the
// folder); the publishing options, the preview and the buttons follow in the order made.
void BatchDialog::setTabOrders()
{
    chainTabOrder({ m_count, m_folder, m_folderButton, m_format, m_pattern, m_seed, m_encoding, m_floorCheck, m_floor,
        m_attempts });
}

void BatchDialog::restoreFields()
{
    const std::unique_ptr<QSettings> settings = windowSettings();
    bool ok = false;
    const int count = settings->value(CountKey).toInt(&ok);
    if (ok)
        m_count->setValue(count); // clamped to the box's range
    if (const QString folder = settings->value(FolderKey).toString(); !folder.trimmed().isEmpty())
        m_folder->setText(folder);
    if (settings->contains(PatternKey))
        m_pattern->setText(settings->value(PatternKey).toString());
    if (const int encoding = m_encoding->findText(settings->value(EncodingKey).toString()); encoding >= 0)
        m_encoding->setCurrentIndex(encoding);
    // Last: a publishing format takes over the name and encoding fields, keeping the user's values for text.
    if (const int format = m_format->findText(settings->value(FormatKey).toString()); format >= 0)
        m_format->setCurrentIndex(format);
}

void BatchDialog::saveFields() const
{
    const std::unique_ptr<QSettings> settings = windowSettings();
    const bool publishes = chosenFormat() != publish::Format::Text;
    settings->setValue(CountKey, m_count->value());
    settings->setValue(FolderKey, m_folder->text());
    // The user's own names and encoding, not those a publishing format shows in their fields.
    settings->setValue(PatternKey, publishes ? m_textPattern : m_pattern->text());
    settings->setValue(EncodingKey, m_encoding->itemText(publishes ? m_textEncoding : m_encoding->currentIndex()));
    settings->setValue(FormatKey, m_format->currentText());
}

void BatchDialog::openFolder()
{
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(m_folderInUse)))
        showMessage(QStringLiteral("Не удалось открыть папку \"%1\": на этом компьютере для папок не задана "
                                   "программа.")
                        .arg(QDir::toNativeSeparators(m_folderInUse)),
            true);
}

// The job stops and waits for a running batch, the preview for its own work: no thread writes files past the
// dialog's life.
BatchDialog::~BatchDialog() = default;

bool BatchDialog::isPreviewing() const
{
    return m_preview->isRunning();
}

publish::Format BatchDialog::chosenFormat() const
{
    return publish::Format(m_format->currentData().toInt());
}

std::optional<BatchOptions> BatchDialog::optionsFromFields(QString *problem) const
{
    return fieldsOptions(Purpose::Batch, problem);
}

std::optional<BatchOptions> BatchDialog::fieldsOptions(Purpose purpose, QString *problem) const
{
    const QString refused
        = purpose == Purpose::Batch ? QStringLiteral("Пакет не запущен") : QStringLiteral("Предпросмотра нет");
    BatchOptions options;
    // A preview writes nothing: without a folder, none is checked.
    if (purpose == Purpose::Batch) {
        const QString folder = m_folder->text();
        if (folder.trimmed().isEmpty()) {
            *problem = QStringLiteral("Укажите папку для текстов.");
            return std::nullopt;
        }
        options.outFolder = folderFromDocuments(folder);
    }
    const QString seedText = m_seed->text().trimmed();
    if (seedText.isEmpty()) {
        // A preview without a seed shows an example that stays put from one press to the next.
        options.seed = purpose == Purpose::Batch ? seedFromClock() : 0;
    } else {
        bool ok = false;
        const qulonglong seed = seedText.toULongLong(&ok);
        if (!ok || seed > std::numeric_limits<uint32_t>::max()) {
            *problem = QStringLiteral("Зерно — целое число от 0 до 4294967295 (или пусто: от часов).");
            return std::nullopt;
        }
        options.seed = uint32_t(seed);
    }
    std::optional<ExportOptions> exports = m_publishing->options(chosenFormat(), problem);
    if (!exports)
        return std::nullopt;
    options.exports = std::move(*exports);
    QString dataProblem;
    options.setup = m_setup(&dataProblem);
    if (!dataProblem.isEmpty()) {
        *problem = QStringLiteral("%1: %2.").arg(refused, dataProblem);
        return std::nullopt;
    }
    // The documents take the rows in turn, document k row k modulo their count, whatever the count.
    options.count = m_count->value();
    options.jobs = std::max(1, QThread::idealThreadCount());
    // A publishing format writes UTF-8 under names of its own; its fields show that, not the user's values.
    if (options.exports.publishes()) {
        options.namePattern = QString::fromUtf16(DefaultNamePattern);
        options.encoding = TextEncoding::Utf8;
    } else {
        options.namePattern = m_pattern->text();
        options.encoding = TextEncoding(m_encoding->currentData().toInt());
    }
    // The floor needs the history, which the window's batches always use; without it the batch fails at its
    // start and says so.
    if (m_floorCheck->isChecked()) {
        options.minUniqueness = m_floor->value() / 100.0;
        options.attempts = m_attempts->value();
    }
    // The text figures of each document, with the program folder's stop words (without the list, water and
    // nausea are left out).
    const std::optional<DataSource> &data = options.setup.data();
    options.figures = std::make_shared<uniqueness::BatchFigures>(
        uniqueness::StopWords::load(uniqueness::stopWordsPathIn(GetProgramFolder())), QList<uniqueness::Keyword>(),
        data ? data->table : nullptr);
    // The window's batches are compared with the history of texts and recorded in it.
    if (const QString why = batchOptionsText(findBatchOptionsProblem(options), options.count); !why.isEmpty()) {
        *problem = QStringLiteral("%1: %2.").arg(refused, why);
        return std::nullopt;
    }
    return options;
}

void BatchDialog::start()
{
    if (isRunning())
        return;
    QString problem;
    std::optional<BatchOptions> options = optionsFromFields(&problem);
    if (!options) {
        refreshSource();
        showProblem(problem);
        return;
    }
    showSource(options->setup, QString());
    // Files of the user's or of another batch under the names this batch writes are replaced only when the
    // user says so; the engine refuses them otherwise.
    if (const QString replaced = replacedFileName(*options); !replaced.isEmpty()) {
        if (!dialogs().confirmDestructive(QStringLiteral("В папке \"%1\" уже есть файл \"%2\". Заменить файлы пакета?")
                                              .arg(QDir::toNativeSeparators(options->outFolder), replaced))) {
            showMessage(QStringLiteral("Пакет не запущен: файлы в папке оставлены как были."), false);
            return;
        }
        options->overwrite = true;
    }
    // The fields of a batch that starts are the ones to offer next time, also after a restart.
    saveFields();
    m_folderInUse = options->outFolder;
    m_status = BatchStatus {};
    m_seedInUse = options->seed;
    m_floorInUse = options->minUniqueness;
    m_outcome.reset();
    m_phase.reset();
    m_progress->setFormat(QStringLiteral("%v из %m"));
    m_progress->setRange(0, int(options->count));
    m_progress->setTextVisible(true);
    m_progress->setValue(0);
    showMessage(QStringLiteral("Генерация… Зерно: %1").arg(m_seedInUse), false);
    setRunning(true);
    m_clock.start();

    m_job.start([options = std::move(*options)](const Interrupt &stopped, const auto &report) {
        BatchEnd end;
        BatchStatus last;
        try {
            // The window's batches are compared with the history of texts and recorded in it; the history is
            // opened on the job's thread, which records. How many texts it holds first tells the report whether
            // the batch met an empty history.
            const QString historyPath = uniqueness::historyPathIn(GetProgramFolder());
            QString unavailable;
            if (const std::unique_ptr<uniqueness::History> history
                = uniqueness::History::open(historyPath, &unavailable))
                end.historyTexts = history->count();
            uniqueness::BatchRecorder recorder(historyPath);
            end.outcome = runBatch(
                options,
                [&](const BatchStatus &status) {
                    last = status;
                    report(status);
                },
                stopped, &recorder);
            end.recording = recorder.result();
        } catch (const std::exception &e) {
            // Memory running out on the way: the batch fails with a message instead of ending the program.
            // Whether it had begun writing is known from its last report.
            end = BatchEnd {};
            end.outcome.result = BatchOutcome::Result::Failed;
            end.outcome.error = QString::fromLocal8Bit(e.what());
            if (dynamic_cast<const std::bad_alloc *>(&e))
                end.outcome.failure.kind = BatchFailure::Kind::Memory;
            end.outcome.status = last;
            end.outcome.started = last.total > 0;
        }
        return end;
    });
}

void BatchDialog::chooseFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Папка для текстов"), existingFolderNear(folderFromDocuments(m_folder->text().trimmed())));
    if (!folder.isEmpty())
        m_folder->setText(folder);
}

void BatchDialog::showProgress(const BatchStatus &status)
{
    m_status = status;
    if (status.total > 0)
        showStatus(status);
}

void BatchDialog::showStatus(const BatchStatus &status)
{
    const auto [value, maximum] = phaseProgress(status);
    if (m_phase != status.phase) {
        m_phase = status.phase;
        m_phaseStartValue = value;
        m_phaseClock.start();
    }
    // A phase with nothing to count (no document to record) is named without figures: an empty range would
    // make the bar a busy indicator, and "0 из 0" says nothing.
    const bool counted = maximum > 0;
    switch (status.phase) {
    case BatchPhase::Writing:
        m_progress->setFormat(QStringLiteral("%v из %m"));
        break;
    case BatchPhase::Recording:
        m_progress->setFormat(
            counted ? QStringLiteral("Запись в историю: %v из %m") : QStringLiteral("Запись в историю…"));
        break;
    case BatchPhase::Finishing:
        m_progress->setFormat(QStringLiteral("Запись манифеста…"));
        break;
    }
    m_progress->setRange(0, int(std::max<qint64>(maximum, 1)));
    m_progress->setValue(int(std::clamp<qint64>(value, 0, std::max<qint64>(maximum, 1))));

    QString text;
    if (m_job.isCanceled()) {
        // The engine stops within a second in every phase; the user sees what it is finishing meanwhile.
        switch (status.phase) {
        case BatchPhase::Writing:
            text = QStringLiteral("Остановка… Начатые тексты прерываются.");
            break;
        case BatchPhase::Recording:
            text = QStringLiteral("Остановка… Запись в историю прерывается.");
            break;
        case BatchPhase::Finishing:
            text = QStringLiteral("Остановка… Записывается манифест.");
            break;
        }
    } else {
        switch (status.phase) {
        case BatchPhase::Writing:
            text = QStringLiteral("Генерация… Зерно: %1").arg(m_seedInUse);
            break;
        case BatchPhase::Recording:
            text = QStringLiteral("Запись в историю текстов… Зерно: %1").arg(m_seedInUse);
            break;
        case BatchPhase::Finishing:
            text = QStringLiteral("Запись манифеста… Зерно: %1").arg(m_seedInUse);
            break;
        }
        // The time left at the pace of this phase so far, once that pace means something.
        const qint64 gone = value - m_phaseStartValue;
        const qint64 phaseMs = m_phaseClock.elapsed();
        if (status.phase != BatchPhase::Finishing && gone > 0 && phaseMs >= 2000 && value < maximum)
            text += QStringLiteral("\nОсталось около %1")
                        .arg(durationText(double(phaseMs) * double(maximum - value) / double(gone)));
    }
    showMessage(text, false);
}

void BatchDialog::requestStop()
{
    if (!isRunning() || m_job.isCanceled())
        return;
    // The engine looks between documents, during one and between the history's records; the job then
    // brings its end.
    m_job.cancel();
    m_cancel->setEnabled(false);
    if (m_status.total > 0)
        showStatus(m_status);
    else
        showMessage(QStringLiteral("Остановка…"), false);
}

void BatchDialog::stopAndWait()
{
    m_preview->cancelAndWait();
    m_job.cancelAndWait();
}

void BatchDialog::finish(BatchEnd end)
{
    m_elapsedMs = m_clock.elapsed();
    m_outcome = std::move(end.outcome);
    m_recording = std::move(end.recording);
    m_historyTextsBefore = end.historyTexts;
    m_phase.reset();
    const BatchOutcome &outcome = *m_outcome;
    const BatchStatus &status = outcome.status;
    if (outcome.started || outcome.result != BatchOutcome::Result::Failed) {
        m_progress->setFormat(QStringLiteral("%v из %m"));
        m_progress->setRange(0, int(std::max<qint64>(status.total, 1)));
        m_progress->setValue(int(status.done));
        m_progress->setTextVisible(true);
    } else {
        // A batch that never began wrote nothing: no count to show, only why.
        m_progress->setRange(0, 1);
        m_progress->setValue(0);
        m_progress->setTextVisible(false);
    }
    setRunning(false);
    m_openFolder->setEnabled(outcome.started && QFileInfo(m_folderInUse).isDir());
    showMessage(summary(outcome), outcome.result == BatchOutcome::Result::Failed);
    emit batchFinished();
}

void BatchDialog::reject()
{
    // Closing never waits for the batch's threads on this thread: the batch is told to stop, and the window's
    // event loop, which runs on while the dialog is hidden, collects its end.
    requestStop();
    m_preview->cancel();
    // What the user left in the fields is offered at the next visit, also after a restart.
    saveFields();
    QDialog::reject();
}

bool BatchDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_message
        && (event->type() == QEvent::Show
            || (event->type() == QEvent::Resize
                && static_cast<QResizeEvent *>(event)->oldSize().width() != m_message->width())))
        fitMessage();
    return QDialog::eventFilter(watched, event);
}

void BatchDialog::setRunning(bool running)
{
    m_locked = running;
    if (running)
        m_openFolder->setEnabled(false);
    updateControls();
    m_cancel->setEnabled(running);
}

void BatchDialog::updateControls()
{
    const publish::Format format = chosenFormat();
    const bool publishes = format != publish::Format::Text;
    for (QWidget *input :
        std::initializer_list<QWidget *> { m_count, m_folder, m_folderButton, m_format, m_seed, m_floorCheck, m_start })
        input->setEnabled(!m_locked);
    m_pattern->setEnabled(!m_locked && !publishes);
    m_encoding->setEnabled(!m_locked && !publishes);
    m_floor->setEnabled(!m_locked && m_floorCheck->isChecked());
    m_attempts->setEnabled(!m_locked && m_floorCheck->isChecked());
    m_publishing->showFormat(format, m_locked);
    m_preview->setEnabled(!m_locked && publishes);
}

void BatchDialog::showFormat()
{
    const publish::Format format = chosenFormat();
    const bool publishes = format != publish::Format::Text;
    const bool wasPublishing = m_shownFormat && *m_shownFormat != publish::Format::Text;
    if (publishes && !wasPublishing) {
        m_textPattern = m_pattern->text();
        m_textEncoding = m_encoding->currentIndex();
    }
    if (publishes) {
        m_pattern->setText(formatFilesText(format));
        m_encoding->setCurrentIndex(m_encoding->findData(int(TextEncoding::Utf8)));
    } else if (wasPublishing) {
        m_pattern->setText(m_textPattern);
        m_encoding->setCurrentIndex(m_textEncoding);
    }
    m_shownFormat = format;
    updateControls();
}

void BatchDialog::preview()
{
    if (isPreviewing())
        return;
    QString problem;
    const std::optional<BatchOptions> options = fieldsOptions(Purpose::Preview, &problem);
    if (!options) {
        refreshSource();
        m_preview->clear();
        showProblem(problem);
        return;
    }
    if (!isRunning())
        showSource(options->setup, QString());
    m_preview->start(*options, m_seed->text().trimmed().isEmpty(), options->minUniqueness.has_value());
    updateControls();
}

void BatchDialog::refreshSource()
{
    if (isRunning())
        return;
    QString dataProblem;
    const GenerationSetup setup = m_setup(&dataProblem);
    showSource(setup, dataProblem);
}

void BatchDialog::showSource(const GenerationSetup &setup, const QString &dataProblem)
{
    QStringList columns;
    if (const std::optional<DataSource> &source = setup.data())
        columns = source->table->columns();
    m_publishing->showColumns(columns);
    const QString repeats = noRepeatText(setup.noRepeat());
    if (!dataProblem.isEmpty()) {
        // In a dark red that stays readable on the palette in use: the batch will not start so.
        m_source->setText(QStringLiteral("%1; повторы: %2").arg(dataProblem, repeats));
        m_source->setStyleSheet(problemStyle(this));
        return;
    }
    QString data = QStringLiteral("нет");
    if (const std::optional<DataSource> &source = setup.data())
        data
            = QStringLiteral("%1, %2").arg(QFileInfo(source->path).fileName(), rowCountText(source->table->rowCount()));
    m_source->setText(QStringLiteral("Данные: %1; повторы: %2").arg(data, repeats));
    m_source->setStyleSheet(QString());
}

void BatchDialog::showProblem(const QString &text)
{
    showMessage(text, true);
}

void BatchDialog::showMessage(const QString &text, bool problem)
{
    // Problems in a dark red that stays readable on the palette in use, light or dark.
    m_message->setStyleSheet(problem ? problemStyle(this) : QString());
    m_message->setText(text);
    fitMessage();
}

void BatchDialog::fitMessage()
{
    // A label that wraps its lines gets no more height from a window's layout than its minimum, so the
    // summary's last lines (the manifest's path) were cut off. Its minimum follows its text at its present
    // width instead, and the dialog grows to it. Hidden, the label's width is not yet the laid-out one: its
    // show brings it here again.
    if (!m_message->isVisible())
        return;
    m_message->setMinimumHeight(std::max(m_messageMinimumHeight, m_message->heightForWidth(m_message->width())));
}

QString BatchDialog::summary(const BatchOutcome &outcome) const
{
    const BatchStatus &status = outcome.status;
    QStringList lines;
    QString failure = batchFailureText(outcome.failure);
    if (failure.isEmpty() && !outcome.error.isEmpty())
        failure = QStringLiteral("Ошибка: %1").arg(outcome.error);
    switch (outcome.result) {
    case BatchOutcome::Result::Done:
        lines << QStringLiteral("Готово.");
        break;
    case BatchOutcome::Result::Stopped:
        lines << QStringLiteral("Остановлено.");
        break;
    case BatchOutcome::Result::Failed:
        // A batch that never began has no figures to give: only why.
        if (!outcome.started)
            return QStringLiteral("Пакет не запущен.\n%1").arg(failure);
        lines << QStringLiteral("Пакет прерван ошибкой.") << failure;
        break;
    }
    lines << QStringLiteral("Текстов записано: %1 из %2").arg(grouped(status.done), grouped(status.total));
    // A published batch names its format, and the files that hold the whole batch (the first and last of many).
    if (const std::optional<ManifestExport> &exported = outcome.manifest.exported) {
        QStringList files;
        for (const ManifestExportFile &file : exported->files)
            files << file.file;
        if (files.isEmpty())
            lines << QStringLiteral("Формат: %1").arg(exported->format);
        else if (files.size() <= 3)
            lines << QStringLiteral("Формат: %1; файлы: %2").arg(exported->format, files.join(QStringLiteral(", ")));
        else
            lines << QStringLiteral("Формат: %1; файлы: %2 … %3 (всего %4)")
                         .arg(exported->format, files.constFirst(), files.constLast(), grouped(files.size()));
    }
    lines << batchSizeText(status.bytes, status.codeUnits);
    if (status.atCeiling > 0)
        lines << QStringLiteral("Остановлено предельной длиной текста: %1").arg(grouped(status.atCeiling));
    if (status.atWorkCeiling > 0)
        lines << QStringLiteral("Остановлено пределом работы (базы ссылаются сами на себя?): %1")
                     .arg(grouped(status.atWorkCeiling));
    lines << QStringLiteral("Время: %1 с").arg(QLocale(QLocale::Russian).toString(m_elapsedMs / 1000.0, 'f', 1));
    lines << QStringLiteral("Зерно: %1").arg(m_seedInUse);
    if (m_recording.meanUniqueAgainstHistory)
        lines << QStringLiteral("Уникальность по истории, в среднем: %1; записано в историю: %2")
                     .arg(percent(*m_recording.meanUniqueAgainstHistory), grouped(status.recorded));
    if (m_recording.meanUniqueInBatch)
        lines
            << QStringLiteral("Уникальность внутри пакета, в среднем: %1").arg(percent(*m_recording.meanUniqueInBatch));
    // With a floor, how many texts were made again and how many of them stayed below it even so.
    if (m_floorInUse)
        lines << QStringLiteral("Порог уникальности %1: текстов сделано заново: %2, ниже порога осталось: %3")
                     .arg(percent(*m_floorInUse), grouped(status.retried), grouped(status.belowFloor));
    if (const QString figures = figureMeansText(outcome.manifest.figureMeans); !figures.isEmpty())
        lines << figures;
    if (const QString history = batchHistoryText(outcome, m_recording); !history.isEmpty())
        lines << history;
    if (outcome.manifestWritten)
        lines << QStringLiteral("Манифест: %1").arg(QDir::toNativeSeparators(outcome.manifestPath));
    return lines.join(u'\n');
}

} // namespace lw

#include "batchdialog.h"

#include "app/batchmessages.h"
#include "app/dialogparts.h"
#include "app/generationoptionsdialog.h"
#include "batch/seed.h"
#include "controls/dialogs.h"
#include "settings/programfolder.h"
#include "uniqueness/batchrecorder.h"
#include "uniqueness/measure.h"

#include <QComboBox>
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
    createStatus();
    createButtons();
    buildLayout();
    connectControls();
    setRunning(false);
}

// The batch's options: how many, where, under which names, from which seed, in which encoding.
void BatchDialog::createFields()
{
    m_count = named(new QSpinBox(this), "CountSpin");
    m_count->setRange(1, std::numeric_limits<int>::max());
    m_count->setValue(10);

    // The program writes under its own folder; a relative folder is taken from there too.
    m_folder = named(new QLineEdit(GetProgramFolder() + QStringLiteral("batch"), this), "FolderEdit");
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
    m_start = named(new QPushButton(QStringLiteral("Запустить"), this), "StartButton");
    m_start->setDefault(true);
    m_cancel = named(new QPushButton(QStringLiteral("Отмена"), this), "CancelButton");
    m_close = named(new QPushButton(QStringLiteral("Закрыть"), this), "CloseButton");
}

// The options in a form, the bar and the message under it, the buttons at the bottom right.
void BatchDialog::buildLayout()
{
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(m_folderButton);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Количество текстов:"), m_count);
    form->addRow(QStringLiteral("Папка для текстов:"), folderRow);
    form->addRow(QStringLiteral("Имена файлов:"), m_pattern);
    form->addRow(QStringLiteral("Зерно:"), m_seed);
    form->addRow(QStringLiteral("Кодировка:"), m_encoding);
    form->addRow(m_source);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_progress);
    layout->addWidget(m_message, 1);
    layout->addLayout(stretchRow({}, { m_start, m_cancel, m_close }));
    setMinimumWidth(520);
}

void BatchDialog::connectControls()
{
    connect(m_folderButton, &QPushButton::clicked, this, &BatchDialog::chooseFolder);
    connect(m_start, &QPushButton::clicked, this, &BatchDialog::start);
    connect(m_cancel, &QPushButton::clicked, this, &BatchDialog::requestStop);
    connect(m_close, &QPushButton::clicked, this, &BatchDialog::reject);
}

// The job stops and waits for a running batch: no thread writes files past the dialog's life.
BatchDialog::~BatchDialog() = default;

std::optional<BatchOptions> BatchDialog::optionsFromFields(QString *problem) const
{
    BatchOptions options;
    const QString folder = m_folder->text();
    if (folder.trimmed().isEmpty()) {
        *problem = QStringLiteral("Укажите папку для текстов.");
        return std::nullopt;
    }
    options.outFolder = QDir(GetProgramFolder()).absoluteFilePath(folder);
    const QString seedText = m_seed->text().trimmed();
    if (seedText.isEmpty()) {
        options.seed = seedFromClock();
    } else {
        bool ok = false;
        const qulonglong seed = seedText.toULongLong(&ok);
        if (!ok || seed > std::numeric_limits<uint32_t>::max()) {
            *problem = QStringLiteral("Зерно — целое число от 0 до 4294967295 (или пусто: от часов).");
            return std::nullopt;
        }
        options.seed = uint32_t(seed);
    }
    QString dataProblem;
    options.setup = m_setup(&dataProblem);
    if (!dataProblem.isEmpty()) {
        *problem = QStringLiteral("Пакет не запущен: %1.").arg(dataProblem);
        return std::nullopt;
    }
    // The documents take the rows in turn, document k row k modulo their count, whatever the count.
    options.count = m_count->value();
    options.jobs = std::max(1, QThread::idealThreadCount());
    options.namePattern = m_pattern->text();
    options.encoding = TextEncoding(m_encoding->currentData().toInt());
    // The window's batches are compared with the history of texts and recorded in it.
    if (const QString why = batchOptionsText(findBatchOptionsProblem(options), options.count); !why.isEmpty()) {
        *problem = QStringLiteral("Пакет не запущен: %1.").arg(why);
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
        if (!dialogs().confirm(QStringLiteral("В папке \"%1\" уже есть файл \"%2\". Заменить файлы пакета?")
                                   .arg(QDir::toNativeSeparators(options->outFolder), replaced))) {
            showMessage(QStringLiteral("Пакет не запущен: файлы в папке оставлены как были."), false);
            return;
        }
        options->overwrite = true;
    }
    m_status = BatchStatus {};
    m_seedInUse = options->seed;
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
            // opened on the job's thread, which records.
            uniqueness::BatchRecorder recorder(uniqueness::historyPathIn(GetProgramFolder()));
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
        this, QStringLiteral("Папка для текстов"), QDir(GetProgramFolder()).absoluteFilePath(m_folder->text()));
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
    m_job.cancelAndWait();
}

void BatchDialog::finish(BatchEnd end)
{
    m_elapsedMs = m_clock.elapsed();
    m_outcome = std::move(end.outcome);
    m_recording = std::move(end.recording);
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
    showMessage(summary(outcome), outcome.result == BatchOutcome::Result::Failed);
    emit batchFinished();
}

void BatchDialog::reject()
{
    // Closing never waits for the batch's threads on this thread: the batch is told to stop, and the window's
    // event loop, which runs on while the dialog is hidden, collects its end.
    requestStop();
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
    for (QWidget *input :
        std::initializer_list<QWidget *> { m_count, m_folder, m_folderButton, m_pattern, m_seed, m_encoding, m_start })
        input->setEnabled(!running);
    m_cancel->setEnabled(running);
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
    lines << QStringLiteral("Документов записано: %1 из %2").arg(grouped(status.done), grouped(status.total));
    lines << QStringLiteral("Размер: %1 байт, знаков: %2").arg(grouped(status.bytes), grouped(status.codeUnits));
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
    if (const QString history = batchHistoryText(outcome, m_recording); !history.isEmpty())
        lines << history;
    if (outcome.manifestWritten)
        lines << QStringLiteral("Манифест: %1").arg(QDir::toNativeSeparators(outcome.manifestPath));
    return lines.join(u'\n');
}

} // namespace lw

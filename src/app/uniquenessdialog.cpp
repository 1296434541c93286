#include "uniquenessdialog.h"

#include "app/dialogparts.h"
#include "app/histogramwidget.h"
#include "app/windowsettings.h"
#include "settings/programfolder.h"
#include "text/textfile.h"
#include "uniqueness/measure.h"
#include "uniqueness/measuredtext.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

namespace lw {

namespace {

using namespace lw::uniqueness;

// Where a phrase's first occurrence lies in the measured text (on the phrase cell).
constexpr int StartRole = Qt::UserRole + 1;
constexpr int EndRole = Qt::UserRole + 2;

QString shareText(std::optional<double> share)
{
    return share ? percent(*share) : QStringLiteral("—");
}

QStandardItem *cell(const QString &text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    item->setToolTip(text);
    item->setTextAlignment(alignment);
    return item;
}

// A share in large figures under its title, in a frame of its own: the label's parent widget.
QLabel *figure(QWidget *parent, const char *name, const QString &title)
{
    auto *box = new QFrame(parent);
    box->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(box);
    auto *caption = new QLabel(title, box);
    QLabel *value = selectableLabel(box, name, true);
    value->setText(QStringLiteral("—"));
    layout->addWidget(caption);
    layout->addWidget(value, 1);
    return value;
}

void setFigure(QLabel *label, const QString &text, bool large)
{
    QFont font = label->parentWidget()->font();
    if (large) {
        font.setPointSizeF(font.pointSizeF() * 2.6);
        font.setBold(true);
    }
    label->setFont(font);
    label->setStyleSheet(large ? QString() : problemStyle(label));
    label->setText(text);
}

// A number the Russian way, with a decimal comma.
QString decimal(double value, int decimals)
{
    return QLocale(QLocale::Russian).toString(value, 'f', decimals);
}

// The measure, on the job's thread: the history is opened (and used) on this thread only. A text to be
// recorded is recorded first, so that the measure shows it among the earlier texts. The stop words are read
// anew each time, so that an edit of the list shows at the next measure.
UniquenessReport measure(const QString &text, const QString &source, const QString &historyPath,
    const QString &stopWordsPath, bool record, int topPhrases, const Interrupt &interrupt)
{
    MeasureOptions options;
    options.topPhrases = topPhrases;
    options.compare = true;
    options.record = record;
    options.recordFirst = true;
    options.mergeUpTo = QuickMergePairs;
    options.figures = true;
    options.stopWords = StopWords::load(stopWordsPath);
    TextMeasurer measurer(historyPath, options);
    const TextReport measured = measurer.measure(text, source, std::nullopt, interrupt);
    UniquenessReport report;
    report.recorded = measured.recorded;
    report.recordError = measured.recordError;
    report.length = measured.length;
    report.words = measured.words;
    report.within = measured.within;
    report.figures = measured.figures;
    report.stopped = measured.stopped;
    report.historyError = measurer.historyError();
    report.against = measured.against;
    report.historyTexts = measured.historyTexts;
    return report;
}

} // namespace

UniquenessDialog::UniquenessDialog(std::function<QString()> text,
    std::function<void(qsizetype start, qsizetype end)> showRange, std::function<QString()> historyPath,
    QWidget *parent)
    : QDialog(parent)
    , m_text(std::move(text))
    , m_showRange(std::move(showRange))
    , m_historyPath(std::move(historyPath))
    , m_job([this](UniquenessReport result) { finish(std::move(result)); })
{
    setObjectName(QStringLiteral("UniquenessDialog"));
    setWindowTitle(QStringLiteral("Уникальность текста"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    createFigures();
    createTextFigures();
    createTables();
    createButtons();
    buildLayout();
    connectControls();
    setFigure(m_withinFigure, QStringLiteral("—"), true);
    setFigure(m_againstFigure, QStringLiteral("—"), true);
    showTextFigures(std::nullopt);
    showSource();
    // The source and its button, the shares, the tables, then the buttons at the bottom from left to right.
    chainTabOrder({ m_openFile, m_phraseView, m_earlierView, m_record, m_refresh, m_close });
    setRunning(false);
}

// The two shares, and under them the status line with the bar of a running measure.
void UniquenessDialog::createFigures()
{
    m_source = selectableLabel(this, "MeasuredSource", true);
    m_openFile = named(new QPushButton(QStringLiteral("Открыть файл…"), this), "OpenFileButton");
    m_openFile->setToolTip(QStringLiteral("Измерить текст из файла вместо поля вывода"));
    m_withinFigure = figure(this, "WithinFigure", QStringLiteral("Уникальность внутри текста"));
    m_againstFigure = figure(this, "AgainstFigure", QStringLiteral("Уникальность по истории"));
    m_withinFigure->setToolTip(QStringLiteral("Доля фраз из четырёх слов подряд, которые встречаются в тексте "
                                              "один раз"));
    m_againstFigure->setToolTip(QStringLiteral("Доля фраз из четырёх слов подряд, которых нет ни в одном "
                                               "тексте истории"));

    m_status = selectableLabel(this, "UniquenessStatus", true);
    m_busy = named(new QProgressBar(this), "UniquenessBusy");
    m_busy->setRange(0, 0); // a measure gives no steps: the bar only shows that it runs
    m_busy->setTextVisible(false);
    m_busy->setMaximumHeight(m_status->fontMetrics().height());
}

// The text figures in a frame: two columns of two figures, each a caption and its value, and the most frequent
// words under them across the frame.
void UniquenessDialog::createTextFigures()
{
    auto *box = named(new QFrame(this), "TextFiguresBox");
    box->setFrameShape(QFrame::StyledPanel);
    // In a narrow window a value goes under its caption, so that the frame does not make the window wider than
    // it was.
    const auto form = [] {
        auto *layout = new QFormLayout;
        layout->setRowWrapPolicy(QFormLayout::WrapLongRows);
        layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        return layout;
    };
    QFormLayout *left = form();
    QFormLayout *right = form();
    QFormLayout *bottom = form();
    const auto add = [&](QFormLayout *layout, const QString &caption, const char *name, const QString &tip) {
        auto *title = new QLabel(caption + u':', box);
        title->setToolTip(tip);
        QLabel *value = selectableLabel(box, name, true);
        value->setToolTip(tip);
        layout->addRow(title, value);
        return value;
    };
    m_readability = add(left, QStringLiteral("Удобочитаемость (Флеш, Оборнева)"), "ReadabilityFigure",
        QStringLiteral("206,835 − 1,3 × слов в предложении − 60,1 × слогов в слове: чем больше, тем легче читать"));
    m_nauseaClassic = add(left, QStringLiteral("Тошнота классическая"), "NauseaClassicFigure",
        QStringLiteral("Квадратный корень из числа повторов самого частого слова, не считая стоп-слов"));
    m_water = add(right, QStringLiteral("Вода"), "WaterFigure",
        QStringLiteral("Доля стоп-слов (предлогов, союзов, частиц, местоимений) среди всех слов"));
    m_nauseaAcademic = add(right, QStringLiteral("Тошнота академическая"), "NauseaAcademicFigure",
        QStringLiteral("Доля самого частого слова, не считая стоп-слов, среди всех слов"));
    m_frequentWords = add(bottom, QStringLiteral("Частые слова"), "FrequentWords",
        QStringLiteral("Десять самых частых слов, не считая стоп-слов, и сколько раз каждое встречается"));

    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto *layout = new QVBoxLayout(box);
    layout->addLayout(columns);
    layout->addLayout(bottom);
}

// The repeated phrases, the closest earlier texts and the histogram of the last batch.
void UniquenessDialog::createTables()
{
    m_phraseModel = tableModel(this, { QStringLiteral("Повторяющаяся фраза"), QStringLiteral("Раз") });
    m_phraseView = readOnlyTable(this, "PhrasesView", m_phraseModel);
    m_phraseView->setToolTip(QStringLiteral("Щелчок выделяет первое место фразы в тексте"));
    m_phraseView->horizontalHeader()->setSectionResizeMode(PhraseTextColumn, QHeaderView::Stretch);
    m_phraseView->horizontalHeader()->setSectionResizeMode(PhraseCountColumn, QHeaderView::ResizeToContents);

    m_earlierModel = tableModel(this,
        { QStringLiteral("Ближайший текст"), QStringLiteral("Записан"), QStringLiteral("Зерно"),
            QStringLiteral("Общих фраз") });
    m_earlierView = readOnlyTable(this, "EarlierView", m_earlierModel);
    m_earlierView->horizontalHeader()->setSectionResizeMode(SourceColumn, QHeaderView::Stretch);

    m_histogram = named(new HistogramWidget(this), "BatchHistogram");
    setBatchShares(std::nullopt);
}

void UniquenessDialog::createButtons()
{
    m_record = named(new QPushButton(QStringLiteral("Записать в историю"), this), "RecordButton");
    m_record->setToolTip(QStringLiteral("Запомнить текст окна, чтобы сравнивать с ним следующие тексты"));
    m_refresh = named(new QPushButton(QStringLiteral("Обновить"), this), "RefreshButton");
    m_close = named(new QPushButton(QStringLiteral("Закрыть"), this), "CloseButton");
}

// The shares on top, the text figures under them; the phrases beside the earlier texts over the histogram, their
// shares of the room adjustable; the record button at the bottom left, the others at the bottom right.
void UniquenessDialog::buildLayout()
{
    auto *figures = new QHBoxLayout;
    figures->addWidget(m_withinFigure->parentWidget(), 1);
    figures->addWidget(m_againstFigure->parentWidget(), 1);

    QSplitter *right = twoPanes(this, "RightSplitter", Qt::Vertical, m_earlierView, 1, m_histogram, 2);
    right->setChildrenCollapsible(false);
    QSplitter *splitter = twoPanes(this, "ReportSplitter", Qt::Horizontal, m_phraseView, 1, right, 1);
    splitter->setChildrenCollapsible(false);

    auto *layout = new QVBoxLayout(this);
    auto *sourceRow = new QHBoxLayout;
    sourceRow->addWidget(m_source, 1);
    sourceRow->addWidget(m_openFile);
    layout->addLayout(sourceRow);
    layout->addLayout(figures);
    layout->addWidget(m_readability->parentWidget());
    layout->addWidget(m_status);
    layout->addWidget(m_busy);
    layout->addWidget(splitter, 1);
    layout->addLayout(stretchRow({ m_record }, { m_refresh, m_close }));
    resize(980, 700);
}

void UniquenessDialog::connectControls()
{
    connect(m_phraseView, &QTableView::clicked, this, &UniquenessDialog::showPhrase);
    connect(m_phraseView, &QTableView::activated, this, &UniquenessDialog::showPhrase);
    connect(m_refresh, &QPushButton::clicked, this, &UniquenessDialog::startMeasure);
    connect(m_openFile, &QPushButton::clicked, this, &UniquenessDialog::chooseFile);
    connect(m_record, &QPushButton::clicked, this, &UniquenessDialog::recordAndMeasure);
    connect(m_close, &QPushButton::clicked, this, &UniquenessDialog::reject);
}

// The job stops and waits for a running measure: no thread is left on the history past the window's life.
UniquenessDialog::~UniquenessDialog() = default;

void UniquenessDialog::measureOutput()
{
    m_file.clear();
    showSource();
    start(false);
}

void UniquenessDialog::measureFile(const QString &path)
{
    m_file = path;
    showSource();
    start(false);
}

void UniquenessDialog::startMeasure()
{
    start(false);
}

void UniquenessDialog::chooseFile()
{
    const QString folder = existingFolderNear(m_file.isEmpty() ? documentsFolder() : QFileInfo(m_file).absolutePath());
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Измерить текст из файла"), folder,
        QStringLiteral("Тексты (*.txt *.html *.htm *.md);;Все файлы (*)"));
    if (!path.isEmpty())
        measureFile(path);
}

void UniquenessDialog::showSource()
{
    m_source->setText(m_file.isEmpty() ? QStringLiteral("Текст из поля вывода (вкладка «Генерация текста»)")
                                       : QStringLiteral("Текст из файла %1").arg(QDir::toNativeSeparators(m_file)));
    m_phraseView->setToolTip(
        m_file.isEmpty() ? QStringLiteral("Щелчок выделяет первое место фразы в тексте") : QString());
}

void UniquenessDialog::recordAndMeasure()
{
    start(true);
}

void UniquenessDialog::start(bool record)
{
    if (isRunning()) {
        // The running measure may be of an older text: this one follows when it ends.
        m_pending = m_pending.value_or(false) || record;
        return;
    }
    m_pending.reset();
    // The output box is read now, on this thread; a file on the measure's thread, which may take a while.
    m_measured = m_file.isEmpty() ? m_text() : QString();
    m_phraseModel->setRowCount(0);
    m_earlierModel->setRowCount(0);
    setFigure(m_withinFigure, QStringLiteral("…"), true);
    setFigure(m_againstFigure, QStringLiteral("…"), true);
    m_status->setStyleSheet(QString());
    m_status->setText(record ? QStringLiteral("Запись в историю и измерение…") : QStringLiteral("Измерение…"));
    setRunning(true);

    showTextFigures(std::nullopt);
    m_job.start([text = m_measured, file = m_file, path = m_historyPath(),
                    stopWords = stopWordsPathIn(GetProgramFolder()), record](const Interrupt &stopped, const auto &) {
        UniquenessReport result;
        try {
            if (file.isEmpty())
                return measure(text, QStringLiteral("window"), path, stopWords, record, TopPhrases, stopped);
            QString why;
            const std::optional<QString> content
                = measuredText(readFileBytes(nativePath(file), MaxReadBytes, stopped), stopped, &why);
            if (!content) {
                result.stopped = true;
                result.readError = stopped() ? QString() : why;
                return result;
            }
            result = measure(*content, QFileInfo(file).fileName(), path, stopWords, record, TopPhrases, stopped);
        } catch (const std::exception &e) {
            // Memory running out on the way ends the measure with a message instead of the program.
            result = UniquenessReport {};
            result.stopped = true;
            result.historyError = QString::fromLocal8Bit(e.what());
        }
        return result;
    });
}

void UniquenessDialog::stopAndWait()
{
    m_pending.reset();
    m_job.cancelAndWait();
}

void UniquenessDialog::finish(UniquenessReport result)
{
    if (result.stopped) {
        showTextFigures(std::nullopt);
        setFigure(m_withinFigure, QStringLiteral("—"), true);
        setFigure(m_againstFigure, QStringLiteral("—"), true);
        const bool failed = !result.historyError.isEmpty() || !result.readError.isEmpty();
        m_status->setStyleSheet(failed ? problemStyle(m_status) : QString());
        if (!result.readError.isEmpty())
            m_status->setText(
                QStringLiteral("Файл %1 не прочитан: %2.").arg(QDir::toNativeSeparators(m_file), result.readError));
        else if (failed)
            m_status->setText(QStringLiteral("Измерение не удалось: %1").arg(result.historyError));
        else
            m_status->setText(QStringLiteral("Измерение прервано: нажмите «Обновить»."));
    } else {
        showReport(result);
        m_report = std::move(result);
    }
    setRunning(false);
    emit measureFinished();
    if (const std::optional<bool> pending = std::exchange(m_pending, std::nullopt))
        start(*pending);
}

void UniquenessDialog::reject()
{
    // Closing never waits for the measure: it is told to stop, and the window's event loop collects its end.
    m_pending.reset();
    m_job.cancel();
    QDialog::reject();
}

void UniquenessDialog::setRunning(bool running)
{
    m_busy->setVisible(running);
    m_openFile->setEnabled(!running);
    m_refresh->setEnabled(!running);
    // Only a text that has phrases to remember, with a history to keep them in, can be recorded.
    m_record->setEnabled(!running && m_report && m_report->historyError.isEmpty() && m_report->within.shingles > 0);
}

void UniquenessDialog::showReport(const UniquenessReport &report)
{
    setFigure(m_withinFigure, shareText(report.within.share()), true);
    showTextFigures(report.figures);
    if (!report.historyError.isEmpty())
        setFigure(m_againstFigure, QStringLiteral("история недоступна: %1").arg(report.historyError), false);
    else
        setFigure(m_againstFigure, shareText(report.against ? report.against->share() : std::nullopt), true);

    QStringList status;
    status << QStringLiteral("Знаков: %1, слов: %2, фраз из %3 слов: %4.")
                  .arg(grouped(report.length), grouped(report.words))
                  .arg(DefaultWidth)
                  .arg(grouped(report.within.shingles));
    if (report.figures)
        status << QStringLiteral("Предложений: %1, слогов: %2.")
                      .arg(grouped(report.figures->sentences), grouped(report.figures->syllables));
    if (report.within.shingles == 0)
        status << QStringLiteral("В тексте меньше %1 слов: мерить нечего.").arg(DefaultWidth);
    if (report.historyError.isEmpty())
        status << QStringLiteral("Текстов в истории: %1.").arg(grouped(report.historyTexts));
    if (report.recorded)
        status << QStringLiteral("Текст записан в историю.");
    if (!report.recordError.isEmpty())
        status << QStringLiteral("Текст не записан в историю: %1").arg(report.recordError);
    m_status->setStyleSheet(report.recordError.isEmpty() ? QString() : problemStyle(m_status));
    m_status->setText(status.join(u' '));

    for (const RepeatedPhrase &phrase : report.within.repeated) {
        QList<QStandardItem *> row { cell(phrase.phrase),
            cell(grouped(phrase.count), Qt::AlignRight | Qt::AlignVCenter) };
        row[PhraseTextColumn]->setData(qint64(phrase.start), StartRole);
        row[PhraseTextColumn]->setData(qint64(phrase.end), EndRole);
        m_phraseModel->appendRow(row);
    }
    if (report.against) {
        for (const EarlierText &earlier : report.against->closest) {
            const TextIdentity &identity = earlier.identity;
            m_earlierModel->appendRow({ cell(identity.source),
                cell(identity.created.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))),
                cell(identity.seed ? QString::number(*identity.seed) : QStringLiteral("—"),
                    Qt::AlignRight | Qt::AlignVCenter),
                cell(percent(earlier.share), Qt::AlignRight | Qt::AlignVCenter) });
        }
    }
    // The time, the seed and the share are read whole; the source takes the rest of the width.
    for (int column : { CreatedColumn, SeedColumn, SharedColumn })
        m_earlierView->resizeColumnToContents(column);
}

// Dashes where a figure is not defined, and for no figures at all (before a measure, or while one runs).
void UniquenessDialog::showTextFigures(const std::optional<TextFigures> &figures)
{
    const QString none = QStringLiteral("—");
    m_frequentWords->setStyleSheet(QString());
    if (!figures) {
        for (QLabel *label : { m_readability, m_water, m_nauseaClassic, m_nauseaAcademic, m_frequentWords })
            label->setText(none);
        return;
    }
    m_readability->setText(
        figures->readability ? decimal(*figures->readability, 1) : QStringLiteral("— (в тексте нет слов)"));
    m_water->setText(figures->water ? decimal(*figures->water, 1) + QStringLiteral(" %") : none);
    m_nauseaClassic->setText(figures->nauseaClassic ? decimal(*figures->nauseaClassic, 2) : none);
    m_nauseaAcademic->setText(
        figures->nauseaAcademic ? decimal(*figures->nauseaAcademic, 1) + QStringLiteral(" %") : none);
    if (!figures->stopWordsError.isEmpty()) {
        // Water and nausea need the list: say why there is none where the words would be.
        m_frequentWords->setStyleSheet(problemStyle(m_frequentWords));
        m_frequentWords->setText(
            QStringLiteral("нет списка стоп-слов, вода и тошнота не считаются: %1").arg(figures->stopWordsError));
        return;
    }
    QStringList words;
    for (const WordCount &word : figures->top)
        words << QStringLiteral("%1 (%2)").arg(word.word, grouped(word.count));
    if (words.isEmpty())
        m_frequentWords->setText(figures->words > 0 ? QStringLiteral("— (в тексте только стоп-слова)") : none);
    else
        m_frequentWords->setText(words.join(QStringLiteral(", ")));
}

void UniquenessDialog::showPhrase(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // A file's phrases are not in the output box.
    if (!m_file.isEmpty())
        return;
    // The places are those of the measured text: in another text they would select something else.
    if (m_text() != m_measured) {
        m_status->setStyleSheet(problemStyle(m_status));
        m_status->setText(QStringLiteral("Текст в окне изменился после измерения: нажмите «Обновить»."));
        return;
    }
    const QStandardItem *phrase = m_phraseModel->item(index.row(), PhraseTextColumn);
    m_showRange(phrase->data(StartRole).toLongLong(), phrase->data(EndRole).toLongLong());
}

void UniquenessDialog::setBatchShares(const std::optional<BatchShares> &shares)
{
    if (!shares) {
        m_histogram->setSeries({});
        m_histogram->setAxisTitles(QString(), QString());
        m_histogram->setEmptyText(
            QStringLiteral("В этом сеансе пакетов ещё не было: гистограмма появится после пакетной генерации."));
        return;
    }
    // Against an empty history every text is new: the bars of the history then say nothing of the batch, and
    // the shares within the batch beside them tell how much its texts repeat one another.
    const bool emptyHistory = shares->historyTextsBefore == 0;
    m_histogram->setSeries({ { emptyHistory ? QStringLiteral("по истории до пакета (она была пуста)")
                                            : QStringLiteral("по истории до пакета"),
                                 shares->againstHistory },
        { QStringLiteral("внутри пакета"), shares->withinBatch } });
    QString title = QStringLiteral("Последний пакет, текстов: %1")
                        .arg(grouped(std::max(shares->againstHistory.size(), shares->withinBatch.size())));
    if (emptyHistory)
        title += QStringLiteral(". История до пакета была пуста: по ней все тексты новые");
    else if (shares->historyTextsBefore)
        title += QStringLiteral("; в истории до пакета текстов: %1").arg(grouped(*shares->historyTextsBefore));
    m_histogram->setAxisTitles(QStringLiteral("уникальность, %"), title);
    m_histogram->setEmptyText(QStringLiteral("Последний пакет не сравнивался с историей."));
}

} // namespace lw

#include "checkdialog.h"

#include "app/dialogparts.h"
#include "text/fileio.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

namespace lw {

namespace {

QString varietyText(const check::Variety &variety)
{
    return variety.unbounded ? QStringLiteral("больше 10¹⁸") : grouped(qint64(variety.count));
}

QString lineBreaksText(const QString &lineBreaks)
{
    if (lineBreaks == u"mixed")
        return QStringLiteral("разные");
    if (lineBreaks == u"none")
        return QStringLiteral("нет");
    return lineBreaks;
}

QString categoriesText(const QMap<int, int> &categories)
{
    QStringList parts;
    for (auto it = categories.cbegin(); it != categories.cend(); ++it)
        parts.append(QStringLiteral("%1:%2").arg(it.key()).arg(it.value()));
    return parts.join(u' ');
}

// A read-only cell showing text, sorted by sortKey (a number sorts as a number).
QStandardItem *cell(const QString &text, const QVariant &sortKey, const QString &toolTip = QString())
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    item->setData(sortKey, CheckDialog::SortRole);
    if (!toolTip.isEmpty())
        item->setToolTip(toolTip);
    return item;
}

// A read-only table whose last column takes the room left.
QTableView *tableView(QWidget *parent, const char *name, QAbstractItemModel *model)
{
    QTableView *view = readOnlyTable(parent, name, model);
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

QSortFilterProxyModel *sortedView(QStandardItemModel *source, QObject *parent)
{
    auto *proxy = new QSortFilterProxyModel(parent);
    proxy->setSourceModel(source);
    proxy->setSortRole(CheckDialog::SortRole);
    proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
    proxy->setSortLocaleAware(true);
    return proxy;
}

// Sortable by a click on a header; a third click gives back the report's own order (by file, then line).
void makeSortable(QTableView *view)
{
    view->horizontalHeader()->setSortIndicatorClearable(true);
    view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view->setSortingEnabled(true);
}

} // namespace

CheckDialog::CheckDialog(std::function<check::Options()> options,
    std::function<void(const QByteArray &file, int line)> openProblem, QWidget *parent)
    : QDialog(parent)
    , m_options(std::move(options))
    , m_openProblem(std::move(openProblem))
    , m_job([this](CheckEnd end) { finish(std::move(end)); },
          [this](const std::pair<int, int> &progress) { showProgress(progress.first, progress.second); })
{
    setObjectName(QStringLiteral("CheckDialog"));
    setWindowTitle(QStringLiteral("Проверка баз"));
    // A window of its own rather than a dialog kept above the main window: a double-click on a problem brings the
    // main window, with the line, in front of the report (see TForm1::showProblemLine).
    setWindowFlags(
        (windowFlags() & ~Qt::WindowType_Mask) | Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    createStatus();
    createProblemTable();
    createBaseTables();
    createButtons();
    buildLayout();
    connectControls();
    // The filter and the problems first, then the tables of the bases, then the buttons from left to right.
    chainTabOrder({ m_filter, m_problemView, m_baseView, m_varietyView, m_recheck, m_stopButton, m_close });
    setRunning(false);
}

// The folder checked, the bar of a running check and the summary of the last one.
void CheckDialog::createStatus()
{
    m_folder = selectableLabel(this, "CheckFolder");
    m_progress = countingBar(this, "CheckProgress", QStringLiteral("прочитано файлов: %v из %m"));
    m_summary = selectableLabel(this, "CheckSummary", true);
}

// The problems found, filtered by severity, with the whole of the current one under the table.
void CheckDialog::createProblemTable()
{
    m_filter = named(new QComboBox(this), "SeverityFilter");
    m_filter->addItems(
        { QStringLiteral("все"), QStringLiteral("только ошибки"), QStringLiteral("только предупреждения") });

    m_problemModel = tableModel(this,
        { QStringLiteral("Важность"), QStringLiteral("Файл"), QStringLiteral("Строка"), QStringLiteral("Сообщение") });
    m_problemProxy = sortedView(m_problemModel, this);
    // The filter reads the severity column's sort key: 0 for an error, 1 for a warning.
    m_problemProxy->setFilterKeyColumn(SeverityColumn);
    m_problemProxy->setFilterRole(SortRole);
    m_problemView = tableView(this, "ProblemsView", m_problemProxy);
    m_problemView->setToolTip(QStringLiteral("Двойной щелчок открывает строку в редакторе баз"));
    makeSortable(m_problemView);
    m_details = selectableLabel(this, "ProblemDetails", true);
    m_details->setMinimumHeight(m_details->fontMetrics().lineSpacing() * 2);
    m_details->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// What each base holds, and how many different lines each category of the template can give.
void CheckDialog::createBaseTables()
{
    m_baseModel = tableModel(this,
        { QStringLiteral("Файл"), QStringLiteral("Кодировка"), QStringLiteral("Переводы строк"),
            QStringLiteral("Строк"), QStringLiteral("Категории (номер:строк)"), QStringLiteral("Без тега") });
    m_baseView = tableView(this, "BasesView", sortedView(m_baseModel, this));
    makeSortable(m_baseView);

    m_varietyModel = tableModel(this, { QStringLiteral("Категория шаблона"), QStringLiteral("Разных строк") });
    m_varietyView = tableView(this, "VarietyView", m_varietyModel);
    m_varietyView->setToolTip(QStringLiteral("Сколько разных строк может дать каждая категория шаблона"));
}

void CheckDialog::createButtons()
{
    m_recheck = named(new QPushButton(QStringLiteral("Перепроверить"), this), "RecheckButton");
    m_stopButton = named(new QPushButton(QStringLiteral("Остановить"), this), "StopButton");
    m_close = named(new QPushButton(QStringLiteral("Закрыть"), this), "CloseButton");
}

// The problems above the two tables of the bases, their shares of the room adjustable; the status on top, the buttons
// at the bottom right.
void CheckDialog::buildLayout()
{
    QHBoxLayout *filterRow = stretchRow({ new QLabel(QStringLiteral("Замечания:"), this), m_filter }, {});
    auto *problems = new QWidget(this);
    auto *problemsLayout = new QVBoxLayout(problems);
    problemsLayout->setContentsMargins(0, 0, 0, 0);
    problemsLayout->addLayout(filterRow);
    problemsLayout->addWidget(m_problemView, 1);
    problemsLayout->addWidget(m_details);

    QSplitter *lower = twoPanes(this, "LowerSplitter", Qt::Horizontal, m_baseView, 3, m_varietyView, 1);
    QSplitter *splitter = twoPanes(this, "ReportSplitter", Qt::Vertical, problems, 3, lower, 2);
    splitter->setChildrenCollapsible(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_folder);
    layout->addWidget(m_progress);
    layout->addWidget(m_summary);
    layout->addWidget(splitter, 1);
    layout->addLayout(stretchRow({}, { m_recheck, m_stopButton, m_close }));
    resize(1000, 680);
}

void CheckDialog::connectControls()
{
    connect(m_filter, &QComboBox::currentIndexChanged, this, &CheckDialog::setFilter);
    connect(m_problemView, &QTableView::doubleClicked, this, &CheckDialog::openProblemAt);
    connect(m_problemView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &CheckDialog::showProblemDetails);
    connect(m_recheck, &QPushButton::clicked, this, &CheckDialog::startCheck);
    connect(m_stopButton, &QPushButton::clicked, this, [this] {
        m_job.cancel();
        m_stopButton->setEnabled(false);
    });
    connect(m_close, &QPushButton::clicked, this, &CheckDialog::reject);
}

// The job stops and waits for a running check: no thread reads the folder past the window's life.
CheckDialog::~CheckDialog() = default;

void CheckDialog::startCheck()
{
    if (isRunning())
        return;
    const check::Options options = m_options();
    clearReport();
    m_folder->setText(QStringLiteral("Папка баз: %1").arg(options.folder));
    if (const QString why = check::cannotCheck(options.folder); !why.isEmpty()) {
        m_summary->setStyleSheet(problemStyle(m_summary));
        m_summary->setText(QStringLiteral("Базы не проверены: %1").arg(why));
        emit checkFinished();
        return;
    }
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_summary->setText(QStringLiteral("Проверка…"));
    setRunning(true);

    m_job.start([options](const Interrupt &stopped, const auto &report) {
        CheckEnd end;
        try {
            end.report = check::checkBases(
                options,
                [&report](int done, int total) {
                    report({ done, total });
                },
                stopped);
        } catch (const std::exception &e) {
            // Memory running out on the way ends the check with a message instead of the program.
            end.failure = QString::fromLocal8Bit(e.what());
        }
        return end;
    });
}

void CheckDialog::showProgress(int done, int total)
{
    if (total > 0) {
        m_progress->setRange(0, total);
        m_progress->setValue(done);
    }
}

void CheckDialog::stopAndWait()
{
    m_job.cancelAndWait();
}

void CheckDialog::finish(CheckEnd end)
{
    // The bar stands at the files read so far, the last report's count.
    const int read = m_progress->value();
    setRunning(false);
    if (end.report) {
        m_progress->setRange(0, std::max(1, int(end.report->bases.size())));
        m_progress->setValue(end.report->complete ? m_progress->maximum() : read);
        showReport(*end.report);
        m_report = std::move(end.report);
    } else {
        m_summary->setStyleSheet(problemStyle(m_summary));
        m_summary->setText(QStringLiteral("Проверка не удалась: %1").arg(end.failure));
    }
    emit checkFinished();
}

void CheckDialog::reject()
{
    stopAndWait();
    QDialog::reject();
}

void CheckDialog::setRunning(bool running)
{
    m_recheck->setEnabled(!running);
    m_stopButton->setEnabled(running);
}

void CheckDialog::clearReport()
{
    m_report.reset();
    m_problemModel->setRowCount(0);
    m_baseModel->setRowCount(0);
    m_varietyModel->setRowCount(0);
    m_details->clear();
    m_summary->setStyleSheet(QString());
    m_summary->clear();
}

void CheckDialog::showReport(const check::Report &report)
{
    const int errors = report.errors();
    QString summary = QStringLiteral("Баз: %1, ошибок: %2, предупреждений: %3. Разных начал статей (заголовок и "
                                     "первая фраза): %4.")
                          .arg(grouped(report.bases.size()), grouped(errors), grouped(report.warnings()),
                              varietyText(report.openings));
    if (!report.complete)
        summary.prepend(QStringLiteral("Проверка остановлена, отчёт неполон. "));
    m_summary->setStyleSheet(errors > 0 ? problemStyle(m_summary) : QString());
    m_summary->setText(summary);

    // The proxies are detached while the rows go in: sorting once beats sorting after every row.
    auto *baseProxy = static_cast<QSortFilterProxyModel *>(m_baseView->model());
    m_problemProxy->setSourceModel(nullptr);
    baseProxy->setSourceModel(nullptr);

    for (qsizetype i = 0; i < report.problems.size(); ++i) {
        const check::Problem &problem = report.problems[i];
        const bool error = problem.severity == check::Severity::Error;
        QList<QStandardItem *> row {
            cell(error ? QStringLiteral("ошибка") : QStringLiteral("предупреждение"), error ? 0 : 1),
            problem.file.isEmpty() ? cell(QStringLiteral("(вся папка)"), QString(), report.folder)
                                   : cell(problem.file, problem.file, problem.file),
            cell(problem.line > 0 ? QString::number(problem.line) : QString(), problem.line),
            cell(problem.message, problem.message, problem.message),
        };
        row[SeverityColumn]->setData(int(i), ProblemRole);
        row[SeverityColumn]->setData(problem.code, CodeRole);
        if (error)
            row[SeverityColumn]->setForeground(problemColour(m_problemView->viewport()));
        row[LineColumn]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_problemModel->appendRow(row);
    }
    for (const check::BaseSummary &base : report.bases) {
        const QString categories = categoriesText(base.categories);
        QList<QStandardItem *> row {
            cell(base.file, base.file, base.file),
            cell(base.readable ? base.encoding : QStringLiteral("не читается"), base.encoding),
            cell(base.readable ? lineBreaksText(base.lineBreaks) : QString(), base.lineBreaks),
            cell(base.readable ? grouped(base.lineCount) : QString(), base.lineCount),
            cell(categories, categories, categories),
            cell(base.readable ? grouped(base.untaggedLines) : QString(), base.untaggedLines),
        };
        row[3]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row[5]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_baseModel->appendRow(row);
    }
    for (const check::Variety &variety : report.variety) {
        QList<QStandardItem *> row { cell(QString::number(variety.category), variety.category),
            cell(varietyText(variety), variety.unbounded ? ~0ULL : variety.count) };
        row[1]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_varietyModel->appendRow(row);
    }

    m_problemProxy->setSourceModel(m_problemModel);
    baseProxy->setSourceModel(m_baseModel);
    // The message column takes the rest of the width; the others fit their contents.
    for (int column : { SeverityColumn, FileColumn, LineColumn })
        m_problemView->resizeColumnToContents(column);
    m_baseView->resizeColumnsToContents();
    // The variety table is as wide as its two columns, so that no count hides behind a scroll bar.
    m_varietyView->resizeColumnsToContents();
    m_varietyView->setMinimumWidth(m_varietyView->horizontalHeader()->length()
        + m_varietyView->verticalScrollBar()->sizeHint().width() + 2 * m_varietyView->frameWidth());
}

void CheckDialog::setFilter(int filter)
{
    switch (filter) {
    case ErrorsOnly:
        m_problemProxy->setFilterRegularExpression(QStringLiteral("^0$"));
        break;
    case WarningsOnly:
        m_problemProxy->setFilterRegularExpression(QStringLiteral("^1$"));
        break;
    default:
        m_problemProxy->setFilterRegularExpression(QString());
        break;
    }
}

void CheckDialog::openProblemAt(const QModelIndex &index)
{
    if (!index.isValid() || !m_report)
        return;
    const QModelIndex source = m_problemProxy->mapToSource(index);
    const int i = m_problemModel->item(source.row(), SeverityColumn)->data(ProblemRole).toInt();
    const check::Problem &problem = m_report->problems.at(i);
    // A problem of the folder as a whole (no template, say) has no base to open.
    if (problem.nativeFile.isEmpty())
        return;
    m_openProblem(nativePath(m_report->folder) + problem.nativeFile, problem.line);
}

void CheckDialog::showProblemDetails(const QModelIndex &index)
{
    if (!index.isValid() || !m_report) {
        m_details->clear();
        return;
    }
    const QModelIndex source = m_problemProxy->mapToSource(index);
    const int i = m_problemModel->item(source.row(), SeverityColumn)->data(ProblemRole).toInt();
    const check::Problem &problem = m_report->problems.at(i);
    QString where = problem.file.isEmpty() ? m_report->folder : problem.file;
    if (problem.line > 0)
        where += QStringLiteral(", строка %1").arg(problem.line);
    m_details->setText(QStringLiteral("%1: %2").arg(where, problem.message));
}

} // namespace lw

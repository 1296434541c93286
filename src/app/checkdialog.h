#pragma once

// The report window of "Сервис → Проверить базы…": it checks the base folder on a thread of its own with a
// progress bar, then shows the problems found (sortable, filtered by severity), what each base holds and how
// varied the template's output can be. A double-click on a problem asks the main window to show its line.

#include "app/backgroundjob.h"
#include "check/basecheck.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <utility>

class QComboBox;
class QLabel;
class QModelIndex;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

namespace lw {

class CheckDialog : public QDialog
{
    Q_OBJECT
public:
    // Columns of the problems table.
    enum ProblemColumn { SeverityColumn, FileColumn, LineColumn, MessageColumn };
    // Item data beside what the tables show: the value a column sorts by, the problem's kind ("missing-base",
    // ...) and its place in the report (on the first column of a problem's row).
    enum Role { SortRole = Qt::UserRole + 1, CodeRole, ProblemRole };
    // What the severity filter lets through, in the order of its combo box.
    enum Filter { AllProblems, ErrorsOnly, WarningsOnly };

    // options gives the folder to check and how; it is asked at every start, so a check takes the base
    // folder of that moment. openProblem is given the native path of a problem's base and its line.
    CheckDialog(std::function<check::Options()> options,
        std::function<void(const QByteArray &file, int line)> openProblem, QWidget *parent = nullptr);
    ~CheckDialog() override;

    // Starts a check unless one runs.
    void startCheck();
    bool isRunning() const { return m_job.isRunning(); }
    // Asks a running check to stop and waits for its threads.
    void stopAndWait();
    // The last finished check; nothing before the first one ends or when the folder cannot be checked.
    const std::optional<check::Report> &report() const { return m_report; }

signals:
    // A check ended (done or stopped), or could not start.
    void checkFinished();

public slots:
    void reject() override; // also the window's close button and Esc: a running check is stopped first

private:
    // How a check ended: its report, or why there is none.
    struct CheckEnd
    {
        std::optional<check::Report> report;
        QString failure;
    };

    // The constructor's steps: the controls by area, then their layout, then their signals.
    void createStatus();
    void createProblemTable();
    void createBaseTables();
    void createButtons();
    void buildLayout();
    void connectControls();

    void showProgress(int done, int total);
    void finish(CheckEnd end);
    void setRunning(bool running);
    void clearReport();
    void showReport(const check::Report &report);
    void setFilter(int filter);
    void openProblemAt(const QModelIndex &index);
    void showProblemDetails(const QModelIndex &index);

    std::function<check::Options()> m_options;
    std::function<void(const QByteArray &, int)> m_openProblem;

    QLabel *m_folder;
    QProgressBar *m_progress;
    QLabel *m_summary;
    QComboBox *m_filter;
    QStandardItemModel *m_problemModel;
    QSortFilterProxyModel *m_problemProxy;
    QTableView *m_problemView;
    QLabel *m_details;
    QStandardItemModel *m_baseModel;
    QTableView *m_baseView;
    QStandardItemModel *m_varietyModel;
    QTableView *m_varietyView;
    QPushButton *m_recheck;
    QPushButton *m_stopButton;
    QPushButton *m_close;

    std::optional<check::Report> m_report;

    // The running check, reporting the files read and the files to read. Last, so that it stops and waits for
    // the check before the members above go.
    BackgroundJob<CheckEnd, std::pair<int, int>> m_job;
};

} // namespace lw

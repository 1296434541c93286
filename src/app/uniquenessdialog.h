#pragma once

// The report window of "Сервис → Уникальность текста…": how original the output box's text is, within itself
// and against the history of earlier texts, the text figures (readability, water, nausea, the most frequent
// words), its most repeated phrases (a click selects the first occurrence in the box), the closest earlier
// texts, and a histogram of the last batch's documents against the history. The
// measure runs on a thread of its own, so a text of millions of characters leaves the window free; the text is
// recorded in the history only when the user asks.

#include "app/backgroundjob.h"
#include "uniqueness/figures.h"
#include "uniqueness/history.h"
#include "uniqueness/shingles.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QModelIndex;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace lw {

class HistogramWidget;

// One measure of a text: within itself, and against the history when it could be opened.
struct UniquenessReport
{
    qsizetype length = 0; // code units of the text measured
    qsizetype words = 0;
    uniqueness::WithinText within;
    std::optional<uniqueness::TextFigures> figures; // with the program folder's stop words
    QString historyError; // the history could not be opened: why (nothing else below is set then)
    std::optional<uniqueness::AgainstHistory> against;
    qint64 historyTexts = 0; // texts in the history when compared
    bool recorded = false; // the text was recorded before the comparison
    QString recordError; // it was to be, and could not be: why
    bool stopped = false;
};

class UniquenessDialog : public QDialog
{
    Q_OBJECT
public:
    // Columns of the two tables.
    enum PhraseColumn { PhraseTextColumn, PhraseCountColumn };
    enum EarlierColumn { SourceColumn, CreatedColumn, SeedColumn, SharedColumn };
    // The most repeated phrases the table lists.
    static constexpr int TopPhrases = 50;

    // text gives the output box's text when a measure starts; showRange selects code units start .. end of
    // it in the box. historyPath is asked at every start too.
    UniquenessDialog(std::function<QString()> text, std::function<void(qsizetype start, qsizetype end)> showRange,
        std::function<QString()> historyPath, QWidget *parent = nullptr);
    ~UniquenessDialog() override;

    // Measures the text of this moment; when one runs, once it has ended.
    void startMeasure();
    // Records the text of this moment in the history (source "window"), then measures it.
    void recordAndMeasure();
    bool isRunning() const { return m_job.isRunning(); }
    // Asks a running measure to stop and waits for its thread.
    void stopAndWait();
    // The last measure that ended; nothing before the first one.
    const std::optional<UniquenessReport> &report() const { return m_report; }

    // The last batch's documents: their shares against the history, or nothing when no batch ran.
    void setBatchShares(const std::optional<QList<double>> &shares);
    HistogramWidget *histogram() const { return m_histogram; }

signals:
    // A measure ended (done or stopped).
    void measureFinished();

public slots:
    void reject() override; // also the close button and Esc: a running measure is told to stop

private:
    // The constructor's steps: the controls by area, then their layout, then their signals.
    void createFigures();
    void createTextFigures();
    void createTables();
    void createButtons();
    void buildLayout();
    void connectControls();

    void start(bool record);
    void finish(UniquenessReport result);
    void setRunning(bool running);
    void showReport(const UniquenessReport &report);
    void showTextFigures(const std::optional<uniqueness::TextFigures> &figures);
    void showPhrase(const QModelIndex &index);

    std::function<QString()> m_text;
    std::function<void(qsizetype, qsizetype)> m_showRange;
    std::function<QString()> m_historyPath;

    QLabel *m_withinFigure;
    QLabel *m_againstFigure;
    // The text figures, small, in a frame of their own under the two shares.
    QLabel *m_readability;
    QLabel *m_water;
    QLabel *m_nauseaClassic;
    QLabel *m_nauseaAcademic;
    QLabel *m_frequentWords;
    QLabel *m_status;
    QProgressBar *m_busy;
    QStandardItemModel *m_phraseModel;
    QTableView *m_phraseView;
    QStandardItemModel *m_earlierModel;
    QTableView *m_earlierView;
    HistogramWidget *m_histogram;
    QPushButton *m_refresh;
    QPushButton *m_record;
    QPushButton *m_close;

    // A start asked for while a measure runs waits here (true: record first).
    std::optional<bool> m_pending;

    QString m_measured; // the text of the last report, to tell whether the box still holds it
    std::optional<UniquenessReport> m_report;

    // The running measure. Last, so that it stops and waits for the measure before the members above go.
    BackgroundJob<UniquenessReport> m_job;
};

} // namespace lw

#pragma once

// The report window of "Сервис → Уникальность текста…": how original the output box's text (or a file the user
// opens) is, within itself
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
    QString readError; // the file to measure could not be read: why (nothing else is set then)
    bool stopped = false;
};

// The last batch's documents for the histogram: their shares against the history as it was before the batch,
// their shares within the batch, and how many texts that history held (nothing when it could not be counted).
struct BatchShares
{
    QList<double> againstHistory;
    QList<double> withinBatch;
    std::optional<qint64> historyTextsBefore;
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

    // Measures the text in the output box as it is now (the menu's measure); when a measure runs, once it has
    // ended.
    void measureOutput();
    // Measures the file at path, read when the measure starts (as the command line reads a text: UTF-8 when its
    // bytes are, else by the bases' rules); its name is the source recorded in the history.
    void measureFile(const QString &path);
    // Measures again what the report measured last: the output box of this moment, or the file read anew.
    void startMeasure();
    // Records that text in the history (source "window", or the file's name), then measures it.
    void recordAndMeasure();
    // The file the report measures; empty for the output box.
    QString measuredFile() const { return m_file; }
    bool isRunning() const { return m_job.isRunning(); }
    // Asks a running measure to stop and waits for its thread.
    void stopAndWait();
    // The last measure that ended; nothing before the first one.
    const std::optional<UniquenessReport> &report() const { return m_report; }

    // The last batch's documents, or nothing when no batch ran.
    void setBatchShares(const std::optional<BatchShares> &shares);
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
    void chooseFile();
    void showSource();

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
    QLabel *m_source; // which text is measured
    QPushButton *m_openFile;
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

    QString m_file; // the file measured; empty: the output box
    QString m_measured; // the output box's text of the last report, to tell whether the box still holds it
    std::optional<UniquenessReport> m_report;

    // The running measure. Last, so that it stops and waits for the measure before the members above go.
    BackgroundJob<UniquenessReport> m_job;
};

} // namespace lw

#pragma once

// The batch dialog of the "Сервис" menu: how many documents, where, in which format, under which names, from
// which seed and in which encoding, with which floor of uniqueness against the history of texts; for the
// publishing formats the records' dates, status and terms, with a preview of the first record (both in
// publishingoptions.h). It shows which data file and repeat mode the batch takes, runs the batch on a thread of
// its own, shows its progress, stops it on request and sums up how it ended.

#include "app/backgroundjob.h"
#include "batch/batchrun.h"
#include "uniqueness/batchrecorder.h"

#include <QDialog>
#include <QElapsedTimer>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace lw {

class PublishingOptions;
class RecordPreview;

class BatchDialog : public QDialog
{
    Q_OBJECT
public:
    // What a batch is made from: setup gives the generator tab's values, the repeat mode and the data rows, or
    // puts in *dataProblem why the data file cannot be used. It is asked when a batch starts, so the batch takes
    // the values of that moment, and by refreshSource.
    using SetupSource = std::function<GenerationSetup(QString *dataProblem)>;
    explicit BatchDialog(SetupSource setup, QWidget *parent = nullptr);
    ~BatchDialog() override;

    // True from the start of a batch until the dialog has collected its end (also while it is stopping).
    bool isRunning() const { return m_job.isRunning(); }
    // Asks a running batch to stop and waits until its threads are done; the summary then shows how it ended.
    // The wait is short (the engine stops within a second), but it holds the calling thread: for the main
    // window's close, which must not leave a batch writing past it.
    void stopAndWait();
    // How the last batch ended; nothing before the first one ends.
    const std::optional<BatchOutcome> &outcome() const { return m_outcome; }
    // What became of the history of texts in that batch.
    const uniqueness::BatchRecording &recording() const { return m_recording; }
    // How many texts the history held when that batch began; nothing when it could not be opened.
    std::optional<qint64> historyTextsBefore() const { return m_historyTextsBefore; }

    // The options the fields give, or why they give none (a one-line message for the user).
    std::optional<BatchOptions> optionsFromFields(QString *problem) const;
    // True while the first record of the fields' batch is being made for the preview.
    bool isPreviewing() const;
    // Shows anew which data file and repeat mode a batch would take now; a running batch's stay on show.
    void refreshSource();

signals:
    // A batch ended (done, stopped or failed); outcome() tells how.
    void batchFinished();
    // A preview ended: its record is on show, or why there is none.
    void previewFinished();

public slots:
    // Also the window's close button and Esc: a running batch is told to stop and the dialog hides at once; the
    // window's event loop collects the batch's end, and the summary is there when the dialog is opened again.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // How a batch ended, and what became of the history in it.
    struct BatchEnd
    {
        BatchOutcome outcome;
        uniqueness::BatchRecording recording;
        std::optional<qint64> historyTexts; // before the batch
    };
    // What the fields make a batch of; a preview asks without an output folder (none is checked) and takes
    // seed 0 when the field is empty.
    enum class Purpose { Batch, Preview };
    std::optional<BatchOptions> fieldsOptions(Purpose purpose, QString *problem) const;

    // The constructor's steps: the controls by area, then their layout, then their signals.
    void createFields();
    void createStatus();
    void createButtons();
    void buildLayout();
    void connectControls();
    void setTabOrders();

    // The count, folder, name pattern, encoding and format, kept in the window's own settings file between runs.
    void restoreFields();
    void saveFields() const;
    void openFolder();

    void start();
    void chooseFolder();
    void showProgress(const BatchStatus &status);
    void finish(BatchEnd end);
    void requestStop();
    void showStatus(const BatchStatus &status);
    void setRunning(bool running);
    // Enables what the format and a running batch or preview leave to the user.
    void updateControls();
    // The name and encoding fields show what a publishing format writes; text gets the user's values back.
    void showFormat();
    publish::Format chosenFormat() const;
    void preview();
    void showProblem(const QString &text);
    void showSource(const GenerationSetup &setup, const QString &dataProblem);
    void showMessage(const QString &text, bool problem);
    void fitMessage();
    QString summary(const BatchOutcome &outcome) const;

    SetupSource m_setup;

    QSpinBox *m_count;
    QLineEdit *m_folder;
    QPushButton *m_folderButton;
    QLineEdit *m_pattern;
    QLineEdit *m_seed;
    QComboBox *m_encoding;
    QCheckBox *m_floorCheck;
    QSpinBox *m_floor; // percent
    QSpinBox *m_attempts;
    QComboBox *m_format;
    QLabel *m_source;
    PublishingOptions *m_publishing;
    RecordPreview *m_preview;
    QProgressBar *m_progress;
    QLabel *m_message;
    QPushButton *m_start;
    QPushButton *m_cancel;
    QPushButton *m_close;
    QPushButton *m_openFolder;

    // The user's name pattern and encoding, kept while a publishing format shows its own in their fields.
    std::optional<publish::Format> m_shownFormat;
    QString m_textPattern;
    int m_textEncoding = 0;
    // The fields are locked while a batch runs.
    bool m_locked = false;

    // The running batch: its latest report, its seed, its floor of uniqueness and its clock.
    BatchStatus m_status;
    uint32_t m_seedInUse = 0;
    QString m_folderInUse; // absolute
    std::optional<double> m_floorInUse;
    QElapsedTimer m_clock;
    // The phase on show, and where its progress stood when it began: the time left is reckoned per phase.
    std::optional<BatchPhase> m_phase;
    qint64 m_phaseStartValue = 0;
    QElapsedTimer m_phaseClock;
    int m_messageMinimumHeight = 0;

    std::optional<BatchOutcome> m_outcome;
    uniqueness::BatchRecording m_recording; // what became of the history in that batch
    std::optional<qint64> m_historyTextsBefore;
    qint64 m_elapsedMs = 0;

    // Last, so that it stops and waits for the batch before the members above go (the preview, a child widget,
    // stops and waits for its own work).
    BackgroundJob<BatchEnd, BatchStatus> m_job;
};

} // namespace lw

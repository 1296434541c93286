#pragma once

// The batch dialog of the "Сервис" menu: how many documents, where, under which names, from which seed and in
// which encoding; it runs the batch on a thread of its own, shows its progress, stops it on request and
// sums up how it ended.

#include "batch/batchrun.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace lw {

class BatchDialog : public QDialog
{
    Q_OBJECT
public:
    // setup gives the generator tab's values; it is asked when a batch starts, so the batch takes the values
    // of that moment.
    explicit BatchDialog(std::function<GenerationSetup()> setup, QWidget *parent = nullptr);
    ~BatchDialog() override;

    bool isRunning() const { return m_worker.joinable(); }
    // Asks a running batch to stop and waits until its threads are done; the summary then shows how it ended.
    void stopAndWait();
    // How the last batch ended; nothing before the first one ends.
    const std::optional<BatchOutcome> &outcome() const { return m_outcome; }

    // The options the fields give, or why they give none (a one-line message for the user).
    std::optional<BatchOptions> optionsFromFields(QString *problem) const;

signals:
    // A batch ended (done, stopped or failed); outcome() tells how.
    void batchFinished();

public slots:
    void reject() override; // also the window's close button and Esc: a running batch is stopped first

private:
    void start();
    void chooseFolder();
    void poll();
    void finish();
    void setRunning(bool running);
    void showProblem(const QString &text);
    QString summary(const BatchOutcome &outcome) const;

    std::function<GenerationSetup()> m_setup;

    QSpinBox *m_count;
    QLineEdit *m_folder;
    QPushButton *m_folderButton;
    QLineEdit *m_pattern;
    QLineEdit *m_seed;
    QComboBox *m_encoding;
    QProgressBar *m_progress;
    QLabel *m_message;
    QPushButton *m_start;
    QPushButton *m_cancel;
    QPushButton *m_close;

    // The running batch. The worker writes m_status (under m_mutex) and m_result, then sets m_finished;
    // the GUI thread polls, and joins the worker once it is finished.
    std::thread m_worker;
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_finished { false };
    std::mutex m_mutex;
    BatchStatus m_status;
    BatchOutcome m_result;
    uint32_t m_seedInUse = 0;
    QElapsedTimer m_clock;
    QTimer m_poll;

    std::optional<BatchOutcome> m_outcome;
    qint64 m_elapsedMs = 0;
};

} // namespace lw

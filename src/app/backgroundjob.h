#pragma once

// Long work of the tool dialogs (a batch, a check, a measure) off the GUI thread. The work runs under
// QtConcurrent with a QPromise whose cancellation is its one way of being told to stop; its reports and its
// result reach the GUI thread as calls of the job's handlers. Progress, stopping and waiting on close are
// written here once.

#include "text/fileio.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>
#include <QtConcurrentRun>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>

namespace lw {

// Result is what the work returns; Progress what it reports on the way (std::monostate: nothing).
template <typename Result, typename Progress = std::monostate> class BackgroundJob
{
public:
    // Called by the work, on its thread, as often as it likes: the GUI thread is shown the latest report.
    using Report = std::function<void(const Progress &)>;
    // stopped turns true once the job is cancelled; the work then returns what it has.
    using Work = std::function<Result(const Interrupt &stopped, const Report &report)>;

    // Both handlers run on the GUI thread: progress with the work's reports, finished once with its result.
    explicit BackgroundJob(std::function<void(Result)> finished, std::function<void(const Progress &)> progress = {})
        : m_finished(std::move(finished))
        , m_progress(std::move(progress))
    {
        // A pool of its own, of one thread: the work never queues behind other users of the global pool (the
        // engines start threads of their own), and waiting for the pool is waiting for this work alone.
        m_pool.setMaxThreadCount(1);
        QObject::connect(&m_watcher, &QFutureWatcherBase::finished, &m_watcher, [this] { collect(); });
    }
    BackgroundJob(const BackgroundJob &) = delete;
    BackgroundJob &operator=(const BackgroundJob &) = delete;
    // Never leaves the work running past its owner: it is stopped and waited for, and its end is dropped.
    ~BackgroundJob()
    {
        cancel();
        m_pool.waitForDone();
    }

    // True from start() until finished has been called, also while the work is stopping.
    bool isRunning() const { return m_run != nullptr; }
    // True once the running work has been told to stop.
    bool isCanceled() const { return m_run && m_canceled; }

    // Starts the work; false, and nothing starts, while a work runs.
    bool start(Work work)
    {
        if (m_run)
            return false;
        const auto run = std::make_shared<Run>();
        m_run = run;
        m_canceled = false;
        m_watcher.setFuture(QtConcurrent::run(&m_pool, [this, run, work = std::move(work)](QPromise<void> &promise) {
            {
                const std::lock_guard lock(run->mutex);
                run->began = true;
                // QtConcurrent skips a work cancelled before it begins, which would leave no result: a cancel
                // that early waits for this moment, and the work then stops at once by its own rules.
                if (run->cancelAsked)
                    promise.future().cancel();
            }
            Result result = work([&promise] { return promise.isCanceled(); },
                [this, run](const Progress &progress) { post(run, progress); });
            const std::lock_guard lock(run->mutex);
            run->result = std::move(result);
        }));
        return true;
    }

    // Tells the running work to stop and returns at once; finished follows when the work has stopped.
    void cancel()
    {
        if (!m_run || m_canceled)
            return;
        m_canceled = true;
        const std::lock_guard lock(m_run->mutex);
        if (m_run->began)
            m_watcher.future().cancel();
        else
            m_run->cancelAsked = true;
    }

    // Tells the running work to stop and waits for it (the engines stop within a second); finished has been
    // called when this returns. For the main window's close, which must leave no work running behind it.
    void cancelAndWait()
    {
        if (!m_run)
            return;
        cancel();
        m_pool.waitForDone();
        collect();
    }

private:
    struct Run
    {
        std::mutex mutex;
        bool began = false;
        bool cancelAsked = false;
        std::optional<Progress> progress; // the latest report, until the GUI thread takes it
        std::optional<Result> result;
    };

    // On the work's thread. Reports travel beside the promise, not as its progress value: a cancelled promise
    // drops progress, yet a batch goes on telling its phases while it stops; and a report is more than a number.
    // One call at a time is on its way to the GUI thread, and it shows the latest report.
    void post(const std::shared_ptr<Run> &run, const Progress &progress)
    {
        {
            const std::lock_guard lock(run->mutex);
            const bool onItsWay = run->progress.has_value();
            run->progress = progress;
            if (onItsWay)
                return;
        }
        QMetaObject::invokeMethod(
            &m_watcher, [this, run] { showProgress(run); }, Qt::QueuedConnection);
    }

    void showProgress(const std::shared_ptr<Run> &run)
    {
        std::optional<Progress> progress;
        {
            const std::lock_guard lock(run->mutex);
            progress = std::exchange(run->progress, std::nullopt);
        }
        // A report of a run already collected comes too late.
        if (progress && run == m_run && m_progress)
            m_progress(*progress);
    }

    void collect()
    {
        // The watcher still reports a run that cancelAndWait has collected, perhaps after the next one began.
        if (!m_run || !m_watcher.future().isFinished())
            return;
        // The last report comes before the end, also when the end is collected before its call arrives.
        showProgress(m_run);
        const std::shared_ptr<Run> run = std::exchange(m_run, nullptr);
        std::optional<Result> result;
        {
            const std::lock_guard lock(run->mutex);
            result = std::move(run->result);
        }
        // A work that threw has no result; the works catch what they can report, so this is the unforeseen.
        m_finished(std::move(result).value_or(Result {}));
    }

    std::function<void(Result)> m_finished;
    std::function<void(const Progress &)> m_progress;
    QThreadPool m_pool;
    QFutureWatcher<void> m_watcher;
    std::shared_ptr<Run> m_run; // the work under way, until finished has been called
    bool m_canceled = false;
};

} // namespace lw

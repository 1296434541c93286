// The background job the tool dialogs run their work on: a work told to stop ends its own way, however early
// it is told; its last report comes before its end and nothing comes after; the end may start the next work;
// and a job that goes stops its work first.

#include "app/backgroundjob.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

// How the work is told to stop.
enum class StopWay { Cancel, CancelAndWait };

using Job = lw::BackgroundJob<int, int>;

// Counts until told to stop, reporting every step; its result and its reports start at Ran, so that a work
// that never ran (a result of 0) shows.
constexpr int Ran = 1000;

int countUntilStopped(const lw::Interrupt &stopped, const Job::Report &report)
{
    int count = Ran;
    while (!stopped()) {
        report(++count);
        QThread::usleep(50);
    }
    return count;
}

} // namespace

Q_DECLARE_METATYPE(StopWay)

class TestBackgroundJob : public QObject
{
    Q_OBJECT

private slots:
    void aStoppedWorkEndsItsOwnWayAndItsLastReportComesFirst_data()
    {
        QTest::addColumn<StopWay>("way");
        QTest::addColumn<bool>("atOnce"); // before its thread has begun it, most likely
        QTest::newRow("cancelled at once") << StopWay::Cancel << true;
        QTest::newRow("cancelled and waited for at once") << StopWay::CancelAndWait << true;
        QTest::newRow("cancelled while reporting") << StopWay::Cancel << false;
        QTest::newRow("cancelled and waited for while reporting") << StopWay::CancelAndWait << false;
    }
    void aStoppedWorkEndsItsOwnWayAndItsLastReportComesFirst()
    {
        QFETCH(StopWay, way);
        QFETCH(bool, atOnce);
        // GIVEN a job running a work that counts until told to stop
        QList<int> reports;
        QList<int> results;
        bool reportAfterEnd = false;
        Job job([&](int result) { results << result; },
            [&](int report) {
                reportAfterEnd = reportAfterEnd || !results.isEmpty();
                reports << report;
            });
        QVERIFY(job.start(countUntilStopped));
        QVERIFY(job.isRunning());
        // One work at a time.
        QVERIFY(!job.start([](const lw::Interrupt &, const Job::Report &) { return 0; }));
        if (!atOnce)
            QTRY_VERIFY(reports.size() >= 3);

        // WHEN it is told to stop
        if (way == StopWay::Cancel) {
            job.cancel();
            // The cancel returns at once: the end is the event loop's to bring.
            QVERIFY(job.isRunning());
            QVERIFY(job.isCanceled());
            QVERIFY(results.isEmpty());
            QTRY_VERIFY(!job.isRunning());
        } else {
            job.cancelAndWait();
            QVERIFY(!job.isRunning());
        }

        // THEN its own result is handed over once, after its last report
        QCOMPARE(results.size(), 1);
        QVERIFY2(results[0] >= Ran, "the work never ran");
        if (!reports.isEmpty())
            QCOMPARE(reports.last(), results[0]);
        // AND nothing of it comes later
        QTest::qWait(50);
        QCOMPARE(results.size(), 1);
        QVERIFY(!reportAfterEnd);
        QVERIFY(!job.isCanceled());
    }

    void theEndMayStartTheNextWork()
    {
        // GIVEN a job whose end starts the next work, twice
        QList<int> results;
        std::unique_ptr<Job> job;
        job = std::make_unique<Job>([&](int result) {
            results << result;
            if (results.size() < 3)
                QVERIFY(job->start([n = results.size()](const lw::Interrupt &, const Job::Report &) { return n; }));
        });

        // WHEN the first work ends by itself
        QVERIFY(job->start([](const lw::Interrupt &, const Job::Report &) { return 0; }));

        // THEN each work runs and ends in turn
        QTRY_COMPARE(results, QList<int>({ 0, 1, 2 }));
        QVERIFY(!job->isRunning());
    }

    void aJobThatGoesStopsItsWorkFirstAndCallsNothing()
    {
        // GIVEN a work reporting steadily
        int calls = 0;
        std::atomic<bool> returned = false;
        auto job = std::make_unique<Job>([&](int) { ++calls; }, [&](int) { ++calls; });
        QVERIFY(job->start([&returned](const lw::Interrupt &stopped, const Job::Report &report) {
            const int count = countUntilStopped(stopped, report);
            returned = true;
            return count;
        }));
        QTRY_VERIFY(calls > 0);

        // WHEN the job goes while the work runs, with a report perhaps on its way
        calls = 0;
        job.reset();

        // THEN the work has returned, and neither its reports nor its end are delivered
        QVERIFY(returned);
        QTest::qWait(50);
        QCOMPARE(calls, 0);
    }
};

QTEST_GUILESS_MAIN(TestBackgroundJob)
#include "tst_backgroundjob.moc"

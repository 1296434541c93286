// --shard auto: the share a job runner gives a task, from its variables, refused whenever they are partial or
// disagree; and tasks started as a Kubernetes Indexed Job starts them, whose shares together are the batch.

#include "cli/shardauto.h"
#include "clifixture.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Runs the copy with a runner's variables as given and none of the machine's own.
CliRun runAsTask(const PortableCopy &copy, const QStringList &arguments, const QStringList &variables)
{
    // Starts from the machine's environment so that the program still finds what it needs to run.
    // The runner variables are taken out first, because the tests may themselves run inside such a
    // job, and its index would then mix with the row's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : environment.keys())
        if (name == u"JOB_COMPLETION_INDEX" || name.startsWith(u"SLURM_"))
            environment.remove(name);
    environment.remove(u"DISPLAY"_s);
    // Splits at the first equals sign only, so a value may contain further ones.
    for (const QString &variable : variables)
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    QProcess task;
    task.setProcessEnvironment(environment);
    task.setWorkingDirectory(copy.folder());
    task.start(copy.executable(), arguments);
    task.waitForFinished(60'000);
    CliRun run;
    // A crash becomes -1, which no test expects, so it cannot pass for an exit code of the
    // program's own.
    run.exitCode = task.exitStatus() == QProcess::NormalExit ? task.exitCode() : -1;
    run.out = task.readAllStandardOutput();
    run.err = task.readAllStandardError();
    return run;
}

} // namespace

// The rules for reading the variables are tested by calling shardFromRunner directly with a
// made-up environment, which is quick enough for many rows. The second test then starts the real
// program with such variables, to show that the command line uses the result and that the tasks
// together give the whole batch.
class TestShardAuto : public QObject
{
    Q_OBJECT

private slots:
    void theRunnersVariablesGiveTheShareOrARefusal_data()
    {
        QTest::addColumn<QStringList>("variables"); // NAME=VALUE
        QTest::addColumn<int>("shards"); // 0: --shards not given
        QTest::addColumn<QString>("share"); // I/N, or a piece of the refusal
        // Kubernetes counts its tasks from 0 and shares count from 1, so index 2 of 4 is share
        // 3/4. The index comes without a count, which is why --shards has to supply it.
        QTest::newRow("kubernetes") << QStringList { u"JOB_COMPLETION_INDEX=2"_s } << 4 << u"3/4"_s;
        QTest::newRow("kubernetes, first") << QStringList { u"JOB_COMPLETION_INDEX=0"_s } << 1 << u"1/1"_s;
        QTest::newRow("slurm from 0") << QStringList { u"SLURM_ARRAY_TASK_ID=0"_s, u"SLURM_ARRAY_TASK_MIN=0"_s,
            u"SLURM_ARRAY_TASK_COUNT=4"_s }
                                      << 0 << u"1/4"_s;
        // The share is counted from the lowest task ID, not from 0: 4 - 1 + 1 = 4, so 4/4.
        QTest::newRow("slurm from 1") << QStringList { u"SLURM_ARRAY_TASK_ID=4"_s, u"SLURM_ARRAY_TASK_MIN=1"_s,
            u"SLURM_ARRAY_TASK_COUNT=4"_s }
                                      << 0 << u"4/4"_s;
        // With a step of 4 the four tasks have the IDs 0, 4, 8 and 12; ID 8 is (8 - 0) / 4 + 1 =
        // 3, so 3/4. The rows without a step variable count in ones.
        QTest::newRow("slurm with a step") << QStringList { u"SLURM_ARRAY_TASK_ID=8"_s, u"SLURM_ARRAY_TASK_MIN=0"_s,
            u"SLURM_ARRAY_TASK_COUNT=4"_s, u"SLURM_ARRAY_TASK_STEP=4"_s }
                                           << 0 << u"3/4"_s;
        QTest::newRow("both agree") << QStringList { u"JOB_COMPLETION_INDEX=1"_s, u"SLURM_ARRAY_TASK_ID=1"_s,
            u"SLURM_ARRAY_TASK_MIN=0"_s, u"SLURM_ARRAY_TASK_COUNT=3"_s }
                                    << 3 << u"2/3"_s;
        // Index 1 gives 2/3, but task ID 2 counted from 0 gives 3/3. Neither runner takes
        // precedence; the disagreement is refused.
        QTest::newRow("both disagree") << QStringList { u"JOB_COMPLETION_INDEX=1"_s, u"SLURM_ARRAY_TASK_ID=2"_s,
            u"SLURM_ARRAY_TASK_MIN=0"_s, u"SLURM_ARRAY_TASK_COUNT=3"_s }
                                       << 3 << u"Slurm variables give 3/3"_s;
        QTest::newRow("index only") << QStringList { u"JOB_COMPLETION_INDEX=1"_s } << 0 << u"index only"_s;
        QTest::newRow("count only") << QStringList() << 3 << u"count only"_s;
        QTest::newRow("nothing") << QStringList() << 0 << u"no job runner's variables"_s;
        // With 3 shares the indexes run from 0 to 2, so 3 is the first one out of range.
        QTest::newRow("index beyond the count") << QStringList { u"JOB_COMPLETION_INDEX=3"_s } << 3 << u"not below"_s;
        QTest::newRow("not a number") << QStringList { u"JOB_COMPLETION_INDEX=x"_s } << 3 << u"not a whole number"_s;
        // The step is not listed as missing because it is optional.
        QTest::newRow("slurm partly") << QStringList { u"SLURM_ARRAY_TASK_ID=1"_s } << 0
                                      << u"SLURM_ARRAY_TASK_MIN, SLURM_ARRAY_TASK_COUNT missing"_s;
        // A step of 2 from 0 gives the IDs 0, 2, 4 and 6; 3 falls between two tasks and must not
        // be rounded to a share.
        QTest::newRow("slurm off its step") << QStringList { u"SLURM_ARRAY_TASK_ID=3"_s, u"SLURM_ARRAY_TASK_MIN=0"_s,
            u"SLURM_ARRAY_TASK_COUNT=4"_s, u"SLURM_ARRAY_TASK_STEP=2"_s }
                                            << 0 << u"is not a task of the array"_s;
        // Slurm brings its own count, so --shards is not needed, but when given it has to agree:
        // here 4 against 3.
        QTest::newRow("slurm count against --shards")
            << QStringList { u"SLURM_ARRAY_TASK_ID=0"_s, u"SLURM_ARRAY_TASK_MIN=0"_s, u"SLURM_ARRAY_TASK_COUNT=4"_s }
            << 3 << u"--shards 3 but"_s;
    }
    void theRunnersVariablesGiveTheShareOrARefusal()
    {
        QFETCH(QStringList, variables);
        QFETCH(int, shards);
        QFETCH(QString, share);
        // Starts empty, so nothing from the machine running the tests reaches the function.
        QProcessEnvironment environment;
        for (const QString &variable : variables)
            environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        // A row's 0 becomes nullopt, so that the function sees --shards as not given and not as a
        // count of zero.
        const lw::cli::ShardFromRunner taken
            = lw::cli::shardFromRunner(environment, shards > 0 ? std::optional<int>(shards) : std::nullopt);
        // A slash without a space marks an expected share. The space matters: the refusal "Slurm
        // variables give 3/3" has a slash too.
        if (share.contains(u'/') && !share.contains(u' ')) {
            QVERIFY2(taken.error.isEmpty(), qPrintable(taken.error));
            QCOMPARE(u"%1/%2"_s.arg(taken.index).arg(taken.count), share);
        } else {
            QVERIFY2(
                taken.error.startsWith(u"--shard auto: "_s) && taken.error.contains(share), qPrintable(taken.error));
        }
    }

    // Three tasks as an Indexed Job starts them, each with its JOB_COMPLETION_INDEX, write together the files of
    // the unsplit batch; a task whose variables give no share writes nothing and exits with 2.
    void tasksOfAnIndexedJobMakeTheWholeBatch()
    {
        PortableCopy copy;
        const QStringList batch { u"generate"_s, u"--seed"_s, u"21"_s, u"--count"_s, u"10"_s, u"--length"_s, u"800"_s,
            u"--no-history"_s, u"--quiet"_s };
        // The unsplit run is the reference. Relative output folders land in the copy's folder,
        // where the checks below look for them.
        QCOMPARE(copy.run(batch + QStringList { u"--out"_s, u"whole"_s }).exitCode, 0);
        // The tasks run one after another into the same folder; each differs from the others only
        // in its index variable.
        for (int index = 0; index < 3; ++index) {
            const CliRun task = runAsTask(copy,
                batch + QStringList { u"--out"_s, u"split"_s, u"--shard"_s, u"auto"_s, u"--shards"_s, u"3"_s },
                { u"JOB_COMPLETION_INDEX=%1"_s.arg(index) });
            QVERIFY2(task.exitCode == 0, task.err.constData());
        }
        const QStringList texts = QDir(copy.folder() + u"whole"_s).entryList({ u"text-*"_s }, QDir::Files);
        // Makes sure that the comparisons below have files to compare; two empty listings would be
        // equal as well.
        QCOMPARE(texts.size(), 10);
        // Both listings are sorted by name, so this shows that no text is missing and none is
        // extra before the bytes are compared.
        QCOMPARE(QDir(copy.folder() + u"split"_s).entryList({ u"text-*"_s }, QDir::Files), texts);
        for (const QString &name : texts)
            QCOMPARE(testfiles::readBytes(copy.folder() + u"split/"_s + name),
                testfiles::readBytes(copy.folder() + u"whole/"_s + name));
        // Indexes 0 to 2 must have become shares 1 to 3, each with a manifest under its own name.
        for (int share = 1; share <= 3; ++share)
            QVERIFY(QFileInfo::exists(copy.folder() + u"split/manifest-%1-of-3.json"_s.arg(share)));

        // No runner's variable set: the count alone is refused.
        const CliRun refused = runAsTask(
            copy, batch + QStringList { u"--out"_s, u"none"_s, u"--shard"_s, u"auto"_s, u"--shards"_s, u"3"_s }, {});
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.err.contains("--shard auto: --shards 3 gives the count only"), refused.err.constData());
        // The refusal comes before any output, so not even the folder is created.
        QVERIFY(!QFileInfo::exists(copy.folder() + u"none"_s));
        // Here --shard is left out altogether: a count with no request for a share must not
        // quietly produce the whole batch.
        const CliRun alone = copy.run(batch + QStringList { u"--out"_s, u"none"_s, u"--shards"_s, u"3"_s });
        QCOMPARE(alone.exitCode, 2);
        QVERIFY2(alone.err.contains("--shards N goes with --shard auto"), alone.err.constData());
    }
};

QTEST_GUILESS_MAIN(TestShardAuto)
#include "tst_shardauto.moc"

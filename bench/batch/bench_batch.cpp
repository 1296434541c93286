// Batch throughput and memory of the command line, run as a whole process on the synthetic corpus:
// documents per second for 1,000 documents of 6,000 code units with one and with two worker threads, and
// the peak resident memory of batches of 1,000 and 20,000 documents.
//
//   bench_batch LOREWIND2 [--count N] [--earlier E]    the measurements (N: the large batch, default 20000;
//                                                      E: the texts of the filled history, default 10000)
//   bench_batch LOREWIND2 --recording [--earlier E] [--rounds R]
//                                                      only the recording side by side, best of R (default 3)
//   bench_batch --write-corpus DIR [--tracery FILE]    only writes the corpus (and its Tracery grammar)
//
// Times are wall-clock times of the whole process (best of three for 1,000 documents); memory is the child's peak
// resident set (wait4). The batches run without the history (--no-history); then 1,000 documents without the
// history, recorded in a fresh history and recorded in a history of E earlier texts side by side (what comparing
// and recording cost; with the processor time, user and system, of the best run of each, which a busy machine
// disturbs less), then the same with a floor of uniqueness of 0.5 (which every document of an empty history
// reaches at once: the cost of the floor's machinery), and the batch published in each import format.

#include "common/corpus.h"
#include "common/processrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using bench::ProcessRun;
using bench::runProcess;

bool writeCorpus(const QString &folder, const QString &traceryFile)
{
    if (!QDir().mkpath(folder))
        return false;
    bench::Corpus corpus(folder.endsWith(u'/') ? folder : folder + u'/');
    corpus.write();
    if (traceryFile.isEmpty())
        return true;
    QFile grammar(traceryFile);
    return grammar.open(QIODevice::WriteOnly) && grammar.write(corpus.traceryGrammar()) > 0;
}

ProcessRun batch(const QString &program, const QString &corpus, const QString &out, int count, int jobs)
{
    QDir(out).removeRecursively();
    return runProcess({ program, QStringLiteral("generate"), QStringLiteral("--bases"), corpus,
        QStringLiteral("--length"), QStringLiteral("6000"), QStringLiteral("--seed"), QStringLiteral("1"),
        QStringLiteral("--count"), QString::number(count), QStringLiteral("--jobs"), QString::number(jobs),
        QStringLiteral("--out"), out, QStringLiteral("--quiet"), QStringLiteral("--no-history") });
}

// Recording side by side, best of rounds with the settings taking turns: no history, a fresh history, and a copy
// of a history that already holds earlierTexts texts of the same bases (the documents of another seed).
bool recordingSideBySide(
    const QString &program, const QString &corpus, const QString &work, int earlierTexts, int rounds)
{
    const QDir dir(work);
    const QString out = dir.filePath(QStringLiteral("out"));
    const QString earlier = dir.filePath(QStringLiteral("earlier"));
    QDir().mkpath(earlier);
    QDir(out).removeRecursively();
    const ProcessRun filling = runProcess({ program, QStringLiteral("generate"), QStringLiteral("--program-folder"),
        earlier, QStringLiteral("--bases"), corpus, QStringLiteral("--length"), QStringLiteral("6000"),
        QStringLiteral("--seed"), QStringLiteral("2"), QStringLiteral("--count"), QString::number(earlierTexts),
        QStringLiteral("--jobs"), QStringLiteral("2"), QStringLiteral("--out"), out, QStringLiteral("--quiet") });
    if (filling.status != 0) {
        std::fprintf(stderr, "the history of earlier texts could not be made\n");
        return false;
    }
    const auto recordInto = [&](const QString &history, bool copyEarlier) {
        QFile::remove(history);
        if (copyEarlier)
            QFile::copy(earlier + QStringLiteral("/history.sqlite"), history);
        QDir(out).removeRecursively();
        return runProcess({ program, QStringLiteral("generate"), QStringLiteral("--history"), history,
            QStringLiteral("--bases"), corpus, QStringLiteral("--length"), QStringLiteral("6000"),
            QStringLiteral("--seed"), QStringLiteral("1"), QStringLiteral("--count"), QStringLiteral("1000"),
            QStringLiteral("--jobs"), QStringLiteral("2"), QStringLiteral("--out"), out, QStringLiteral("--quiet") });
    };
    ProcessRun bare, fresh, filled;
    for (int round = 0; round < rounds; ++round) {
        const ProcessRun a = batch(program, corpus, out, 1000, 2);
        const ProcessRun b = recordInto(dir.filePath(QStringLiteral("fresh.sqlite")), false);
        const ProcessRun c = recordInto(dir.filePath(QStringLiteral("filled.sqlite")), true);
        if (a.status != 0 || b.status != 0 || c.status != 0) {
            std::fprintf(stderr, "a recorded batch failed\n");
            return false;
        }
        if (round == 0 || a.seconds < bare.seconds)
            bare = a;
        if (round == 0 || b.seconds < fresh.seconds)
            fresh = b;
        if (round == 0 || c.seconds < filled.seconds)
            filled = c;
    }
    std::printf("  --jobs 2, best of %d: %7.0f documents/s without the history; recorded in a fresh history "
                "%7.0f (%.0f%% of that, peak %.1f MB); in a history of %d texts %7.0f (%.0f%%, peak %.1f MB)\n",
        rounds, 1000 / bare.seconds, 1000 / fresh.seconds, bare.seconds / fresh.seconds * 100, fresh.peakBytes / 1e6,
        earlierTexts, 1000 / filled.seconds, bare.seconds / filled.seconds * 100, filled.peakBytes / 1e6);
    std::printf("  processor time of those runs (user and system): %.2f s, %.2f s, %.2f s\n", bare.processorSeconds,
        fresh.processorSeconds, filled.processorSeconds);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const QStringList arguments = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list.append(QString::fromLocal8Bit(argv[i]));
        return list;
    }();
    if (arguments.value(0) == u"--write-corpus") {
        const qsizetype tracery = arguments.indexOf(QStringLiteral("--tracery"));
        return writeCorpus(arguments.value(1), tracery > 0 ? arguments.value(tracery + 1) : QString()) ? 0 : 1;
    }
    if (arguments.isEmpty()) {
        std::fprintf(stderr,
            "usage: bench_batch LOREWIND2 [--count N] [--earlier E] | LOREWIND2 --recording [--earlier E] "
            "[--rounds R] | --write-corpus DIR [--tracery FILE]\n");
        return 2;
    }
    const QString program = arguments.first();
    const auto number = [&](const char *option, int otherwise) {
        const qsizetype at = arguments.indexOf(QString::fromLatin1(option));
        return at > 0 ? arguments.value(at + 1).toInt() : otherwise;
    };
    const int large = number("--count", 20000);
    const int earlierTexts = number("--earlier", 10000);

    QTemporaryDir work;
    const QString corpus = work.filePath(QStringLiteral("corpus"));
    const QString out = work.filePath(QStringLiteral("out"));
    if (!writeCorpus(corpus, QString()))
        return 1;
    if (arguments.contains(QStringLiteral("--recording"))) {
        std::printf("1,000 documents of 6,000 code units, synthetic corpus, whole-process wall time\n");
        return recordingSideBySide(program, corpus, work.path(), earlierTexts, std::max(1, number("--rounds", 3))) ? 0
                                                                                                                   : 1;
    }
    std::printf("1,000 documents of 6,000 code units, synthetic corpus, whole-process wall time\n");
    // Best of three, the two settings taking turns, so that a busy moment of the machine hits both alike. Once
    // onto the disk of the temporary folder, and once into memory (/dev/shm, when there is one), where the
    // final sync of the documents costs nothing and only the making of them is timed.
    const auto compare = [&](const QString &folder, const char *where) {
        ProcessRun one, two;
        for (int round = 0; round < 3; ++round) {
            const ProcessRun a = batch(program, corpus, folder, 1000, 1);
            const ProcessRun b = batch(program, corpus, folder, 1000, 2);
            if (round == 0 || a.seconds < one.seconds)
                one = a;
            if (round == 0 || b.seconds < two.seconds)
                two = b;
        }
        QDir(folder).removeRecursively();
        if (one.status != 0 || two.status != 0) {
            std::fprintf(stderr, "a batch failed\n");
            return false;
        }
        std::printf("  %s, --jobs 1: %7.2f s  %7.0f documents/s  peak %6.1f MB\n", where, one.seconds,
            1000 / one.seconds, one.peakBytes / 1e6);
        std::printf("  %s, --jobs 2: %7.2f s  %7.0f documents/s  peak %6.1f MB\n", where, two.seconds,
            1000 / two.seconds, two.peakBytes / 1e6);
        std::printf("  %s, speed-up of two jobs: %.2f\n", where, one.seconds / two.seconds);
        return true;
    };
    if (!compare(out, "disk"))
        return 1;
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable()) {
        QTemporaryDir memory(QStringLiteral("/dev/shm/bench_batch-XXXXXX"));
        if (!compare(memory.filePath(QStringLiteral("out")), "memory"))
            return 1;
    }
    if (!recordingSideBySide(program, corpus, work.path(), earlierTexts, 3))
        return 1;
    // Each recorded run starts from an empty history of its own, the two settings taking turns, best of three.
    const auto recordedBatch = [&](int round, const QStringList &extra) {
        const QString folder = work.filePath(QStringLiteral("floor-%1-%2").arg(round).arg(extra.size()));
        QDir().mkpath(folder);
        QDir(out).removeRecursively();
        return runProcess(
            QStringList { program, QStringLiteral("generate"), QStringLiteral("--program-folder"), folder,
                QStringLiteral("--bases"), corpus, QStringLiteral("--length"), QStringLiteral("6000"),
                QStringLiteral("--seed"), QStringLiteral("1"), QStringLiteral("--count"), QStringLiteral("1000"),
                QStringLiteral("--jobs"), QStringLiteral("2"), QStringLiteral("--out"), out, QStringLiteral("--quiet") }
            + extra);
    };
    ProcessRun plain, floored;
    for (int round = 0; round < 3; ++round) {
        const ProcessRun a = recordedBatch(round, {});
        const ProcessRun b = recordedBatch(round, { QStringLiteral("--min-uniqueness"), QStringLiteral("0.5") });
        if (round == 0 || a.seconds < plain.seconds)
            plain = a;
        if (round == 0 || b.seconds < floored.seconds)
            floored = b;
    }
    std::printf("  --jobs 2, recorded, fresh history, best of three: %7.2f s without a floor, %7.2f s with a floor of "
                "0.5 (%+.1f%%)\n",
        plain.seconds, floored.seconds, (floored.seconds / plain.seconds - 1) * 100);
    for (const char *format : { "text", "html", "hugo", "jsonl", "wordpress-csv", "wxr" }) {
        QDir(out).removeRecursively();
        const ProcessRun published = runProcess({ program, QStringLiteral("generate"), QStringLiteral("--bases"),
            corpus, QStringLiteral("--length"), QStringLiteral("6000"), QStringLiteral("--seed"), QStringLiteral("1"),
            QStringLiteral("--count"), QStringLiteral("1000"), QStringLiteral("--jobs"), QStringLiteral("2"),
            QStringLiteral("--out"), out, QStringLiteral("--quiet"), QStringLiteral("--no-history"),
            QStringLiteral("--export"), QString::fromLatin1(format) });
        std::printf("  --jobs 2, --export %-13s %7.2f s  %7.0f documents/s  peak %6.1f MB\n", format, published.seconds,
            1000 / published.seconds, published.peakBytes / 1e6);
    }
    const ProcessRun many = batch(program, corpus, out, large, 2);
    if (many.status != 0) {
        std::fprintf(stderr, "the large batch failed\n");
        return 1;
    }
    std::printf("%d documents, --jobs 2: %7.2f s  %7.0f documents/s  peak %6.1f MB\n", large, many.seconds,
        large / many.seconds, many.peakBytes / 1e6);
    return 0;
}

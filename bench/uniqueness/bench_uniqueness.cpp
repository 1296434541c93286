// Uniqueness: the measure within a long text, and the history with many recorded texts.
//
//   bench_uniqueness [texts=100000] [history file=a new temporary one]
//
// 1. A text of 10,000,000 code units from the synthetic corpus, measured within itself.
// 2. A history filled with `texts` texts of 6,000 code units from the corpus (each its own seed; recorded in
//    groups of 1,000, or, when the history starts empty, in the groups whose runs a history that recorded
//    them 256 at a time holds: see runGroups), then a new text of 6,000 code units
//    compared with it: the time of the comparison (the first and the best of five), and the file's size per
//    recorded text. A history file given is filled up to `texts` and kept, for a later run.
// 3. Opening that history: closed cleanly, and a copy taken while it was open (its write-ahead log beside it,
//    as a kill leaves it), which goes through SQLite's quick check.
// Wall-clock times.

#include "common/corpus.h"
#include "generator/generatetext.h"
#include "referencegenerator.h"
#include "text/random.h"
#include "uniqueness/history.h"
#include "uniqueness/shingles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <thread>

using namespace lw;
using namespace lw::uniqueness;

// The sizes of groups that leave a history with about the runs it holds after recording `texts` texts in groups
// of 256 (far quicker than recording them so): a group of 2^k × 256 texts for each binary digit k set in the
// number of such groups, largest first, and the texts left over. Recorded in turn, each adds its run and the
// history merges them as it merges any runs; the benchmark prints how many it holds in the end.
QList<qsizetype> runGroups(qsizetype texts)
{
    constexpr qsizetype Group = 256;
    QList<qsizetype> sizes;
    for (int bit = 62; bit >= 0; --bit)
        if ((texts / Group) & (qsizetype(1) << bit))
            sizes.append((qsizetype(1) << bit) * Group);
    if (texts % Group != 0)
        sizes.append(texts % Group);
    return sizes;
}

int main(int argc, char **argv)
{
    const int texts = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir work;
    const QString corpusFolder = work.filePath(QStringLiteral("corpus/"));
    QDir().mkpath(corpusFolder);
    bench::Corpus(corpusFolder).write();
    const GeneratorSettings settings = lwref::defaultSettings(corpusFolder);
    TextGenerator generator;
    generator.setKeepFiles(true);

    Random::setSeed(1);
    const QString longText = generator.GenerateText(10'000'000, settings);
    QElapsedTimer clock;
    clock.start();
    const Shingles longShingles = *shingle(longText, DefaultWidth);
    const WithinText within = measureWithin(longText, longShingles);
    std::printf("within a text of %lld code units: %.2f s (%lld shingles, %.1f%% unique)\n",
        static_cast<long long>(longText.size()), clock.nsecsElapsed() / 1e9, static_cast<long long>(within.shingles),
        within.share().value_or(0) * 100);

    const QString path = argc > 2 ? QString::fromLocal8Bit(argv[2]) : work.filePath(QStringLiteral("history.sqlite"));
    QString error;
    std::unique_ptr<History> history = History::open(path, &error);
    if (!history) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    clock.restart();
    // The texts are made and shingled on every core, each thread with a generator of its own (the random
    // generator is per thread); text k has seed 1000 + k. A history filled from empty takes them all in one
    // group, whose rows then go into the index in its own order: far quicker than groups spread over an index
    // of a million texts, which is what filling a history of that size for the benchmark needs.
    const qint64 first = history->count();
    const qint64 wanted = std::max<qint64>(0, texts - first);
    const int threads = std::max(1, QThread::idealThreadCount());
    QList<std::pair<TextIdentity, std::vector<quint64>>> made(wanted);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            TextGenerator own;
            own.setKeepFiles(true);
            for (qint64 k = t; k < wanted; k += threads) {
                const auto seed = quint32(1000 + first + k);
                Random::setSeed(seed);
                const QString text = own.GenerateText(6000, settings);
                made[k] = { { now, seed, QStringLiteral("bench"), text.size() },
                    sampledPositions(shingle(text, DefaultWidth)->hashes) };
            }
        });
    for (std::thread &worker : workers)
        worker.join();
    const double madeSeconds = clock.nsecsElapsed() / 1e9;
    QList<qsizetype> groups = first == 0 ? runGroups(made.size()) : QList<qsizetype>();
    for (qsizetype left = first == 0 ? 0 : made.size(); left > 0; left -= 1000)
        groups.append(std::min<qsizetype>(left, 1000));
    qsizetype from = 0;
    for (const qsizetype size : groups) {
        const QList<std::pair<TextIdentity, std::vector<quint64>>> group = made.mid(from, size);
        if (history->recordAll(group) != group.size()) {
            std::fprintf(stderr, "recording failed: %s\n", qPrintable(history->lastError()));
            return 1;
        }
        // The texts recorded are not needed any more: their memory goes back for the next group's sorting.
        for (qsizetype i = from; i < from + size; ++i)
            std::vector<quint64>().swap(made[i].second);
        from += size;
    }
    made.clear();
    const qint64 count = history->count();
    qint64 runs = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("runs"));
        db.setDatabaseName(path);
        QSqlQuery query(db);
        if (db.open() && query.exec(QStringLiteral("SELECT COUNT(*) FROM runs")) && query.next())
            runs = query.value(0).toLongLong();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("runs"));
    std::printf("history of %lld texts in %lld runs filled in %.1f s (%.1f s making and shingling the texts)\n",
        static_cast<long long>(count), static_cast<long long>(runs), clock.nsecsElapsed() / 1e9, madeSeconds);

    Random::setSeed(7);
    const QString fresh = generator.GenerateText(6000, settings);
    const Shingles freshShingles = *shingle(fresh, DefaultWidth);
    // As the window and the uniqueness command ask (with the closest earlier texts), and as a batch asks
    // (only the share); the first, cold, and the best of five.
    double best = 1e9, bestShare = 1e9, firstMs = 0;
    AgainstHistory against;
    for (int round = 0; round < 5; ++round) {
        clock.restart();
        against = history->compare(freshShingles.hashes);
        const double ms = clock.nsecsElapsed() / 1e6;
        firstMs = round == 0 ? ms : firstMs;
        best = std::min(best, ms);
        clock.restart();
        history->compare(freshShingles.hashes, std::nullopt, 0);
        bestShare = std::min(bestShare, clock.nsecsElapsed() / 1e6);
    }
    history->checkpoint();
    const qint64 size = QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-wal")).size();
    std::printf("compare a text of %lld code units (%lld sampled shingles) with %lld texts: %.1f ms with the 5 "
                "closest texts (first %.1f ms), %.1f ms the share alone (%.1f%% unique, closest shares %.1f%%)\n",
        static_cast<long long>(fresh.size()), static_cast<long long>(against.sampled), static_cast<long long>(count),
        best, firstMs, bestShare, against.share().value_or(0) * 100, against.closest.value(0).share * 100);
    std::printf("history file: %.1f MB, %.0f bytes per text\n", size / 1e6, double(size) / double(count));

    history.reset();
    clock.restart();
    history = History::open(path, &error);
    const double cleanMs = clock.nsecsElapsed() / 1e6;
    history.reset();
    // The unclean copy is made from a copy written to, so that the history itself stays as it is.
    const QString written = path + QStringLiteral(".written");
    const QString copy = path + QStringLiteral(".unclean");
    std::unique_ptr<History> writer = QFile::copy(path, written) ? History::open(written, &error) : nullptr;
    if (!writer || !writer->record({ QDateTime::currentDateTimeUtc(), 7u, QStringLiteral("bench"), 0 }, {})
        || !QFile::copy(written, copy)
        || !QFile::copy(written + QStringLiteral("-wal"), copy + QStringLiteral("-wal"))) {
        std::fprintf(stderr, "the history could not be copied: %s\n", qPrintable(error));
        return 1;
    }
    writer.reset();
    clock.restart();
    const bool opened = History::open(copy, &error) != nullptr;
    const double uncleanMs = clock.nsecsElapsed() / 1e6;
    for (const QString &file : { written, copy })
        for (const char *suffix : { "", "-wal", "-shm" })
            QFile::remove(file + QLatin1StringView(suffix));
    if (!opened) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("open the history of %lld texts: %.1f ms closed cleanly, %.1f ms after an unclean end\n",
        static_cast<long long>(count), cleanMs, uncleanMs);
    return 0;
}

// Measures GenerateText on a synthetic corpus against two references on the same corpus: the plain-scan
// model (every pick scans its whole list) and the bare limit (random phrases appended, no parsing at all).
//
//   bench_generator [code units] [--generator-only] [--reuse-memory] [--language | --phrases]
//   bench_generator --write-corpus DIR [--tracery FILE] [--phrases]
//
// Times are CPU time of the running thread. Code units default to 10,000,000. --generator-only times GenerateText alone
// (for profiling);
// --reuse-memory lets later rounds reuse the pages of earlier ones instead of starting from fresh pages.
// --language adds a choice and a variable to every template frame. --phrases takes the phrase corpus (lines of
// 4 to 12 words) instead of the synthetic one. --write-corpus only writes the corpus into DIR, and its Tracery
// grammar into FILE (for bench/peers/peers.sh).

#include "common/corpus.h"
#include "generator/generatetext.h"
#include "generator/lineformat.h"
#include "referencegenerator.h"
#include "text/random.h"
#include "text/textfile.h"
#include "text/textlist.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

using namespace Qt::StringLiterals;

using namespace bench;

namespace {

// Peak resident memory of the process in bytes, from VmHWM.
qint64 peakResident()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

qint64 currentResident()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Makes VmHWM restart from the current resident size (Linux 4.0 and later).
bool resetPeakResident()
{
    QFile clear(u"/proc/self/clear_refs"_s);
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Time this thread spent on the CPU (user and system), which a busy shared machine disturbs far less
// than wall-clock time.
class CpuTimer
{
public:
    void start() { m_start = now(); }
    qint64 nsecsElapsed() const { return now() - m_start; }

private:
    static qint64 now()
    {
        timespec ts {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
    }
    qint64 m_start = 0;
};

double rate(qsizetype units, qint64 nanoseconds)
{
    return double(units) / (double(nanoseconds) / 1e9);
}

// Writes the corpus (the phrase corpus with phrases) into folder and its Tracery grammar into traceryFile when
// one is named.
bool writeCorpus(QString folder, const QString &traceryFile, bool phrases)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    if (!QDir().mkpath(folder))
        return false;
    QByteArray grammar;
    if (phrases) {
        PhraseCorpus corpus(folder);
        corpus.write();
        grammar = corpus.traceryGrammar();
    } else {
        Corpus corpus(folder);
        corpus.write();
        grammar = corpus.traceryGrammar();
    }
    if (traceryFile.isEmpty())
        return true;
    QFile file(traceryFile);
    return file.open(QIODevice::WriteOnly) && file.write(grammar) == grammar.size();
}

} // namespace

int main(int argc, char **argv)
{
    const bool phraseCorpus
        = std::any_of(argv + 1, argv + argc, [](const char *a) { return !std::strcmp(a, "--phrases"); });
    if (argc > 2 && std::strcmp(argv[1], "--write-corpus") == 0) {
        QString tracery;
        for (int i = 3; i + 1 < argc; ++i)
            if (std::strcmp(argv[i], "--tracery") == 0)
                tracery = QString::fromLocal8Bit(argv[i + 1]);
        return writeCorpus(QString::fromLocal8Bit(argv[2]), tracery, phraseCorpus) ? 0 : 1;
    }
    // Every large text gets fresh pages, in every round and for every contender alike, as the first
    // generation in the program does (otherwise whoever reuses the memory freed by the previous run wins).
    int length = 10'000'000;
    bool generatorOnly = false;
    bool reuseMemory = false;
    bool language = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--generator-only") == 0)
            generatorOnly = true;
        else if (std::strcmp(argv[i], "--language") == 0)
            language = true;
        else if (std::strcmp(argv[i], "--reuse-memory") == 0)
            reuseMemory = true;
        else if (std::strcmp(argv[i], "--phrases") == 0)
            continue;
        else
            length = std::atoi(argv[i]);
    }
    if (!reuseMemory) {
        mallopt(M_MMAP_THRESHOLD, 1 << 20);
        mallopt(M_TRIM_THRESHOLD, 1 << 20);
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString folder = dir.path() + u'/';
    QStringList corpusPhrases;
    std::printf("pages: %s\n", reuseMemory ? "reused between rounds" : "fresh for every text");
    if (phraseCorpus) {
        PhraseCorpus corpus(folder);
        corpus.write();
        corpusPhrases = corpus.phrases();
        std::printf("phrase corpus: template %d x %d frames, %d bases x %d categories x %d phrases of 4 to 12 words\n",
            PhraseCorpus::TemplateCategories, PhraseCorpus::FramesPerCategory, PhraseCorpus::BaseCount,
            PhraseCorpus::BaseCategories, PhraseCorpus::PhrasesPerCategory);
    } else {
        Corpus corpus(folder, language);
        corpus.write();
        corpusPhrases = corpus.phrases();
        std::printf("corpus: template %d x %d frames, %d bases x %d categories x %d phrases%s\n", TemplateCategories,
            FramesPerCategory, BaseCount, BaseCategories, PhrasesPerCategory,
            language ? "; a choice and a variable in every frame" : "");
    }

    const lw::GeneratorSettings settings = lwref::defaultSettings(folder);

    // The generator, measured first so that its peak memory is its own.
    const qint64 residentBefore = currentResident();
    const bool peakReset = resetPeakResident();
    qsizetype generated = 0;
    qint64 peak = 0;
    auto runGenerator = [&] {
        lw::TextGenerator gen;
        // The window stops at its ceiling; the benchmark may ask for more.
        gen.setTextCeiling(std::max<qsizetype>(lw::DefaultTextCeiling, qsizetype(length) + (1 << 20)));
        lw::Random::setSeed(1);
        CpuTimer timer;
        timer.start();
        const QString text = gen.GenerateText(length, settings);
        const qint64 ns = timer.nsecsElapsed();
        generated = text.size();
        if (peak == 0)
            peak = peakResident();
        return ns;
    };
    // The bare limit: random phrases of the corpus appended, nothing parsed.
    qsizetype bareUnits = 0;
    auto runBare = [&] {
        const QStringList &phrases = corpusPhrases;
        lw::Random::setSeed(1);
        CpuTimer timer;
        timer.start();
        QString text;
        text.reserve(length + 4096);
        const uint32_t n = uint32_t(phrases.size());
        while (text.size() < length)
            text.append(phrases.at(lw::Random::next(n)));
        const qint64 ns = timer.nsecsElapsed();
        bareUnits = text.size();
        return ns;
    };

    // The machine may be shared: each is run several times, interleaved, and its best time counts.
    const int rounds = 5;
    qint64 generatorNs = runGenerator();
    const double overhead = double(peak - residentBefore - 2 * generated) / double(generated);
    if (generatorOnly) {
        for (int round = 1; round < rounds; ++round)
            generatorNs = std::min(generatorNs, runGenerator());
        std::printf(
            "GenerateText:  %lld code units in %.3f s (best of %d)\n", qlonglong(generated), generatorNs / 1e9, rounds);
        return 0;
    }
    qint64 bareNs = runBare();
    for (int round = 1; round < rounds; ++round) {
        generatorNs = std::min(generatorNs, runGenerator());
        bareNs = std::min(bareNs, runBare());
    }
    const double generatorRate = rate(generated, generatorNs);
    const double bareRate = rate(bareUnits, bareNs);
    std::printf("GenerateText:  %lld code units in %.3f s = %.1f M code units/s (best of %d)\n", qlonglong(generated),
        generatorNs / 1e9, generatorRate / 1e6, rounds);
    std::printf("bare limit:    %lld code units in %.3f s = %.1f M code units/s (best of %d)\n", qlonglong(bareUnits),
        bareNs / 1e9, bareRate / 1e6, rounds);
    std::printf("peak memory:   %.1f MB resident at peak, %.1f MB before; text %.1f MB; "
                "%.2f bytes per code unit beyond the text%s\n",
        peak / 1e6, residentBefore / 1e6, 2.0 * generated / 1e6, overhead,
        peakReset ? "" : " (peak not reset: upper bound)");

    // The plain scan, on a shorter text: it is far slower.
    const int scanLength = qMax(1, length / 50);
    qint64 scanNs = 0;
    qsizetype scanUnits = 0;
    {
        lwref::ReferenceGenerator ref;
        lw::Random::setSeed(1);
        CpuTimer timer;
        timer.start();
        const QString text = ref.generate(scanLength, settings);
        scanNs = timer.nsecsElapsed();
        scanUnits = text.size();
    }
    const double scanRate = rate(scanUnits, scanNs);
    std::printf("plain scan:    %lld code units in %.3f s = %.2f M code units/s\n", qlonglong(scanUnits), scanNs / 1e9,
        scanRate / 1e6);

    std::printf("ratio to bare limit: %.2f (target >= 0.5)\n", generatorRate / bareRate);
    std::printf("ratio to plain scan: %.1fx (target >= 20x)\n", generatorRate / scanRate);
    std::printf("memory beyond text:  %.2f bytes per code unit (target < 4)\n", overhead);
    return 0;
}

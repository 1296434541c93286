// Times the check of a base folder, as "lorewind2 check" runs it, and prints what it found.
//
//   bench_check FOLDER [threads]        e.g. the folder bench_bases makes: /tmp/big/Data/construct
//
// The first run reads the files from the disk; later runs from the page cache. Wall-clock time.

#include "check/basecheck.h"

#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_check FOLDER [threads]\n");
        return 2;
    }
    lw::check::Options options;
    options.folder = QString::fromLocal8Bit(argv[1]);
    if (!options.folder.endsWith(u'/'))
        options.folder += u'/';
    options.threads = argc > 2 ? std::atoi(argv[2]) : 0;
    for (int round = 1; round <= 3; ++round) {
        QElapsedTimer clock;
        clock.start();
        const lw::check::Report report = lw::check::checkBases(options);
        qint64 lines = 0;
        for (const lw::check::BaseSummary &base : report.bases)
            lines += base.lineCount;
        std::printf("round %d: %d bases, %lld lines, %d errors, %d warnings: %.2f s\n", round, int(report.bases.size()),
            static_cast<long long>(lines), report.errors(), report.warnings(), clock.nsecsElapsed() / 1e9);
    }
    return 0;
}

// Times the generations that do much work and write little: bases that name themselves, huge macro names,
// many bases that do not exist, a huge base. For each: wall and processor time, text size, the work counted
// towards the work ceiling, and how long the generator went without calling its progress callback (what
// bounds the window's response to a cancel). Bases that multiply themselves with every value at its largest
// run until the work ceiling ends them: their time is how long the command line, which has no cancel, waits.
//
//   bench_hangs [files in the folder of the missing-bases case, default 100000] [huge base in MB, default 0]
//
// Not a test: it prints its figures.

#include "generator/generatetext.h"
#include "referencegenerator.h"
#include "text/textfile.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

struct Figures
{
    qint64 totalMs = 0;
    qint64 cpuMs = 0; // of this thread: a busy shared machine stretches the wall time, not this
    qint64 firstCallMs = -1;
    qint64 longestGapMs = 0;
    qsizetype units = 0;
    bool cancelled = false;
    bool ceiling = false;
    bool workCeiling = false;
    qint64 work = 0;
};

qint64 threadCpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

// Runs one generation to its end, whatever ends it.
Figures run(int length, const lw::GeneratorSettings &settings)
{
    Figures f;
    QElapsedTimer clock;
    qint64 last = 0;
    lw::TextGenerator gen;
    const qint64 cpuStart = threadCpuMs();
    clock.start();
    const QString text = gen.GenerateText(length, settings, [&](qsizetype, qsizetype) {
        const qint64 now = clock.elapsed();
        if (f.firstCallMs < 0)
            f.firstCallMs = now;
        f.longestGapMs = std::max(f.longestGapMs, now - last);
        last = now;
        return true;
    });
    f.totalMs = clock.elapsed();
    f.cpuMs = threadCpuMs() - cpuStart;
    f.longestGapMs = std::max(f.longestGapMs, f.totalMs - last);
    f.units = text.size();
    f.cancelled = gen.wasCancelled();
    f.ceiling = gen.stoppedAtCeiling();
    f.workCeiling = gen.stoppedAtWorkCeiling();
    f.work = gen.workDone();
    return f;
}

void print(const char *name, const Figures &f)
{
    std::printf("%-58s %8lld ms (cpu %8lld ms)  %9lld units  work %11lld  first call %5lld ms  longest gap %4lld "
                "ms%s%s%s\n",
        name, qlonglong(f.totalMs), qlonglong(f.cpuMs), qlonglong(f.units), qlonglong(f.work), qlonglong(f.firstCallMs),
        qlonglong(f.longestGapMs), f.cancelled ? "  (cancelled)" : "", f.ceiling ? "  (text ceiling)" : "",
        f.workCeiling ? "  (work ceiling)" : "");
    std::fflush(stdout);
}

void write(const QString &path, const QString &text)
{
    if (const lw::WriteResult written = lw::writeTextFile(path, text); !written) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(written.error));
        std::exit(1);
    }
}

// A folder of its own for each case.
QString freshFolder(const QTemporaryDir &dir, const QString &name)
{
    const QString folder = dir.path() + u'/' + name + u'/';
    QDir().mkpath(folder);
    return folder;
}

qint64 peakResidentMb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char **argv)
{
    const int folderFiles = argc > 1 ? std::atoi(argv[1]) : 100'000;
    const int hugeMb = argc > 2 ? std::atoi(argv[2]) : 0;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString xyz = u"x{a/1}.cat1\r\ny{a/1}.cat2\r\nz{a/1}.cat3\r\n"_s;
    const int defaultLength = 10'000;

    {
        const QString folder = freshFolder(dir, u"self"_s);
        write(folder + u"a.txt"_s, u"{a/1}{a/1}.cat1\r\n"_s);
        write(folder + u"shablon.txt"_s, xyz);
        lw::GeneratorSettings s = lwref::defaultSettings(folder);
        print("self-naming base, length 10000", run(defaultLength, s));
        // No cancel: the paragraph and the article never fill, so only the work ceiling ends these.
        s.sentencesLow = s.sentencesHigh = s.articleLow = s.articleHigh = 777777777;
        print("self-naming base, all five at 777777777", run(777777777, s));
        print("self-naming base, length 2000, other four at 777777777", run(2000, s));
    }
    {
        const QString folder = freshFolder(dir, u"longname"_s);
        write(folder + u"a.txt"_s, u"{"_s + QString(1'000'000, u'z') + u"/1}{a/1}.cat1\r\n"_s);
        write(folder + u"shablon.txt"_s, xyz);
        const lw::GeneratorSettings s = lwref::defaultSettings(folder);
        print("million-character macro name, length 1", run(1, s));
        print("million-character macro name, length 10000", run(defaultLength, s));
    }
    {
        const QString folder = freshFolder(dir, u"many"_s);
        for (int i = 0; i < folderFiles; ++i) {
            QFile file(folder + u"base%1.txt"_s.arg(i));
            if (!file.open(QIODevice::WriteOnly) || file.write("b.cat1\r\n") != 8)
                return 1;
        }
        QString line = u"x"_s;
        for (int i = 0; i < 100; ++i)
            line += u"{missing%1/1}"_s.arg(i);
        write(folder + u"shablon.txt"_s, line + u".cat1\r\n"_s);
        const QByteArray name = "100 missing bases, folder of " + QByteArray::number(folderFiles) + " files";
        print(name.constData(), run(defaultLength, lwref::defaultSettings(folder)));
    }
    {
        // 1000 lines of 1000 distinct missing names each.
        const QString folder = freshFolder(dir, u"million"_s);
        QString templ;
        for (int line = 0; line < 1000; ++line) {
            templ += u"w"_s;
            for (int i = 0; i < 1000; ++i)
                templ += u"{m%1x%2/1}"_s.arg(line).arg(i);
            templ += u".cat"_s + QString::number(line + 1) + u"\r\n"_s;
        }
        write(folder + u"shablon.txt"_s, templ);
        const qint64 before = peakResidentMb();
        print("1,000,000 distinct missing bases, length 10000", run(defaultLength, lwref::defaultSettings(folder)));
        std::printf(
            "    peak resident memory %lld MB (before %lld MB)\n", qlonglong(peakResidentMb()), qlonglong(before));
    }
    if (hugeMb > 0) {
        const QString folder = freshFolder(dir, u"huge"_s);
        QFile file(folder + u"huge.txt"_s);
        const QByteArray line = QByteArray("a line of the huge base, repeated over and over.cat1\r\n");
        const QByteArray block = line.repeated(1024 * 1024 / line.size() + 1);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        for (int mb = 0; mb < hugeMb; ++mb)
            file.write(block);
        file.close();
        write(folder + u"shablon.txt"_s, u"{huge/1}.cat1\r\n"_s);
        const QByteArray name = "template {huge/1}, base of " + QByteArray::number(hugeMb) + " MB";
        print(name.constData(), run(defaultLength, lwref::defaultSettings(folder)));
    }
    return 0;
}

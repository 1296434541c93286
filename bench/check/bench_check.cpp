// Times the check of a base folder, as "lorewind2 check" runs it, and prints what it found.
//
//   bench_check FOLDER [threads]
//       the check of FOLDER in this process, three rounds (e.g. the folder bench_bases makes:
//       /tmp/big/Data/construct, 10,000 bases of 10,000 lines without macros)
//   bench_check --macros DIR [--plain FOLDER] [--program LOREWIND2] [--bases N] [--lines M]
//       "lorewind2 check --bases DIR" as a whole process, best of three, wall and processor time, on a folder of
//       N bases (default 10,000) of M lines (default 1,000) in which every line holds a macro naming another
//       base of the folder, a quarter of them two (12.5 million macros by default); DIR is written first when it
//       holds no shablon.txt and is kept for reruns. With --plain, the same for FOLDER (bench_bases' folder)
//       beside it. LOREWIND2 is the program built beside the benchmark unless given.
//
// The first run reads the files from the disk; later runs from the page cache.

#include "check/basecheck.h"
#include "common/processrun.h"
#include "text/textfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

using bench::ProcessRun;
using bench::runProcess;

int inProcess(const QString &folder, int threads)
{
    lw::check::Options options;
    options.folder = folder.endsWith(u'/') ? folder : folder + u'/';
    options.threads = threads;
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

// The folder of macros. Base 0 is the template; the others are named in turn by a Latin and a Cyrillic name
// (the files' names in UTF-8), and every tenth one is written in UTF-8 with its byte-order mark, the others in
// Windows-1251. A line is a few words, its number (no line repeats) and one or two macros naming other bases,
// in the letter case of the file or not, at the start, in the middle or at the end of the line, tagged with
// one of 14 categories; a few lines hold a choice, a column or a macro with a path before its category. A few
// mistakes as a real folder has them: a macro naming no file (one line in 997) and one asking for a category
// no base has (one in 499, which falls back to category 2).
QString baseName(int index)
{
    if (index == 0)
        return QStringLiteral("shablon");
    return (index % 2 ? QStringLiteral("noun%1") : QStringLiteral("слово%1")).arg(index, 5, 10, QLatin1Char('0'));
}

QString writtenName(int index, int variant)
{
    QString name = baseName(index);
    if (variant % 3 == 0)
        name[0] = name[0].toUpper();
    return name;
}

QString macroLine(int base, int line, int bases)
{
    static const char16_t *const words[] = { u"дом", u"сад", u"лес", u"мост", u"река", u"поле", u"город", u"ветер",
        u"старый", u"новый", u"большой", u"тихий", u"идёт", u"стоит", u"видит", u"ждёт" };
    const auto word = [](quint64 seed) { return QString::fromUtf16(words[seed % 16]); };
    const quint64 seed = ((quint64(base) * 1'000'003u + quint64(line)) * 0x9E3779B97F4A7C15u) >> 20;
    const int target = 1 + int((quint64(base) * 7'919u + quint64(line) * 104'729u + 17u) % quint64(bases - 1));
    const int category = 1 + int((quint64(line) * 31u + quint64(base)) % 14u);
    QString macro;
    if (line % 997 == 996)
        macro = QStringLiteral("{нет%1/1}").arg(line);
    else if (line % 499 == 498)
        macro = QStringLiteral("{%1/20}").arg(writtenName(target, line));
    else if (line % 50 == 7)
        macro = QStringLiteral("{%1/все/%2}").arg(writtenName(target, line)).arg(category);
    else
        macro = QStringLiteral("{%1/%2}").arg(writtenName(target, line)).arg(category);
    QString text;
    switch (line % 4) {
    case 0: // the macro first
        text = macro + u' ' + word(seed) + u' ' + word(seed >> 4) + u' ' + QString::number(line);
        break;
    case 1: // at the end
        text = word(seed) + u' ' + word(seed >> 4) + u' ' + QString::number(line) + u' ' + macro;
        break;
    default: // in the middle, and a second one on every other line
        text = word(seed) + u' ' + macro + u' ' + word(seed >> 4) + u' ' + QString::number(line);
        if (line % 4 == 3) {
            const int second = 1 + int((quint64(target) * 31u + quint64(line)) % quint64(bases - 1));
            text += QStringLiteral(" {%1/%2} %3")
                        .arg(writtenName(second, line + 1))
                        .arg(1 + (line + base) % 14)
                        .arg(word(seed >> 8));
        }
        break;
    }
    if (line % 25 == 3)
        text += QStringLiteral(" {купить|заказать}");
    if (line % 40 == 5)
        text += QStringLiteral(" в {@город}");
    return text + QStringLiteral(".cat") + QString::number(1 + line % 14) + QStringLiteral("\r\n");
}

bool writeMacroFolder(const QString &folder, int bases, int lines)
{
    if (QFile::exists(folder + QStringLiteral("shablon.txt")))
        return true;
    if (bases < 2 || !QDir().mkpath(folder))
        return false;
    for (int base = 0; base < bases; ++base) {
        QString text;
        for (int line = 0; line < lines; ++line)
            text += macroLine(base, line, bases);
        QByteArray bytes;
        if (base % 10 == 5 || !lw::encodeWindows1251(text, bytes))
            bytes = "\xEF\xBB\xBF" + text.toUtf8();
        QFile file(folder + baseName(base) + QStringLiteral(".txt"));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

// "lorewind2 check --bases FOLDER", best of three by wall time; the least processor time of the three beside.
bool timeProcess(const QString &program, const QString &folder, const char *what)
{
    const QString output = QDir::temp().filePath(QStringLiteral("bench_check-%1.txt").arg(::getpid()));
    ProcessRun best;
    qint64 bestLines = 0;
    double leastCpu = 0;
    std::printf("%s\n  runs:", what);
    for (int round = 0; round < 3; ++round) {
        const ProcessRun run
            = runProcess({ program, QStringLiteral("check"), QStringLiteral("--bases"), folder }, output);
        QFile report(output);
        const qint64 reportLines = report.open(QIODevice::ReadOnly) ? report.readAll().count('\n') : 0;
        // 1: the check found errors, as the folder of macros has on purpose.
        if (run.status != 0 && run.status != 1) {
            std::fprintf(stderr, "%s check failed (exit %d)\n", qPrintable(program), run.status);
            QFile::remove(output);
            return false;
        }
        std::printf(" %.2f s (%.2f s processor)", run.seconds, run.processorSeconds);
        std::fflush(stdout);
        if (round == 0 || run.seconds < best.seconds) {
            best = run;
            bestLines = reportLines;
        }
        if (round == 0 || run.processorSeconds < leastCpu)
            leastCpu = run.processorSeconds;
    }
    QFile::remove(output);
    std::printf("\n  best of three: %.2f s wall, %.2f s processor (user + system; least %.2f s); exit %d, %lld "
                "lines of report\n",
        best.seconds, best.processorSeconds, leastCpu, best.status, static_cast<long long>(bestLines));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (arguments.isEmpty()) {
        std::fprintf(stderr,
            "usage: bench_check FOLDER [threads]\n"
            "       bench_check --macros DIR [--plain FOLDER] [--program LOREWIND2] [--bases N] [--lines M]\n");
        return 2;
    }
    if (arguments.first() != u"--macros")
        return inProcess(arguments.first(), arguments.value(1).toInt());

    const auto option = [&](const char *name, const QString &fallback) {
        const qsizetype at = arguments.indexOf(QLatin1StringView(name));
        return at > 0 ? arguments.value(at + 1) : fallback;
    };
    QString folder = arguments.value(1);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    const QString program = option("--program", QStringLiteral(LW_LOREWIND2));
    const int bases = option("--bases", QStringLiteral("10000")).toInt();
    const int lines = option("--lines", QStringLiteral("1000")).toInt();
    QElapsedTimer clock;
    clock.start();
    if (!writeMacroFolder(folder, bases, lines)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(folder));
        return 1;
    }
    if (clock.elapsed() > 1000)
        std::printf("wrote %s in %.1f s\n", qPrintable(folder), clock.elapsed() / 1e3);
    const QString plain = option("--plain", QString());
    if (!plain.isEmpty() && !timeProcess(program, plain, "lorewind2 check, bench_bases' folder (no macros)"))
        return 1;
    const QByteArray what
        = QStringLiteral("lorewind2 check, %1 bases of %2 lines, a macro in every line").arg(bases).arg(lines).toUtf8();
    return timeProcess(program, folder, what.constData()) ? 0 : 1;
}

// Lists and opens a folder of many large bases through the real window, and prints how long the
// window waited: the RELOAD refresh (listing and opening the template), opening one base by a click,
// and writing an edited base back. Then opens a base of 200,000 tagged lines with macros, with the
// editor's colours on and off, until the editor has painted it.
//
//   bench_bases [bases=10000] [lines=10000] [folder=a new temporary folder]
//
// The folder is made once and kept when given, so later runs measure the listing alone.

#include "app/tform1.h"
#include "bases/basehighlighter.h"
#include "bases/basetab.h"
#include "controls/memobox.h"
#include "settings/programfolder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// One base of `lines` Windows-1251 lines; every base gets the same bytes, which is all the listing
// and the editor care about.
QByteArray baseBytes(int lines)
{
    static const char *const words[] = { "\xE4\xEE\xEC", "\xF1\xE0\xE4", "\xEB\xE5\xF1", "\xEC\xEE\xF1\xF2",
        "\xF0\xE5\xEA\xE0", "\xEF\xEE\xEB\xE5" };
    QByteArray bytes;
    bytes.reserve(qsizetype(lines) * 40);
    for (int i = 0; i < lines; ++i) {
        bytes += words[i % 6];
        bytes += ' ';
        bytes += words[(i / 6) % 6];
        bytes += " \xED\xEE\xEC\xE5\xF0 ";
        bytes += QByteArray::number(i);
        bytes += ".cat";
        bytes += QByteArray::number(1 + i % 14);
        bytes += "\r\n";
    }
    return bytes;
}

bool makeFolder(const QString &folder, int bases, int lines)
{
    if (QFile::exists(folder + QStringLiteral("shablon.txt")))
        return true;
    if (!QDir().mkpath(folder))
        return false;
    const QByteArray bytes = baseBytes(lines);
    for (int i = 0; i < bases; ++i) {
        const QString name
            = i == 0 ? QStringLiteral("shablon") : QStringLiteral("base%1").arg(i, 5, 10, QLatin1Char('0'));
        QFile file(folder + name + QStringLiteral(".txt"));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// A base of tagged lines with macros of known and missing bases, so that every shown line has colours,
// and a small one beside it.
bool makeColourFolder(const QString &folder, int lines)
{
    if (QFile::exists(folder + QStringLiteral("big.txt")))
        return true;
    if (!QDir().mkpath(folder))
        return false;
    QByteArray bytes;
    bytes.reserve(qsizetype(lines) * 48);
    for (int i = 0; i < lines; ++i) {
        bytes += i % 3 == 0 ? "{small/1} \xE4\xEE\xEC " : "\xF1\xE0\xE4 ";
        bytes += i % 5 == 0 ? "{none/2} " : "\xEB\xE5\xF1 ";
        bytes += QByteArray::number(i);
        bytes += i % 7 == 0 ? ".cat01" : ".cat";
        bytes += QByteArray::number(1 + i % 14);
        bytes += "\r\n";
    }
    QFile big(folder + QStringLiteral("big.txt"));
    QFile small(folder + QStringLiteral("small.txt"));
    return big.open(QIODevice::WriteOnly) && big.write(bytes) == bytes.size() && small.open(QIODevice::WriteOnly)
        && small.write("x.cat1\r\n") == 8;
}

int rowOf(const TForm1 &form, const QString &name)
{
    return form.ListBox1->row(form.ListBox1->findItems(name, Qt::MatchExactly).constFirst());
}

// Time spent opening a base by a click, and painting it afterwards (the update the colours ask for included).
struct OpenTimes
{
    double open = 0;
    double paint = 0;
};

OpenTimes openAndPaint(TForm1 &form, const QString &name)
{
    QElapsedTimer timer;
    timer.start();
    form.ListBox1->setCurrentRow(rowOf(form, name));
    form.ListBox1Click();
    OpenTimes times;
    times.open = msSince(timer);
    timer.start();
    form.Memo2->viewport()->repaint();
    QCoreApplication::processEvents();
    times.paint = msSince(timer);
    return times;
}

// Opens the small base, then times opening the big one until the editor has painted it.
OpenTimes timeOpeningBigBase(TForm1 &form, bool coloured)
{
    form.baseTab().editorHighlighter().setActive(coloured);
    openAndPaint(form, QStringLiteral("small"));
    return openAndPaint(form, QStringLiteral("big"));
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int bases = args.size() > 1 ? args[1].toInt() : 10000;
    const int lines = args.size() > 2 ? args[2].toInt() : 10000;

    std::unique_ptr<QTemporaryDir> temporary;
    QString programFolder;
    if (args.size() > 3) {
        programFolder = args[3];
    } else {
        temporary = std::make_unique<QTemporaryDir>();
        programFolder = temporary->path();
    }
    lw::setProgramFolderForTests(programFolder);
    const QString folder = lw::baseFolderFor(lw::GetProgramFolder(), QStringLiteral("construct"));

    QElapsedTimer timer;
    timer.start();
    if (!makeFolder(folder, bases, lines)) {
        std::fprintf(stderr, "cannot write the bases into %s\n", qPrintable(folder));
        return 1;
    }
    std::printf("folder: %d bases of %d lines (%.1f MB each), made in %.0f ms\n", bases, lines,
        double(baseBytes(lines).size()) / 1e6, msSince(timer));

    TForm1 form;
    form.show();
    form.PageControl1->setCurrentWidget(form.TabSheet2);

    timer.start();
    form.Button4Click();
    std::printf("RELOAD (list %d bases, open the template): %.1f ms\n", form.ListBox1->count(), msSince(timer));

    form.ListBox1->setCurrentRow(form.ListBox1->count() / 2);
    timer.start();
    form.ListBox1Click();
    std::printf("open one base (%lld characters): %.1f ms\n", qlonglong(form.Memo2->text().size()), msSince(timer));

    form.Memo2->appendLine(QStringLiteral("новая.cat1"));
    form.ListBox1->setCurrentRow(form.ListBox1->count() / 2 + 1);
    timer.start();
    form.ListBox1Click();
    std::printf("write the edited base back and open the next: %.1f ms\n", msSince(timer));

    // The colours of the editor: rounds of both, alternating, and the medians compared.
    constexpr int ColourLines = 200'000;
    if (!makeColourFolder(lw::baseFolderFor(lw::GetProgramFolder(), QStringLiteral("colours")), ColourLines)) {
        std::fprintf(stderr, "cannot write the base of %d lines\n", ColourLines);
        return 1;
    }
    form.Edit7->setText(QStringLiteral("colours"));
    // Rounds of both, alternating, so that a busy machine slows both alike; the medians are compared.
    std::vector<double> plainTotal, colouredTotal, plainPaint, colouredPaint;
    for (int round = 0; round < 9; ++round) {
        const OpenTimes plain = timeOpeningBigBase(form, false);
        const OpenTimes coloured = timeOpeningBigBase(form, true);
        plainTotal.push_back(plain.open + plain.paint);
        plainPaint.push_back(plain.paint);
        colouredTotal.push_back(coloured.open + coloured.paint);
        colouredPaint.push_back(coloured.paint);
    }
    // The measurement means something only if the shown lines were coloured.
    int colouredBlocks = 0;
    for (QTextBlock block = form.Memo2->document()->begin(); block.isValid() && block.blockNumber() < 200;
         block = block.next())
        colouredBlocks += block.layout()->formats().isEmpty() ? 0 : 1;
    const double plainMs = median(plainTotal);
    const double colouredMs = median(colouredTotal);
    std::printf("open a base of %d lines until painted (median of %zu): %.1f ms without colours, %.1f ms with "
                "colours, ratio %.3f; of that the painting: %.2f ms and %.2f ms (%d of the first 200 lines "
                "coloured)\n",
        ColourLines, plainTotal.size(), plainMs, colouredMs, colouredMs / plainMs, median(plainPaint),
        median(colouredPaint), colouredBlocks);

    form.close();
    return 0;
}

// Lists and opens a folder of many large bases through the real window, and prints how long the
// window waited: the RELOAD refresh (listing and opening the template), opening one base by a click,
// and writing an edited base back.
//
//   bench_bases [bases=10000] [lines=10000] [folder=a new temporary folder]
//
// The folder is made once and kept when given, so later runs measure the listing alone.

#include "settings/programfolder.h"
#include "app/tform1.h"
#include "controls/memobox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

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

    form.close();
    return 0;
}

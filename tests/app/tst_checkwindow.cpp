// The report window of "Сервис → Проверить базы…" on the real window: what it lists, its filter and sorting,
// a double-click that shows the problem's line in the base editor, and a check that leaves the window free.

#include "app/checkdialog.h"
#include "app/tform1.h"
#include "appfixture.h"
#include "bytefiles.h"
#include "checkfixture.h"
#include "controls/memobox.h"
#include "text/textfile.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A problem as the table shows it: file, line, severity and kind.
struct Row
{
    QString file;
    int line;
    QString severity;
    QString code;
    bool operator==(const Row &) const = default;
    bool operator<(const Row &other) const
    {
        return std::tie(file, line, severity, code) < std::tie(other.file, other.line, other.severity, other.code);
    }
};

QString describe(const Row &row)
{
    return u"%1:%2 %3 %4"_s.arg(row.file).arg(row.line).arg(row.severity, row.code);
}

char *toString(const Row &row)
{
    return QTest::toString(describe(row));
}

template <typename W> W *child(QWidget *parent, const char *name)
{
    W *found = parent->findChild<W *>(QLatin1StringView(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

QTableView *problemsView(lw::CheckDialog *dialog)
{
    return child<QTableView>(dialog, "ProblemsView");
}

// The rows of the problems table in the order shown.
QList<Row> shownRows(lw::CheckDialog *dialog)
{
    const QAbstractItemModel *model = problemsView(dialog)->model();
    QList<Row> rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex severity = model->index(r, lw::CheckDialog::SeverityColumn);
        const QString shown = severity.data().toString();
        rows.append({ model->index(r, lw::CheckDialog::FileColumn).data().toString(),
            model->index(r, lw::CheckDialog::LineColumn).data().toString().toInt(),
            shown == u"ошибка"_s               ? u"error"_s
                : shown == u"предупреждение"_s ? u"warning"_s
                                               : shown,
            severity.data(lw::CheckDialog::CodeRole).toString() });
    }
    return rows;
}

QList<Row> expectedRows(const QList<ExpectedProblem> &problems)
{
    QList<Row> rows;
    for (const ExpectedProblem &p : problems)
        rows.append({ p.file, p.line, p.severity, p.code });
    return rows;
}

// Every regular file of the folder with its bytes.
QMap<QString, QByteArray> folderBytes(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        files.insert(name, testfiles::readBytes(folder + name));
    return files;
}

} // namespace

class TestCheckWindow : public QObject, private AppFixture
{
    Q_OBJECT

    QString baseFolder() const { return programFolder() + u"Data/construct/"_s; }

    static QModelIndex rowOf(lw::CheckDialog *dialog, const QString &file, int line)
    {
        const QList<Row> rows = shownRows(dialog);
        for (int r = 0; r < rows.size(); ++r) {
            if (rows[r].file == file && rows[r].line == line)
                return problemsView(dialog)->model()->index(r, lw::CheckDialog::MessageColumn);
        }
        return {};
    }

    static void doubleClick(lw::CheckDialog *dialog, const QModelIndex &index)
    {
        QTableView *view = problemsView(dialog);
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }

    // The editor's cursor: its line (from 1) and the selected text.
    static std::pair<int, QString> editorSelection(TForm1 &form)
    {
        const QTextCursor cursor = form.Memo2->textCursor();
        return { cursor.blockNumber() + 1, cursor.selectedText() };
    }

    static QString currentBase(TForm1 &form)
    {
        return form.ListBox1->currentItem() ? form.ListBox1->currentItem()->text() : QString();
    }

private slots:
    void init() { QVERIFY(setUp()); }
    void cleanup()
    {
        // The fixture's Windows-1251 name cannot be removed by QTemporaryDir.
        ::unlink(testfiles::native(baseFolder()).append("\xC0\xE1\xE2.txt").constData());
        tearDown();
    }

    void reportListsExactlyTheProblemsOfTheFolderAndWritesNothing()
    {
        // GIVEN a folder with one case of every problem
        QVERIFY(QDir().mkpath(baseFolder()));
        const QList<ExpectedProblem> expected = writeProblemFolder(baseFolder());
        const QMap<QString, QByteArray> before = folderBytes(baseFolder());
        auto form = startWindow();

        // WHEN the bases are checked from the menu
        lw::CheckDialog *dialog = checkFromMenu(*form);

        // THEN the table shows those problems, no more, no less
        QList<Row> shown = shownRows(dialog);
        QList<Row> wanted = expectedRows(expected);
        std::sort(shown.begin(), shown.end());
        std::sort(wanted.begin(), wanted.end());
        QCOMPARE(shown, wanted);
        // AND the summary counts them, the bases table lists every file with what it holds
        const qsizetype errors = std::count_if(
            expected.begin(), expected.end(), [](const ExpectedProblem &p) { return p.severity == u"error"_s; });
        const QString summary = child<QLabel>(dialog, "CheckSummary")->text();
        QVERIFY2(summary.contains(u"ошибок: %1, предупреждений: %2"_s.arg(errors).arg(expected.size() - errors)),
            qPrintable(summary));
        const QAbstractItemModel *bases = child<QTableView>(dialog, "BasesView")->model();
        QCOMPARE(bases->rowCount(), dialog->report()->bases.size());
        const QModelIndexList nouns = bases->match(bases->index(0, 0), Qt::DisplayRole, u"nouns.txt"_s);
        QCOMPARE(nouns.size(), 1);
        const auto nounsCell = [&](int column) { return bases->index(nouns[0].row(), column).data().toString(); };
        QCOMPARE(nounsCell(1), u"utf-8"_s);
        QCOMPARE(nounsCell(2), u"CR LF"_s);
        QCOMPARE(nounsCell(3), u"3"_s);
        QCOMPARE(nounsCell(4), u"1:1 2:1 4:1"_s);
        QCOMPARE(nounsCell(5), u"0"_s);
        // AND not a byte of the folder changed
        QCOMPARE(folderBytes(baseFolder()), before);
    }

    void sampleBasesGiveNoErrorAndTheirVariety()
    {
        QVERIFY(addSampleBases());
        auto form = startWindow();
        lw::CheckDialog *dialog = checkFromMenu(*form);

        for (const Row &row : shownRows(dialog))
            QVERIFY2(row.severity != u"error"_s, qPrintable(describe(row)));
        QCOMPARE(child<QTableView>(dialog, "BasesView")->model()->rowCount(), 7);
        const QAbstractItemModel *variety = child<QTableView>(dialog, "VarietyView")->model();
        QCOMPARE(variety->rowCount(), dialog->report()->variety.size());
        QVERIFY(variety->rowCount() > 0);
        QVERIFY(!variety->index(0, 1).data().toString().isEmpty());
    }

    void filterShowsOnlyTheChosenSeverity_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("severities"); // those the filter lets through
        QTest::newRow("all") << int(lw::CheckDialog::AllProblems) << QStringList { u"error"_s, u"warning"_s };
        QTest::newRow("errors") << int(lw::CheckDialog::ErrorsOnly) << QStringList { u"error"_s };
        QTest::newRow("warnings") << int(lw::CheckDialog::WarningsOnly) << QStringList { u"warning"_s };
    }
    void filterShowsOnlyTheChosenSeverity()
    {
        QFETCH(int, filter);
        QFETCH(QStringList, severities);
        QVERIFY(QDir().mkpath(baseFolder()));
        const QList<ExpectedProblem> expected = writeProblemFolder(baseFolder());
        auto form = startWindow();
        lw::CheckDialog *dialog = checkFromMenu(*form);

        child<QComboBox>(dialog, "SeverityFilter")->setCurrentIndex(filter);

        const qsizetype through = std::count_if(expected.begin(), expected.end(),
            [&](const ExpectedProblem &p) { return severities.contains(p.severity); });
        const QList<Row> rows = shownRows(dialog);
        QCOMPARE(rows.size(), through);
        for (const Row &row : rows)
            QVERIFY2(severities.contains(row.severity), qPrintable(describe(row)));
    }

    void headerClickSortsLinesAsNumbers()
    {
        QVERIFY(QDir().mkpath(baseFolder()));
        writeProblemFolder(baseFolder());
        auto form = startWindow();
        lw::CheckDialog *dialog = checkFromMenu(*form);
        QHeaderView *header = problemsView(dialog)->horizontalHeader();
        const QPoint lineHeader(header->sectionViewportPosition(lw::CheckDialog::LineColumn) + 4, header->height() / 2);

        for (const Qt::SortOrder order : { Qt::AscendingOrder, Qt::DescendingOrder }) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, lineHeader);
            QCOMPARE(header->sortIndicatorOrder(), order);
            QList<int> lines;
            for (const Row &row : shownRows(dialog))
                lines.append(row.line);
            QList<int> sorted = lines;
            std::sort(sorted.begin(), sorted.end());
            if (order == Qt::DescendingOrder)
                std::reverse(sorted.begin(), sorted.end());
            QCOMPARE(lines, sorted);
            QVERIFY(lines.contains(2) && lines.contains(13)); // "13" sorts before "2" as text
        }
    }

    void doubleClickShowsTheProblemLineInTheEditor_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("listReadBefore"); // the base tab was visited before the base was written
        QTest::addColumn<QString>("base"); // as the list shows it
        QTest::addColumn<QString>("firstLine"); // of the base opened
        QTest::addColumn<QString>("selected");
        QTest::newRow("macro naming a missing base") << u"shablon.txt"_s << 2 << false << u"shablon"_s
                                                     << u"Заголовок {nouns/1}.cat1"_s << u"Фраза {missing/1}.cat2"_s;
        QTest::newRow("whole base") << u"unused.txt"_s << 0 << false << u"unused"_s << u"ничей.cat1"_s << QString();
        QTest::newRow("base the list does not hold yet")
            << u"later.txt"_s << 2 << true << u"later"_s << u"a.cat1"_s << u"без тега"_s;
        // Two files list as "dup": the entry of the file named is the one selected.
        QTest::newRow("name differing in case") << u"Dup.txt"_s << 0 << false << u"dup"_s << u"b.cat1"_s << QString();
        QTest::newRow("name in Windows-1251") << u"Абв.txt"_s << 0 << false << u"абв"_s << u"a.cat1"_s << QString();
    }
    void doubleClickShowsTheProblemLineInTheEditor()
    {
        QFETCH(QString, file);
        QFETCH(int, line);
        QFETCH(bool, listReadBefore);
        QFETCH(QString, base);
        QFETCH(QString, firstLine);
        QFETCH(QString, selected);
        // GIVEN the fixture folder, and the window on its generator tab
        QVERIFY(QDir().mkpath(baseFolder()));
        writeProblemFolder(baseFolder());
        auto form = startWindow();
        if (listReadBefore) {
            form->PageControl1->setCurrentWidget(form->TabSheet2);
            QVERIFY(form->ListBox1->count() > 0);
            form->PageControl1->setCurrentWidget(form->TabSheet1);
        }
        QVERIFY(testfiles::writeBytes(baseFolder() + u"later.txt"_s, "a.cat1\r\n\xE1\xE5\xE7 \xF2\xE5\xE3\xE0\r\n"));
        lw::CheckDialog *dialog = checkFromMenu(*form);
        const QModelIndex problem = rowOf(dialog, file, line);
        QVERIFY2(problem.isValid(), qPrintable(file));

        // WHEN the problem is double-clicked
        doubleClick(dialog, problem);

        // THEN the base tab shows that base with the line selected, in view, and the editor has the focus
        QCOMPARE(form->PageControl1->currentWidget(), form->TabSheet2);
        QCOMPARE(currentBase(*form), base);
        QVERIFY(form->Memo2->isEnabled());
        QCOMPARE(form->Memo2->line(0), firstLine);
        const auto [cursorLine, selection] = editorSelection(*form);
        QCOMPARE(cursorLine, std::max(line, 1));
        QCOMPARE(selection, selected);
        const QRect cursorRect = form->Memo2->cursorRect();
        QVERIFY(form->Memo2->viewport()->rect().contains(cursorRect.center()));
        QTRY_VERIFY(form->Memo2->hasFocus());
        // ... in the window in front: the report, a window of its own, does not stay over it
        QCOMPARE(QApplication::activeWindow(), form.get());
        QCOMPARE(dialog->windowType(), Qt::Window);
    }

    void doubleClickOnAProblemOfNoBaseChangesNothing()
    {
        // GIVEN bases without a template: the check names the folder, not a base
        QVERIFY(addSampleBases());
        QVERIFY(QFile::remove(baseFolder() + u"shablon.txt"_s));
        auto form = startWindow();
        lw::CheckDialog *dialog = checkFromMenu(*form);
        const QModelIndex problem = rowOf(dialog, u"(вся папка)"_s, 0);
        QVERIFY(problem.isValid());

        doubleClick(dialog, problem);

        QCOMPARE(form->PageControl1->currentWidget(), form->TabSheet1);
        QCOMPARE(form->ListBox1->count(), 0);
    }

    void doubleClickWritesThePendingEditBackFirst_data()
    {
        QTest::addColumn<bool>("changedByOthers"); // another program changed the edited base meanwhile
        QTest::addColumn<bool>("overwrite"); // the user's answer then
        QTest::newRow("plain write-back") << false << true;
        QTest::newRow("changed on disk, overwritten") << true << true;
        QTest::newRow("changed on disk, kept") << true << false;
    }
    void doubleClickWritesThePendingEditBackFirst()
    {
        QFETCH(bool, changedByOthers);
        QFETCH(bool, overwrite);
        // GIVEN an edit of nouns not yet written back
        QVERIFY(QDir().mkpath(baseFolder()));
        writeProblemFolder(baseFolder());
        auto form = startWindow();
        form->PageControl1->setCurrentWidget(form->TabSheet2);
        const QList<QListWidgetItem *> nouns = form->ListBox1->findItems(u"nouns"_s, Qt::MatchExactly);
        QCOMPARE(nouns.size(), 1);
        form->ListBox1->setCurrentItem(nouns[0]);
        QCOMPARE(form->Memo2->line(0), u"дом.cat1"_s);
        form->Memo2->appendLine(u"новое.cat1"_s);
        const QString edited = form->Memo2->text();
        const QByteArray others = "\xEF\xBB\xBF" + u"чужое.cat1\r\n"_s.toUtf8();
        if (changedByOthers)
            QVERIFY(testfiles::writeBytes(baseFolder() + u"nouns.txt"_s, others));
        m_dialogs->answers = { overwrite };
        lw::CheckDialog *dialog = checkFromMenu(*form);

        // WHEN the missing base's macro in the template is double-clicked
        doubleClick(dialog, rowOf(dialog, u"shablon.txt"_s, 2));

        // THEN the edit is on disk and the template shows at that line, or, when the user keeps the edit,
        // nothing moves
        QCOMPARE(m_dialogs->confirmations.size(), changedByOthers ? 1 : 0);
        m_dialogs->shown.clear();
        const QString onDisk = lw::readText(testfiles::native(baseFolder() + u"nouns.txt"_s)).text;
        if (overwrite) {
            QVERIFY2(onDisk.contains(u"новое.cat1"_s), qPrintable(onDisk));
            QCOMPARE(currentBase(*form), u"shablon"_s);
            QCOMPARE(editorSelection(*form), std::make_pair(2, u"Фраза {missing/1}.cat2"_s));
        } else {
            QCOMPARE(testfiles::readBytes(baseFolder() + u"nouns.txt"_s), others);
            QCOMPARE(currentBase(*form), u"nouns"_s);
            QCOMPARE(form->Memo2->text(), edited);
        }
    }

    void windowStaysFreeWhileCheckingAndRecheckTakesTheFolderOfThatMoment()
    {
        // GIVEN a folder of a few thousand small bases, and another subfolder of a few
        const auto writeBases = [](const QString &folder, int count) {
            bool ok = QDir().mkpath(folder) && testfiles::writeBytes(folder + u"shablon.txt"_s, "{b0/1}.cat1\r\n");
            for (int i = 0; ok && i < count; ++i)
                ok = testfiles::writeBytes(folder + u"b%1.txt"_s.arg(i), "x.cat1\r\n");
            return ok;
        };
        const int count = 3000;
        QVERIFY(writeBases(baseFolder(), count));
        QVERIFY(writeBases(programFolder() + u"Data/other/"_s, 10));
        auto form = startWindow();

        // WHEN it is checked, a timer of the window keeps firing, and the progress bar moves to the end
        int ticksWhileChecking = 0;
        lw::CheckDialog *dialog = nullptr;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&] {
            if (dialog && dialog->isRunning())
                ++ticksWhileChecking;
        });
        timer.start(5);
        form->CheckAction->trigger();
        dialog = form->checkDialog();
        QVERIFY(dialog->isRunning());
        QVERIFY(QTest::qWaitFor([&] { return !dialog->isRunning(); }, 120000));
        QVERIFY(ticksWhileChecking > 0);
        QProgressBar *progress = child<QProgressBar>(dialog, "CheckProgress");
        QCOMPARE(progress->maximum(), count + 1);
        QCOMPARE(progress->value(), count + 1);
        QCOMPARE(dialog->report()->bases.size(), count + 1);

        // AND a re-check after the subfolder changed reads the new folder
        form->Edit7->setText(u"other"_s);
        child<QPushButton>(dialog, "RecheckButton")->click();
        QVERIFY(QTest::qWaitFor([&] { return !dialog->isRunning(); }, 120000));
        QCOMPARE(dialog->report()->folder, form->BaseFolder);
        QVERIFY(form->BaseFolder.endsWith(u"Data/other/"_s));
        QCOMPARE(dialog->report()->bases.size(), 11);

        // AND closing the window during a check of the large folder stops it
        form->Edit7->setText(u"construct"_s);
        child<QPushButton>(dialog, "RecheckButton")->click();
        QVERIFY(dialog->isRunning());
        form->close();
        QVERIFY(!dialog->isRunning());
    }
};

QTEST_MAIN(TestCheckWindow)
#include "tst_checkwindow.moc"

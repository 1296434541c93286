// The window as a Russian-speaking user meets it, with the Russian translation loaded as the program loads it:
// the program's messages in cases that go wrong (the base check's problems, the history of texts), counted
// words in the form their number asks for, and Qt's own buttons and file dialog.

#include "app/batchmessages.h"
#include "app/checkdialog.h"
#include "app/tform1.h"
#include "app/uniquenessdialog.h"
#include "appfixture.h"
#include "bytefiles.h"
#include "checkfixture.h"
#include "controls/memobox.h"
#include "latinwords.h"
#include "settings/programfolder.h"
#include "uniqueness/measure.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A text without the names it writes as they are, in Latin letters if they are: quoted names, macros,
// encodings and line breaks.
QString withoutNames(QString text)
{
    text.remove(QRegularExpression(u"\"[^\"]*\"|\\{[^}]*\\}"_s));
    text.remove(QRegularExpression(
        u"\\b(windows-1251|utf-8|utf-16le|utf-16be)\\b"_s, QRegularExpression::CaseInsensitiveOption));
    // The line breaks as the bases table names them.
    text.remove(QRegularExpression(u"\\b(CR|LF)\\b"_s));
    return text;
}

QString englishIn(const QString &text)
{
    return testfiles::latinWordsIn(withoutNames(text));
}

// Every cell of a table as it is shown, and its tooltip.
QStringList cellsOf(const QTableView *view)
{
    QStringList cells;
    const QAbstractItemModel *model = view->model();
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString() << model->index(r, c).data(Qt::ToolTipRole).toString();
    return cells;
}

} // namespace

class TestLanguage : public QObject, private AppFixture
{
    Q_OBJECT

    QString baseFolder() const { return programFolder() + u"Data/construct/"_s; }

private slots:
    void init() { QVERIFY(setUp()); }
    void cleanup()
    {
        // The fixture's Windows-1251 name cannot be removed by QTemporaryDir.
        ::unlink(testfiles::native(baseFolder()).append("\xC0\xE1\xE2.txt").constData());
        tearDown();
    }

    void everyProblemOfTheCheckIsShownInRussian()
    {
        // GIVEN a folder with one case of every problem the check finds
        QVERIFY(QDir().mkpath(baseFolder()));
        const QList<ExpectedProblem> expected = writeProblemFolder(baseFolder());
        auto form = startWindow();

        // WHEN the bases are checked from the menu
        lw::CheckDialog *dialog = checkFromMenu(*form);

        // THEN every message, severity and summary is Russian: only the names of files, macros and encodings
        // are left in Latin letters
        auto *problems = dialog->findChild<QTableView *>(u"ProblemsView"_s);
        QVERIFY(problems);
        QCOMPARE(problems->model()->rowCount(), expected.size());
        for (int r = 0; r < problems->model()->rowCount(); ++r) {
            const QString message = problems->model()->index(r, lw::CheckDialog::MessageColumn).data().toString();
            QVERIFY2(!message.isEmpty() && englishIn(message).isEmpty(), qPrintable(message));
            const QString severity = problems->model()->index(r, lw::CheckDialog::SeverityColumn).data().toString();
            QVERIFY2(englishIn(severity).isEmpty(), qPrintable(severity));
        }
        for (const auto *label : dialog->findChildren<QLabel *>())
            QVERIFY2(englishIn(label->text()).isEmpty(), qPrintable(label->text()));
        for (const char *view : { "BasesView", "VarietyView" }) {
            const QString cells = cellsOf(dialog->findChild<QTableView *>(QLatin1StringView(view))).join(u' ');
            QVERIFY2(englishIn(cells).isEmpty(), qPrintable(cells));
        }
    }

    void aFolderThatCannotBeCheckedIsNamedInRussian()
    {
        // GIVEN no base folder at all
        auto form = startWindow();

        // WHEN the bases are checked
        lw::CheckDialog *dialog = checkFromMenu(*form);

        // THEN what the window says names the folder, in Russian
        QStringList said = m_dialogs->shown;
        for (const auto *label : dialog->findChildren<QLabel *>())
            said << label->text();
        const QString all = said.join(u'\n');
        QVERIFY2(all.contains(u"Data"_s), qPrintable(all));
        QVERIFY2(englishIn(all).isEmpty(), qPrintable(all));
        m_dialogs->shown.clear();
    }

    // The history of texts in every state that stops it, met from the two places a user meets it: clearing it,
    // and measuring a text (the uniqueness report, which also reads the stop-word list the program folder
    // lacks here).
    void aHistoryThatCannotBeUsedIsToldInRussian_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // the history file's; empty: a folder in its place
        QTest::newRow("not a database") << QByteArray("this is not a database, only text\n");
        QTest::newRow("a folder") << QByteArray();
        QByteArray damaged("SQLite format 3");
        damaged.append('\0').append(QByteArray(4096, '\x5a'));
        QTest::newRow("damaged") << damaged;
    }
    void aHistoryThatCannotBeUsedIsToldInRussian()
    {
        QFETCH(QByteArray, bytes);
        const QString history = lw::uniqueness::historyPathIn(lw::GetProgramFolder());
        QVERIFY(bytes.isEmpty() ? QDir().mkpath(history) : testfiles::writeBytes(history, bytes));
        auto form = startWindow();
        form->Memo1->setText(u"Слово за словом складывается длинный текст, и его уникальность меряют по истории."_s);

        form->ClearHistoryAction->trigger();
        QCOMPARE(m_dialogs->errors.size(), 1);
        form->UniquenessAction->trigger();
        lw::UniquenessDialog *dialog = form->uniquenessDialog();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitFor([&] { return !dialog->isRunning(); }, 120000));

        QStringList said = m_dialogs->shown;
        for (const auto *label : dialog->findChildren<QLabel *>())
            said << label->text() << label->toolTip();
        const QString all = said.join(u'\n');
        QVERIFY2(all.contains(u"История текстов недоступна"_s), qPrintable(all));
        QVERIFY2(englishIn(all).isEmpty(), qPrintable(all));
        m_dialogs->shown.clear();
    }

    void countedWordsTakeTheFormOfTheirNumber_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<QString>("texts");
        QTest::newRow("1") << qint64(1) << u"1 байт,"_s << u"различить 1 текст"_s;
        QTest::newRow("2") << qint64(2) << u"2 байта,"_s << u"различить 2 текста"_s;
        QTest::newRow("4") << qint64(4) << u"4 байта,"_s << u"различить 4 текста"_s;
        QTest::newRow("5") << qint64(5) << u"5 байт,"_s << u"различить 5 текстов"_s;
        QTest::newRow("11") << qint64(11) << u"11 байт,"_s << u"различить 11 текстов"_s;
        QTest::newRow("12") << qint64(12) << u"12 байт,"_s << u"различить 12 текстов"_s;
        QTest::newRow("21") << qint64(21) << u"21 байт,"_s << u"различить 21 текст"_s;
        QTest::newRow("22") << qint64(22) << u"22 байта,"_s << u"различить 22 текста"_s;
        QTest::newRow("111") << qint64(111) << u"111 байт,"_s << u"различить 111 текстов"_s;
        QTest::newRow("1 001") << qint64(1001) << u"1 001 байт,"_s << u"различить 1 001 текст"_s;
        QTest::newRow("1 012") << qint64(1012) << u"1 012 байт,"_s << u"различить 1 012 текстов"_s;
        // Beyond what Qt's count can hold: the last two digits still choose
        QTest::newRow("3 000 000 002") << qint64(3000000002) << u"3 000 000 002 байта,"_s
                                       << u"различить 3 000 000 002 текста"_s;
        QTest::newRow("54 234 282") << qint64(54234282) << u"54 234 282 байта,"_s << u"различить 54 234 282 текста"_s;
    }
    void countedWordsTakeTheFormOfTheirNumber()
    {
        QFETCH(qint64, count);
        QFETCH(QString, bytes);
        QFETCH(QString, texts);
        const auto normal = [](QString text) { return text.replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' '); };
        const QString size = normal(lw::batchSizeText(count, 7));
        QVERIFY2(size.startsWith(u"Размер: "_s + bytes), qPrintable(size));
        const lw::BatchOptionsProblem problem { lw::BatchOptionsProblem::Kind::NameNeedsIndex, u"статья.txt"_s };
        const QString pattern = normal(lw::batchOptionsText(problem, count));
        QVERIFY2(pattern.endsWith(texts), qPrintable(pattern));
    }

    void qtsOwnButtonsAndFileDialogAreRussian()
    {
        QMessageBox box(QMessageBox::Question, u"Подтверждение"_s, u"Удалить?"_s, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove(u'&'), u"Да"_s);
        QCOMPARE(box.button(QMessageBox::No)->text().remove(u'&'), u"Нет"_s);

        QFileDialog dialog(nullptr, u"Сохранить текст"_s, programFolder());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        QStringList shown;
        for (const auto *label : dialog.findChildren<QLabel *>())
            shown << label->text();
        for (const auto *button : dialog.findChildren<QAbstractButton *>())
            shown << button->text() << button->toolTip();
        const QString all = shown.join(u'\n');
        QVERIFY2(all.contains(u"Имя файла"_s), qPrintable(all));
        QVERIFY2(englishIn(all).isEmpty(), qPrintable(all));
    }
};

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"

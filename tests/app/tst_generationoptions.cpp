// "Сервис → Параметры генерации…": the repeat mode and the data file, remembered in a file of their own beside
// options.ini, and followed by the generate button and the batch dialog alike.

#include "app/batchdialog.h"
#include "app/checkdialog.h"
#include "app/generationoptionsdialog.h"
#include "app/tform1.h"
#include "appfixture.h"
#include "bytefiles.h"
#include "clifixture.h"
#include "controls/memobox.h"
#include "controls/spinedit.h"
#include "latinwords.h"
#include "settings/generationfile.h"
#include "text/fileio.h"
#include "text/random.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// Three rows with a quoted cell, as a spreadsheet saves them.
const QByteArray Keywords = QByteArray("город;товар\r\nМосква;холодильник\r\nТверь;\"стиральная; машина\"\r\n"
                                       "Казань;пылесос\r\n");
const QStringList Cities { u"Москва"_s, u"Тверь"_s, u"Казань"_s };
const QStringList Products { u"холодильник"_s, u"стиральная; машина"_s, u"пылесос"_s };

// A template taking both columns: the heading names the row's product and city, the sentence the city again.
QByteArray rowTemplate(bool withSampleBases)
{
    const QString second = withSampleBases ? u" {adj/1} {nouns/1}"_s : QString();
    return "\xEF\xBB\xBF"
        + (u"{Купить|Заказать} {@товар}: {$город={@город}}.cat1\r\nВ городе {$город} {дёшево|недорого}"_s + second
            + u".cat2\r\n"_s)
              .toUtf8();
}

// What makes a data file unusable.
enum class Trouble { Gone, Folder, UnclosedQuote, NoRows };

// Puts that trouble at path.
bool makeTrouble(const QString &path, Trouble trouble)
{
    switch (trouble) {
    case Trouble::Gone:
        return !QFileInfo::exists(path);
    case Trouble::Folder:
        return QDir().mkpath(path);
    case Trouble::UnclosedQuote:
        return testfiles::writeBytes(path, "город;товар\n\"Москва;холодильник\nТверь;утюг\n");
    case Trouble::NoRows:
        return testfiles::writeBytes(path, "город;товар\r\n");
    }
    return false;
}

// The troubles with a part of the reason the user is given.
void addTroubleRows()
{
    QTest::addColumn<Trouble>("trouble");
    QTest::addColumn<QString>("said");
    QTest::newRow("gone") << Trouble::Gone << u"нет такого файла"_s;
    QTest::newRow("a folder") << Trouble::Folder << u"не обычный файл"_s;
    QTest::newRow("a quote never closed") << Trouble::UnclosedQuote << u"в строке 2"_s;
    QTest::newRow("no rows") << Trouble::NoRows << u"нет строк данных"_s;
}

template <typename W> W *child(QWidget *parent, const char *name)
{
    W *found = parent->findChild<W *>(QLatin1StringView(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// The dialog of "Параметры генерации…", opened from the menu.
lw::GenerationOptionsDialog *openOptions(TForm1 &form)
{
    form.GenerationOptionsAction->trigger();
    lw::GenerationOptionsDialog *dialog = form.generationOptionsDialog();
    if (!dialog || !dialog->isVisible())
        qFatal("the options dialog did not open");
    return dialog;
}

} // namespace

Q_DECLARE_METATYPE(Trouble)
Q_DECLARE_METATYPE(lw::NoRepeat)
Q_DECLARE_METATYPE(lw::GenerationChoice)

class TestGenerationOptions : public QObject, private AppFixture
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(setUp()); }
    void cleanup() { tearDown(); }

    // --- the choice and its file ---

    void theChoiceSurvivesARestartInItsOwnFileAndOptionsIniStaysAsItWas_data()
    {
        QTest::addColumn<int>("repeats"); // the combo box's row
        QTest::addColumn<lw::NoRepeat>("mode");
        QTest::addColumn<bool>("withData");
        QTest::newRow("not in an article, with a data file") << 1 << lw::NoRepeat::Article << true;
        QTest::newRow("not in a text, no data file") << 2 << lw::NoRepeat::Text << false;
        QTest::newRow("repeats allowed, with a data file") << 0 << lw::NoRepeat::Off << true;
    }
    void theChoiceSurvivesARestartInItsOwnFileAndOptionsIniStaysAsItWas()
    {
        QFETCH(int, repeats);
        QFETCH(lw::NoRepeat, mode);
        QFETCH(bool, withData);
        QVERIFY(addSampleBases());
        const QString data = programFolder() + u"keywords.csv"_s;
        QVERIFY(testfiles::writeBytes(data, Keywords));
        const lw::GenerationChoice expected { mode, withData ? data : QString() };

        // GIVEN a run in which the user chose in the dialog, and changed the generator tab
        {
            auto form = startWindow();
            form->Edit3->setText(u"<h2>"_s);
            lw::GenerationOptionsDialog *dialog = openOptions(*form);
            child<QComboBox>(dialog, "RepeatCombo")->setCurrentIndex(repeats);
            if (withData)
                QVERIFY(dialog->useDataFile(data));
            child<QPushButton>(dialog, "OkButton")->click();
            QCOMPARE(form->generationChoice(), expected);
            form->close();
        }
        const QByteArray optionsIni = testfiles::readBytes(programFolder() + u"options.ini"_s);

        // WHEN the program starts again
        {
            auto form = startWindow();

            // THEN the window and its dialog have the choice back
            QCOMPARE(form->generationChoice(), expected);
            lw::GenerationOptionsDialog *dialog = openOptions(*form);
            QCOMPARE(child<QComboBox>(dialog, "RepeatCombo")->currentIndex(), repeats);
            QCOMPARE(child<QLineEdit>(dialog, "DataFileEdit")->text(), QDir::toNativeSeparators(expected.dataFile));
            QCOMPARE(child<QPushButton>(dialog, "RemoveDataButton")->isEnabled(), withData);
            if (withData)
                QCOMPARE(child<QLabel>(dialog, "DataSummaryLabel")->text(), u"3 строки; столбцы: город, товар"_s);
            child<QPushButton>(dialog, "CancelButton")->click();
            QCOMPARE(form->generationChoice(), expected);
            form->close();
        }

        // AND options.ini is byte for byte the one of a program that never had the choice
        QCOMPARE(testfiles::readBytes(programFolder() + u"options.ini"_s), optionsIni);
        QTemporaryDir never;
        QVERIFY(copyFolder(QStringLiteral(LW_SAMPLE_BASES), never.filePath(u"Data/construct"_s)));
        lw::setProgramFolderForTests(never.path());
        {
            auto form = startWindow();
            form->Edit3->setText(u"<h2>"_s);
            form->close();
        }
        lw::setProgramFolderForTests(programFolder());
        QCOMPARE(testfiles::readBytes(never.filePath(u"options.ini"_s)), optionsIni);
        QVERIFY(!QFileInfo::exists(never.filePath(QString::fromUtf16(lw::GenerationFileName))));
    }

    void theOwnFileReadsWhatItWritesAndWhatAHandWrites_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: the file as the program writes choice
        QTest::addColumn<lw::GenerationChoice>("choice");
        const QString folder = u"/home/user/Lorewind2/"_s;
        QTest::newRow("a Cyrillic path with spaces")
            << QByteArray() << lw::GenerationChoice { lw::NoRepeat::Text, u"/home/user/Мои данные/ключи.csv"_s };
        QTest::newRow("backslashes and line breaks in the path")
            << QByteArray() << lw::GenerationChoice { lw::NoRepeat::Article, u"/tmp/a\\nb\\\\c\nd\r.csv"_s };
        QTest::newRow("no data file") << QByteArray() << lw::GenerationChoice {};
        QTest::newRow("by hand: mark, CR LF, spaces, an unknown key, a relative path")
            << "\xEF\xBB\xBFno-repeat = text\r\nnothing here\r\ncolour=blue\r\n data=tables/k.csv\r\n"_ba
            << lw::GenerationChoice { lw::NoRepeat::Text, folder + u"tables/k.csv"_s };
        QTest::newRow("by hand: an unknown mode, the last of two paths")
            << "no-repeat=sometimes\ndata=/a.csv\ndata=/b.csv"_ba
            << lw::GenerationChoice { lw::NoRepeat::Off, u"/b.csv"_s };
        QTest::newRow("by hand: empty") << QByteArray("\n") << lw::GenerationChoice {};
        QTest::newRow("by hand: a lone backslash stays")
            << "data=/x\\y\\"_ba << lw::GenerationChoice { lw::NoRepeat::Off, u"/x\\y\\"_s };
    }
    void theOwnFileReadsWhatItWritesAndWhatAHandWrites()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(lw::GenerationChoice, choice);
        if (bytes.isEmpty()) {
            // Written to the program folder and read back, as a restart does.
            QVERIFY(lw::saveGenerationChoice(programFolder(), choice));
            QCOMPARE(lw::loadGenerationChoice(programFolder()), choice);
            return;
        }
        const lw::GenerationChoice read = lw::parseGenerationFile(bytes, u"/home/user/Lorewind2/"_s);
        QCOMPARE(read.noRepeat, choice.noRepeat);
        QCOMPARE(read.dataFile, choice.dataFile);
    }

    void aFailedWriteKeepsTheOldFileAndTheChoiceHoldsUntilTheProgramCloses()
    {
        auto form = startWindow();
        form->setGenerationChoice({ lw::NoRepeat::Article, QString() });
        const QString path = programFolder() + QString::fromUtf16(lw::GenerationFileName);
        const QByteArray before = testfiles::readBytes(path);
        QCOMPARE(lw::loadGenerationChoice(programFolder()).noRepeat, lw::NoRepeat::Article);

        // The disk fills while the new file is written.
        lw::setWriteFaultForTests(lw::WriteFault { 4, 0, ENOSPC });
        lw::GenerationOptionsDialog *dialog = openOptions(*form);
        child<QComboBox>(dialog, "RepeatCombo")->setCurrentIndex(2);
        child<QPushButton>(dialog, "OkButton")->click();
        lw::setWriteFaultForTests(std::nullopt);

        QCOMPARE(m_dialogs->errors.size(), 1);
        const QString error = m_dialogs->errors.constFirst();
        QVERIFY2(error.contains(QDir::toNativeSeparators(path)) && error.contains(u"нет места на диске"_s),
            qPrintable(error));
        QVERIFY2(testfiles::latinWordsIn(error).isEmpty(), qPrintable(error));
        m_dialogs->shown.clear();
        QCOMPARE(testfiles::readBytes(path), before);
        QCOMPARE(form->generationChoice().noRepeat, lw::NoRepeat::Text);
    }

    void rowsAreCountedTheRussianWay_data()
    {
        QTest::addColumn<qsizetype>("rows");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << qsizetype(1) << u"1 строка"_s;
        QTest::newRow("2") << qsizetype(2) << u"2 строки"_s;
        QTest::newRow("4") << qsizetype(4) << u"4 строки"_s;
        QTest::newRow("5") << qsizetype(5) << u"5 строк"_s;
        QTest::newRow("11") << qsizetype(11) << u"11 строк"_s;
        QTest::newRow("12") << qsizetype(12) << u"12 строк"_s;
        QTest::newRow("14") << qsizetype(14) << u"14 строк"_s;
        QTest::newRow("21") << qsizetype(21) << u"21 строка"_s;
        QTest::newRow("22") << qsizetype(22) << u"22 строки"_s;
        QTest::newRow("25") << qsizetype(25) << u"25 строк"_s;
        QTest::newRow("111") << qsizetype(111) << u"111 строк"_s;
        QTest::newRow("112") << qsizetype(112) << u"112 строк"_s;
        QTest::newRow("101") << qsizetype(101) << u"101 строка"_s;
    }
    void rowsAreCountedTheRussianWay()
    {
        QFETCH(qsizetype, rows);
        QFETCH(QString, text);
        QCOMPARE(lw::rowCountText(rows), text);
    }

    // --- the dialog ---

    void aChosenFileThatCannotBeUsedIsNamedAndThePreviousOneStays_data() { addTroubleRows(); }
    void aChosenFileThatCannotBeUsedIsNamedAndThePreviousOneStays()
    {
        QFETCH(Trouble, trouble);
        QFETCH(QString, said);
        const QString good = programFolder() + u"keywords.csv"_s;
        const QString bad = programFolder() + u"плохой файл.csv"_s;
        QVERIFY(testfiles::writeBytes(good, Keywords));
        QVERIFY(makeTrouble(bad, trouble));
        auto form = startWindow();
        lw::GenerationOptionsDialog *dialog = openOptions(*form);
        QVERIFY(dialog->useDataFile(good));

        QVERIFY(!dialog->useDataFile(bad));

        QCOMPARE(m_dialogs->errors.size(), 1);
        const QString error = m_dialogs->errors.constFirst();
        QVERIFY2(error.contains(QDir::toNativeSeparators(bad)) && error.contains(said), qPrintable(error));
        QVERIFY2(testfiles::latinWordsIn(error).isEmpty(), qPrintable(error));
        m_dialogs->shown.clear();
        QCOMPARE(child<QLineEdit>(dialog, "DataFileEdit")->text(), QDir::toNativeSeparators(good));
        QCOMPARE(child<QLabel>(dialog, "DataSummaryLabel")->text(), u"3 строки; столбцы: город, товар"_s);
        child<QPushButton>(dialog, "OkButton")->click();
        QCOMPARE(form->generationChoice().dataFile, good);
    }

    void theDialogIsRussianAndShowsAllItSays()
    {
        // A table of many columns with long names: the summary wraps instead of widening the dialog past the screen.
        QString header;
        for (int i = 0; i < 14; ++i)
            header += (i ? u";"_s : QString()) + u"столбец с довольно длинным именем номер %1"_s.arg(i);
        const QString data = programFolder() + u"wide.tsv"_s;
        QVERIFY(testfiles::writeBytes(data, (header + u"\nзначение\n"_s).toUtf8()));
        auto form = startWindow();
        lw::GenerationOptionsDialog *dialog = openOptions(*form);
        QVERIFY(dialog->useDataFile(data));
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        const QString summary = child<QLabel>(dialog, "DataSummaryLabel")->text();
        QVERIFY2(summary.startsWith(u"1 строка; столбцы: столбец"_s) && summary.endsWith(u" и ещё 4"_s),
            qPrintable(summary));

        QStringList texts { dialog->windowTitle() };
        for (const QLabel *label : dialog->findChildren<QLabel *>()) {
            texts << label->text();
            // Every line of a label is in view.
            const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
            QTRY_VERIFY2(label->height() >= needed, qPrintable(label->text()));
        }
        for (const QPushButton *button : dialog->findChildren<QPushButton *>()) {
            texts << button->text() << button->toolTip();
            QVERIFY2(button->width() >= button->minimumSizeHint().width(), qPrintable(button->text()));
        }
        const QComboBox *repeats = child<QComboBox>(dialog, "RepeatCombo");
        texts << repeats->toolTip();
        for (int i = 0; i < repeats->count(); ++i)
            texts << repeats->itemText(i);
        texts << child<QLineEdit>(dialog, "DataFileEdit")->placeholderText();
        for (const QString &text : texts)
            QVERIFY2(testfiles::latinWordsIn(text).isEmpty(), qPrintable(text));
        QVERIFY(dialog->width() <= 900);
        child<QPushButton>(dialog, "CancelButton")->click();
    }

    // --- generation follows the choice ---

    void thePressWithADataFileIsTheCommandLinesSingleText_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<lw::NoRepeat>("mode");
        QTest::newRow("repeats allowed") << 1u << lw::NoRepeat::Off;
        QTest::newRow("not in an article") << 4000000000u << lw::NoRepeat::Article;
        QTest::newRow("not in a text") << 77u << lw::NoRepeat::Text;
    }
    void thePressWithADataFileIsTheCommandLinesSingleText()
    {
        QFETCH(quint32, seed);
        QFETCH(lw::NoRepeat, mode);
        PortableCopy copy;
        QVERIFY(testfiles::writeBytes(copy.baseFolder() + u"shablon.txt"_s, rowTemplate(true)));
        QVERIFY(testfiles::writeBytes(copy.folder() + u"keywords.csv"_s, Keywords));
        const CliRun run = copy.run({ u"generate"_s, u"--seed"_s, QString::number(seed), u"--data"_s, u"keywords.csv"_s,
            u"--no-repeat"_s, lw::noRepeatName(mode) });
        QCOMPARE(run.exitCode, 0);

        lw::setProgramFolderForTests(copy.folder());
        {
            TForm1 form;
            form.FormShow();
            form.setGenerationChoice({ mode, copy.folder() + u"keywords.csv"_s });
            lw::Random::setSeed(seed);
            form.Button1->click();
            const QString text = form.Memo1->text();
            // The first row's values, in the heading and again in a sentence
            QVERIFY2(text.contains(Products[0] + u": "_s + Cities[0]) && text.contains(u"В городе "_s + Cities[0]),
                qPrintable(text.left(300)));
            QCOMPARE(QString::fromUtf8(run.out), text);
        }
        lw::setProgramFolderForTests(programFolder());
    }

    void anUnusableRememberedDataFileMakesNothingUntilItIsPutRight_data() { addTroubleRows(); }
    void anUnusableRememberedDataFileMakesNothingUntilItIsPutRight()
    {
        QFETCH(Trouble, trouble);
        QFETCH(QString, said);
        // GIVEN a data file remembered from an earlier run (by a path relative to the program folder) that has
        // become unusable since
        QVERIFY(addSampleBases());
        const QString data = programFolder() + u"keywords.csv"_s;
        QVERIFY(testfiles::writeBytes(
            programFolder() + QString::fromUtf16(lw::GenerationFileName), "no-repeat=article\ndata=keywords.csv\n"));
        QVERIFY(makeTrouble(data, trouble));

        // WHEN the program starts: it keeps the file by name, and says nothing yet
        auto form = startWindow();
        QCOMPARE(form->generationChoice(), (lw::GenerationChoice { lw::NoRepeat::Article, data }));
        QVERIFY2(m_dialogs->shown.isEmpty(), qPrintable(m_dialogs->shown.join(u'|')));

        // THEN the generate button names the file and why, and the output box keeps its text
        form->Memo1->setText(u"Текст, написанный раньше."_s);
        form->Button1->click();
        QCOMPARE(form->Memo1->text(), u"Текст, написанный раньше."_s);
        QCOMPARE(m_dialogs->errors.size(), 1);
        const QString error = m_dialogs->errors.constFirst();
        QVERIFY2(error.contains(QDir::toNativeSeparators(data)) && error.contains(said), qPrintable(error));
        QVERIFY2(testfiles::latinWordsIn(error).isEmpty(), qPrintable(error));
        m_dialogs->shown.clear();

        // ... the batch dialog says so before it starts, and starts nothing
        form->BatchAction->trigger();
        lw::BatchDialog *batch = form->batchDialog();
        const QString source = child<QLabel>(batch, "SourceLabel")->text();
        QVERIFY2(source.contains(QDir::toNativeSeparators(data)) && source.contains(said), qPrintable(source));
        child<QPushButton>(batch, "StartButton")->click();
        QVERIFY(!batch->isRunning());
        QVERIFY(!batch->outcome());
        const QString refusal = child<QLabel>(batch, "SummaryLabel")->text();
        QVERIFY2(refusal.startsWith(u"Пакет не запущен"_s) && refusal.contains(said), qPrintable(refusal));
        QVERIFY(!QFileInfo::exists(child<QLineEdit>(batch, "FolderEdit")->text()));
        batch->close();

        // ... and the options dialog shows it chosen, with why it cannot be used
        lw::GenerationOptionsDialog *dialog = openOptions(*form);
        QCOMPARE(child<QLineEdit>(dialog, "DataFileEdit")->text(), QDir::toNativeSeparators(data));
        QVERIFY2(child<QLabel>(dialog, "DataSummaryLabel")->text().contains(said),
            qPrintable(child<QLabel>(dialog, "DataSummaryLabel")->text()));
        child<QPushButton>(dialog, "CancelButton")->click();

        // AND once the file is put right, the next press uses it: it is read at each press
        if (trouble == Trouble::Folder)
            QVERIFY(QDir(data).removeRecursively());
        QVERIFY(testfiles::writeBytes(data, Keywords));
        form->Button1->click();
        QVERIFY(!form->Memo1->text().isEmpty());
        QVERIFY(form->Memo1->text() != u"Текст, написанный раньше."_s);
        QVERIFY2(m_dialogs->shown.isEmpty(), qPrintable(m_dialogs->shown.join(u'|')));
    }

    void theBatchsDocumentsTakeTheRowsInTurn()
    {
        // GIVEN a base folder of its own holding only a template that takes both columns, the data file and a
        // repeat mode chosen
        QVERIFY(QDir().mkpath(programFolder() + u"Data/rows"_s));
        QVERIFY(testfiles::writeBytes(programFolder() + u"Data/rows/shablon.txt"_s, rowTemplate(false)));
        const QString data = programFolder() + u"keywords.csv"_s;
        QVERIFY(testfiles::writeBytes(data, Keywords));
        QTemporaryDir out;
        auto form = startWindow();
        form->Edit7->setText(u"rows"_s);
        form->SpinEdit5->setValue(300);
        form->setGenerationChoice({ lw::NoRepeat::Article, data });

        // WHEN a batch of more documents than rows runs, its count left as typed
        form->BatchAction->trigger();
        lw::BatchDialog *batch = form->batchDialog();
        QCOMPARE(child<QLabel>(batch, "SourceLabel")->text(),
            u"Данные: keywords.csv, 3 строки; повторы: не повторять в статье"_s);
        child<QSpinBox>(batch, "CountSpin")->setValue(5);
        child<QLineEdit>(batch, "FolderEdit")->setText(out.path());
        child<QLineEdit>(batch, "SeedEdit")->setText(u"2024"_s);
        QSignalSpy finished(batch, &lw::BatchDialog::batchFinished);
        child<QPushButton>(batch, "StartButton")->click();
        QVERIFY(finished.wait(120000));

        // THEN document k has row k modulo 3: its heading names that row's product and city
        QCOMPARE(batch->outcome()->result, lw::BatchOutcome::Result::Done);
        QCOMPARE(batch->outcome()->status.done, qint64(5));
        for (int k = 0; k < 5; ++k) {
            const QString text = QString::fromUtf8(testfiles::readBytes(out.filePath(u"text-%1.txt"_s.arg(k))));
            QVERIFY2(text.contains(Products[k % 3] + u": "_s + Cities[k % 3]), qPrintable(text));
            QVERIFY2(text.contains(u"В городе "_s + Cities[k % 3]), qPrintable(text));
        }

        // AND the line follows a change of the choice while the dialog is open
        form->setGenerationChoice({ lw::NoRepeat::Off, QString() });
        QCOMPARE(child<QLabel>(batch, "SourceLabel")->text(), u"Данные: нет; повторы: разрешены"_s);
    }

    void theChecksColumnsFollowTheChosenDataFile()
    {
        // GIVEN a template that reads the columns город and товар, and a data file that has only город
        QVERIFY(QDir().mkpath(programFolder() + u"Data/rows"_s));
        QVERIFY(testfiles::writeBytes(programFolder() + u"Data/rows/shablon.txt"_s, rowTemplate(false)));
        const QString data = programFolder() + u"cities.csv"_s;
        QVERIFY(testfiles::writeBytes(data, "город\nМосква\nТверь\n"_ba));
        auto form = startWindow();
        form->Edit7->setText(u"rows"_s);
        const auto missingColumns = [&form] {
            QSignalSpy finished(form->checkDialog(), &lw::CheckDialog::checkFinished);
            if (!finished.wait(60000))
                return -1;
            int count = 0;
            for (const lw::check::Problem &problem : form->checkDialog()->report()->problems)
                count += problem.code == u"missing-column" ? 1 : 0;
            return count;
        };

        // WHEN the bases are checked with the data file chosen, THEN the column it lacks is named
        form->setGenerationChoice({ lw::NoRepeat::Off, data });
        form->CheckAction->trigger();
        QCOMPARE(missingColumns(), 1);
        // AND without a data file no column is missing
        form->setGenerationChoice({ lw::NoRepeat::Off, QString() });
        form->CheckAction->trigger();
        QCOMPARE(missingColumns(), 0);
    }
};

QTEST_MAIN(TestGenerationOptions)
#include "tst_generationoptions.moc"

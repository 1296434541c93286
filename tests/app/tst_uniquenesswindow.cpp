// The uniqueness report of "Сервис → Уникальность текста…" on the real window, and the history of texts the
// window keeps: texts recorded on request, saved texts, batches, a damaged history and clearing it.

#include "app/batchdialog.h"
#include "app/histogramwidget.h"
#include "app/tform1.h"
#include "app/uniquenessdialog.h"
#include "appfixture.h"
#include "bytefiles.h"
#include "controls/memobox.h"
#include "controls/spinedit.h"
#include "text/textfile.h"
#include "uniqueness/history.h"
#include "uniqueness/measure.h"
#include "uniqueness/shingles.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

template <typename W> W *child(QWidget *parent, const char *name)
{
    W *found = parent->findChild<W *>(QLatin1StringView(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

QString cellText(QWidget *dialog, const char *view, int row, int column)
{
    const QAbstractItemModel *model = child<QTableView>(dialog, view)->model();
    return model->index(row, column).data().toString();
}

qint64 historyCount()
{
    QString error;
    const auto history = lw::uniqueness::History::open(lw::uniqueness::historyPathIn(lw::GetProgramFolder()), &error);
    return history ? history->count() : -1;
}

// The three occurrences of one phrase, the first capitalised: 16 words, 13 shingles of which the phrase takes
// three, so 10 of 13 occur once.
const QString Phrases = u"<p>Красная лиса бежит домой</p> утром; красная ЛИСА бежит домой вечером, "
                        u"красная лиса бежит домой ночью."_s;
const QString FirstOccurrence = u"Красная лиса бежит домой"_s;
const QString WithinShare = u"76,9 %"_s;

} // namespace

class TestUniquenessWindow : public QObject, private AppFixture
{
    Q_OBJECT

    // Opens the report from the menu and waits for its measure to end.
    static lw::UniquenessDialog *measureFromMenu(TForm1 &form)
    {
        form.UniquenessAction->trigger();
        lw::UniquenessDialog *dialog = form.uniquenessDialog();
        if (!dialog || !waitForMeasure(dialog))
            qFatal("the measure did not end");
        return dialog;
    }

    static bool waitForMeasure(lw::UniquenessDialog *dialog)
    {
        return QTest::qWaitFor([&] { return !dialog->isRunning(); }, 120000);
    }

    static QString figure(lw::UniquenessDialog *dialog, const char *name)
    {
        return child<QLabel>(dialog, name)->text();
    }

    static void generate(TForm1 &form, int length)
    {
        form.SpinEdit5->setValue(length);
        form.Button1->click();
    }

private slots:
    void init()
    {
        QVERIFY(setUp());
        QVERIFY(addSampleBases());
    }
    void cleanup() { tearDown(); }

    void reportFindsTheRepeatsAndAClickSelectsTheFirstOccurrence_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("acrossBlocks"); // the first occurrence runs over a soft break of the box
        // Lines of punctuation hold no word: every text has the same words, so the same report.
        const QString longLine = QString(u". "_s).repeated(3000);
        QTest::newRow("plain lines") << u"Вступление.\r\n"_s + Phrases << false;
        // The box keeps such lines in soft blocks, and the paragraph separator as a stand-in.
        QTest::newRow("after long lines and a paragraph separator")
            << u"Вступление.\r\n"_s + longLine + u"\r\n"_s + longLine + QChar(0x2029) + u"\r\n"_s + Phrases << false;
        // The box breaks a long line after the last blank before its 4096th character: here the one after
        // "Красная" (4085 characters of punctuation, then "<p>").
        QTest::newRow("across a soft break")
            << u"Вступление.\r\n"_s + QString(u". "_s).repeated(lw::MemoBox::SoftBlockLength / 2 - 6) + u"."_s + Phrases
            << true;
    }
    void reportFindsTheRepeatsAndAClickSelectsTheFirstOccurrence()
    {
        QFETCH(QString, text);
        QFETCH(bool, acrossBlocks);
        // GIVEN the output box holding a phrase three times
        auto form = startWindow();
        form->Memo1->setText(text);

        // WHEN the report measures it
        lw::UniquenessDialog *dialog = measureFromMenu(*form);

        // THEN it shows the share of shingles that occur once, and the phrase three times at the top
        QCOMPARE(figure(dialog, "WithinFigure"), WithinShare);
        QCOMPARE(
            cellText(dialog, "PhrasesView", 0, lw::UniquenessDialog::PhraseTextColumn), u"красная лиса бежит домой"_s);
        QCOMPARE(cellText(dialog, "PhrasesView", 0, lw::UniquenessDialog::PhraseCountColumn), u"3"_s);
        QCOMPARE(historyCount(), 0); // measuring records nothing

        // AND a click on the phrase selects its first occurrence in the output box, in view
        auto *view = child<QTableView>(dialog, "PhrasesView");
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
        QCOMPARE(form->Memo1->selectedText(), FirstOccurrence);
        const QTextCursor cursor = form->Memo1->textCursor();
        const QTextDocument *document = form->Memo1->document();
        QCOMPARE(
            document->findBlock(cursor.selectionStart()) != document->findBlock(cursor.selectionEnd()), acrossBlocks);
        QVERIFY(form->Memo1->viewport()->rect().intersects(form->Memo1->cursorRect()));
        QCOMPARE(form->Memo1->text(), text);
    }

    void reportShowsTheTextFigures_data()
    {
        QTest::addColumn<QByteArray>("stopWords"); // the program folder's list; nothing: none
        QTest::addColumn<QStringList>("figures"); // readability, water, classic nausea, academic nausea
        QTest::addColumn<QString>("frequentWords"); // or the start of the message
        // The phrase text: 15 words, one sentence, 34 syllables (красная 3 × 3, лиса, бежит, домой 2 × 3 each,
        // утром 2, вечером 3, ночью 2): 206.835 − 1.3 × 15 − 60.1 × 34/15 = 51.108. With "домой" a stop word:
        // water 3/15 = 20 %; красная 3 times: √3 = 1.73, 3/15 = 20 %.
        QTest::newRow("with a list") << QByteArray("# \xf1\xeb\xee\xe2\xe0\r\n\xe4\xee\xec\xee\xe9\r\n") // домой
                                     << QStringList { u"51,1"_s, u"20,0 %"_s, u"1,73"_s, u"20,0 %"_s }
                                     << u"красная (3), лиса (3), бежит (3), утром (1), вечером (1), ночью (1)"_s;
        QTest::newRow("without a list") << QByteArray() << QStringList { u"51,1"_s, u"—"_s, u"—"_s, u"—"_s }
                                        << u"нет списка стоп-слов, вода и тошнота не считаются: "_s;
    }
    void reportShowsTheTextFigures()
    {
        QFETCH(QByteArray, stopWords);
        QFETCH(QStringList, figures);
        QFETCH(QString, frequentWords);
        // GIVEN the program folder's stop-word list, or none, and the output box holding the phrase text
        const QString list = lw::GetProgramFolder() + u"Data/stopwords.txt"_s;
        if (!stopWords.isNull())
            QVERIFY(testfiles::writeBytes(list, stopWords));
        auto form = startWindow();
        form->Memo1->setText(Phrases);

        // WHEN the report measures it
        lw::UniquenessDialog *dialog = measureFromMenu(*form);

        // THEN the figures are shown under the shares; without a list the report says why water and nausea are not
        QCOMPARE((QStringList { figure(dialog, "ReadabilityFigure"), figure(dialog, "WaterFigure"),
                     figure(dialog, "NauseaClassicFigure"), figure(dialog, "NauseaAcademicFigure") }),
            figures);
        QVERIFY(figure(dialog, "UniquenessStatus").contains(u"Предложений: 1, слогов: 34."_s));
        const QString words = figure(dialog, "FrequentWords");
        if (stopWords.isNull())
            QVERIFY2(words.startsWith(frequentWords) && words.endsWith(u"файла %1 нет"_s.arg(list)), qPrintable(words));
        else
            QCOMPARE(words, frequentWords);
    }

    void recordedWindowTextIsTheClosestEarlierText()
    {
        // GIVEN a generated text measured against an empty history
        auto form = startWindow();
        generate(*form, 3000);
        lw::UniquenessDialog *dialog = measureFromMenu(*form);
        QCOMPARE(figure(dialog, "AgainstFigure"), u"100,0 %"_s);
        QCOMPARE(child<QTableView>(dialog, "EarlierView")->model()->rowCount(), 0);

        // WHEN the user records it
        auto *record = child<QPushButton>(dialog, "RecordButton");
        QVERIFY(record->isEnabled());
        record->click();
        QVERIFY(waitForMeasure(dialog));

        // THEN the history holds it, and the text measured again has nothing new: the closest text is itself
        QCOMPARE(historyCount(), 1);
        QCOMPARE(figure(dialog, "AgainstFigure"), u"0,0 %"_s);
        QCOMPARE(cellText(dialog, "EarlierView", 0, lw::UniquenessDialog::SourceColumn), u"window"_s);
        QCOMPARE(cellText(dialog, "EarlierView", 0, lw::UniquenessDialog::SeedColumn), u"—"_s);
        QCOMPARE(cellText(dialog, "EarlierView", 0, lw::UniquenessDialog::SharedColumn), u"100,0 %"_s);
    }

    void savedTextIsRecordedUnderItsFileName()
    {
        // GIVEN a generated text
        QTemporaryDir out;
        auto form = startWindow();
        generate(*form, 3000);
        const QString text = form->Memo1->text();
        form->setTextSaveChooser([&] { return TForm1::TextSaveTarget { out.filePath(u"статья.txt"_s) }; });

        // WHEN it is saved
        form->SaveTextAction->trigger();

        // THEN the history holds it under the file's name, without a seed
        QVERIFY(QFile::exists(out.filePath(u"статья.txt"_s)));
        QString error;
        const auto history
            = lw::uniqueness::History::open(lw::uniqueness::historyPathIn(lw::GetProgramFolder()), &error);
        QVERIFY2(history, qPrintable(error));
        QCOMPARE(history->count(), 1);
        const lw::uniqueness::AgainstHistory against
            = history->compare(lw::uniqueness::shingle(text, lw::uniqueness::DefaultWidth)->hashes);
        QCOMPARE(against.share(), 0.0);
        QCOMPARE(against.closest.value(0).identity.source, u"статья.txt"_s);
        QCOMPARE(against.closest.value(0).identity.seed, std::nullopt);
    }

    void damagedHistoryIsReportedAndLeftAsItIs()
    {
        // GIVEN a history file that is not a database
        const QByteArray damaged(8192, 'x');
        QVERIFY(testfiles::writeBytes(lw::uniqueness::historyPathIn(lw::GetProgramFolder()), damaged));
        QTemporaryDir out;
        auto form = startWindow();

        // WHEN a text is generated and measured
        generate(*form, 3000);
        QVERIFY(!form->Memo1->text().isEmpty());
        lw::UniquenessDialog *dialog = measureFromMenu(*form);

        // THEN the report says the history cannot be used, still measures within the text, and offers no record
        const QString against = figure(dialog, "AgainstFigure");
        QVERIFY2(against.startsWith(u"история недоступна: "_s), qPrintable(against));
        QVERIFY(figure(dialog, "WithinFigure").endsWith(u" %"_s));
        QVERIFY(!child<QPushButton>(dialog, "RecordButton")->isEnabled());

        // AND the generator goes on
        const QString first = form->Memo1->text();
        form->Button1->click();
        QVERIFY(!form->Memo1->text().isEmpty() && form->Memo1->text() != first);

        // AND two saves write their files with one error box between them; clearing gives an error box
        for (const QString &name : { u"a.txt"_s, u"b.txt"_s }) {
            form->setTextSaveChooser([&] { return TForm1::TextSaveTarget { out.filePath(name) }; });
            form->SaveTextAction->trigger();
            QVERIFY(QFile::exists(out.filePath(name)));
        }
        QCOMPARE(m_dialogs->errors.size(), 1);
        QVERIFY(m_dialogs->errors[0].contains(u"не записан в историю"_s));
        form->ClearHistoryAction->trigger();
        QCOMPARE(m_dialogs->errors.size(), 2);
        QVERIFY(m_dialogs->confirmations.isEmpty());
        m_dialogs->shown.clear();

        // AND the file is as it was
        QCOMPARE(testfiles::readBytes(lw::uniqueness::historyPathIn(lw::GetProgramFolder())), damaged);
    }

    void clearHistoryAsksFirst_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<qint64>("left");
        QTest::newRow("yes") << true << qint64(0);
        QTest::newRow("no") << false << qint64(2);
    }
    void clearHistoryAsksFirst()
    {
        QFETCH(bool, answer);
        QFETCH(qint64, left);
        // GIVEN a history of two texts
        lw::uniqueness::MeasureOptions record;
        record.record = true;
        lw::uniqueness::TextMeasurer measurer(lw::uniqueness::historyPathIn(lw::GetProgramFolder()), record);
        QVERIFY(measurer.measure(u"один два три четыре пять"_s, u"a.txt"_s).recorded);
        QVERIFY(measurer.measure(u"шесть семь восемь девять"_s, u"b.txt"_s).recorded);
        auto form = startWindow();

        // WHEN the user asks to clear it and answers
        m_dialogs->answers = { answer };
        form->ClearHistoryAction->trigger();

        // THEN the question names how many texts it holds, and only a yes clears it
        QCOMPARE(m_dialogs->confirmations.size(), 1);
        QVERIFY2(m_dialogs->confirmations[0].contains(u": 2."_s), qPrintable(m_dialogs->confirmations[0]));
        m_dialogs->shown.clear();
        QCOMPARE(historyCount(), left);
    }

    void clearingTheHistoryIsRefusedByEnter()
    {
        // GIVEN a history of one text, and the real message boxes
        lw::uniqueness::MeasureOptions record;
        record.record = true;
        QVERIFY(lw::uniqueness::TextMeasurer(lw::uniqueness::historyPathIn(lw::GetProgramFolder()), record)
                    .measure(u"один два три четыре пять"_s, u"a.txt"_s)
                    .recorded);
        auto form = startWindow();
        lw::setDialogs(nullptr);
        const auto stub = qScopeGuard([&] { lw::setDialogs(m_dialogs.get()); });
        // WHEN the user asks to clear it and, the question up, presses Enter
        QPointer<QMessageBox> asked;
        QAbstractButton *defaultButton = nullptr;
        QAbstractButton *no = nullptr;
        QTimer::singleShot(0, [&] {
            asked = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!asked)
                return;
            defaultButton = asked->defaultButton();
            no = asked->button(QMessageBox::No);
            QTest::keyClick(asked, Qt::Key_Return);
        });
        form->ClearHistoryAction->trigger();

        // THEN No was the default and the history keeps its text
        QVERIFY(asked.isNull() || !asked->isVisible());
        QVERIFY(no);
        QCOMPARE(defaultButton, no);
        QCOMPARE(historyCount(), 1);
    }

    void aFileIsMeasuredAndRecordedUnderItsName_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("failure"); // part of the status; empty: the file is measured
        const QString text = u"Красная лиса бежит домой, красная лиса бежит домой."_s;
        QTest::newRow("UTF-8 without a mark") << text.toUtf8() << QString();
        QByteArray windows1251;
        QVERIFY(lw::encodeWindows1251(text, windows1251));
        QTest::newRow("Windows-1251") << windows1251 << QString();
        QTest::newRow("UTF-8 mark before other bytes") << QByteArray("\xEF\xBB\xBF\xFF\xFE") << u"не UTF-8"_s;
        QTest::newRow("no such file") << QByteArray() << u"такого файла нет"_s;
    }
    void aFileIsMeasuredAndRecordedUnderItsName()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, failure);
        QTemporaryDir folder;
        const QString path = folder.filePath(u"статья.txt"_s);
        if (!bytes.isEmpty())
            QVERIFY(testfiles::writeBytes(path, bytes));
        // GIVEN the report of the output box, which says what it measures
        auto form = startWindow();
        form->Memo1->setText(u"слово"_s);
        lw::UniquenessDialog *dialog = measureFromMenu(*form);
        QVERIFY2(
            figure(dialog, "MeasuredSource").contains(u"поля вывода"_s), qPrintable(figure(dialog, "MeasuredSource")));

        // WHEN a file is measured instead
        dialog->measureFile(path);
        QVERIFY(waitForMeasure(dialog));

        // THEN the report names the file and measures its text, or says why it cannot
        QVERIFY(figure(dialog, "MeasuredSource").contains(QDir::toNativeSeparators(path)));
        const QString status = figure(dialog, "UniquenessStatus");
        if (!failure.isEmpty()) {
            QVERIFY2(status.contains(failure), qPrintable(status));
            QCOMPARE(figure(dialog, "WithinFigure"), u"—"_s);
            return;
        }
        QVERIFY2(status.contains(u"слов: 8"_s), qPrintable(status));
        QCOMPARE(
            cellText(dialog, "PhrasesView", 0, lw::UniquenessDialog::PhraseTextColumn), u"красная лиса бежит домой"_s);
        // ... records it under the file's name
        child<QPushButton>(dialog, "RecordButton")->click();
        QVERIFY(waitForMeasure(dialog));
        QCOMPARE(historyCount(), 1);
        QCOMPARE(cellText(dialog, "EarlierView", 0, lw::UniquenessDialog::SourceColumn), u"статья.txt"_s);
        // ... and the menu goes back to the output box
        measureFromMenu(*form);
        QVERIFY(figure(dialog, "MeasuredSource").contains(u"поля вывода"_s));
        QVERIFY(figure(dialog, "UniquenessStatus").contains(u"слов: 1"_s));
    }

    void batchFromTheDialogFillsTheHistogram()
    {
        // GIVEN the report open before any batch
        QTemporaryDir out;
        auto form = startWindow();
        form->SpinEdit5->setValue(3000);
        lw::UniquenessDialog *dialog = measureFromMenu(*form);
        lw::HistogramWidget *histogram = dialog->histogram();
        QVERIFY(histogram->isEmpty());
        QVERIFY(!histogram->emptyText().isEmpty());

        const auto runBatch = [&](const QString &folder) {
            form->BatchAction->trigger();
            lw::BatchDialog *batch = form->batchDialog();
            child<QSpinBox>(batch, "CountSpin")->setValue(6);
            child<QLineEdit>(batch, "FolderEdit")->setText(folder);
            child<QLineEdit>(batch, "SeedEdit")->setText(u"77"_s);
            QSignalSpy finished(batch, &lw::BatchDialog::batchFinished);
            child<QPushButton>(batch, "StartButton")->click();
            return finished.wait(120000) && batch->outcome()->result == lw::BatchOutcome::Result::Done;
        };
        const QList<int> allNew { 0, 0, 0, 0, 0, 0, 0, 0, 0, 6 };
        const QList<int> allKnown { 6, 0, 0, 0, 0, 0, 0, 0, 0, 0 };

        // WHEN a batch runs against the empty history
        QVERIFY(runBatch(out.filePath(u"first"_s)));

        // THEN every document is recorded, the summary gives the means, and the histogram counts each
        // document once: all of them wholly new to the history, which it says was empty, and beside them their
        // shares within the batch
        QCOMPARE(historyCount(), 6);
        const QString summary = child<QLabel>(form->batchDialog(), "SummaryLabel")->text();
        QVERIFY2(summary.contains(u"Уникальность по истории, в среднем: 100,0 %"_s)
                && summary.contains(u"Уникальность внутри пакета, в среднем: "_s),
            qPrintable(summary));
        QCOMPARE(histogram->binCounts(), allNew);
        QVERIFY2(histogram->verticalTitle().contains(u"История до пакета была пуста"_s),
            qPrintable(histogram->verticalTitle()));
        QCOMPARE(histogram->seriesCount(), 2);
        QCOMPARE(histogram->seriesName(1), u"внутри пакета"_s);
        const QList<int> within = histogram->binCounts(1);
        QCOMPARE(std::accumulate(within.begin(), within.end(), 0), 6);

        // AND the same batch again is all known to the history, which held the six texts
        QVERIFY(runBatch(out.filePath(u"second"_s)));
        const QList<int> bins = histogram->binCounts();
        QCOMPARE(std::accumulate(bins.begin(), bins.end(), 0), 6);
        QCOMPARE(bins, allKnown);
        QVERIFY2(histogram->verticalTitle().contains(u"в истории до пакета текстов: 6"_s),
            qPrintable(histogram->verticalTitle()));
        QCOMPARE(histogram->binCounts(1), within);
    }

    void longMeasureLeavesTheWindowFreeAndStopsOnClose_data()
    {
        QTest::addColumn<bool>("windowClosed"); // else the report is
        QTest::newRow("report closed") << false;
        QTest::newRow("window closed") << true;
    }
    void longMeasureLeavesTheWindowFreeAndStopsOnClose()
    {
        QFETCH(bool, windowClosed);
        // GIVEN ten million characters in the output box
        auto form = startWindow();
        form->Memo1->setText(u"слово другое третье четвёртое пятое "_s.repeated(10'000'000 / 36));

        // WHEN the report starts: the menu returns while the measure runs; and the report or the window is closed
        form->UniquenessAction->trigger();
        lw::UniquenessDialog *dialog = form->uniquenessDialog();
        QVERIFY(dialog->isRunning());
        if (windowClosed) {
            // THEN the window goes only once the measure has stopped
            form->close();
            QVERIFY(!form->isVisible());
            QVERIFY(!dialog->isRunning());
        } else {
            // THEN the report closes without waiting
            child<QPushButton>(dialog, "CloseButton")->click();
            QVERIFY(dialog->isRunning());
            QVERIFY(waitForMeasure(dialog));
        }
        // AND the measure stops without a report
        QVERIFY(!dialog->isVisible());
        QVERIFY(!dialog->report());
        QCOMPARE(historyCount(), 0);
    }
};

QTEST_MAIN(TestUniquenessWindow)
#include "tst_uniquenesswindow.moc"

// The window's additions beside the original: the batch dialog of the "Сервис" menu, run on the real window
// with the sample bases, and "Файл → Сохранить текст…".

#include "app/batchdialog.h"
#include "app/tform1.h"
#include "appfixture.h"
#include "batch/manifest.h"
#include "bytefiles.h"
#include "controls/memobox.h"
#include "controls/spinedit.h"
#include "text/random.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// How a running batch is brought to an end before it is done.
enum class EndWay { CancelButton, DialogClosed, WindowClosed };

template <typename W> W *child(QWidget *parent, const char *name)
{
    W *found = parent->findChild<W *>(QLatin1StringView(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// Opens the batch dialog from the menu and fills its fields.
lw::BatchDialog *openBatch(TForm1 &form, int count, const QString &folder, const QString &seed)
{
    form.BatchAction->trigger();
    lw::BatchDialog *dialog = form.batchDialog();
    child<QSpinBox>(dialog, "CountSpin")->setValue(count);
    child<QLineEdit>(dialog, "FolderEdit")->setText(folder);
    child<QLineEdit>(dialog, "SeedEdit")->setText(seed);
    return dialog;
}

} // namespace

Q_DECLARE_METATYPE(EndWay)
Q_DECLARE_METATYPE(lw::TextEncoding)

class TestBatchWindow : public QObject, private AppFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(setUp());
        QVERIFY(addSampleBases());
    }
    void cleanup() { tearDown(); }

    // --- batches ---

    void batchWritesDocumentsWhoseFirstIsTheFirstGenerationAfterStartUp()
    {
        // GIVEN the generator tab with values of its own, and a seed
        QTemporaryDir out;
        const uint32_t seed = 3141592653u;
        auto setTab = [](TForm1 &form) {
            form.SpinEdit5->setValue(4000);
            form.Edit3->setText(u"<h2>"_s);
            form.SpinEdit3->setValue(1500);
            form.SpinEdit4->setValue(2500);
        };
        QString manifestPath;
        {
            TForm1 form;
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            setTab(form);
            lw::BatchDialog *dialog = openBatch(form, 3, out.path(), QString::number(seed));
            QSignalSpy finished(dialog, &lw::BatchDialog::batchFinished);

            // WHEN the batch runs to its end
            child<QPushButton>(dialog, "StartButton")->click();
            QVERIFY(dialog->isRunning());
            QVERIFY(finished.wait(120000));

            // THEN every document and the manifest are there, and the summary says where
            QCOMPARE(dialog->outcome()->result, lw::BatchOutcome::Result::Done);
            manifestPath = out.filePath(u"manifest.json"_s);
            QCOMPARE(dialog->outcome()->manifestPath, manifestPath);
            QCOMPARE(QDir(out.path()).entryList(QDir::Files),
                QStringList({ u"manifest.json"_s, u"text-0.txt"_s, u"text-1.txt"_s, u"text-2.txt"_s }));
            const QString summary = child<QLabel>(dialog, "SummaryLabel")->text();
            QVERIFY2(summary.contains(manifestPath) && summary.contains(QString::number(seed)), qPrintable(summary));
            QCOMPARE(child<QProgressBar>(dialog, "BatchProgress")->value(), 3);
        }

        // AND document 0 is what the first press of the generate button after start-up gives from that seed
        TForm1 fresh;
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        setTab(fresh);
        lw::Random::setSeed(seed);
        fresh.Button1->click();
        const QString expected = fresh.Memo1->text();
        QVERIFY(expected.startsWith(u"<h2>"_s));
        QCOMPARE(QString::fromUtf8(testfiles::readBytes(out.filePath(u"text-0.txt"_s))), expected);
        QVERIFY(
            testfiles::readBytes(out.filePath(u"text-1.txt"_s)) != testfiles::readBytes(out.filePath(u"text-0.txt"_s)));
    }

    void fieldsThatMakeNoBatchAreNamedAndNothingRuns_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("subfolder");
        QTest::addColumn<QString>("said"); // part of the message
        QTest::newRow("no folder") << "FolderEdit"_ba << QString() << u"construct"_s << u"папку"_s;
        QTest::newRow("seed not a number") << "SeedEdit"_ba << u"12x"_s << u"construct"_s << u"Зерно"_s;
        QTest::newRow("seed past 32 bits") << "SeedEdit"_ba << u"4294967296"_s << u"construct"_s << u"Зерно"_s;
        QTest::newRow("pattern naming every document alike")
            << "PatternEdit"_ba << u"same.txt"_s << u"construct"_s << u"{index}"_s;
        QTest::newRow("no template in the base folder") << "SeedEdit"_ba << u"1"_s << u"empty"_s << u"shablon"_s;
    }
    void fieldsThatMakeNoBatchAreNamedAndNothingRuns()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, text);
        QFETCH(QString, subfolder);
        QFETCH(QString, said);
        QTemporaryDir out;
        const QString folder = out.filePath(u"texts"_s);
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(QDir().mkpath(programFolder() + u"Data/"_s + subfolder));
        form.Edit7->setText(subfolder);
        lw::BatchDialog *dialog = openBatch(form, 5, folder, u"7"_s);
        child<QLineEdit>(dialog, field.constData())->setText(text);

        child<QPushButton>(dialog, "StartButton")->click();

        QVERIFY(!dialog->isRunning());
        QVERIFY(!dialog->outcome());
        const QString message = child<QLabel>(dialog, "SummaryLabel")->text();
        QVERIFY2(message.contains(said), qPrintable(message));
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(child<QPushButton>(dialog, "StartButton")->isEnabled());
    }

    void aBatchEndedEarlyLeavesAManifestOfExactlyTheWholeFiles_data()
    {
        QTest::addColumn<EndWay>("way");
        QTest::newRow("cancel button") << EndWay::CancelButton;
        QTest::newRow("dialog closed") << EndWay::DialogClosed;
        QTest::newRow("window closed") << EndWay::WindowClosed;
    }
    void aBatchEndedEarlyLeavesAManifestOfExactlyTheWholeFiles()
    {
        QFETCH(EndWay, way);
        // GIVEN a batch far too large to finish, under way
        QTemporaryDir out;
        TForm1 form;
        form.setProgressDelay(1000000);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.SpinEdit5->setValue(200000);
        lw::BatchDialog *dialog = openBatch(form, 100000, out.path(), u"99"_s);
        child<QPushButton>(dialog, "StartButton")->click();
        QVERIFY(dialog->isRunning());
        // The bar moves while the batch runs: the window's event loop is free.
        QTRY_VERIFY_WITH_TIMEOUT(child<QProgressBar>(dialog, "BatchProgress")->value() >= 2, 120000);
        QVERIFY(dialog->isRunning());

        // The window still works meanwhile.
        form.SpinEdit5->setValue(3000);
        form.Memo1->setText(QString());
        form.Button1->click();
        QVERIFY(form.Memo1->text().size() >= 3000);

        // WHEN it is ended
        switch (way) {
        case EndWay::CancelButton:
            child<QPushButton>(dialog, "CancelButton")->click();
            QTRY_VERIFY_WITH_TIMEOUT(!dialog->isRunning(), 60000);
            QVERIFY(dialog->isVisible());
            break;
        case EndWay::DialogClosed:
            dialog->close();
            QVERIFY(!dialog->isVisible());
            break;
        case EndWay::WindowClosed:
            form.close();
            QVERIFY(!form.isVisible());
            break;
        }

        // THEN no thread runs on, and the manifest lists exactly the files present, each whole
        QVERIFY(!dialog->isRunning());
        QVERIFY(dialog->outcome());
        const lw::BatchOutcome &outcome = *dialog->outcome();
        QCOMPARE(outcome.result, lw::BatchOutcome::Result::Stopped);
        QVERIFY(outcome.status.done < 100000);
        QString error;
        const std::optional<lw::Manifest> manifest
            = lw::Manifest::fromJson(testfiles::readBytes(out.filePath(u"manifest.json"_s)), &error);
        QVERIFY2(manifest, qPrintable(error));
        QCOMPARE(manifest->documents.size(), outcome.status.done);
        QSet<QString> listed;
        for (const lw::ManifestDocument &document : manifest->documents) {
            listed.insert(document.file);
            QCOMPARE(
                QCryptographicHash::hash(testfiles::readBytes(out.filePath(document.file)), QCryptographicHash::Sha256)
                    .toHex(),
                document.sha256);
        }
        QStringList present = QDir(out.path()).entryList(QDir::Files | QDir::Hidden);
        present.removeOne(u"manifest.json"_s);
        QCOMPARE(QSet<QString>(present.begin(), present.end()), listed);
        QVERIFY(child<QLabel>(dialog, "SummaryLabel")->text().startsWith(u"Остановлено"_s));
    }

    // --- saving the output box ---

    void theSaveDialogsFileTypeChoosesTheEncoding()
    {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.Memo1->setText(u"Привет"_s);
        // The user picks the Windows-1251 file type and keeps the offered name, once the dialog is up.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            answer.stop();
            const QStringList filters = dialog->nameFilters();
            const auto chosen = std::find_if(
                filters.begin(), filters.end(), [](const QString &f) { return f.contains(u"Windows-1251"_s); });
            QVERIFY(chosen != filters.end());
            dialog->selectNameFilter(*chosen);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        answer.start(20);

        form.SaveTextAction->trigger();

        QVERIFY(!answer.isActive());
        QCOMPARE(testfiles::readBytes(programFolder() + u"text.txt"_s), QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2"));
    }

    void saveTextWritesTheOutputInTheChosenEncodingOrNothing_data()
    {
        QTest::addColumn<lw::TextEncoding>("encoding");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readOnly"); // the file is there already and grants nobody write access
        QTest::addColumn<QByteArray>("bytes"); // the file afterwards
        QTest::addColumn<QString>("error"); // part of the error box's text; empty: no box

        const QString russian = u"Привет, мир\r\n"_s;
        const QByteArray old = "old text";
        QTest::newRow("utf-8 with a mark") << lw::TextEncoding::Utf8Bom << russian << false
                                           << QByteArray("\xEF\xBB\xBF") + russian.toUtf8() << QString();
        QTest::newRow("windows-1251") << lw::TextEncoding::Windows1251 << russian << false
                                      << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0\r\n") << QString();
        QTest::newRow("a character windows-1251 lacks")
            << lw::TextEncoding::Windows1251 << u"Текст 中 и ещё"_s << false << old << u"U+4E2D (中)"_s;
        QTest::newRow("a file that refuses the write")
            << lw::TextEncoding::Utf8 << russian << true << old << u"Не удалось сохранить текст"_s;
    }
    void saveTextWritesTheOutputInTheChosenEncodingOrNothing()
    {
        QFETCH(lw::TextEncoding, encoding);
        QFETCH(QString, text);
        QFETCH(bool, readOnly);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const QString path = programFolder() + u"saved.txt"_s;
        QVERIFY(testfiles::writeBytes(path, "old text"));
        if (readOnly)
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        TForm1 form;
        form.FormShow();
        form.Memo1->setText(text);
        int asked = 0;
        form.setTextSaveChooser([&]() -> std::optional<TForm1::TextSaveTarget> {
            ++asked;
            return TForm1::TextSaveTarget { path, encoding };
        });

        form.SaveTextAction->trigger();

        QCOMPARE(asked, 1);
        QCOMPARE(testfiles::readBytes(path), bytes);
        // A saved text joins the history of texts; a text not saved does not.
        const QStringList left
            = error.isEmpty() ? QStringList { u"history.sqlite"_s, u"saved.txt"_s } : QStringList { u"saved.txt"_s };
        QCOMPARE(QDir(programFolder()).entryList(QDir::Files), left);
        if (error.isEmpty()) {
            QVERIFY(m_dialogs->shown.isEmpty());
        } else {
            QCOMPARE(m_dialogs->errors.size(), 1);
            QVERIFY2(m_dialogs->errors.constFirst().contains(error), qPrintable(m_dialogs->errors.constFirst()));
            if (readOnly)
                QVERIFY(m_dialogs->errors.constFirst().contains(path));
            m_dialogs->shown.clear();
        }
    }
};

QTEST_MAIN(TestBatchWindow)
#include "tst_batchwindow.moc"

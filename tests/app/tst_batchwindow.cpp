// The window's additions beside the original: the batch dialog of the "Сервис" menu (plain and publishing
// formats, the preview of the first record, the floor of uniqueness), run on the real window with the sample
// bases, and "Файл → Сохранить текст…".

#include "app/batchdialog.h"
#include "app/batchmessages.h"
#include "app/dialogparts.h"
#include "app/tform1.h"
#include "app/windowsettings.h"
#include "appfixture.h"
#include "batch/manifest.h"
#include "bytefiles.h"
#include "controls/memobox.h"
#include "controls/spinedit.h"
#include "latinwords.h"
#include "text/random.h"
#include "uniqueness/measure.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// How a running batch is brought to an end before it is done.
enum class EndWay { CancelButton, DialogClosed, WindowClosed, DialogThenWindowClosed };

// What stands in a batch's way.
enum class Trouble { FolderUnderAFile, NameTakenByALink, HistoryIsAFolder };

// How a preview still being made is cut short.
enum class PreviewCut { DialogClosed, WindowClosed, WindowDeleted };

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

// Chooses a format by its name in the dialog's list.
void chooseFormat(lw::BatchDialog *dialog, const QString &format)
{
    auto *combo = child<QComboBox>(dialog, "FormatCombo");
    combo->setCurrentIndex(combo->findText(format));
    if (combo->currentText() != format)
        qFatal("no format %s", qPrintable(format));
}

// Puts text in a field as the user would type it: a line edit, or the edit of an editable combo box.
void typeInto(lw::BatchDialog *dialog, const char *field, const QString &text)
{
    QWidget *widget = child<QWidget>(dialog, field);
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->setText(text);
    else if (auto *combo = qobject_cast<QComboBox *>(widget))
        combo->setEditText(text);
    else
        qFatal("no text field %s", field);
}

// Stands in for the desktop's file manager: takes the addresses QDesktopServices opens.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls.append(url); }
};

} // namespace

Q_DECLARE_METATYPE(EndWay)
Q_DECLARE_METATYPE(Trouble)
Q_DECLARE_METATYPE(PreviewCut)
Q_DECLARE_METATYPE(lw::BatchFailure)
Q_DECLARE_METATYPE(lw::BatchOutcome::Result)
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
        // GIVEN the generator tab with values of its own, a seed, and a folder whose path takes more than one line of
        // the summary
        QTemporaryDir out;
        const QDir folder(out.filePath(
            u"texts-of-a-batch-with-a-rather-long-name/and-a-folder-below-it-with-a-long-name-too/and-one-more-below-that"_s));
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
            lw::BatchDialog *dialog = openBatch(form, 3, folder.path(), QString::number(seed));
            QSignalSpy finished(dialog, &lw::BatchDialog::batchFinished);

            // WHEN the batch runs to its end
            child<QPushButton>(dialog, "StartButton")->click();
            QVERIFY(dialog->isRunning());
            QVERIFY(finished.wait(120000));

            // THEN every document and the manifest are there, and the summary says where, in full: the dialog is tall
            // enough for every line of it
            QCOMPARE(dialog->outcome()->result, lw::BatchOutcome::Result::Done);
            manifestPath = folder.filePath(u"manifest.json"_s);
            QCOMPARE(dialog->outcome()->manifestPath, manifestPath);
            QCOMPARE(folder.entryList(QDir::Files),
                QStringList({ u"manifest.json"_s, u"text-0.txt"_s, u"text-1.txt"_s, u"text-2.txt"_s }));
            QLabel *label = child<QLabel>(dialog, "SummaryLabel");
            const QString summary = label->text();
            QVERIFY2(summary.contains(manifestPath) && summary.contains(QString::number(seed)), qPrintable(summary));
            QTRY_VERIFY2(label->height() >= label->heightForWidth(label->width())
                    && label->geometry().bottom() < dialog->height(),
                qPrintable(
                    u"label %1 high, text needs %2"_s.arg(label->height()).arg(label->heightForWidth(label->width()))));
            QCOMPARE(child<QProgressBar>(dialog, "BatchProgress")->value(), 3);

            // AND «Открыть папку» hands the batch's folder to the desktop
            UrlCatcher opened;
            QDesktopServices::setUrlHandler(u"file"_s, &opened, "open");
            child<QPushButton>(dialog, "OpenFolderButton")->click();
            QDesktopServices::unsetUrlHandler(u"file"_s);
            QCOMPARE(opened.urls, QList<QUrl> { QUrl::fromLocalFile(folder.path()) });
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
        QCOMPARE(QString::fromUtf8(testfiles::readBytes(folder.filePath(u"text-0.txt"_s))), expected);
        QVERIFY(testfiles::readBytes(folder.filePath(u"text-1.txt"_s))
            != testfiles::readBytes(folder.filePath(u"text-0.txt"_s)));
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
        QTest::newRow("pattern making names past 255 bytes")
            << "PatternEdit"_ba << QString(300, u'x') + u"{index}"_s << u"construct"_s << u"длиннее 255 байт"_s;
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
        // Russian but for the pattern it names
        QVERIFY2(
            testfiles::latinWordsIn(QString(message).remove(text).remove(u"{index}"_s)).isEmpty(), qPrintable(message));
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(child<QPushButton>(dialog, "StartButton")->isEnabled());
    }

    void theFieldsAreOfferedAgainAfterARestart_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("text") << u"text"_s;
        // A publishing format shows names and an encoding of its own: the user's are the ones kept
        QTest::newRow("publishing format") << u"html"_s;
    }
    void theFieldsAreOfferedAgainAfterARestart()
    {
        QFETCH(QString, format);
        const QString folder = u"Тексты/партия"_s;
        {
            // GIVEN the dialog as the user left it
            TForm1 form;
            form.show();
            lw::BatchDialog *dialog = openBatch(form, 25, folder, QString());
            child<QLineEdit>(dialog, "PatternEdit")->setText(u"статья-{index}.txt"_s);
            auto *encoding = child<QComboBox>(dialog, "EncodingCombo");
            encoding->setCurrentIndex(encoding->findText(u"windows-1251"_s));
            chooseFormat(dialog, format);
            // WHEN it is closed, and the program with it
            child<QPushButton>(dialog, "CloseButton")->click();
        }
        QVERIFY(QFileInfo::exists(programFolder() + u"window.ini"_s));
        TForm1 form;
        form.show();
        form.BatchAction->trigger();
        lw::BatchDialog *dialog = form.batchDialog();

        // THEN a new dialog offers the same count, folder, names, encoding and format
        QCOMPARE(child<QSpinBox>(dialog, "CountSpin")->value(), 25);
        QCOMPARE(child<QLineEdit>(dialog, "FolderEdit")->text(), folder);
        QCOMPARE(child<QComboBox>(dialog, "FormatCombo")->currentText(), format);
        chooseFormat(dialog, u"text"_s);
        QCOMPARE(child<QLineEdit>(dialog, "PatternEdit")->text(), u"статья-{index}.txt"_s);
        QCOMPARE(child<QComboBox>(dialog, "EncodingCombo")->currentText(), u"windows-1251"_s);
    }

    void aFolderIsTakenFromTheDocumentsFolder_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected"); // "DOCS" stands for the documents folder, "HOME" for the home
        QTest::newRow("relative") << u"тексты/май"_s << u"DOCS/тексты/май"_s;
        QTest::newRow("relative above") << u"../вне"_s << u"HOME/вне"_s;
        QTest::newRow("home") << u"~/тексты"_s << u"HOME/тексты"_s;
        QTest::newRow("absolute") << u"/tmp/партия"_s << u"/tmp/партия"_s;
    }
    void aFolderIsTakenFromTheDocumentsFolder()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY(documents.startsWith(QDir::homePath()));
        expected.replace(u"DOCS"_s, documents).replace(u"HOME"_s, QDir::homePath());
        TForm1 form;
        form.show();

        // GIVEN a new dialog: it offers a folder in the documents folder, and says that a relative one goes there
        form.BatchAction->trigger();
        lw::BatchDialog *dialog = form.batchDialog();
        auto *edit = child<QLineEdit>(dialog, "FolderEdit");
        QVERIFY2(edit->text().startsWith(documents + u'/'), qPrintable(edit->text()));
        QVERIFY(edit->toolTip().contains(QDir::toNativeSeparators(documents)));

        // WHEN the user types a folder, THEN the batch would write there
        edit->setText(typed);
        QString problem;
        const std::optional<lw::BatchOptions> options = dialog->optionsFromFields(&problem);
        QVERIFY2(options, qPrintable(problem));
        QCOMPARE(options->outFolder, expected);
    }

    void aBatchEndedEarlyLeavesAManifestOfExactlyTheWholeFiles_data()
    {
        QTest::addColumn<EndWay>("way");
        QTest::newRow("cancel button") << EndWay::CancelButton;
        QTest::newRow("dialog closed") << EndWay::DialogClosed;
        QTest::newRow("window closed") << EndWay::WindowClosed;
        QTest::newRow("dialog closed, then the window while the batch stops") << EndWay::DialogThenWindowClosed;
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
            QVERIFY(child<QLabel>(dialog, "SummaryLabel")->text().startsWith(u"Остановка"_s));
            QTRY_VERIFY_WITH_TIMEOUT(!dialog->isRunning(), 60000);
            QVERIFY(dialog->isVisible());
            break;
        case EndWay::DialogClosed:
            // The dialog goes at once, while the batch is still stopping (it waited for nothing), and the window's
            // event loop collects the batch's end.
            dialog->close();
            QVERIFY(!dialog->isVisible());
            QVERIFY(dialog->isRunning());
            QTRY_VERIFY_WITH_TIMEOUT(!dialog->isRunning(), 60000);
            // Opened again, it says how the batch ended.
            form.BatchAction->trigger();
            QVERIFY(dialog->isVisible());
            break;
        case EndWay::WindowClosed:
            form.close();
            QVERIFY(!form.isVisible());
            break;
        case EndWay::DialogThenWindowClosed:
            // The window does not go before the batch that the closed dialog left stopping is over.
            dialog->close();
            QVERIFY(dialog->isRunning());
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

    void aBatchThatCannotGoOnSaysWhyInRussian_data()
    {
        QTest::addColumn<Trouble>("trouble");
        QTest::addColumn<lw::BatchOutcome::Result>("result");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("said"); // part of the summary
        using Result = lw::BatchOutcome::Result;
        QTest::newRow("folder below a plain file")
            << Trouble::FolderUnderAFile << Result::Failed << false << u"Не удалось создать папку для текстов"_s;
        QTest::newRow("document name taken by a link")
            << Trouble::NameTakenByALink << Result::Failed << true
            << u"Текст 1 не записан: имя \"text-1.txt\" занято ссылкой, папкой или особым файлом"_s;
        QTest::newRow("history file is a folder")
            << Trouble::HistoryIsAFolder << Result::Done << true
            << u"История текстов недоступна; тексты не сравнивались и не записаны"_s;
    }
    void aBatchThatCannotGoOnSaysWhyInRussian()
    {
        QFETCH(Trouble, trouble);
        QFETCH(lw::BatchOutcome::Result, result);
        QFETCH(bool, started);
        QFETCH(QString, said);
        QTemporaryDir out;
        QString folder = out.path();
        const QString usersFile = programFolder() + u"mine.txt"_s;
        const std::unique_ptr<TForm1> form = startWindow();
        switch (trouble) {
        case Trouble::FolderUnderAFile:
            QVERIFY(testfiles::writeBytes(out.filePath(u"plain"_s), "x"));
            folder = out.filePath(u"plain/texts"_s);
            break;
        case Trouble::NameTakenByALink: {
            // The batch ran here once; then its document 1 was replaced by a link to a file of the user's.
            lw::BatchDialog *dialog = openBatch(*form, 3, folder, u"7"_s);
            QSignalSpy finished(dialog, &lw::BatchDialog::batchFinished);
            child<QPushButton>(dialog, "StartButton")->click();
            QVERIFY(finished.wait(120000));
            QCOMPARE(dialog->outcome()->result, lw::BatchOutcome::Result::Done);
            QVERIFY(testfiles::writeBytes(usersFile, "mine"));
            QVERIFY(QFile::remove(out.filePath(u"text-1.txt"_s)));
            QVERIFY(QFile::link(usersFile, out.filePath(u"text-1.txt"_s)));
            break;
        }
        case Trouble::HistoryIsAFolder:
            QVERIFY(QDir().mkpath(lw::uniqueness::historyPathIn(lw::GetProgramFolder())));
            break;
        }
        lw::BatchDialog *dialog = openBatch(*form, 3, folder, u"7"_s);
        QSignalSpy finished(dialog, &lw::BatchDialog::batchFinished);

        // WHEN the batch runs
        child<QPushButton>(dialog, "StartButton")->click();
        QVERIFY(finished.wait(120000));

        // THEN the summary says why in Russian, naming what it is about, and no English is left in it
        QCOMPARE(dialog->outcome()->result, result);
        QCOMPARE(dialog->outcome()->started, started);
        const QString summary = child<QLabel>(dialog, "SummaryLabel")->text();
        QVERIFY2(summary.contains(said), qPrintable(summary));
        QVERIFY2(testfiles::latinWordsIn(summary).isEmpty(), qPrintable(summary));
        // AND a batch that never began shows no count, only why
        if (!started) {
            QVERIFY2(summary.contains(QDir::toNativeSeparators(folder)), qPrintable(summary));
            QVERIFY2(!summary.contains(u" из "_s), qPrintable(summary));
            QVERIFY(!child<QProgressBar>(dialog, "BatchProgress")->isTextVisible());
        }
        // AND the link was not written through
        if (trouble == Trouble::NameTakenByALink) {
            QCOMPARE(testfiles::readBytes(usersFile), "mine"_ba);
            QVERIFY(QFileInfo(out.filePath(u"text-1.txt"_s)).isSymLink());
        }
    }

    void everyFailureIsToldInRussianNamingWhatItIsAbout_data()
    {
        QTest::addColumn<lw::BatchFailure>("failure");
        QTest::addColumn<QStringList>("named"); // what the sentence must name
        using Kind = lw::BatchFailure::Kind;
        const auto failure = [](Kind kind, qint64 index, const QString &path, int error, const QString &detail = {}) {
            return lw::BatchFailure { kind, index, path, error, detail };
        };
        const QString folder = u"/home/user/texts"_s;
        const QString manifest = folder + u"/manifest.json"_s;
        QTest::newRow("output folder") << failure(Kind::OutputFolder, -1, folder, EACCES)
                                       << QStringList { folder, u"нет прав на запись"_s };
        QTest::newRow("file to replace") << failure(Kind::ExistingFile, -1, u"text-1.txt"_s, 0)
                                         << QStringList { u"text-1.txt"_s };
        QTest::newRow("manifest") << failure(Kind::Manifest, -1, manifest, EROFS)
                                  << QStringList { manifest, u"файловая система только для чтения"_s };
        QTest::newRow("disk full") << failure(Kind::Document, 82, u"text-082.txt"_s, ENOSPC)
                                   << QStringList { u"82"_s, u"text-082.txt"_s, u"нет места на диске"_s };
        QTest::newRow("quota") << failure(Kind::Document, 7, u"text-7.txt"_s, EDQUOT)
                               << QStringList { u"7"_s, u"превышена квота"_s };
        QTest::newRow("name too long") << failure(Kind::Document, 7, u"text-7.txt"_s, ENAMETOOLONG)
                                       << QStringList { u"слишком длинное имя"_s };
        QTest::newRow("error without words of its own")
            << failure(Kind::Document, 7, u"text-7.txt"_s, 9999) << QStringList { u"системная ошибка 9999"_s };
        QTest::newRow("name taken") << failure(Kind::NotAFile, 5, u"text-5.txt"_s, 0)
                                    << QStringList { u"5"_s, u"text-5.txt"_s };
        QTest::newRow("unencodable") << failure(Kind::Unencodable, 3, u"text-3.txt"_s, 0, u"U+4E2D (中)"_s)
                                     << QStringList { u"U+4E2D (中)"_s, u"3"_s, u"text-3.txt"_s, u"Windows-1251"_s,
                                            u"UTF-8"_s };
        QTest::newRow("sync") << failure(Kind::Sync, -1, folder, EIO) << QStringList { u"ошибка ввода-вывода"_s };
        QTest::newRow("memory") << failure(Kind::Memory, -1, QString(), 0) << QStringList {};
    }
    void everyFailureIsToldInRussianNamingWhatItIsAbout()
    {
        QFETCH(lw::BatchFailure, failure);
        QFETCH(QStringList, named);
        const QString text = lw::batchFailureText(failure);
        QVERIFY(!text.isEmpty());
        QVERIFY2(!text.contains(u'%'), qPrintable(text));
        QString rest = text;
        for (const QString &part : named) {
            QVERIFY2(text.contains(part), qPrintable(text));
            rest.remove(part);
        }
        QVERIFY2(testfiles::latinWordsIn(rest).isEmpty(), qPrintable(text));
    }

    void documentsMissingFromTheHistoryAreCountedWithTheirCause_data()
    {
        QTest::addColumn<bool>("unavailable");
        QTest::addColumn<bool>("gaveUp");
        QTest::addColumn<lw::BatchOutcome::Result>("result");
        QTest::addColumn<qint64>("notRecorded");
        QTest::addColumn<QString>("said"); // empty: nothing to say
        using Result = lw::BatchOutcome::Result;
        QTest::newRow("every document recorded") << false << false << Result::Done << 0ll << QString();
        QTest::newRow("no history") << true << false << Result::Done << 0ll
                                    << u"История текстов недоступна; тексты не сравнивались и не записаны"_s;
        QTest::newRow("history gave up") << false << true << Result::Done << 1234ll
                                         << u"Не записано в историю: 1 234 (история занята другой программой "
                                            u"или недоступна)"_s;
        QTest::newRow("history gave up, then the user stopped")
            << false << true << Result::Stopped << 4ll
            << u"Не записано в историю: 4 (история занята другой программой или недоступна)"_s;
        QTest::newRow("stopped before every document was recorded")
            << false << false << Result::Stopped << 4ll << u"Не записано в историю: 4 (пакет остановлен)"_s;
    }
    void documentsMissingFromTheHistoryAreCountedWithTheirCause()
    {
        QFETCH(bool, unavailable);
        QFETCH(bool, gaveUp);
        QFETCH(lw::BatchOutcome::Result, result);
        QFETCH(qint64, notRecorded);
        QFETCH(QString, said);
        lw::BatchOutcome outcome;
        outcome.result = result;
        outcome.started = true;
        outcome.status.done = 5000;
        outcome.status.notRecorded = notRecorded;
        lw::uniqueness::BatchRecording recording;
        recording.unavailable = unavailable;
        recording.gaveUp = gaveUp;
        QCOMPARE(
            lw::batchHistoryText(outcome, recording).replace(QChar(0xA0), u' ').replace(QChar(0x202F), u' '), said);
    }

    void filesOfOthersAreReplacedOnlyWhenTheUserSaysSo_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void filesOfOthersAreReplacedOnlyWhenTheUserSaysSo()
    {
        QFETCH(bool, answer);
        // GIVEN a folder holding a file of the user's under a name the batch writes, and no manifest
        QTemporaryDir out;
        QVERIFY(testfiles::writeBytes(out.filePath(u"text-1.txt"_s), "mine"));
        const std::unique_ptr<TForm1> form = startWindow();
        lw::BatchDialog *dialog = openBatch(*form, 3, out.path(), u"7"_s);
        QSignalSpy finished(dialog, &lw::BatchDialog::batchFinished);
        m_dialogs->answers = { answer };

        // WHEN the batch is started
        child<QPushButton>(dialog, "StartButton")->click();

        // THEN the user is asked, with the folder and the file named
        QCOMPARE(m_dialogs->confirmations.size(), 1);
        const QString question = m_dialogs->confirmations.constFirst();
        QVERIFY2(question.contains(u"\"%1\""_s.arg(QDir::toNativeSeparators(out.path())))
                && question.contains(u"\"text-1.txt\""_s),
            qPrintable(question));
        m_dialogs->shown.clear();
        if (!answer) {
            // AND after a no, nothing runs and the folder is as it was
            QVERIFY(!dialog->isRunning());
            QVERIFY(!dialog->outcome());
            QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList { u"text-1.txt"_s });
            QCOMPARE(testfiles::readBytes(out.filePath(u"text-1.txt"_s)), "mine"_ba);
            QVERIFY(child<QPushButton>(dialog, "StartButton")->isEnabled());
            return;
        }
        // AND after a yes, the batch is written over it
        QVERIFY(finished.wait(120000));
        QCOMPARE(dialog->outcome()->result, lw::BatchOutcome::Result::Done);
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList({ u"manifest.json"_s, u"text-0.txt"_s, u"text-1.txt"_s, u"text-2.txt"_s }));
        QVERIFY(testfiles::readBytes(out.filePath(u"text-1.txt"_s)) != "mine"_ba);
        // AND the same batch, run again over its own files, asks nothing
        child<QPushButton>(dialog, "StartButton")->click();
        QVERIFY(finished.wait(120000));
        QCOMPARE(dialog->outcome()->result, lw::BatchOutcome::Result::Done);
    }

    // --- publishing formats ---

    void aPublishingBatchWritesTheFormatsFilesWhoseFirstRecordIsThePreviews_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("wxrItems");
        QTest::addColumn<QString>("files"); // what each file of the batch but the manifest is named like
        QTest::addColumn<int>("fileCount");
        QTest::newRow("html") << u"html"_s << 1000 << u"[a-z0-9-]+\\.html"_s << 3;
        QTest::newRow("jsonl") << u"jsonl"_s << 1000 << u"documents\\.jsonl"_s << 1;
        QTest::newRow("wxr, two records a file") << u"wxr"_s << 2 << u"documents-[12]\\.xml"_s << 2;
    }
    void aPublishingBatchWritesTheFormatsFilesWhoseFirstRecordIsThePreviews()
    {
        QFETCH(QString, format);
        QFETCH(int, wxrItems);
        QFETCH(QString, files);
        QFETCH(int, fileCount);
        // GIVEN a data file with a column of tags, and Windows-1251 chosen for plain texts
        QTemporaryDir out;
        const QString data = programFolder() + u"keywords.csv"_s;
        QVERIFY(testfiles::writeBytes(data, "город;метки\r\nМосква;\"море, пляж\"\r\nТверь;река\r\n"));
        const std::unique_ptr<TForm1> form = startWindow();
        form->setGenerationChoice({ lw::NoRepeat::Off, data });
        lw::BatchDialog *dialog = openBatch(*form, 3, out.path(), QString());
        auto *encoding = child<QComboBox>(dialog, "EncodingCombo");
        auto *pattern = child<QLineEdit>(dialog, "PatternEdit");
        encoding->setCurrentIndex(encoding->findData(int(lw::TextEncoding::Windows1251)));

        // WHEN a publishing format is chosen
        chooseFormat(dialog, format);

        // THEN it takes the names and the encoding (UTF-8) out of the user's hands, and opens its own fields
        QVERIFY(!pattern->isEnabled());
        QVERIFY(!encoding->isEnabled());
        QCOMPARE(encoding->currentData().toInt(), int(lw::TextEncoding::Utf8));
        QVERIFY(child<QWidget>(dialog, "PublishGroup")->isEnabled());
        QCOMPARE(child<QSpinBox>(dialog, "WxrItemsSpin")->isEnabled(), format == u"wxr"_s);

        // WHEN the records are dated from 11:00 at UTC+3 every six hours, published, tagged from the data file
        typeInto(dialog, "DateStartEdit", u"2026-12-15T11:00+03:00"_s);
        typeInto(dialog, "DateStepEdit", u"6h"_s);
        auto *status = child<QComboBox>(dialog, "StatusCombo");
        status->setCurrentIndex(status->findData(u"publish"_s));
        auto *tags = child<QComboBox>(dialog, "TagsColumnCombo");
        // The list offers the data file's columns.
        QVERIFY(tags->findText(u"метки"_s) >= 0);
        tags->setCurrentIndex(tags->findText(u"метки"_s));
        child<QSpinBox>(dialog, "WxrItemsSpin")->setValue(wxrItems);

        // AND the preview is asked for without a seed, then with the batch's seed
        QSignalSpy previewed(dialog, &lw::BatchDialog::previewFinished);
        auto *previewButton = child<QPushButton>(dialog, "PreviewButton");
        auto *note = child<QLabel>(dialog, "PreviewNoteLabel");
        previewButton->click();
        QVERIFY(previewed.wait(60000));
        QVERIFY2(note->text().contains(u"пример"_s, Qt::CaseInsensitive), qPrintable(note->text()));
        child<QLineEdit>(dialog, "SeedEdit")->setText(u"7"_s);
        previewButton->click();
        QVERIFY(dialog->isPreviewing());
        QVERIFY(previewed.wait(60000));

        // THEN it shows the first record's title, slug and date in UTC
        QVERIFY2(note->text().contains(u"7"_s) && !note->text().contains(u"пример"_s), qPrintable(note->text()));
        const QString title = child<QLabel>(dialog, "PreviewTitleLabel")->text();
        const QString slug = child<QLabel>(dialog, "PreviewSlugLabel")->text();
        QVERIFY2(!title.isEmpty() && title != u"—"_s, qPrintable(title));
        QVERIFY2(QRegularExpression(u"^[a-z0-9]+(-[a-z0-9]+)*$"_s).match(slug).hasMatch(), qPrintable(slug));
        QCOMPARE(child<QLabel>(dialog, "PreviewDateLabel")->text(), u"2026-12-15 08:00 UTC"_s);

        // WHEN the batch runs
        QSignalSpy finished(dialog, &lw::BatchDialog::batchFinished);
        child<QPushButton>(dialog, "StartButton")->click();
        QVERIFY(finished.wait(120000));

        // THEN it is done in that format with those options, and its first record is the preview's
        QCOMPARE(dialog->outcome()->result, lw::BatchOutcome::Result::Done);
        QString error;
        const std::optional<lw::Manifest> manifest
            = lw::Manifest::fromJson(testfiles::readBytes(out.filePath(u"manifest.json"_s)), &error);
        QVERIFY2(manifest, qPrintable(error));
        QVERIFY(manifest->exported);
        QCOMPARE(manifest->exported->format, format);
        QCOMPARE(manifest->exported->dateStart, u"2026-12-15T08:00:00Z"_s);
        QCOMPARE(manifest->exported->dateStep, 6 * 3600);
        QCOMPARE(manifest->exported->status, u"publish"_s);
        QCOMPARE(manifest->exported->tagsColumn, u"метки"_s);
        QCOMPARE(manifest->exported->wxrItems, wxrItems);
        QCOMPARE(manifest->documents.size(), 3);
        QCOMPARE(manifest->documents.constFirst().slug, slug);
        const QString summary = child<QLabel>(dialog, "SummaryLabel")->text();
        QVERIFY2(summary.contains(u"Формат: "_s + format), qPrintable(summary));

        // AND the folder holds exactly the files the manifest names, named as the format names them
        QSet<QString> named;
        for (const lw::ManifestDocument &document : manifest->documents)
            named.insert(document.file);
        QStringList present = QDir(out.path()).entryList(QDir::Files | QDir::Hidden);
        present.removeOne(u"manifest.json"_s);
        QCOMPARE(QSet<QString>(present.begin(), present.end()), named);
        QCOMPARE(present.size(), fileCount);
        const QRegularExpression fileName(QRegularExpression::anchoredPattern(files));
        for (const QString &file : std::as_const(present))
            QVERIFY2(fileName.match(file).hasMatch(), qPrintable(file));

        // AND in JSON Lines each record carries its date, status and the tags of its data row
        if (format == u"jsonl"_s) {
            const QList<QByteArray> lines = testfiles::readBytes(out.filePath(u"documents.jsonl"_s)).split('\n');
            QCOMPARE(lines.size(), 4); // the last one ends in a line feed
            const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
            QCOMPARE(first.value(u"title"_s).toString(), title);
            QCOMPARE(first.value(u"slug"_s).toString(), slug);
            QCOMPARE(first.value(u"date"_s).toString(), u"2026-12-15T08:00:00Z"_s);
            QCOMPARE(first.value(u"status"_s).toString(), u"publish"_s);
            QCOMPARE(first.value(u"tags"_s).toArray(), QJsonArray({ u"море"_s, u"пляж"_s }));
            const QJsonObject second = QJsonDocument::fromJson(lines[1]).object();
            QCOMPARE(second.value(u"date"_s).toString(), u"2026-12-15T14:00:00Z"_s);
            QCOMPARE(second.value(u"tags"_s).toArray(), QJsonArray({ u"река"_s }));
        }

        // AND back on text, the user's names and encoding are there again
        chooseFormat(dialog, u"text"_s);
        QVERIFY(pattern->isEnabled() && encoding->isEnabled());
        QCOMPARE(pattern->text(), QString::fromUtf16(lw::DefaultNamePattern));
        QCOMPARE(encoding->currentData().toInt(), int(lw::TextEncoding::Windows1251));
        QVERIFY(!child<QWidget>(dialog, "PublishGroup")->isEnabled());
    }

    void publishingFieldsThatMakeNoBatchAreNamedAndNothingRunsOrIsPreviewed_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("said"); // part of the message
        QTest::newRow("date step of an unknown unit") << "DateStepEdit"_ba << u"1w"_s << u"Шаг дат"_s;
        QTest::newRow("no date step") << "DateStepEdit"_ba << QString() << u"Шаг дат"_s;
        QTest::newRow("start on a day that does not exist") << "DateStartEdit"_ba << u"2026-02-30"_s << u"Начало дат"_s;
        QTest::newRow("dates past the year 9999") << "DateStartEdit"_ba << u"9999-12-29"_s << u"9999 год"_s;
        QTest::newRow("tags column without a data file")
            << "TagsColumnCombo"_ba << u"метки"_s << u"Для столбца \"метки\" нужен файл данных"_s;
    }
    void publishingFieldsThatMakeNoBatchAreNamedAndNothingRunsOrIsPreviewed()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, text);
        QFETCH(QString, said);
        QTemporaryDir out;
        const QString folder = out.filePath(u"texts"_s);
        const std::unique_ptr<TForm1> form = startWindow();
        lw::BatchDialog *dialog = openBatch(*form, 5, folder, u"7"_s);
        chooseFormat(dialog, u"jsonl"_s);
        typeInto(dialog, field.constData(), text);
        auto *message = child<QLabel>(dialog, "SummaryLabel");

        child<QPushButton>(dialog, "StartButton")->click();

        QVERIFY(!dialog->isRunning());
        QVERIFY(!dialog->outcome());
        QVERIFY2(message->text().contains(said), qPrintable(message->text()));
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(child<QPushButton>(dialog, "StartButton")->isEnabled());

        // The preview refuses the same fields, with the same words.
        message->clear();
        child<QPushButton>(dialog, "PreviewButton")->click();
        QVERIFY(!dialog->isPreviewing());
        QVERIFY2(message->text().contains(said), qPrintable(message->text()));
        QCOMPARE(child<QLabel>(dialog, "PreviewTitleLabel")->text(), u"—"_s);
    }

    void aPreviewCutShortEndsWithoutHarm_data()
    {
        QTest::addColumn<PreviewCut>("cut");
        QTest::newRow("dialog closed") << PreviewCut::DialogClosed;
        QTest::newRow("window closed") << PreviewCut::WindowClosed;
        QTest::newRow("window deleted") << PreviewCut::WindowDeleted;
    }
    void aPreviewCutShortEndsWithoutHarm()
    {
        QFETCH(PreviewCut, cut);
        // GIVEN a preview of a text of twenty million characters, under way
        auto form = startWindow();
        form->SpinEdit5->setValue(20'000'000);
        lw::BatchDialog *dialog = openBatch(*form, 1, programFolder() + u"texts"_s, u"7"_s);
        chooseFormat(dialog, u"html"_s);
        child<QPushButton>(dialog, "PreviewButton")->click();
        QVERIFY(dialog->isPreviewing());
        QVERIFY(!child<QPushButton>(dialog, "PreviewButton")->isEnabled());

        // WHEN it is cut short, THEN it stops: the dialog says so, or the window goes without waiting on it
        switch (cut) {
        case PreviewCut::DialogClosed:
            dialog->close();
            QVERIFY(!dialog->isVisible());
            QTRY_VERIFY_WITH_TIMEOUT(!dialog->isPreviewing(), 60000);
            QVERIFY2(child<QLabel>(dialog, "PreviewNoteLabel")->text().contains(u"остановлен"_s),
                qPrintable(child<QLabel>(dialog, "PreviewNoteLabel")->text()));
            QCOMPARE(child<QLabel>(dialog, "PreviewTitleLabel")->text(), u"—"_s);
            // Opened again, the dialog previews anew.
            form->BatchAction->trigger();
            QVERIFY(child<QPushButton>(dialog, "PreviewButton")->isEnabled());
            break;
        case PreviewCut::WindowClosed:
            form->close();
            QVERIFY(!dialog->isPreviewing());
            break;
        case PreviewCut::WindowDeleted:
            form.reset();
            break;
        }
        // Whatever the preview's thread still had on its way to the window comes to nothing.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // --- the floor of uniqueness ---

    void aFloorOfUniquenessMakesTheTextsTheHistoryHoldsAgain_data()
    {
        QTest::addColumn<bool>("historyUsable");
        QTest::newRow("history holding the batch already") << true;
        QTest::newRow("history unavailable") << false;
    }
    void aFloorOfUniquenessMakesTheTextsTheHistoryHoldsAgain()
    {
        QFETCH(bool, historyUsable);
        // GIVEN short texts, and a history that holds the batch of seed 5 already (it ran once without a floor),
        // or that cannot be opened
        QTemporaryDir out;
        const std::unique_ptr<TForm1> form = startWindow();
        form->SpinEdit5->setValue(300);
        const qint64 count = 5;
        std::optional<lw::Manifest> first;
        QString error;
        if (historyUsable) {
            lw::BatchDialog *dialog = openBatch(*form, count, out.filePath(u"first"_s), u"5"_s);
            QSignalSpy finished(dialog, &lw::BatchDialog::batchFinished);
            child<QPushButton>(dialog, "StartButton")->click();
            QVERIFY(finished.wait(120000));
            QCOMPARE(dialog->outcome()->status.recorded, count);
            first = lw::Manifest::fromJson(testfiles::readBytes(out.filePath(u"first/manifest.json"_s)), &error);
            QVERIFY2(first, qPrintable(error));
        } else {
            QVERIFY(QDir().mkpath(lw::uniqueness::historyPathIn(lw::GetProgramFolder())));
        }
        const QString folder = out.filePath(u"again"_s);
        lw::BatchDialog *dialog = openBatch(*form, count, folder, u"5"_s);
        auto *floorCheck = child<QCheckBox>(dialog, "FloorCheck");
        auto *floor = child<QSpinBox>(dialog, "FloorSpin");
        auto *attempts = child<QSpinBox>(dialog, "AttemptsSpin");
        // The floor's numbers are open only while the floor is chosen.
        QVERIFY(!floorCheck->isChecked() && !floor->isEnabled() && !attempts->isEnabled());

        // WHEN the same batch runs again into another folder with a floor of 90 % and at most 4 attempts a text
        floorCheck->setChecked(true);
        QVERIFY(floor->isEnabled() && attempts->isEnabled());
        floor->setValue(90);
        attempts->setValue(4);
        QSignalSpy finished(dialog, &lw::BatchDialog::batchFinished);
        child<QPushButton>(dialog, "StartButton")->click();
        QVERIFY(finished.wait(120000));
        const lw::BatchOutcome &outcome = *dialog->outcome();
        const QString summary = child<QLabel>(dialog, "SummaryLabel")->text();
        QVERIFY2(testfiles::latinWordsIn(summary).isEmpty(), qPrintable(summary));

        if (!historyUsable) {
            // THEN without a history to measure against, the batch does not start and says why
            QCOMPARE(outcome.result, lw::BatchOutcome::Result::Failed);
            QVERIFY(!outcome.started);
            QVERIFY2(summary.contains(u"Для порога уникальности нужна история текстов"_s), qPrintable(summary));
            QVERIFY(!QFileInfo::exists(folder));
            return;
        }
        // THEN the manifest records the floor, and every text took another attempt, for its first one is in the
        // history: its file is not the first run's
        QCOMPARE(outcome.result, lw::BatchOutcome::Result::Done);
        const std::optional<lw::Manifest> manifest
            = lw::Manifest::fromJson(testfiles::readBytes(folder + u"/manifest.json"_s), &error);
        QVERIFY2(manifest, qPrintable(error));
        QCOMPARE(manifest->minUniqueness.value_or(-1), 0.9);
        QCOMPARE(manifest->attempts, 4);
        QCOMPARE(manifest->documents.size(), count);
        qint64 below = 0;
        for (qsizetype i = 0; i < manifest->documents.size(); ++i) {
            const lw::ManifestDocument &document = manifest->documents[i];
            QVERIFY2(document.attempt >= 1 && document.attempt < 4, qPrintable(QString::number(document.attempt)));
            QVERIFY(document.sha256 != first->documents[i].sha256);
            below += document.belowFloor ? 1 : 0;
        }
        QCOMPARE(outcome.status.retried, count);
        QCOMPARE(outcome.status.belowFloor, below);
        // AND the summary counts them
        const QString line = u"Порог уникальности %1: текстов сделано заново: %2, ниже порога осталось: %3"_s.arg(
            lw::percent(0.9), lw::grouped(count), lw::grouped(below));
        QVERIFY2(summary.contains(line), qPrintable(summary));
    }

    // --- saving the output box ---

    void theSaveDialogsFileTypeChoosesTheEncodingAndItsFolderIsRemembered()
    {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY(QDir().mkpath(documents));
        // The user picks the Windows-1251 file type and saves into the program folder, once the dialog is up; the
        // folder it opened in is noted.
        QString openedIn;
        const auto answer = [&](QTimer &timer) {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            timer.stop();
            openedIn = dialog->directory().absolutePath();
            const QStringList filters = dialog->nameFilters();
            const auto chosen = std::find_if(
                filters.begin(), filters.end(), [](const QString &f) { return f.contains(u"Windows-1251"_s); });
            QVERIFY(chosen != filters.end());
            dialog->selectNameFilter(*chosen);
            dialog->selectFile(programFolder() + u"text.txt"_s);
            QMetaObject::invokeMethod(dialog, "accept");
        };
        for (const QString &expectedFolder : { documents, m_programFolder->path() }) {
            // Each time a program just started (and a new file, so that the dialog asks nothing more)
            QVERIFY(!QFile::exists(programFolder() + u"text.txt"_s) || QFile::remove(programFolder() + u"text.txt"_s));
            TForm1 form;
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            form.Memo1->setText(u"Привет"_s);
            QTimer timer;
            QObject::connect(&timer, &QTimer::timeout, [&] { answer(timer); });
            timer.start(20);

            form.SaveTextAction->trigger();

            // THEN the first opens in the documents folder, the next in the folder saved into last
            QVERIFY(!timer.isActive());
            QCOMPARE(openedIn, expectedFolder);
            QCOMPARE(testfiles::readBytes(programFolder() + u"text.txt"_s), QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2"));
        }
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

// The thirteen settings through the real window: read when it is shown, written when it closes.

#include "app/tform1.h"
#include "bytefiles.h"
#include "controls/memobox.h"
#include "controls/spinedit.h"
#include "dialogsstub.h"
#include "settings/programfolder.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace testfiles;

class SettingsWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void shouldStartWithInitialValuesAndWriteTheDefaultFile();
    void shouldKeepTheSettingsAcrossARestart();
    void shouldClampAndSkipIntegers_data();
    void shouldClampAndSkipIntegers();
    void shouldWriteSpinEditsAsRead();
    void shouldRelistBasesWhileReadingBeforeLaterEntries();
    void shouldCloseSilentlyWhenTheFileCannotBeWritten();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_ini;
};

void SettingsWindowTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    lw::setProgramFolderForTests(m_dir->path());
    m_ini = m_dir->filePath(u"options.ini"_s);
}

void SettingsWindowTest::cleanup()
{
    lw::setProgramFolderForTests(QString());
    m_dir.reset();
}

void SettingsWindowTest::shouldStartWithInitialValuesAndWriteTheDefaultFile()
{
    DialogsStub dialogs;
    {
        TForm1 form;
        form.show();
        QCOMPARE(form.Edit7->text(), u"construct"_s);
        QCOMPARE(form.SpinEdit5->value(), 10000);
        QCOMPARE(form.Memo4->text(), u"{br}\r\n"_s);
        QCOMPARE(form.BaseFolder, m_dir->path() + u"/Data/construct/"_s);
        QCOMPARE(form.ListBox1->count(), 0);
        form.close();
    }
    const QByteArray bytes = readBytes(m_ini);
    QCOMPARE(bytes.size(), 294);
    QVERIFY(bytes.startsWith("<F1_E7>construct</F1_E7>\r\n<F1_SE5>10000</F1_SE5>\r\n"));
    QVERIFY(bytes.contains("<F1_M4>{br}\r\n</F1_M4>\r\n"));
    QVERIFY(dialogs.shown.isEmpty());
}

void SettingsWindowTest::shouldKeepTheSettingsAcrossARestart()
{
    {
        TForm1 form;
        form.show();
        form.Edit7->setText(u"мои базы"_s);
        form.Edit1->setText(u" новая "_s);
        form.Edit2->setText(u".cat7"_s);
        form.Edit3->setText(u""_s);
        form.Edit4->setText(u"{br}{br}"_s);
        form.Edit5->setText(u"<div>"_s);
        form.Edit6->setText(u"</div>"_s);
        form.Memo4->setText(u"<hr>\r\n\r\n"_s);
        form.SpinEdit1->setValue(2);
        form.SpinEdit2->setValue(9);
        form.SpinEdit3->setValue(100);
        form.SpinEdit4->setValue(200);
        form.SpinEdit5->setValue(777777777);
        form.close();
    }
    TForm1 form;
    form.show();
    QCOMPARE(form.Edit7->text(), u"мои базы"_s);
    QCOMPARE(form.BaseFolder, m_dir->path() + u"/Data/мои базы/"_s);
    QCOMPARE(form.Edit1->text(), u" новая "_s);
    QCOMPARE(form.Edit2->text(), u".cat7"_s);
    QCOMPARE(form.Edit3->text(), u""_s);
    QCOMPARE(form.Edit4->text(), u"{br}{br}"_s);
    QCOMPARE(form.Edit5->text(), u"<div>"_s);
    QCOMPARE(form.Edit6->text(), u"</div>"_s);
    QCOMPARE(form.Memo4->text(), u"<hr>\r\n\r\n"_s);
    QCOMPARE(form.SpinEdit1->value(), 2);
    QCOMPARE(form.SpinEdit2->value(), 9);
    QCOMPARE(form.SpinEdit3->value(), 100);
    QCOMPARE(form.SpinEdit4->value(), 200);
    QCOMPARE(form.SpinEdit5->value(), 777777777);
}

void SettingsWindowTest::shouldClampAndSkipIntegers_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("spin");
    QTest::addColumn<QString>("text");
    QTest::newRow("only SpinEdit5") << QByteArray("<F1_SE5>250</F1_SE5>") << u"SpinEdit5"_s << u"250"_s;
    QTest::newRow("below minimum") << QByteArray("<F1_SE1>0</F1_SE1>") << u"SpinEdit1"_s << u"1"_s;
    QTest::newRow("negative length") << QByteArray("<F1_SE5>-5</F1_SE5>") << u"SpinEdit5"_s << u"0"_s;
    QTest::newRow("above maximum") << QByteArray("<F1_SE4>999999999</F1_SE4>") << u"SpinEdit4"_s << u"777777777"_s;
    QTest::newRow("hex") << QByteArray("<F1_SE3>$10</F1_SE3>") << u"SpinEdit3"_s << u"16"_s;
    QTest::newRow("trailing blank skipped") << QByteArray("<F1_SE2>4 </F1_SE2>") << u"SpinEdit2"_s << u"5"_s;
}

void SettingsWindowTest::shouldClampAndSkipIntegers()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, spin);
    QFETCH(QString, text);
    QVERIFY(writeBytes(m_ini, file));
    TForm1 form;
    form.show();
    QCOMPARE(form.findChild<lw::SpinEdit *>(spin)->text(), text);
    // Nothing else moved, and the subfolder stayed: no base was listed.
    QCOMPARE(form.Edit7->text(), u"construct"_s);
    QCOMPARE(form.Edit1->text(), u"data"_s);
    QCOMPARE(form.ListBox1->count(), 0);
}

void SettingsWindowTest::shouldWriteSpinEditsAsRead()
{
    {
        TForm1 form;
        form.show();
        form.SpinEdit1->setText(QString()); // emptied: its minimum
        form.SpinEdit2->setText(u"123456789012"_s); // does not convert: its minimum
        form.SpinEdit5->setText(u"999999999"_s); // typed, not yet clamped
        form.close();
    }
    const QByteArray bytes = readBytes(m_ini);
    QVERIFY(bytes.contains("<F1_SE1>1</F1_SE1>"));
    QVERIFY(bytes.contains("<F1_SE2>1</F1_SE2>"));
    QVERIFY(bytes.contains("<F1_SE5>999999999</F1_SE5>"));
}

void SettingsWindowTest::shouldRelistBasesWhileReadingBeforeLaterEntries()
{
    QVERIFY(QDir(m_dir->path()).mkpath(u"Data/sub1"_s));
    QVERIFY(writeBytes(m_dir->filePath(u"Data/sub1/first.txt"_s), "x.cat1\r\n"));
    // A UTF-8 file with its mark: the subfolder entry stands after Edit1's in the file, yet is applied first.
    QVERIFY(writeBytes(m_ini, "\xEF\xBB\xBF<F1_E1>\xD0\xB8\xD0\xBC\xD1\x8F</F1_E1>\r\n<F1_E7>sub1</F1_E7>\r\n"));

    TForm1 form;
    QString edit1WhileRelisting;
    QString folderWhileRelisting;
    connect(form.Edit7, &QLineEdit::textChanged, &form, [&] {
        edit1WhileRelisting = form.Edit1->text();
        folderWhileRelisting = form.BaseFolder;
    });
    form.show();
    QCOMPARE(edit1WhileRelisting, u"data"_s);
    QCOMPARE(folderWhileRelisting, m_dir->path() + u"/Data/sub1/"_s);
    QCOMPARE(form.Edit1->text(), u"имя"_s);
    QCOMPARE(form.BaseFolder, m_dir->path() + u"/Data/sub1/"_s);
    QCOMPARE(form.PageControl1->currentWidget(), form.TabSheet1);
}

void SettingsWindowTest::shouldCloseSilentlyWhenTheFileCannotBeWritten()
{
    DialogsStub dialogs;
    QVERIFY(writeBytes(m_ini, "<F1_E1>old</F1_E1>"));
    QVERIFY(QFile::setPermissions(m_ini, QFileDevice::ReadOwner));
    {
        TForm1 form;
        form.show();
        QCOMPARE(form.Edit1->text(), u"old"_s);
        form.Edit1->setText(u"new"_s);
        QVERIFY(form.close());
    }
    QCOMPARE(readBytes(m_ini), QByteArray("<F1_E1>old</F1_E1>"));

    // A program folder that is gone.
    lw::setProgramFolderForTests(m_dir->filePath(u"gone"_s));
    {
        TForm1 form;
        form.show();
        QVERIFY(form.close());
    }
    QVERIFY(!QFileInfo::exists(m_dir->filePath(u"gone"_s)));
    QVERIFY(dialogs.shown.isEmpty());
}

QTEST_MAIN(SettingsWindowTest)
#include "tst_settingswindow.moc"

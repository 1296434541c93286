// The settings file as text: the exact bytes written, and the reading rules on hand-made files.

#include "settings/settingsfile.h"
#include "text/textfile.h"

#include "bytefiles.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

using namespace lw;
using namespace lw::Settings;
using namespace Qt::StringLiterals;
using namespace testfiles;

namespace {

using Values = QMap<QString, QString>; // control name -> value text as applied

QMap<QString, QString> defaults()
{
    return { { u"Edit7"_s, u"construct"_s }, { u"SpinEdit5"_s, u"10000"_s }, { u"Edit3"_s, u"<h1>"_s },
        { u"Edit4"_s, u"</h1>{br}"_s }, { u"SpinEdit1"_s, u"3"_s }, { u"SpinEdit2"_s, u"5"_s },
        { u"Edit5"_s, u"<p>"_s }, { u"Edit6"_s, u"</p>{br}"_s }, { u"SpinEdit3"_s, u"5000"_s },
        { u"SpinEdit4"_s, u"7000"_s }, { u"Memo4"_s, u"{br}\r\n"_s }, { u"Edit1"_s, u"data"_s },
        { u"Edit2"_s, u".cat1"_s } };
}

// Reads a settings file and records what would be applied, in order.
QStringList loadAll(const QString &path, bool *ok = nullptr)
{
    QStringList applied;
    const bool result = LoadSettings(path,
        [&](const Value &v) { applied << v.entry.control + u'=' + (v.number ? QString::number(*v.number) : v.text); });
    if (ok)
        *ok = result;
    return applied;
}

} // namespace

class SettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void shouldWriteTheDefaultFileByteForByte();
    void shouldReadBackWhatItWrote();
    void shouldReadHandMadeFiles_data();
    void shouldReadHandMadeFiles();
    void shouldDecodeMarkedFiles();
    void shouldFailSilentlyOnMissingFileAndFolder();
};

void SettingsTest::shouldWriteTheDefaultFileByteForByte()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"options.ini"_s);
    const auto values = defaults();
    QVERIFY(SaveSettings(path, [&](const Entry &e) { return values.value(e.control); }));
    const QByteArray bytes = readBytes(path);
    const QByteArray expected = "<F1_E7>construct</F1_E7>\r\n"
                                "<F1_SE5>10000</F1_SE5>\r\n"
                                "<F1_E3><h1></F1_E3>\r\n"
                                "<F1_E4></h1>{br}</F1_E4>\r\n"
                                "<F1_SE1>3</F1_SE1>\r\n"
                                "<F1_SE2>5</F1_SE2>\r\n"
                                "<F1_E5><p></F1_E5>\r\n"
                                "<F1_E6></p>{br}</F1_E6>\r\n"
                                "<F1_SE3>5000</F1_SE3>\r\n"
                                "<F1_SE4>7000</F1_SE4>\r\n"
                                "<F1_M4>{br}\r\n"
                                "</F1_M4>\r\n"
                                "<F1_E1>data</F1_E1>\r\n"
                                "<F1_E2>.cat1</F1_E2>\r\n";
    QCOMPARE(bytes, expected);
    QCOMPARE(bytes.size(), 294);
    QCOMPARE(bytes.count("\r\n"), 14);
}

void SettingsTest::shouldReadBackWhatItWrote()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"options.ini"_s);
    auto values = defaults();
    values[u"Edit7"_s] = u"другие базы"_s;
    values[u"Edit1"_s] = u"  имя с пробелами  "_s;
    values[u"Edit3"_s] = u"{br}<h2 class=\"x\">"_s;
    values[u"Memo4"_s] = u"<hr>\r\n\r\n{br}"_s;
    values[u"SpinEdit5"_s] = u"-7"_s;
    QVERIFY(SaveSettings(path, [&](const Entry &e) { return values.value(e.control); }));

    QStringList expected;
    QStringList readControls;
    for (const Entry &e : readOrder()) {
        expected << e.control + u'=' + values.value(e.control);
        readControls << e.control;
    }
    QCOMPARE(loadAll(path), expected);
    // The subfolder first (it re-lists the bases), then the other texts, then the numbers.
    QCOMPARE(readControls,
        QStringList({ u"Edit7"_s, u"Edit1"_s, u"Edit2"_s, u"Edit3"_s, u"Edit4"_s, u"Edit5"_s, u"Edit6"_s, u"Memo4"_s,
            u"SpinEdit1"_s, u"SpinEdit2"_s, u"SpinEdit3"_s, u"SpinEdit4"_s, u"SpinEdit5"_s }));

    // Lone CR and LF inside the separator come back as CR LF.
    values[u"Memo4"_s] = u"a\rb\nc"_s;
    QVERIFY(SaveSettings(path, [&](const Entry &e) { return values.value(e.control); }));
    QVERIFY(loadAll(path).contains(u"Memo4=a\r\nb\r\nc"_s));
}

void SettingsTest::shouldReadHandMadeFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("applied");

    QTest::newRow("only SpinEdit5") << QByteArray("<F1_SE5>250</F1_SE5>") << QStringList { u"SpinEdit5=250"_s };
    QTest::newRow("closing tag first empties the value")
        << QByteArray("</F1_E3>\r\n<F1_E3><h3></F1_E3>\r\n") << QStringList { u"Edit3="_s };
    QTest::newRow("value holding another entry's opening tag")
        << QByteArray("<F1_E3><F1_E4></F1_E3>\r\n<F1_E4>x</F1_E4>\r\n")
        << QStringList { u"Edit3=<F1_E4>"_s, u"Edit4=</F1_E3>\r\n<F1_E4>x"_s };
    QTest::newRow("value holding its own closing tag")
        << QByteArray("<F1_E5>a</F1_E5>b</F1_E5>") << QStringList { u"Edit5=a"_s };
    QTest::newRow("tags twice: first counts")
        << QByteArray("<F1_E1>one</F1_E1><F1_E1>two</F1_E1>") << QStringList { u"Edit1=one"_s };
    QTest::newRow("wrong case and inner blanks skipped")
        << QByteArray("<f1_e1>x</f1_e1><F1_E2 >y</F1_E2 >") << QStringList();
    QTest::newRow("text outside entries and any order")
        << QByteArray("junk <F1_E2>.cat5</F1_E2> more\nwords <F1_E7>sub1</F1_E7>")
        << QStringList { u"Edit7=sub1"_s, u"Edit2=.cat5"_s };
    QTest::newRow("entry across lines gets CR LF")
        << QByteArray("<F1_M4>a\nb\rc</F1_M4>") << QStringList { u"Memo4=a\r\nb\r\nc"_s };
    QTest::newRow("integer with leading blanks")
        << QByteArray("<F1_SE1>  4</F1_SE1>") << QStringList { u"SpinEdit1=4"_s };
    QTest::newRow("integers that do not convert are skipped")
        << QByteArray("<F1_SE1>4 </F1_SE1><F1_SE2></F1_SE2><F1_SE3>x</F1_SE3><F1_SE4>2147483648</F1_SE4>")
        << QStringList();
    QTest::newRow("hex and out of range values pass to the control")
        << QByteArray("<F1_SE3>$10</F1_SE3><F1_SE4>999999999</F1_SE4><F1_SE5>-5</F1_SE5>")
        << QStringList { u"SpinEdit3=16"_s, u"SpinEdit4=999999999"_s, u"SpinEdit5=-5"_s };
    QTest::newRow("NUL ends the text") << QByteArray("<F1_E1>a\0</F1_E1>", 17) << QStringList();
    QTest::newRow("1251 text") << QByteArray("<F1_E7>\xE1\xE0\xE7\xFB</F1_E7>") << QStringList { u"Edit7=базы"_s };
}

void SettingsTest::shouldReadHandMadeFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, applied);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"options.ini"_s);
    QVERIFY(writeBytes(path, file));
    bool ok = false;
    QCOMPARE(loadAll(path, &ok), applied);
    QVERIFY(ok);
}

void SettingsTest::shouldDecodeMarkedFiles()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"options.ini"_s);
    QVERIFY(writeBytes(path, "\xEF\xBB\xBF<F1_E7>\xD0\xB1\xD0\xB0\xD0\xB7\xD1\x8B</F1_E7>"));
    QCOMPARE(loadAll(path), QStringList { u"Edit7=базы"_s });

    // One invalid sequence empties the whole text: nothing is found.
    QVERIFY(writeBytes(path, "\xEF\xBB\xBF<F1_E7>\xD0</F1_E7><F1_E1>x</F1_E1>"));
    bool ok = false;
    QCOMPARE(loadAll(path, &ok), QStringList());
    QVERIFY(ok);

    // Text beyond the single-byte code page survives through the UTF-8 form.
    auto values = defaults();
    values[u"Edit1"_s] = u"中文"_s;
    QVERIFY(SaveSettings(path, [&](const Entry &e) { return values.value(e.control); }));
    QVERIFY(loadAll(path).contains(u"Edit1=中文"_s));
}

void SettingsTest::shouldFailSilentlyOnMissingFileAndFolder()
{
    QTemporaryDir dir;
    bool ok = true;
    QCOMPARE(loadAll(dir.filePath(u"none.ini"_s), &ok), QStringList());
    QVERIFY(!ok);
    QVERIFY(!SaveSettings(dir.filePath(u"missing/options.ini"_s), [](const Entry &) { return QString(); }));

    // A read-only file keeps its old content.
    const QString path = dir.filePath(u"options.ini"_s);
    QVERIFY(writeBytes(path, "<F1_E1>old</F1_E1>"));
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
    QVERIFY(!SaveSettings(path, [](const Entry &) { return u"new"_s; }));
    QCOMPARE(loadAll(path), QStringList { u"Edit1=old"_s });
}

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"

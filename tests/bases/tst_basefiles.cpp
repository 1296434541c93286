// Base files on disk: which files are bases, their names, and creating and deleting them.

#include "bases/basefiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace lw;
using namespace Qt::StringLiterals;

namespace {

void touch(const QString &path, const QByteArray &bytes = {})
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Lists the folder the way the directory hands it out, for comparing orders.
QStringList directoryOrder(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        if (it.fileName().toLower().endsWith(u".txt"_s))
            names << it.fileName();
    }
    return names;
}

} // namespace

class BaseFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void shouldListBasesByLowerCasedName();
    void shouldListNothingForMissingFolder();
    void shouldFindBasesWithoutRegardToCase();
    void shouldCreateOnlyInsideTheBaseFolder_data();
    void shouldCreateOnlyInsideTheBaseFolder();
    void shouldCreateOnlyTheLastFolderLevel();
    void shouldDeleteTheMatchingFile();
};

void BaseFilesTest::shouldListBasesByLowerCasedName()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    for (const QString &name : {u"a.txt"_s, u"shablon.txt"_s, u"b.txt"_s, u"Notes.TXT"_s, u"my.notes.txt"_s,
                                u".txt"_s, u".hidden.txt"_s, u"Дом.txt"_s, u"readme.md"_s, u"x.txt.bak"_s})
        touch(folder + name);
    QVERIFY(QDir(folder).mkdir(u"d.txt"_s));

    QStringList expected;
    for (const QString &file : directoryOrder(folder)) {
        if (file == u"d.txt")
            continue;
        expected << file.left(file.lastIndexOf(u'.')).toLower();
    }
    QCOMPARE(expected.size(), 8);
    QVERIFY(expected.contains(u"notes"_s) && expected.contains(u"my.notes"_s) && expected.contains(u""_s));
    QVERIFY(expected.contains(u".hidden"_s) && expected.contains(u"дом"_s));

    const QString listed = ListBaseFiles(folder, u"txt"_s, true);
    QCOMPARE(listed, expected.join(u"\r\n"_s) + u"\r\n"_s);
    QCOMPARE(listBaseNames(folder, true), expected);
    expected.removeAll(u"shablon"_s);
    QCOMPARE(listBaseNames(folder, false), expected);
}

void BaseFilesTest::shouldListNothingForMissingFolder()
{
    QTemporaryDir dir;
    QCOMPARE(ListBaseFiles(dir.filePath(u"none/"_s), u"txt"_s, true), QString());
    QCOMPARE(listBaseNames(dir.filePath(u"none/"_s), true), QStringList());
    QCOMPARE(listBaseNames(dir.path() + u'/', true), QStringList());
}

void BaseFilesTest::shouldFindBasesWithoutRegardToCase()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    touch(folder + u"Notes.TXT"_s, "n");
    QCOMPARE(resolveBasePath(folder, u"notes"_s), folder + u"Notes.TXT"_s);
    QVERIFY(baseExists(folder, u"NOTES"_s));
    QVERIFY(!baseExists(folder, u"other"_s));
    QCOMPARE(basePath(folder, u"notes"_s), folder + u"notes.txt"_s);
}

void BaseFilesTest::shouldCreateOnlyInsideTheBaseFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("created");
    QTest::newRow("plain") << u"new"_s << true;
    QTest::newRow("cyrillic with blanks") << u" Новая база "_s << true;
    QTest::newRow("slash") << u"../evil"_s << false;
    QTest::newRow("backslash") << u"a\\b"_s << false;
    QTest::newRow("dot") << u"."_s << false;
    QTest::newRow("dot dot") << u".."_s << false;
}

void BaseFilesTest::shouldCreateOnlyInsideTheBaseFolder()
{
    QFETCH(QString, name);
    QFETCH(bool, created);
    QTemporaryDir dir;
    const QString folder = dir.path() + u"/sub/"_s;
    QVERIFY(QDir(dir.path()).mkdir(u"sub"_s));
    QCOMPARE(createEmptyBase(folder, name), created);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), created ? 1 : 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
    if (created) {
        QCOMPARE(QFileInfo(folder + name + u".txt"_s).size(), 0);
        QVERIFY(!createEmptyBase(folder, name)); // never empties an existing file
    }
}

void BaseFilesTest::shouldCreateOnlyTheLastFolderLevel()
{
    QTemporaryDir dir;
    const QString data = dir.path() + u"/Data/"_s;
    QVERIFY(!ensureBaseFolder(data + u"construct/"_s)); // Data itself is missing
    QVERIFY(!QFileInfo::exists(data));
    QVERIFY(QDir(dir.path()).mkdir(u"Data"_s));
    QVERIFY(ensureBaseFolder(data + u"construct/"_s));
    QVERIFY(QFileInfo(data + u"construct"_s).isDir());
    QVERIFY(ensureBaseFolder(data + u"construct/"_s));
    QVERIFY(!ensureBaseFolder(data + u"a/b/"_s));
    QVERIFY(ensureBaseFolder(data + u"/"_s)); // an empty subfolder name is Data itself
}

void BaseFilesTest::shouldDeleteTheMatchingFile()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    touch(folder + u"Notes.TXT"_s);
    QVERIFY(QDir(folder).mkdir(u"d.txt"_s));
    QVERIFY(deleteBase(folder, u"notes"_s));
    QVERIFY(!QFileInfo::exists(folder + u"Notes.TXT"_s));
    QVERIFY(!deleteBase(folder, u"notes"_s));
    QVERIFY(!deleteBase(folder, u"d"_s));
    QVERIFY(QFileInfo(folder + u"d.txt"_s).isDir());
}

QTEST_GUILESS_MAIN(BaseFilesTest)
#include "tst_basefiles.moc"

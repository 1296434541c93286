// Finding a file of a folder without regard to letter case: the exact name first, then the first entry
// in directory order whose lower-cased readable name matches, names that are not UTF-8 included.

#include "text/filelookup.h"

#include <QTemporaryDir>
#include <QtTest>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

using namespace lw;
using namespace Qt::StringLiterals;

namespace {

// Files created under their exact bytes, bypassing any conversion of the name, and removed at the end of
// the scope (QTemporaryDir cannot remove a name that is not UTF-8).
class RawFiles
{
public:
    RawFiles() = default;
    ~RawFiles()
    {
        for (const QByteArray &path : std::as_const(m_paths))
            ::unlink(path.constData());
    }
    RawFiles(const RawFiles &) = delete;
    RawFiles &operator=(const RawFiles &) = delete;
    bool create(const QString &folder, const QByteArray &name)
    {
        m_paths.append(QFile::encodeName(folder) + name);
        const int fd = ::creat(m_paths.last().constData(), 0644);
        return fd >= 0 && ::close(fd) == 0;
    }

private:
    QList<QByteArray> m_paths;
};

// The raw names of the folder in the order the directory hands them out.
QList<QByteArray> directoryOrder(const QString &folder)
{
    QList<QByteArray> names;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    while (dirent *entry = dir ? ::readdir(dir) : nullptr)
        names.append(QByteArray(entry->d_name));
    if (dir)
        ::closedir(dir);
    return names;
}

} // namespace

class FileLookupTest : public QObject
{
    Q_OBJECT

private slots:
    void shouldFindEachNameByItsReadableLowerCasedForm_data();
    void shouldFindEachNameByItsReadableLowerCasedForm();
    void shouldPreferTheExactNameThenTheFirstInDirectoryOrder();
    void shouldScanOnlyAtTheFirstMissAndAnswerLaterMissesFromThatScan();
    void shouldStopALongScanWhenAskedAndScanAgainLater();
    void shouldFindNothingInAMissingFolder();
    void shouldFindNothingOutsideTheFolder();
    void shouldResolvePathsOfNamesThatAreNotUtf8();
};

void FileLookupTest::shouldFindEachNameByItsReadableLowerCasedForm_data()
{
    QTest::addColumn<QByteArray>("onDisk");
    QTest::addColumn<QString>("asked");
    QTest::newRow("exact") << "nouns.txt"_ba << u"nouns.txt"_s;
    QTest::newRow("capitals on disk") << "Notes.TXT"_ba << u"notes.txt"_s;
    QTest::newRow("capitals asked") << "notes.txt"_ba << u"NoTes.Txt"_s;
    QTest::newRow("Cyrillic UTF-8") << "Дом.txt"_ba << u"дОМ.txt"_s;
    QTest::newRow("Windows-1251 bytes") << "\xC0\xE1\xE2.txt"_ba << u"абв.txt"_s;
    QTest::newRow("Windows-1251 bytes, asked in capitals") << "\xC0\xE1\xE2.txt"_ba << u"АБВ.TXT"_s;
    QTest::newRow("Latin byte read as Windows-1251") << "caf\xE9.txt"_ba << u"CAFЙ.txt"_s;
    QTest::newRow("line break in the name") << "evil\r\nnouns.txt"_ba << u"Evil\r\nNouns.txt"_s;
}

void FileLookupTest::shouldFindEachNameByItsReadableLowerCasedForm()
{
    QFETCH(QByteArray, onDisk);
    QFETCH(QString, asked);
    QTemporaryDir dir;
    RawFiles raw;
    const QString folder = dir.path() + u'/';
    QVERIFY(raw.create(folder, "other.txt"));
    QVERIFY(raw.create(folder, onDisk));

    FolderLookup lookup(folder);
    QCOMPARE(lookup.find(asked), QFile::encodeName(folder) + onDisk);
    // Asked again after the scan, and among other names, it is still the same file.
    QCOMPARE(lookup.find(u"OTHER.txt"_s), QFile::encodeName(folder) + "other.txt");
    QCOMPARE(lookup.find(asked), QFile::encodeName(folder) + onDisk);
    QVERIFY(fileExistsNoCase(folder, asked));
}

void FileLookupTest::shouldPreferTheExactNameThenTheFirstInDirectoryOrder()
{
    QTemporaryDir dir;
    RawFiles raw;
    const QString folder = dir.path() + u'/';
    const QByteArray native = QFile::encodeName(folder);
    for (const QByteArray &name : { "Dup.txt"_ba, "dup.txt"_ba, "DUP.txt"_ba })
        QVERIFY(raw.create(folder, name));
    QByteArray first;
    for (const QByteArray &name : directoryOrder(folder)) {
        if (name.toLower() == "dup.txt") {
            first = name;
            break;
        }
    }
    QVERIFY(!first.isEmpty());

    FolderLookup lookup(folder);
    QCOMPARE(lookup.find(u"dUp.txt"_s), native + first);
    // Each exact name reaches its own file, also once the folder has been scanned.
    QCOMPARE(lookup.find(u"Dup.txt"_s), native + "Dup.txt");
    QCOMPARE(lookup.find(u"dup.txt"_s), native + "dup.txt");
    QCOMPARE(lookup.find(u"DUP.txt"_s), native + "DUP.txt");
    QCOMPARE(FolderLookup(folder).find(u"dUP.TXT"_s), native + first);
}

void FileLookupTest::shouldScanOnlyAtTheFirstMissAndAnswerLaterMissesFromThatScan()
{
    QTemporaryDir dir;
    RawFiles raw;
    const QString folder = dir.path() + u'/';
    const QByteArray native = QFile::encodeName(folder);
    QVERIFY(raw.create(folder, "a.txt"));

    FolderLookup lookup(folder);
    QCOMPARE(lookup.find(u"a.txt"_s), native + "a.txt"); // exact: no scan yet
    QVERIFY(raw.create(folder, "B.txt"));
    QCOMPARE(lookup.find(u"b.txt"_s), native + "B.txt"); // the first miss scans the folder as it is now
    QVERIFY(lookup.find(u"missing.txt"_s).isEmpty());

    // Later misses are answered from that one scan: a file that appeared since is found only by its exact name.
    QVERIFY(raw.create(folder, "C.txt"));
    QVERIFY(lookup.find(u"c.txt"_s).isEmpty());
    QCOMPARE(lookup.find(u"C.txt"_s), native + "C.txt");
    QCOMPARE(FolderLookup(folder).find(u"c.txt"_s), native + "C.txt");
}

void FileLookupTest::shouldStopALongScanWhenAskedAndScanAgainLater()
{
    QTemporaryDir dir;
    RawFiles raw;
    const QString folder = dir.path() + u'/';
    for (int i = 0; i < 10000; ++i)
        QVERIFY(raw.create(folder, "Base" + QByteArray::number(i) + ".txt"));

    FolderLookup lookup(folder);
    int asked = 0;
    // The scan asks now and then, not once per file, and ends at the first yes.
    QVERIFY(lookup.find(u"base1.txt"_s, [&asked] { return ++asked == 2; }).isEmpty());
    QCOMPARE(asked, 2);
    // A stopped scan counts for nothing: the next lookup scans the whole folder.
    QCOMPARE(lookup.find(u"base9999.txt"_s), QFile::encodeName(folder) + "Base9999.txt");
    asked = 0;
    QCOMPARE(lookup.find(u"base1.txt"_s, [&asked] { return ++asked > 0; }), QFile::encodeName(folder) + "Base1.txt");
    QCOMPARE(asked, 0); // answered from that scan
}

void FileLookupTest::shouldFindNothingInAMissingFolder()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u"/none/"_s;
    FolderLookup lookup(folder);
    QVERIFY(lookup.find(u"a.txt"_s).isEmpty());
    QVERIFY(lookup.find(u"A.txt"_s).isEmpty());
    QVERIFY(!fileExistsNoCase(folder, u"a.txt"_s));
}

void FileLookupTest::shouldFindNothingOutsideTheFolder()
{
    QTemporaryDir dir;
    RawFiles raw;
    const QString folder = dir.path() + u"/bases/"_s;
    QVERIFY(QDir().mkpath(folder + u"sub"_s));
    QVERIFY(raw.create(folder + u"sub/"_s, "x.txt"));
    QVERIFY(raw.create(dir.path() + u'/', "y.txt"));
    FolderLookup lookup(folder);
    QVERIFY(lookup.find(u"sub/x.txt"_s).isEmpty());
    QVERIFY(lookup.find(u"../y.txt"_s).isEmpty());
    for (const QString &name : { u""_s, u"."_s, u".."_s })
        QVERIFY2(lookup.find(name).isEmpty(), qPrintable(name));
    QVERIFY(!fileExistsNoCase(folder, u"../Y.txt"_s));
}

void FileLookupTest::shouldResolvePathsOfNamesThatAreNotUtf8()
{
    QTemporaryDir dir;
    RawFiles raw;
    const QString folder = dir.path() + u'/';
    QVERIFY(raw.create(folder, "\xC0\xE1\xE2.txt"));
    // Found by its readable form, given back as the bytes that reach the file.
    QCOMPARE(FolderLookup(folder).find(u"абв.txt"_s), QFile::encodeName(folder) + "\xC0\xE1\xE2.txt");
    QVERIFY(fileExistsNoCase(folder, u"АБВ.txt"_s));
    QVERIFY(!fileExistsNoCase(folder, u"абг.txt"_s));
}

QTEST_GUILESS_MAIN(FileLookupTest)
#include "tst_filelookup.moc"

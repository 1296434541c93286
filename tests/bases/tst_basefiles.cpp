// Base files on disk: which files are bases, their names, and creating and deleting them.

#include "bases/basefiles.h"
#include "bytefiles.h"
#include "rawnames.h"
#include "text/caretnotation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace lw;
using namespace Qt::StringLiterals;

namespace {

// QVERIFY returns from this helper and not from the test that called it, so after a failed write
// the test is marked failed but its body runs on.
void touch(const QString &path, const QByteArray &bytes = {})
{
    QVERIFY(testfiles::writeBytes(path, bytes));
}

// Lists the folder the way the directory hands it out, for comparing orders.
QStringList directoryOrder(const QString &folder)
{
    QStringList names;
    // The iterator does not sort, so the names come in the order the directory gives them. Hidden
    // lets in names with a leading dot such as ".txt".
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        // Lower-casing the name first lets "Notes.TXT" pass the same check as "a.txt".
        if (it.fileName().toLower().endsWith(u".txt"_s))
            names << it.fileName();
    }
    return names;
}

} // namespace

// Checks the functions of basefiles.h against real folders. Each test that touches the disk works
// in its own QTemporaryDir, which removes the folder when the test ends, so tests share no files
// and can run in any order.
class BaseFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void shouldListBasesByLowerCasedName();
    void shouldListEveryFileByItsReadableNameAndKeepItsOwnName();
    void shouldListFilesOfEveryKindButDirectories();
    void shouldShowControlCharactersInCaretNotation();
    void shouldListNothingForMissingFolder();
    void shouldFindBasesWithoutRegardToCase();
    void shouldCreateOnlyInsideTheBaseFolder_data();
    void shouldCreateOnlyInsideTheBaseFolder();
    void shouldCreateOnlyTheLastFolderLevel();
    void shouldDeleteExactlyTheGivenFile();
};

void BaseFilesTest::shouldListBasesByLowerCasedName()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    for (const QString &name : { u"a.txt"_s, u"shablon.txt"_s, u"b.txt"_s, u"Notes.TXT"_s, u"my.notes.txt"_s, u".txt"_s,
             u".hidden.txt"_s, u"Дом.txt"_s, u"readme.md"_s, u"x.txt.bak"_s })
        touch(folder + name);
    // A directory that carries the extension must stay out of the list.
    QVERIFY(QDir(folder).mkdir(u"d.txt"_s));

    QStringList expected;
    for (const QString &file : directoryOrder(folder)) {
        if (file == u"d.txt")
            continue;
        // Cutting at the last dot keeps inner dots: "my.notes.txt" gives "my.notes", ".hidden.txt"
        // gives ".hidden" and ".txt" gives an empty name.
        expected << file.left(file.lastIndexOf(u'.')).toLower();
    }
    // Ten files were written; readme.md and x.txt.bak do not end in .txt, which leaves eight.
    QCOMPARE(expected.size(), 8);
    QVERIFY(expected.contains(u"notes"_s) && expected.contains(u"my.notes"_s) && expected.contains(u""_s));
    QVERIFY(expected.contains(u".hidden"_s) && expected.contains(u"дом"_s));

    QCOMPARE(baseNames(ListBaseFiles(folder, u"txt"_s, true)), expected);
    // Passing false as the last argument leaves out "shablon" and keeps the order of the rest.
    expected.removeAll(u"shablon"_s);
    QCOMPARE(baseNames(ListBaseFiles(folder, u"txt"_s, false)), expected);
}

void BaseFilesTest::shouldListEveryFileByItsReadableNameAndKeepItsOwnName()
{
    QTemporaryDir dir;
    rawnames::Files raw;
    const QString folder = dir.path() + u'/';
    // Windows-1251 bytes copied as they were, a line break inside a name, names differing only in case.
    const QHash<QByteArray, QString> nameOf { { "\xC0\xE1\xE2.txt", u"абв"_s }, { "caf\xE9.TXT", u"cafй"_s },
        { "evil\r\nnouns.txt", u"evil\r\nnouns"_s }, { "Dup.txt", u"dup"_s }, { "dup.txt", u"dup"_s },
        { "shablon.txt", u"shablon"_s }, { "\xC0\xE1\xE2.md", QString() } };
    // QHash has no fixed iteration order, so the files are created in an unpredictable sequence.
    // The expected order is therefore read back from the directory below.
    for (auto it = nameOf.cbegin(); it != nameOf.cend(); ++it)
        QVERIFY(raw.create(folder, it.key()));

    QList<QPair<QString, QByteArray>> expected;
    for (const QByteArray &file : rawnames::directoryOrder(folder)) {
        // A name missing from the hash yields a null QString, the same value the .md file is
        // given, so one test drops both.
        if (!nameOf.value(file).isNull())
            expected.append({ nameOf.value(file), file });
    }
    // Seven files were created and the .md one is skipped.
    QCOMPARE(expected.size(), 6);

    QList<QPair<QString, QByteArray>> listed;
    // Both "Dup.txt" and "dup.txt" show as "dup"; comparing the file name along with the shown
    // name proves that the two entries stay apart.
    for (const BaseEntry &entry : ListBaseFiles(folder, u"txt"_s, true))
        listed.append({ entry.name, entry.fileName });
    QCOMPARE(listed, expected);

    // A name holding a line break stays one name.
    QStringList names;
    for (const auto &entry : std::as_const(expected))
        names.append(entry.first);
    QCOMPARE(baseNames(ListBaseFiles(folder, u"txt"_s, true)), names);
    names.removeAll(u"shablon"_s);
    QCOMPARE(baseNames(ListBaseFiles(folder, u"txt"_s, false)), names);
}

void BaseFilesTest::shouldListFilesOfEveryKindButDirectories()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    // The POSIX calls below take the path as bytes in the file system's encoding, not as a
    // QString.
    const QByteArray native = QFile::encodeName(folder);
    touch(folder + u"plain.txt"_s, "p");
    QVERIFY(QDir(folder).mkdir(u"dir.txt"_s));
    QVERIFY(QDir(folder).mkdir(u"target"_s));
    QCOMPARE(::symlink((native + "target").constData(), (native + "dirlink.txt").constData()), 0);
    QCOMPARE(::symlink((native + "plain.txt").constData(), (native + "filelink.txt").constData()), 0);
    // symlink() does not need its target to exist, so this leaves a link that points at nothing,
    // and it must still be listed.
    QCOMPARE(::symlink((native + "nowhere").constData(), (native + "dangling.txt").constData()), 0);
    // Listing only reads the folder: a FIFO would block whoever opened it.
    QCOMPARE(::mkfifo((native + "fifo.txt").constData(), 0644), 0);

    QStringList names = baseNames(ListBaseFiles(folder, u"txt"_s, true));
    // Order is not the point here, so sorting makes the result independent of the disk.
    // dirlink.txt is missing from the expected names because it leads to a directory.
    names.sort();
    QCOMPARE(names, (QStringList { u"dangling"_s, u"fifo"_s, u"filelink"_s, u"plain"_s }));
}

void BaseFilesTest::shouldShowControlCharactersInCaretNotation()
{
    // The letter is the character's code with bit 0x40 flipped: 0x0D becomes 0x4D, "M", and 0x0A
    // becomes 0x4A, "J".
    QCOMPARE(caretNotation(u"evil\r\nnouns"_s), u"evil^M^Jnouns"_s);
    // The same rule gives "I" for tab (0x09), "?" for 0x7F and "_" for 0x1F.
    QCOMPARE(caretNotation(u"a\tb\x7F\x1F"_s), u"a^Ib^?^_"_s);
    QCOMPARE(caretNotation(u"дом ü.x"_s), u"дом ü.x"_s);
}

void BaseFilesTest::shouldListNothingForMissingFolder()
{
    QTemporaryDir dir;
    // A missing folder gives the same empty list as the existing but empty one on the next line.
    QCOMPARE(baseNames(ListBaseFiles(dir.filePath(u"none/"_s), u"txt"_s, true)), QStringList());
    QCOMPARE(baseNames(ListBaseFiles(dir.path() + u'/', u"txt"_s, true)), QStringList());
}

void BaseFilesTest::shouldFindBasesWithoutRegardToCase()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    touch(folder + u"Notes.TXT"_s, "n");
    QVERIFY(baseExists(folder, u"NOTES"_s));
    QVERIFY(!baseExists(folder, u"other"_s));
    // The path is built from the name as passed: the file on disk is "Notes.TXT", yet the result
    // ends in "notes.txt".
    QCOMPARE(basePath(folder, u"notes"_s), folder + u"notes.txt"_s);
}

void BaseFilesTest::shouldCreateOnlyInsideTheBaseFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("created");
    QTest::newRow("plain") << u"new"_s << true;
    // The outer blanks belong to the name; the test looks for the file with them in place.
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
    // The base folder sits one level down, so a file written by "../evil" would land in the
    // temporary folder itself, where the count of zero below would catch it.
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
    // Asking for a folder that already exists succeeds, so the call can be repeated.
    QVERIFY(ensureBaseFolder(data + u"construct/"_s));
    // "a" is missing, so creating "b" would take two levels, and the call refuses.
    QVERIFY(!ensureBaseFolder(data + u"a/b/"_s));
    QVERIFY(ensureBaseFolder(data + u"/"_s)); // an empty subfolder name is Data itself
}

void BaseFilesTest::shouldDeleteExactlyTheGivenFile()
{
    QTemporaryDir dir;
    rawnames::Files raw;
    const QString folder = dir.path() + u'/';
    const QByteArray native = QFile::encodeName(folder);
    for (const QByteArray &name : { "Dup.txt"_ba, "dup.txt"_ba, "\xC0\xE1\xE2.txt"_ba, "target"_ba })
        QVERIFY(raw.create(folder, name));
    QCOMPARE(::symlink((native + "target").constData(), (native + "link.txt").constData()), 0);
    QVERIFY(QDir(folder).mkdir(u"d.txt"_s));

    QVERIFY(deleteBaseFile(native + "Dup.txt"));
    QVERIFY(deleteBaseFile(native + "\xC0\xE1\xE2.txt"));
    // Deleting a link removes the link itself; "target" must still be there at the end.
    QVERIFY(deleteBaseFile(native + "link.txt"));
    // The file is already gone, so a second deletion reports failure, as do a directory and an
    // empty path.
    QVERIFY(!deleteBaseFile(native + "Dup.txt"));
    QVERIFY(!deleteBaseFile(native + "d.txt"));
    QVERIFY(!deleteBaseFile(QByteArray()));
    // This listing includes "." and "..". Sorting makes the comparison independent of directory
    // order.
    QList<QByteArray> left = rawnames::directoryOrder(folder);
    std::sort(left.begin(), left.end());
    QCOMPARE(left, (QList<QByteArray> { ".", "..", "d.txt", "dup.txt", "target" }));
}

// No widgets are used, so the tests run without a GUI application object.
QTEST_GUILESS_MAIN(BaseFilesTest)
#include "tst_basefiles.moc"

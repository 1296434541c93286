// Whole files by native path: only regular files are read or replaced, a read is bounded and can be
// stopped, and a write that fails for any reason leaves the old file exactly as it was, while a write that
// works keeps what the file is (mode, owner, links).

#include "text/fileio.h"
#include "text/textfile.h"
#include "text/textlist.h"

#include "bytefiles.h"
#include "smalldisk.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <future>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using namespace lw;
using namespace testfiles;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The size of one write() call while a test's write fault is set.
constexpr qint64 FaultChunk = 4096;

bool isRoot()
{
    return ::geteuid() == 0;
}

struct stat lstatOf(const QString &path)
{
    struct stat st
    {
    };
    if (::lstat(native(path).constData(), &st) != 0)
        st.st_mode = 0;
    return st;
}

QString linkTarget(const QString &path)
{
    return QFile::symLinkTarget(path);
}

QStringList entries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// What a test puts at a name: nothing, a regular file, or one of the things that are not one. The device
// nodes are those of /dev/null (1,3) and /dev/zero (1,5), which need root.
enum class Node { None, File, ReadOnlyFile, Folder, Fifo, Socket, NullDevice, ZeroDevice, LinkToItself, LinkToDevZero };

// The nodes that are no regular file, by the name their rows carry.
const struct
{
    Node node;
    const char *name;
} NotRegularNodes[] = {
    { Node::Folder, "folder" },
    { Node::Fifo, "fifo" },
    { Node::Socket, "socket" },
    { Node::NullDevice, "null" },
    { Node::ZeroDevice, "zero" },
};

bool isDevice(Node kind)
{
    return kind == Node::NullDevice || kind == Node::ZeroDevice;
}

bool makeNodeAt(Node kind, const QString &path)
{
    const QByteArray p = native(path);
    switch (kind) {
    case Node::None:
        return true;
    case Node::File:
        return writeBytes(path, "text");
    case Node::ReadOnlyFile:
        return writeBytes(path, "old") && ::chmod(p.constData(), 0444) == 0;
    case Node::Folder:
        return QDir().mkdir(path);
    case Node::Fifo:
        return ::mkfifo(p.constData(), 0666) == 0;
    case Node::Socket: {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        if (size_t(p.size()) >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path, p.constData(), size_t(p.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        if (fd >= 0)
            ::close(fd);
        return bound;
    }
    case Node::NullDevice:
    case Node::ZeroDevice:
        return ::mknod(p.constData(), S_IFCHR | 0666, makedev(1, kind == Node::NullDevice ? 3 : 5)) == 0;
    case Node::LinkToItself:
        return QFile::link(path, path);
    case Node::LinkToDevZero:
        return QFile::link(u"/dev/zero"_s, path);
    }
    return false;
}

// Makes a node of a kind at node and, when path is another name, a symlink at path to it: both tests of
// what is no regular file go through the very same nodes. False when they cannot be made here.
bool makeNode(Node kind, const QString &node, const QString &path)
{
    return makeNodeAt(kind, node) && (path == node || QFile::link(node, path));
}

// Runs work on a thread of its own and waits for it. Work still stuck after a long wait is taken to be
// blocked in opening the FIFO at fifo (waiting for the other end); opening the FIFO at both ends, again
// and again, releases it, so that the test fails instead of hanging.
template <typename Work> auto runUnblocked(Work work, const QByteArray &fifo, bool *blocked)
{
    auto future = std::async(std::launch::async, work);
    *blocked = future.wait_for(30s) == std::future_status::timeout;
    while (!fifo.isEmpty() && future.wait_for(100ms) == std::future_status::timeout) {
        const int fd = ::open(fifo.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }
    return future.get();
}

} // namespace

Q_DECLARE_METATYPE(lw::ReadStatus)
Q_DECLARE_METATYPE(Node)

class FileIoTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A FIFO released by the test must not end it.
        std::signal(SIGPIPE, SIG_IGN);
    }

    void readingTakesOnlyRegularFiles_data()
    {
        QTest::addColumn<Node>("kind");
        QTest::addColumn<bool>("throughLink");
        QTest::addColumn<ReadStatus>("status");
        QTest::newRow("regular file") << Node::File << false << ReadStatus::Ok;
        QTest::newRow("symlink to a regular file") << Node::File << true << ReadStatus::Ok;
        QTest::newRow("missing") << Node::None << false << ReadStatus::Missing;
        QTest::newRow("dangling symlink") << Node::None << true << ReadStatus::Missing;
        QTest::newRow("symlink to itself") << Node::LinkToItself << false << ReadStatus::Missing;
        QTest::newRow("/dev/zero behind a symlink") << Node::LinkToDevZero << false << ReadStatus::NotRegular;
        for (const auto &[node, name] : NotRegularNodes) {
            QTest::addRow("%s", name) << node << false << ReadStatus::NotRegular;
            QTest::addRow("symlink to %s", name) << node << true << ReadStatus::NotRegular;
        }
    }
    void readingTakesOnlyRegularFiles()
    {
        QFETCH(Node, kind);
        QFETCH(bool, throughLink);
        QFETCH(ReadStatus, status);
        QTemporaryDir dir;
        const QString node = dir.filePath(u"node"_s);
        const QString path = throughLink ? dir.filePath(u"link.txt"_s) : node;
        if (!makeNode(kind, node, path)) {
            if (isDevice(kind) && !isRoot())
                QSKIP("device nodes need root");
            QFAIL("cannot make the node");
        }

        // WHEN the file is read as bytes, as text and into a text list
        TextList list;
        list.add(u"kept"_s);
        bool blocked = false;
        const auto [bytes, text, listed] = runUnblocked(
            [&] { return std::tuple(readFileBytes(native(path)), readText(native(path)), list.loadFromFile(path)); },
            kind == Node::Fifo ? native(node) : QByteArray(), &blocked);

        // THEN at once, without reading anything but a regular file
        QVERIFY(!blocked);
        QCOMPARE(bytes.status, status);
        QCOMPARE(text.status, status);
        QCOMPARE(listed, status == ReadStatus::Ok);
        if (status == ReadStatus::Ok) {
            QCOMPARE(bytes.bytes, QByteArray("text"));
            QCOMPARE(list.lines(), QStringList { u"text"_s });
        } else {
            QVERIFY(bytes.bytes.isEmpty());
            QCOMPARE(list.lines(), QStringList { u"kept"_s });
            QVERIFY(!readTextFile(path).has_value());
        }
    }

    void readingIsBoundedAndCanBeStopped()
    {
        QTemporaryDir dir;
        const QString small = dir.filePath(u"small"_s);
        QVERIFY(writeBytes(small, QByteArray(1000, 's')));
        QCOMPARE(readFileBytes(native(small), 1000).bytes, QByteArray(1000, 's'));
        QCOMPARE(readFileBytes(native(small), 999).status, ReadStatus::TooLarge);

        const QString empty = dir.filePath(u"empty"_s);
        QVERIFY(writeBytes(empty, {}));
        const ReadResult none = readFileBytes(native(empty));
        QVERIFY(none.ok());
        QVERIFY(none.bytes.isEmpty());

        // A regular file whose size says 0 still gives its content.
        const ReadResult status = readFileBytes("/proc/self/status");
        QVERIFY(status.ok());
        QVERIFY(status.bytes.startsWith("Name:"));

        // A file of several chunks: the stop is asked between them.
        const QString big = dir.filePath(u"big"_s);
        QByteArray content(20 * 1024 * 1024, 'b');
        content[content.size() - 1] = 'e';
        QVERIFY(writeBytes(big, content));
        int asked = 0;
        QCOMPARE(readFileBytes(native(big), MaxReadBytes, [&] { return ++asked > 1; }).status, ReadStatus::Interrupted);
        QCOMPARE(readText(native(big), [] { return true; }).status, ReadStatus::Interrupted);
        QCOMPARE(readFileBytes(native(big), MaxReadBytes, [] { return false; }).bytes, content);
        QCOMPARE(readFileBytes(native(big), content.size() - 1).status, ReadStatus::TooLarge);
    }

    void pathsKeepTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("native");
        QTest::addColumn<QString>("readable");
        QTest::newRow("ASCII") << QByteArray("/tmp/a.txt") << u"/tmp/a.txt"_s;
        QTest::newRow("UTF-8") << QByteArray("/tmp/\xD0\xB4\xD0\xBE\xD0\xBC.txt") << u"/tmp/дом.txt"_s;
        QTest::newRow("Windows-1251") << QByteArray("\xC4\xEE\xEC.txt") << u"Дом.txt"_s;
        QTest::newRow("mixed: one invalid byte") << QByteArray("\xD0\xB4\xE9") << u"\u0420\u0491й"_s;
    }
    void pathsKeepTheirBytes()
    {
        QFETCH(QByteArray, native);
        QFETCH(QString, readable);
        QCOMPARE(readablePath(native), readable);
        if (native.isValidUtf8())
            QCOMPARE(nativePath(readable), native);
    }

    void writingRefusesAnythingButAWritableRegularFile_data()
    {
        QTest::addColumn<Node>("kind");
        QTest::addColumn<bool>("throughLink");
        for (const auto &[node, name] : NotRegularNodes) {
            QTest::addRow("%s", name) << node << false;
            QTest::addRow("symlink to %s", name) << node << true;
        }
        QTest::newRow("read-only") << Node::ReadOnlyFile << false;
        QTest::newRow("symlink to read-only") << Node::ReadOnlyFile << true;
        QTest::newRow("dangling symlink") << Node::None << true;
        QTest::newRow("symlink to itself") << Node::LinkToItself << false;
    }
    void writingRefusesAnythingButAWritableRegularFile()
    {
        QFETCH(Node, kind);
        QFETCH(bool, throughLink);
        QTemporaryDir dir;
        const QString node = dir.filePath(u"node"_s);
        const QString path = throughLink ? dir.filePath(u"link.txt"_s) : node;
        if (!makeNode(kind, node, path)) {
            if (isDevice(kind) && !isRoot())
                QSKIP("device nodes need root");
            QFAIL("cannot make the node");
        }
        const struct stat before = lstatOf(node);
        const QStringList names = entries(dir.path());

        bool blocked = false;
        const WriteResult written = runUnblocked(
            [&] { return writeTextFile(path, u"new"_s); }, kind == Node::Fifo ? native(node) : QByteArray(), &blocked);

        QVERIFY(!blocked);
        QVERIFY(!written);
        // The node is the very same, and nothing was made beside it.
        const struct stat after = lstatOf(node);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_rdev, before.st_rdev);
        if (kind == Node::ReadOnlyFile)
            QCOMPARE(readBytes(node), QByteArray("old"));
        if (throughLink)
            QCOMPARE(linkTarget(path), node);
        QCOMPARE(entries(dir.path()), names);
    }

    void writingKeepsModeAndOwner()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"p.txt"_s);
        QVERIFY(writeBytes(path, "old"));
        QVERIFY(::chmod(native(path).constData(), 0604) == 0);
        if (isRoot())
            QVERIFY(::chown(native(path).constData(), 1000, 1000) == 0);

        QVERIFY(writeFileBytes(native(path), "new"));

        QCOMPARE(readBytes(path), QByteArray("new"));
        const struct stat st = lstatOf(path);
        QCOMPARE(st.st_mode & 07777, mode_t(0604));
        if (isRoot()) {
            QCOMPARE(st.st_uid, uid_t(1000));
            QCOMPARE(st.st_gid, gid_t(1000));
        }
        QCOMPARE(entries(dir.path()), QStringList { u"p.txt"_s });

        // A new file takes the usual mode of a new file.
        const mode_t oldMask = ::umask(027);
        auto restoreMask = qScopeGuard([&] { ::umask(oldMask); });
        const QString fresh = dir.filePath(u"fresh.txt"_s);
        QVERIFY(writeFileBytes(native(fresh), "fresh"));
        QCOMPARE(readBytes(fresh), QByteArray("fresh"));
        QCOMPARE(lstatOf(fresh).st_mode & 07777, mode_t(0640));
    }

    void writingThroughASymlinkReplacesItsTarget()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(u"elsewhere"_s));
        QVERIFY(QDir(dir.path()).mkdir(u"bases"_s));
        const QString target = dir.filePath(u"elsewhere/real.txt"_s);
        QVERIFY(writeBytes(target, "old"));
        QVERIFY(::chmod(native(target).constData(), 0640) == 0);
        // A chain of two links, the first one relative.
        const QString middle = dir.filePath(u"elsewhere/middle.txt"_s);
        QVERIFY(::symlink("real.txt", native(middle).constData()) == 0);
        const QString link = dir.filePath(u"bases/link.txt"_s);
        QVERIFY(QFile::link(middle, link));

        QVERIFY(writeFileBytes(native(link), "new"));

        QCOMPARE(readBytes(target), QByteArray("new"));
        QVERIFY(S_ISLNK(lstatOf(link).st_mode));
        QVERIFY(S_ISLNK(lstatOf(middle).st_mode));
        QCOMPARE(linkTarget(link), middle);
        QCOMPARE(lstatOf(target).st_mode & 07777, mode_t(0640));
        QCOMPARE(entries(dir.filePath(u"bases"_s)), QStringList { u"link.txt"_s });
        QCOMPARE(entries(dir.filePath(u"elsewhere"_s)), (QStringList { u"middle.txt"_s, u"real.txt"_s }));
    }

    void writingAFileWithHardLinksRewritesItInPlace_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("longer") << QByteArray(100 * 1024, 'L');
        QTest::newRow("shorter") << QByteArray("s");
        QTest::newRow("empty") << QByteArray();
    }
    void writingAFileWithHardLinksRewritesItInPlace()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString a = dir.filePath(u"a.txt"_s);
        const QString b = dir.filePath(u"b.txt"_s);
        QVERIFY(writeBytes(a, QByteArray(5000, 'o')));
        QVERIFY(::link(native(a).constData(), native(b).constData()) == 0);
        const ino_t inode = lstatOf(a).st_ino;

        QVERIFY(writeFileBytes(native(a), content));

        QCOMPARE(readBytes(a), content);
        QCOMPARE(readBytes(b), content);
        QCOMPARE(lstatOf(a).st_ino, inode);
        QCOMPARE(lstatOf(b).st_ino, inode);
        QCOMPARE(entries(dir.path()), (QStringList { u"a.txt"_s, u"b.txt"_s }));

        // The same rewrite is open to a single file too.
        const QString single = dir.filePath(u"single.txt"_s);
        QVERIFY(writeBytes(single, "old content"));
        const ino_t singleInode = lstatOf(single).st_ino;
        QVERIFY(writeFileInPlace(native(single), content));
        QCOMPARE(readBytes(single), content);
        QCOMPARE(lstatOf(single).st_ino, singleInode);
    }

    // A folder that takes no new file while its files stay writable: the file is rewritten in place.
    void writingInAFolderThatTakesNoNewFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"f.txt"_s);
        QVERIFY(writeBytes(path, "old"));
        const ino_t inode = lstatOf(path).st_ino;
        if (QProcess::execute(u"chattr"_s, { u"+i"_s, dir.path() }) != 0)
            QSKIP("cannot make the folder immutable here (needs root and a file system with attributes)");
        auto mutableAgain = qScopeGuard([&] { QProcess::execute(u"chattr"_s, { u"-i"_s, dir.path() }); });

        QVERIFY(writeFileBytes(native(path), "the new and longer text"));
        QCOMPARE(readBytes(path), QByteArray("the new and longer text"));
        QCOMPARE(lstatOf(path).st_ino, inode);
        QVERIFY(!writeFileBytes(native(dir.filePath(u"new.txt"_s)), "x"));
        QCOMPARE(entries(dir.path()), QStringList { u"f.txt"_s });
    }

    // A write that fails part-way keeps the old file, whether it is replaced or rewritten in place. The fault
    // cuts the write into calls of one chunk and fails the call after failAfter bytes, as a disk that fills
    // up or an I/O error would.
    void aWriteFailingPartWayKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("newSize");
        QTest::addColumn<int>("failAfter");
        QTest::addColumn<bool>("hardLink");
        const int chunk = int(FaultChunk);
        const struct
        {
            const char *name;
            int newSize;
            int failAfter;
        } cases[] = {
            { "below a chunk, failing at once", chunk / 2, 0 },
            { "below a chunk, failing half-way", chunk / 2, chunk / 4 },
            { "one chunk, failing before its last byte", chunk, chunk - 1 },
            { "a byte over a chunk, failing after the first chunk", chunk + 1, chunk },
            { "three chunks, failing in the third", 3 * chunk, 2 * chunk + 100 },
        };
        for (const auto &c : cases) {
            QTest::addRow("%s, replaced", c.name) << c.newSize << c.failAfter << false;
            QTest::addRow("%s, rewritten in place", c.name) << c.newSize << c.failAfter << true;
        }
    }
    void aWriteFailingPartWayKeepsTheOldFile()
    {
        QFETCH(int, newSize);
        QFETCH(int, failAfter);
        QFETCH(bool, hardLink);
        QTemporaryDir dir;
        const QString a = dir.filePath(u"a.txt"_s);
        const QString b = dir.filePath(u"b.txt"_s);
        QByteArray old(3000, 'o');
        old.replace(1500, 2, "\r\n");
        QVERIFY(writeBytes(a, old));
        if (hardLink)
            QVERIFY(::link(native(a).constData(), native(b).constData()) == 0);
        const ino_t inode = lstatOf(a).st_ino;
        const QStringList names = entries(dir.path());

        setWriteFaultForTests(WriteFault { FaultChunk, failAfter, EIO });
        auto noFault = qScopeGuard([] { setWriteFaultForTests(std::nullopt); });
        const WriteResult written = writeFileBytes(native(a), QByteArray(newSize, 'n'));

        QVERIFY(!written);
        QVERIFY2(written.error.endsWith(qt_error_string(EIO)), qPrintable(written.error));
        QCOMPARE(readBytes(a), old);
        QCOMPARE(lstatOf(a).st_ino, inode);
        if (hardLink)
            QCOMPARE(readBytes(b), old);
        QCOMPARE(entries(dir.path()), names);
        // The fault was the next write's only: nothing is left in the way of the one after it.
        QVERIFY(writeFileBytes(native(a), "new"));
        QCOMPARE(readBytes(a), QByteArray("new"));
    }

    void aWriteOnAFullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("oldSize");
        QTest::addColumn<int>("newSize");
        QTest::addColumn<int>("freeBytes");
        QTest::addColumn<bool>("hardLink");
        QTest::addColumn<bool>("fits");
        QTest::newRow("1 KB") << 3000 << 1024 << 0 << false << false;
        QTest::newRow("16,383 bytes") << 3000 << 16383 << 0 << false << false;
        QTest::newRow("16,384 bytes") << 3000 << 16384 << 0 << false << false;
        QTest::newRow("16,385 bytes") << 3000 << 16385 << 0 << false << false;
        QTest::newRow("150 KB") << 3000 << 150 * 1024 << 0 << false << false;
        QTest::newRow("12 KB edited, 4 KB free") << 12 * 1024 << 12 * 1024 + 1 << 4096 << false << false;
        QTest::newRow("hard link, longer") << 3000 << 16385 << 0 << true << false;
        QTest::newRow("hard link, shorter fits in place") << 3000 << 1024 << 0 << true << true;
    }
    void aWriteOnAFullDiskKeepsTheOldFile()
    {
        QFETCH(int, oldSize);
        QFETCH(int, newSize);
        QFETCH(int, freeBytes);
        QFETCH(bool, hardLink);
        QFETCH(bool, fits);
        QTemporaryDir dir;
        SmallDisk disk(dir.filePath(u"disk"_s));
        if (!disk.mounted())
            QSKIP("cannot mount a small tmpfs here (needs root)");
        const QString path = dir.filePath(u"disk/base.txt"_s);
        const QString link = dir.filePath(u"disk/link.txt"_s);
        QByteArray old(oldSize, 'o');
        old.replace(oldSize / 2, 2, "\r\n");
        QVERIFY(writeBytes(path, old));
        if (hardLink)
            QVERIFY(::link(native(path).constData(), native(link).constData()) == 0);
        QVERIFY(disk.fill(freeBytes));
        const QStringList names = entries(dir.filePath(u"disk"_s));
        QByteArray content = old.left(newSize);
        content.append(QByteArray(newSize - content.size(), 'n'));
        content[0] = 'N';

        const WriteResult written = writeFileBytes(native(path), content);
        QCOMPARE(written.ok(), fits);

        const QByteArray expected = fits ? content : old;
        QCOMPARE(readBytes(path), expected);
        if (hardLink) {
            QCOMPARE(readBytes(link), expected);
            QCOMPARE(lstatOf(link).st_ino, lstatOf(path).st_ino);
        }
        QCOMPARE(entries(dir.filePath(u"disk"_s)), names);
    }
};

QTEST_MAIN(FileIoTest)
#include "tst_fileio.moc"

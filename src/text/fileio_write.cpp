// Writing whole files: through a synced temporary file renamed over the old one, or in place where links or
// the folder require it; the old file stays whole on any failure.

#include "fileio.h"

#include "posixfile.h"
#include "texttext.h"

#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <new>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

namespace lw {

using namespace posix;

namespace {

// The most one write() call is given; the kernel takes at most about 2 GiB at a time anyway.
constexpr qint64 WriteChunk = 1LL << 30;

// A test's fault for the next content write (see setWriteFaultForTests). The flag keeps the common case, no
// fault, to one atomic load, so that writes on several threads do not contend for the lock.
std::atomic<bool> faultPending { false };
std::mutex faultLock;
std::optional<WriteFault> pendingFault;

std::optional<WriteFault> takeWriteFault()
{
    if (!faultPending.load(std::memory_order_acquire))
        return std::nullopt;
    const std::lock_guard lock(faultLock);
    faultPending.store(false, std::memory_order_release);
    return std::exchange(pendingFault, std::nullopt);
}

} // namespace

// Writes all of data at offset (or at the file position when offset is negative); false with error set
// on the first failure. A write that takes nothing counts as a full disk.
bool posix::writeAll(int fd, const char *data, qint64 size, qint64 offset, int &error)
{
    const std::optional<WriteFault> fault = takeWriteFault();
    const qint64 chunk = fault ? std::max<qint64>(fault->chunkBytes, 1) : WriteChunk;
    qint64 done = 0;
    while (done < size) {
        qint64 want = std::min(size - done, chunk);
        if (fault) {
            // The call that reaches the fault's limit is cut short there, and the next one fails.
            if (done >= fault->failAfterBytes) {
                error = fault->error;
                return false;
            }
            want = std::min(want, fault->failAfterBytes - done);
        }
        const ssize_t put = offset < 0 ? ::write(fd, data + done, size_t(want))
                                       : ::pwrite(fd, data + done, size_t(want), offset + done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            error = put < 0 ? errno : ENOSPC;
            return false;
        }
        done += put;
    }
    return true;
}

namespace {

// The file a write goes to: the path itself, or the file its chain of symlinks ends in.
struct Target
{
    QByteArray path;
    bool exists = false;
    struct stat st
    {
    };
};

bool resolveTarget(const QByteArray &path, Target &target, QString &why)
{
    if (path.isEmpty()) {
        why = TextText::tr("no file name");
        return false;
    }
    target.path = path;
    if (::lstat(path.constData(), &target.st) != 0) {
        if (errno == ENOENT)
            return true; // a new file; its folder must exist
        why = errnoText(QT_TRANSLATE_NOOP("lw::TextText", "cannot look at the file"), errno);
        return false;
    }
    if (S_ISLNK(target.st.st_mode)) {
        // The link stays as it is; its final target is replaced. A link that names nothing is refused
        // rather than followed to create a file at wherever it points.
        char *real = ::realpath(path.constData(), nullptr);
        if (!real) {
            why = errno == ENOENT
                ? TextText::tr("the symbolic link names no file")
                : errnoText(QT_TRANSLATE_NOOP("lw::TextText", "cannot follow the symbolic link"), errno);
            return false;
        }
        target.path = QByteArray(real);
        std::free(real);
        if (::lstat(target.path.constData(), &target.st) != 0) {
            why = errnoText(QT_TRANSLATE_NOOP("lw::TextText", "cannot look at the file"), errno);
            return false;
        }
    }
    target.exists = true;
    return true;
}

// What may be written at all: a regular file that grants someone write permission, or no file.
bool writable(const Target &target, QString &why)
{
    if (!target.exists)
        return true;
    if (!S_ISREG(target.st.st_mode)) {
        why = TextText::tr("not a regular file");
        return false;
    }
    // Only the mode bits count: root may write anything, but a file nobody may write stays as it is.
    if ((target.st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        why = TextText::tr("the file is read-only");
        return false;
    }
    return true;
}

// Rewrites the file itself: same inode, so every hard link, the owner and the mode stay. The old content
// is kept in memory until the new one is written and synced, and is put back on any failure.
bool rewriteInPlace(const QByteArray &path, const QByteArray &bytes, QString &why)
{
    Fd fd(retryOnInterrupt(
        [&] { return ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW); }));
    if (!fd.valid()) {
        why = errnoText(QT_TRANSLATE_NOOP("lw::TextText", "cannot open the file for writing"), errno);
        return false;
    }
    struct stat st
    {
    };
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        why = TextText::tr("not a regular file");
        return false;
    }

    // The size is a first guess; one byte more shows the end without growing the buffer.
    QByteArray old;
    old.resize(std::min<qint64>(std::max<qint64>(st.st_size, 0), MaxReadBytes) + 1);
    qint64 oldSize = 0;
    for (;;) {
        if (oldSize == old.size())
            old.resize(oldSize + std::max(oldSize, ReadChunk));
        const ssize_t got = ::pread(fd.get(), old.data() + oldSize, size_t(old.size() - oldSize), oldSize);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            why = errnoText(QT_TRANSLATE_NOOP("lw::TextText", "cannot read the old content"), errno);
            return false;
        }
        if (got == 0)
            break;
        oldSize += got;
    }
    old.truncate(oldSize);

    // Reserve the room first, so that a full disk stops the write before anything has changed. A file
    // system that cannot reserve is written all the same.
    const qint64 newSize = bytes.size();
    if (newSize > oldSize && ::fallocate(fd.get(), FALLOC_FL_KEEP_SIZE, 0, newSize) != 0) {
        const int error = errno;
        if (error != EOPNOTSUPP && error != ENOSYS && error != EINVAL) {
            retryOnInterrupt([&] { return ::ftruncate(fd.get(), oldSize); }); // frees what was reserved
            why = errnoText(QT_TRANSLATE_NOOP("lw::TextText", "cannot make room for the new content"), error);
            return false;
        }
    }

    int error = 0;
    if (writeAll(fd.get(), bytes.constData(), newSize, 0, error)) {
        if (retryOnInterrupt([&] { return ::ftruncate(fd.get(), newSize); }) == 0
            && retryOnInterrupt([&] { return ::fsync(fd.get()); }) == 0)
            return true;
        error = errno;
    }

    int ignored = 0;
    const bool restored = writeAll(fd.get(), old.constData(), oldSize, 0, ignored)
        && retryOnInterrupt([&] { return ::ftruncate(fd.get(), oldSize); }) == 0
        && retryOnInterrupt([&] { return ::fsync(fd.get()); }) == 0;
    why = errnoText(restored ? QT_TRANSLATE_NOOP("lw::TextText", "cannot write the file; the old content was put back")
                             : QT_TRANSLATE_NOOP("lw::TextText", "cannot write the file, nor put the old content back"),
        error);
    return false;
}

enum class Replaced { Done, Failed, NoTemporary };

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

} // namespace

// A new, hidden, unique name beside path. It never ends in the file's own extension, so no listing of
// the folder takes it for a file of the program.
QByteArray posix::temporaryName(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : path.left(slash + 1);
    const QByteArray name = path.mid(slash + 1).left(200);
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray suffix(8, 'x');
    for (char &ch : suffix)
        ch = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return folder + '.' + name + '.' + suffix + ".tmp~";
}

namespace {

// Creates the temporary file beside path. Where the file system allows, it has no name while it is
// written, so that a program killed half-way leaves nothing behind; tempPath stays empty then.
int createTemporary(const QByteArray &path, mode_t mode, QByteArray &tempPath)
{
    tempPath.clear();
    const QByteArray folder = folderOf(path);
    const int fd = retryOnInterrupt([&] { return ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode); });
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = temporaryName(path);
        const int named = retryOnInterrupt(
            [&] { return ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode); });
        if (named >= 0)
            return named;
        if (errno != EEXIST) {
            const int error = errno;
            tempPath.clear();
            errno = error;
            return -1;
        }
    }
    tempPath.clear();
    return -1;
}

// Gives an unnamed temporary file the name it needs to be renamed over the old file.
bool nameTemporary(int fd, const QByteArray &path, QByteArray &tempPath, int &error)
{
    return nameTemporaryIn(AT_FDCWD, fd, path, tempPath, error);
}

// The usual way: the new content goes to a temporary file beside the old one, is synced, and then
// takes the old file's place in one rename, so the old file is whole until the new one is.
Replaced replaceThroughTemporary(const Target &target, const QByteArray &bytes, WriteSync sync, QString &why)
{
    QByteArray tempPath;
    // A new file is created with the usual mode (the umask and default ACLs apply); an old file's
    // mode is set once the temporary belongs to the old file's owner.
    Fd fd(createTemporary(target.path, target.exists ? 0600 : 0666, tempPath));
    if (!fd.valid()) {
        const int error = errno;
        if (target.exists && (error == EACCES || error == EPERM || error == EROFS))
            return Replaced::NoTemporary;
        why = errnoText(QT_TRANSLATE_NOOP("lw::TextText", "cannot create a file in the folder"), error);
        return Replaced::Failed;
    }
    auto forget = [&] {
        if (!tempPath.isEmpty())
            ::unlink(tempPath.constData());
    };
    auto fail = [&](const char *what, int error) {
        forget();
        why = errnoText(what, error);
        return Replaced::Failed;
    };

    if (target.exists) {
        struct stat own
        {
        };
        if (::fstat(fd.get(), &own) != 0)
            return fail(QT_TRANSLATE_NOOP("lw::TextText", "cannot look at the new file"), errno);
        // Owner and group as they were; when they cannot be kept, the file is rewritten in place instead.
        if (own.st_uid != target.st.st_uid || own.st_gid != target.st.st_gid) {
            if (::fchown(fd.get(), target.st.st_uid, target.st.st_gid) != 0) {
                forget();
                return Replaced::NoTemporary;
            }
        }
        if (::fchmod(fd.get(), target.st.st_mode & 07777) != 0)
            return fail(QT_TRANSLATE_NOOP("lw::TextText", "cannot set the permissions of the new file"), errno);
    }

    int error = 0;
    if (!writeAll(fd.get(), bytes.constData(), bytes.size(), -1, error))
        return fail(QT_TRANSLATE_NOOP("lw::TextText", "cannot write the file"), error);
    if (sync == WriteSync::Now && retryOnInterrupt([&] { return ::fsync(fd.get()); }) != 0)
        return fail(QT_TRANSLATE_NOOP("lw::TextText", "cannot write the file"), errno);
    if (tempPath.isEmpty() && !nameTemporary(fd.get(), target.path, tempPath, error))
        return fail(QT_TRANSLATE_NOOP("lw::TextText", "cannot name the new file"), error);
    if (!fd.close())
        return fail(QT_TRANSLATE_NOOP("lw::TextText", "cannot write the file"), errno);

    // Something else may have taken the name since it was looked at.
    struct stat now
    {
    };
    if (::lstat(target.path.constData(), &now) == 0 && !S_ISREG(now.st_mode))
        return fail(QT_TRANSLATE_NOOP("lw::TextText", "cannot replace the file"), EEXIST);
    if (::rename(tempPath.constData(), target.path.constData()) != 0)
        return fail(QT_TRANSLATE_NOOP("lw::TextText", "cannot replace the file"), errno);

    // Makes the rename itself durable. The new content is in place whatever this says, so a folder that
    // cannot be synced does not turn the write into a failure.
    if (sync == WriteSync::Later)
        return Replaced::Done;
    Fd folder(::open(folderOf(target.path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid())
        retryOnInterrupt([&] { return ::fsync(folder.get()); });
    return Replaced::Done;
}

// A failure always carries a text: an empty one would read as success.
WriteResult failure(const QString &why)
{
    return { why.isEmpty() ? TextText::tr("cannot write the file") : why };
}

// The one write path of both entry points; inPlaceOnly skips the replacing write (the tests' seam).
WriteResult writeFile(const QByteArray &path, const QByteArray &bytes, bool inPlaceOnly, WriteSync sync)
{
    try {
        QString why;
        Target target;
        if (!resolveTarget(path, target, why) || !writable(target, why))
            return failure(why);
        if (inPlaceOnly && !target.exists)
            return failure(TextText::tr("no such file"));
        // Replacing the file would split hard links, or (for anyone but root) give the file a new owner.
        const bool inPlace = inPlaceOnly
            || (target.exists && (target.st.st_nlink > 1 || (::geteuid() != 0 && target.st.st_uid != ::geteuid())));
        if (!inPlace) {
            switch (replaceThroughTemporary(target, bytes, sync, why)) {
            case Replaced::Done:
                return {};
            case Replaced::Failed:
                return failure(why);
            case Replaced::NoTemporary:
                break; // the folder takes no new file, the file itself may still be written
            }
        }
        if (!rewriteInPlace(target.path, bytes, why))
            return failure(why);
        return {};
    } catch (const std::bad_alloc &) {
        return failure(TextText::tr("not enough memory"));
    }
}

} // namespace

WriteResult writeFileBytes(const QByteArray &path, const QByteArray &bytes, WriteSync sync)
{
    return writeFile(path, bytes, false, sync);
}

WriteResult writeFileInPlace(const QByteArray &path, const QByteArray &bytes)
{
    return writeFile(path, bytes, true, WriteSync::Now);
}

bool syncFileSystemOf(const QByteArray &folder)
{
    Fd fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.valid() && retryOnInterrupt([&] { return ::syncfs(fd.get()); }) == 0;
}

void setWriteFaultForTests(const std::optional<WriteFault> &fault)
{
    const std::lock_guard lock(faultLock);
    pendingFault = fault;
    faultPending.store(fault.has_value(), std::memory_order_release);
}

} // namespace lw

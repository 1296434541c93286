// Files of the program's own in a folder that others may write too: every call works relative to the
// folder's descriptor and never follows a link at the file's name.

#include "fileio.h"

#include "posixfile.h"

#include <new>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

namespace lw {

using namespace posix;

namespace {

// An empty error text reads as success in WriteResult::ok(), so an empty reason is replaced by a
// general one.
WriteResult refused(const QString &why, int code = 0)
{
    return { why.isEmpty() ? QStringLiteral("cannot write the file") : why, code };
}

WriteResult systemFailure(const char *what, int error)
{
    return { errnoText(what, error), error };
}

// Why an entry that is not a regular file cannot be written as one.
QString takenBy(mode_t mode)
{
    if (S_ISLNK(mode))
        return QStringLiteral("the name is taken by a symbolic link");
    if (S_ISDIR(mode))
        return QStringLiteral("the name is taken by a folder");
    return QStringLiteral("the name is taken by a special file");
}

// The descriptor pins the folder: later calls relative to it reach the same folder even if its
// path is renamed meanwhile. Links in the path are followed, since O_NOFOLLOW is not given.
int openFolder(const QByteArray &folder)
{
    return retryOnInterrupt([&] { return ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
}

// A plain name: no folder part, not "." or "..", not empty.
bool plainName(const QByteArray &name)
{
    // A slash would let the calls relative to the folder leave it: "a/b" goes through another
    // folder, and an absolute path ignores the descriptor altogether.
    return !name.isEmpty() && !name.contains('/') && name != "." && name != "..";
}

// Looks at name without following it: 0 for no entry or a regular file (regular set), else the refusal.
QString lookAt(int dir, const QByteArray &name, bool &exists, int &error)
{
    struct stat st
    {
    };
    exists = false;
    error = 0;
    if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return {};
        error = errno;
        return errnoText("cannot look at the file", errno);
    }
    if (!S_ISREG(st.st_mode)) {
        error = EEXIST;
        return takenBy(st.st_mode);
    }
    exists = true;
    return {};
}

// A new temporary file in the folder: unnamed where the file system allows (tempName stays empty), else
// a fresh hidden name made with O_EXCL, which also refuses to follow anything.
int createTemporaryIn(int dir, const QByteArray &name, QByteArray &tempName)
{
    tempName.clear();
    // O_EXCL must stay out of these flags: together with O_TMPFILE it would forbid giving the file
    // a name later, which commit depends on.
    const int fd = retryOnInterrupt([&] { return ::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666); });
    // These three codes mean that unnamed files are not supported here, so a named one is tried.
    // Any other error goes to the caller in errno.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = temporaryName(name);
        const int named = retryOnInterrupt([&] {
            return ::openat(
                dir, tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        });
        if (named >= 0)
            return named;
        if (errno != EEXIST)
            break;
    }
    // The caller reads errno, so it is kept across the clearing. The name must go too: abandon()
    // unlinks whatever m_tempName holds, and a name that met EEXIST belongs to someone else's
    // file.
    const int error = errno;
    tempName.clear();
    errno = error;
    return -1;
}

// Each step runs only if the one before worked, so the first failure is what is returned; the
// writer's destructor then clears up.
WriteResult writeInFolder(const QByteArray &folder, const QByteArray &name, const QByteArray &bytes, WriteSync sync)
{
    FolderFileWriter writer;
    WriteResult result = writer.open(folder, name);
    if (result)
        result = writer.append(bytes);
    if (result)
        result = writer.commit(sync);
    return result;
}

} // namespace

// Gives an unnamed temporary file a hidden name in the folder, so that it can be renamed over the target.
bool posix::nameTemporaryIn(int dir, int fd, const QByteArray &name, QByteArray &tempName, int &error)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = temporaryName(name);
        // AT_SYMLINK_FOLLOW makes the first call link the open file the /proc entry leads to, not
        // the entry itself. The second names the descriptor directly and needs no /proc. Neither
        // replaces an existing name.
        if (::linkat(AT_FDCWD, self.constData(), dir, candidate.constData(), AT_SYMLINK_FOLLOW) == 0
            || ::linkat(fd, "", dir, candidate.constData(), AT_EMPTY_PATH) == 0) {
            tempName = candidate;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    error = errno;
    return false;
}

WriteResult writeFileInFolder(const QByteArray &folder, const QByteArray &name, const QByteArray &bytes, WriteSync sync)
{
    try {
        // When the handler below runs, unwinding has already destroyed the writer inside, and with
        // it the temporary file.
        return writeInFolder(folder, name, bytes, sync);
    } catch (const std::bad_alloc &) {
        return refused(QStringLiteral("not enough memory"), ENOMEM);
    }
}

WriteResult overwriteReservedInFolder(const QByteArray &folder, const QByteArray &name, const QByteArray &bytes)
{
    if (!plainName(name))
        return refused(QStringLiteral("not a plain file name"));
    Fd dir(openFolder(folder));
    if (!dir.valid())
        return systemFailure("cannot open the folder", errno);
    // Without O_CREAT or O_TRUNC an absent file is an error and the reserved room survives the
    // opening. O_NONBLOCK keeps a FIFO at the name from blocking; a link fails with ELOOP,
    // reported below as a taken name.
    Fd fd(retryOnInterrupt([&] {
        return ::openat(dir.get(), name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    }));
    if (!fd.valid())
        return errno == ELOOP ? refused(takenBy(S_IFLNK), EEXIST) : systemFailure("cannot open the file", errno);
    struct stat st
    {
    };
    if (::fstat(fd.get(), &st) != 0)
        return systemFailure("cannot look at the file", errno);
    if (!S_ISREG(st.st_mode))
        return refused(takenBy(st.st_mode), EEXIST);
    // With 4096 bytes reserved, a record of 300 fits and the file is then cut to 300, so the next
    // call can write at most 300.
    if (st.st_size < bytes.size())
        return refused(QStringLiteral("the room reserved for the file is too small"), ENOSPC);
    int error = 0;
    // This changes the file itself at offset 0, with no temporary file and no copy of the old
    // content to put back if a later step fails.
    if (!writeAll(fd.get(), bytes.constData(), bytes.size(), 0, error))
        return systemFailure("cannot write the file", error);
    if (retryOnInterrupt([&] { return ::ftruncate(fd.get(), bytes.size()); }) != 0)
        return systemFailure("cannot write the file", errno);
    if (retryOnInterrupt([&] { return ::fsync(fd.get()); }) != 0)
        return systemFailure("cannot write the file", errno);
    if (!fd.close())
        return systemFailure("cannot write the file", errno);
    return {};
}

FolderFileWriter::~FolderFileWriter()
{
    abandon();
}

WriteResult FolderFileWriter::open(const QByteArray &folder, const QByteArray &name)
{
    // Drops what an earlier open left, so one writer can serve several files in turn.
    abandon();
    if (!plainName(name))
        return refused(QStringLiteral("not a plain file name"));
    m_dir = openFolder(folder);
    if (m_dir < 0)
        return systemFailure("cannot open the folder", errno);
    bool exists = false;
    int error = 0;
    if (const QString why = lookAt(m_dir, name, exists, error); !why.isEmpty()) {
        abandon();
        return refused(why, error);
    }
    m_fd = createTemporaryIn(m_dir, name, m_tempName);
    if (m_fd < 0) {
        // abandon() closes descriptors and may change errno, so the code is taken first.
        error = errno;
        abandon();
        return systemFailure("cannot create a file in the folder", error);
    }
    m_name = name;
    return {};
}

WriteResult FolderFileWriter::append(const QByteArray &bytes)
{
    if (m_fd < 0)
        return refused(QStringLiteral("the file is not open"));
    int error = 0;
    // The offset of -1 means the current file position, so successive calls follow one another.
    // After a failure the writer is closed, and commit refuses instead of publishing a partial
    // file.
    if (!writeAll(m_fd, bytes.constData(), bytes.size(), -1, error)) {
        abandon();
        return systemFailure("cannot write the file", error);
    }
    return {};
}

WriteResult FolderFileWriter::commit(WriteSync sync)
{
    if (m_fd < 0)
        return refused(QStringLiteral("the file is not open"));
    // The code is passed by value, so the errno of the failed call is read before abandon() can
    // change it.
    const auto fail = [&](const char *what, int code) {
        abandon();
        return systemFailure(what, code);
    };
    int error = 0;
    // The content is synced before the rename; otherwise a crash could leave the name pointing at
    // a file whose data never reached the disk.
    if (sync == WriteSync::Now && retryOnInterrupt([&] { return ::fsync(m_fd); }) != 0)
        return fail("cannot write the file", errno);
    if (m_tempName.isEmpty() && !nameTemporaryIn(m_dir, m_fd, m_name, m_tempName, error))
        return fail("cannot name the new file", error);
    // The member is reset before closing, so that abandon() cannot close the same number again
    // after another thread has received it. On Linux the descriptor is released even when close
    // reports EINTR.
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0 && errno != EINTR)
        return fail("cannot write the file", errno);
    // Something may have taken the name since it was looked at: only a regular file is replaced. (A link
    // put there after this look would itself be replaced by the rename, never followed.)
    bool exists = false;
    if (const QString why = lookAt(m_dir, m_name, exists, error); !why.isEmpty()) {
        abandon();
        return refused(why, error);
    }
    if (::renameat(m_dir, m_tempName.constData(), m_dir, m_name.constData()) != 0)
        return fail("cannot replace the file", errno);
    // The temporary name is gone after the rename; clearing it keeps abandon() from unlinking it.
    m_tempName.clear();
    // Makes the rename durable. The result is ignored because the new content is already in place.
    if (sync == WriteSync::Now)
        retryOnInterrupt([&] { return ::fsync(m_dir); });
    abandon();
    return {};
}

// The order matters: the unlink needs the folder's descriptor, which is therefore closed last. An
// unnamed file vanishes with its own descriptor. Each member is reset, so repeated calls do
// nothing.
void FolderFileWriter::abandon()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (m_dir >= 0 && !m_tempName.isEmpty())
        ::unlinkat(m_dir, m_tempName.constData(), 0);
    m_tempName.clear();
    if (m_dir >= 0)
        ::close(std::exchange(m_dir, -1));
}

AppendLog::~AppendLog()
{
    close();
}

bool AppendLog::open(const QByteArray &folder, const QByteArray &name, QString *error)
{
    close();
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!plainName(name))
        return fail(QStringLiteral("not a plain file name"));
    Fd dir(openFolder(folder));
    if (!dir.valid())
        return fail(errnoText("cannot open the folder", errno));
    bool exists = false;
    int code = 0;
    if (const QString why = lookAt(dir.get(), name, exists, code); !why.isEmpty())
        return fail(why);
    // O_TRUNC starts the log empty, and O_APPEND puts each write at the file's current end. The
    // log's descriptor outlives the folder's, which is needed only here.
    m_fd = retryOnInterrupt([&] {
        return ::openat(dir.get(), name.constData(),
            O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    });
    if (m_fd < 0)
        return fail(errnoText("cannot create the file", errno));
    struct stat st
    {
    };
    // Checked again on the open descriptor, since the name may have changed hands after lookAt.
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close();
        return fail(takenBy(st.st_mode));
    }
    return true;
}

bool AppendLog::append(const QByteArray &bytes)
{
    if (m_fd < 0)
        return false;
    // Not through writeAll: the tests' write fault is meant for content files, not for this log.
    qsizetype done = 0;
    // A short write continues where it stopped: if 60 of 100 bytes went out, the next call offers
    // the other 40. A write that takes nothing ends as a failure instead of looping forever.
    while (done < bytes.size()) {
        const ssize_t put = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += put;
    }
    return true;
}

void AppendLog::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Marks the log closed, so append refuses and a second close does nothing.
    m_fd = -1;
}

} // namespace lw

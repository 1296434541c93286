#pragma once

// Whole-file reading and writing on the file system itself, by native (byte) paths, so that a file name
// that is not valid UTF-8 is still reached exactly.
//
// Reading takes regular files only: a FIFO, a device, a socket or a directory (or a symlink to one) is
// never opened, so nothing can block or read without end; it counts as a file that cannot be read. A read
// stops one byte past its limit (MaxReadBytes unless the caller gives less), does not trust the size the
// file reports, and runs out of memory as a failure, never as an exception.
//
// Writing replaces a regular file or creates a new one and never reports success for a write that did
// not reach the disk whole (every write checked, the file synced). On any failure, a full disk included,
// the old file stays as it was. The new content goes to a temporary file beside the target (unnamed while
// it is written where the file system allows), which is synced and renamed over the target. It keeps what
// the file is: its permission bits, its owner and group, and a symlink stays a symlink (the file its chain
// of links ends in gets the text; a link that names no file is refused). A file with several hard links,
// one whose owner or group a new file could not take, or one in a folder that takes no new file is
// rewritten in place instead: room is reserved first, the old content is kept in memory and put back if
// the new one cannot be written. Refused, with nothing touched: anything but a regular file (also behind a
// symlink) and a file whose permission bits grant nobody write access, also for root.
#include <QByteArray>
#include <QString>

#include <cerrno>
#include <functional>
#include <optional>

namespace lw {

// The largest file the program reads: 512 MiB, far above any real base or settings file, and small enough
// that its decoded text (twice the bytes) fits in memory. Larger files count as files that cannot be read.
inline constexpr qint64 MaxReadBytes = 512LL * 1024 * 1024;

// Asked now and then during long work; returning true stops it.
using Interrupt = std::function<bool()>;

enum class ReadStatus {
    Ok,
    Missing, // no such file, or a dangling symlink
    NotRegular, // a directory, FIFO, device or socket
    TooLarge, // more than the limit
    Failed, // no permission, an I/O error, no memory
    Interrupted, // the interrupt asked to stop
};

struct ReadResult
{
    ReadStatus status = ReadStatus::Failed;
    QByteArray bytes; // the whole content when status is Ok
    bool ok() const { return status == ReadStatus::Ok; }
};

// The native form of a path the program built as text (UTF-8 on Linux).
QByteArray nativePath(const QString &path);
// The readable form of a native path or file name: its UTF-8 text when valid, otherwise its bytes read as
// Windows-1251 (a name copied byte for byte from a Windows machine).
QString readablePath(const QByteArray &native);

// Reads a whole regular file of at most maxBytes bytes. stop, when given, is asked between chunks.
ReadResult readFileBytes(const QByteArray &path, qint64 maxBytes = MaxReadBytes, const Interrupt &stop = {});

// How a write went: error is empty when it worked, otherwise a description of the failure.
struct WriteResult
{
    QString error;
    int code = 0; // the errno of the failure, when the system refused (0 otherwise)
    bool ok() const { return error.isEmpty(); }
    explicit operator bool() const { return ok(); }
};

// When the new content reaches the disk. Now: before the write returns (the file, then its folder).
// Later: the file is still written whole or not at all for every reader, but reaches the disk with the
// system's own write-back, or at the caller's syncFileSystemOf(); for many files written in a row, where
// a sync of each would cost far more than the writing.
enum class WriteSync {
    Now,
    Later,
};

// Replaces (or creates) the file with bytes; see the header comment. A file without any write permission
// bit is refused, also for root; so is anything but a regular file. The folder must exist.
WriteResult writeFileBytes(const QByteArray &path, const QByteArray &bytes, WriteSync sync = WriteSync::Now);
// Brings everything written to the file system that holds folder to the disk; false when it failed.
bool syncFileSystemOf(const QByteArray &folder);
// Rewrites an existing regular file in place, the way writeFileBytes does when it cannot replace it: same
// inode, old content put back on failure. For tests, which cannot always make a folder refuse new files.
WriteResult writeFileInPlace(const QByteArray &path, const QByteArray &bytes);

// Files of the program's own in a folder that others may write too (a batch's documents and manifest).
// The name is created or replaced only as a regular file directly in folder: nothing at the name is
// followed, so a symbolic link planted there is never written through, and a name taken by a link, a folder
// or a special file is refused ("the name is taken by a symbolic link", ...; the code is then EEXIST). The folder
// itself may be reached through links. The content goes to a new temporary file in the folder (unnamed where the file
// system allows, else created with O_EXCL | O_NOFOLLOW), which is renamed over the name; the old file stays
// whole on any failure. The new file takes the usual mode (umask applies), not the old file's.
WriteResult writeFileInFolder(
    const QByteArray &folder, const QByteArray &name, const QByteArray &bytes, WriteSync sync = WriteSync::Now);
// A file of folder written in pieces by the rules of writeFileInFolder: open looks at the name and makes the
// temporary file, append adds to it, commit renames it over the name. Until commit the name keeps what it
// held; a writer abandoned, failed or destroyed before its commit leaves no temporary file behind.
class FolderFileWriter
{
public:
    FolderFileWriter() = default;
    ~FolderFileWriter();
    FolderFileWriter(const FolderFileWriter &) = delete;
    FolderFileWriter &operator=(const FolderFileWriter &) = delete;
    WriteResult open(const QByteArray &folder, const QByteArray &name);
    WriteResult append(const QByteArray &bytes); // a failure abandons the file
    WriteResult commit(WriteSync sync = WriteSync::Now);
    void abandon();
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_dir = -1;
    int m_fd = -1;
    QByteArray m_name;
    QByteArray m_tempName; // empty while the temporary file is unnamed
};
// Rewrites a regular file of folder in place, without following a link at the name, when the file is at
// least as large as bytes: the room was reserved when it was made, so a full disk cannot refuse it. The file
// is cut to bytes' size and synced. For a record that must be written even when the disk is full.
WriteResult overwriteReservedInFolder(const QByteArray &folder, const QByteArray &name, const QByteArray &bytes);
// Appends bytes to a regular file of folder (created when absent, no link followed) in one write and
// leaves the file open: the log of a long task, one record a line. Closes on destruction.
class AppendLog
{
public:
    AppendLog() = default;
    ~AppendLog();
    AppendLog(const AppendLog &) = delete;
    AppendLog &operator=(const AppendLog &) = delete;
    // Opens (creating or emptying) the file; false with the reason in error.
    bool open(const QByteArray &folder, const QByteArray &name, QString *error);
    // Appends one record; false when it could not be written whole.
    bool append(const QByteArray &bytes);
    bool isOpen() const { return m_fd >= 0; }
    void close();

private:
    int m_fd = -1;
};

// For tests: makes the next write of a file's content fail part-way, the way a full disk or an I/O error
// does, without root or a disk to fill. That write goes out in write() calls of at most chunkBytes; once
// failAfterBytes bytes went through, the next call fails with error. Only the next content write takes the
// fault (putting back an old file after it is not affected); std::nullopt withdraws a fault not yet taken.
struct WriteFault
{
    qint64 chunkBytes = 4096;
    qint64 failAfterBytes = 0;
    int error = ENOSPC;
};
void setWriteFaultForTests(const std::optional<WriteFault> &fault);

// The identity and content state of a file as last seen, to tell whether another program changed it since:
// two stamps are equal when the path names the same file, of the same size and modification time. A change
// of permissions alone changes no stamp.
struct FileStamp
{
    bool exists = false;
    bool regular = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0; // modification time, nanoseconds
    bool operator==(const FileStamp &) const = default;
};
// The stamp of the file a path names (symlinks followed).
FileStamp fileStamp(const QByteArray &path);

} // namespace lw

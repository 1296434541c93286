#pragma once

// Whole-file reading and writing on the file system itself, by native (byte) paths, so that a file name
// that is not valid UTF-8 is still reached exactly.
//
// Reading takes regular files only: a FIFO, a device, a socket or a directory (or a symlink to one) is
// never opened for reading in a way that could block, and counts as a file that cannot be read. Reading
// stops at MaxReadBytes.
//
// Writing replaces a regular file or creates a new one, and on any failure (a full disk included) keeps
// the old file whole. It keeps what the file is: its permission bits, its owner and group, a symlink stays
// a symlink to the same target, a file with several hard links is rewritten in place so that every link
// sees the new text.

#include <QByteArray>
#include <QString>

#include <functional>

namespace lw {

// The largest file the program reads: 512 MiB. Larger files count as files that cannot be read.
inline constexpr qint64 MaxReadBytes = 512LL * 1024 * 1024;

// Asked now and then during long work; returning true stops it.
using Interrupt = std::function<bool()>;

enum class ReadStatus {
    Ok,
    Missing,     // no such file, or a dangling symlink
    NotRegular,  // a directory, FIFO, device or socket
    TooLarge,    // more than the limit
    Failed,      // no permission, an I/O error, no memory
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

// Replaces (or creates) the file with bytes; see the header comment. A file without any write permission
// bit is refused, also for root; so is anything but a regular file. The folder must exist. On failure
// returns false and, when errorText is given, a description of the failure.
bool writeFileBytes(const QByteArray &path, const QByteArray &bytes, QString *errorText = nullptr);

// The identity and state of a file as last seen, to tell whether another program changed it since.
struct FileStamp
{
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0; // modification time, nanoseconds
    qint64 changedNs = 0;  // status change time, nanoseconds
    bool operator==(const FileStamp &) const = default;
};
// The stamp of the file a path names (symlinks followed).
FileStamp fileStamp(const QByteArray &path);

} // namespace lw

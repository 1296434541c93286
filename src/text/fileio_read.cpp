// Reading whole files (regular files only, within a size limit), the names of files, and file stamps.

#include "fileio.h"

#include "posixfile.h"
#include "textfile.h"

#include <QFile>
#include <QStringDecoder>

#include <new>

#include <fcntl.h>
#include <sys/stat.h>

namespace lw {

using namespace posix;

namespace {

ReadStatus statusForOpenError(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
        return ReadStatus::Missing;
    case ENXIO: // a socket
        return ReadStatus::NotRegular;
    default:
        return ReadStatus::Failed;
    }
}

ReadResult readRegularFile(const QByteArray &path, qint64 maxBytes, const Interrupt &stop)
{
    if (path.isEmpty())
        return { ReadStatus::Missing, {} };
    // Looked at before opening, so that no device or FIFO is ever opened: opening some of them blocks or
    // acts on the device.
    struct stat st
    {
    };
    if (::stat(path.constData(), &st) != 0)
        return { statusForOpenError(errno), {} };
    if (!S_ISREG(st.st_mode))
        return { ReadStatus::NotRegular, {} };
    // O_NONBLOCK: should the name have become a FIFO since, opening it still returns at once.
    Fd fd(retryOnInterrupt([&] { return ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY); }));
    if (!fd.valid())
        return { statusForOpenError(errno), {} };
    if (::fstat(fd.get(), &st) != 0)
        return { ReadStatus::Failed, {} };
    if (!S_ISREG(st.st_mode))
        return { ReadStatus::NotRegular, {} };

    maxBytes = std::clamp<qint64>(maxBytes, 0, std::numeric_limits<qint64>::max() - 1);
    // One byte past the limit tells a file that is too large. The size is only a first guess: the file
    // may grow or shrink while it is read, and some regular files report 0.
    const qint64 limit = maxBytes + 1;
    QByteArray bytes;
    bytes.resize(std::min<qint64>(std::max<qint64>(st.st_size, 0), maxBytes) + 1);
    qint64 used = 0;
    for (;;) {
        if (stop && stop())
            return { ReadStatus::Interrupted, {} };
        if (used == bytes.size()) {
            if (used >= limit)
                return { ReadStatus::TooLarge, {} };
            bytes.resize(std::min(limit, used + std::max(used, ReadChunk)));
        }
        const size_t want = size_t(std::min(ReadChunk, bytes.size() - used));
        const ssize_t got = ::read(fd.get(), bytes.data() + used, want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return { ReadStatus::Failed, {} };
        if (got == 0)
            break;
        used += got;
    }
    if (used > maxBytes)
        return { ReadStatus::TooLarge, {} };
    bytes.truncate(used);
    if (bytes.capacity() - used > ReadChunk)
        bytes.squeeze(); // the file shrank while read
    return { ReadStatus::Ok, bytes };
}

} // namespace

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

QString readablePath(const QByteArray &native)
{
    // ConvertInitialBom: a name that starts with the mark keeps it as a character.
    QStringDecoder decoder(
        QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(native);
    if (!decoder.hasError())
        return text;
    return decodeWindows1251(native.constData(), native.size());
}

ReadResult readFileBytes(const QByteArray &path, qint64 maxBytes, const Interrupt &stop)
{
    try {
        return readRegularFile(path, maxBytes, stop);
    } catch (const std::bad_alloc &) {
        return { ReadStatus::Failed, {} };
    }
}

FileStamp fileStamp(const QByteArray &path)
{
    struct stat st
    {
    };
    if (::stat(path.constData(), &st) != 0)
        return {};
    return { true, S_ISREG(st.st_mode), quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
        qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec };
}

} // namespace lw

/*
 * Wraps QFile and stat behind functions that take native byte paths, converting between those
 * paths and text with QFile's own encoding.
 */
#include "fileio.h"

#include "textfile.h"

#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>

// Placeholder implementation: the sound one replaces it.
namespace lw {

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

QString readablePath(const QByteArray &native)
{
    return QFile::decodeName(native);
}

ReadResult readFileBytes(const QByteArray &path, qint64 maxBytes, const Interrupt &)
{
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        return {ReadStatus::Missing, {}};
    // One byte past the limit is asked for so that too large shows: with maxBytes 10, a 10-byte
    // file gives 10 bytes and passes, an 11-byte file gives 11 and is refused.
    QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        return {ReadStatus::TooLarge, {}};
    return {ReadStatus::Ok, bytes};
}

bool writeFileBytes(const QByteArray &path, const QByteArray &bytes, QString *errorText)
{
    return writeBytesFile(QFile::decodeName(path), bytes, errorText);
}

FileStamp fileStamp(const QByteArray &path)
{
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return {};
    return {true,
            quint64(st.st_dev),
            quint64(st.st_ino),
            qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

} // namespace lw

// Whole files as raw bytes, for tests that set up a file on disk or check exactly what was written.

#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace testfiles {

// The native (byte) form of a path given as text.
inline QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// The whole file; "<unreadable>" when it cannot be opened, so that a comparison with the expected bytes fails.
inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Replaces the file with bytes; false unless every byte was written.
inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace testfiles

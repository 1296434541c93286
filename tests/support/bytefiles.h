// Whole files as raw bytes, for tests that set up a file on disk or check exactly what was written.

#pragma once

#include <QByteArray>
#include <QString>

namespace testfiles {

// The native (byte) form of a path given as text.
QByteArray native(const QString &path);

// The whole file; "<unreadable>" when it cannot be opened, so that a comparison with the expected bytes fails.
QByteArray readBytes(const QString &path);

// Replaces the file with bytes; false unless every byte was written.
bool writeBytes(const QString &path, const QByteArray &bytes);

} // namespace testfiles

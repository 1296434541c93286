#include "console.h"

#include <QDateTime>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace lw::cli {

namespace {

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
    }
    return true;
}

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

void printError(const QString &message)
{
    writeAll(STDERR_FILENO, (QStringLiteral("lorewind2: ") + message + u'\n').toUtf8());
}

void printNote(const QString &message)
{
    writeAll(STDERR_FILENO, (message + u'\n').toUtf8());
}

bool writeOutput(const QByteArray &bytes)
{
    return writeAll(STDOUT_FILENO, bytes);
}

bool writeOutput(const QString &text)
{
    return writeOutput(text.toUtf8());
}

ProgressLine::ProgressLine(bool enabled)
    : m_enabled(enabled && ::isatty(STDERR_FILENO))
    , m_started(nowMs())
{
}

ProgressLine::~ProgressLine()
{
    finish();
}

void ProgressLine::show(qint64 done, qint64 total, qint64 codeUnits)
{
    if (!m_enabled)
        return;
    const qint64 now = nowMs();
    if (m_lastShown >= 0 && now - m_lastShown < 100 && done < total)
        return;
    m_lastShown = now;
    const double seconds = std::max<qint64>(now - m_started, 1) / 1000.0;
    QString line = QStringLiteral("\r%1 of %2 documents, %3 M code units/s")
                       .arg(done)
                       .arg(total)
                       .arg(codeUnits / seconds / 1e6, 0, 'f', 2);
    // The first documents take longer (bases read, threads starting): no estimate from them.
    if (done >= 3 && seconds >= 1 && done < total)
        line += QStringLiteral(", %1 s left").arg(std::llround(seconds * double(total - done) / double(done)));
    writeAll(STDERR_FILENO, (line + QStringLiteral("\x1b[K")).toUtf8());
    m_shown = true;
}

void ProgressLine::showRecording(qint64 recorded, qint64 written)
{
    if (!m_enabled)
        return;
    const qint64 now = nowMs();
    if (m_lastShown >= 0 && now - m_lastShown < 100 && recorded < written)
        return;
    m_lastShown = now;
    const QString line = QStringLiteral("\rrecording in the history: %1 of %2 documents").arg(recorded).arg(written);
    writeAll(STDERR_FILENO, (line + QStringLiteral("\x1b[K")).toUtf8());
    m_shown = true;
}

void ProgressLine::finish()
{
    if (m_shown)
        writeAll(STDERR_FILENO, "\n");
    m_shown = false;
}

} // namespace lw::cli

#include "console.h"

#include <QDateTime>
#include <QLocale>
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

void appendUtf8(QStringView text, QByteArray &out)
{
    const qsizetype start = out.size();
    out.resize(start + 3 * text.size()); // no code unit takes more than three bytes (a pair takes four for two)
    auto *dst = reinterpret_cast<uchar *>(out.data()) + start;
    const char16_t *src = text.utf16();
    const char16_t *const end = src + text.size();
    while (src < end) {
        const char16_t u = *src++;
        if (u < 0x800) {
            // One byte or two, without a branch: Latin and Cyrillic letters alternate too often for the
            // processor to guess which. The second byte is written either way (the room is there) and kept
            // only for two.
            const bool two = u >= 0x80;
            dst[0] = two ? uchar(0xC0 | (u >> 6)) : uchar(u);
            dst[1] = uchar(0x80 | (u & 0x3F));
            dst += 1 + int(two);
        } else if (u < 0xD800) {
            *dst++ = uchar(0xE0 | (u >> 12));
            *dst++ = uchar(0x80 | ((u >> 6) & 0x3F));
            *dst++ = uchar(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && src < end && QChar::isLowSurrogate(*src)) {
            const char32_t code = QChar::surrogateToUcs4(u, *src++);
            *dst++ = uchar(0xF0 | (code >> 18));
            *dst++ = uchar(0x80 | ((code >> 12) & 0x3F));
            *dst++ = uchar(0x80 | ((code >> 6) & 0x3F));
            *dst++ = uchar(0x80 | (code & 0x3F));
        } else if (QChar::isSurrogate(u)) {
            *dst++ = '?';
        } else {
            // U+E000 to U+FFFF, rare in a text: as Qt encodes it on its own.
            const QByteArray one = QStringView(&u, 1).toUtf8();
            for (const char byte : one)
                *dst++ = uchar(byte);
        }
    }
    out.truncate(reinterpret_cast<char *>(dst) - out.data());
}

int writeOutputPiece(QByteArrayView bytes, const std::atomic<bool> &stop)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + at, size_t(bytes.size() - at));
        if (n < 0 && errno == EINTR && !stop.load())
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        at += n;
    }
    return 0;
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
    // Rates a user thinks in: documents, and characters (a character outside the BMP counts twice, too rare
    // in a text to matter), grouped by thousands.
    const double documentsPerSecond = double(done) / seconds;
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QString line = QStringLiteral("\r%1 of %2 documents, %3 documents/s, %4 characters/s")
                       .arg(done)
                       .arg(total)
                       .arg(documentsPerSecond, 0, 'f', documentsPerSecond < 10 ? 1 : 0)
                       .arg(english.toString(std::llround(double(codeUnits) / seconds)));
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

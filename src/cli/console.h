#pragma once

// Messages and the progress line on the terminal.

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <atomic>

namespace lw::cli {

// A line on standard error: "lorewind2: " and the message.
void printError(const QString &message);
// A line on standard error as it stands.
void printNote(const QString &message);
// Bytes on standard output; false when they could not all be written.
bool writeOutput(const QByteArray &bytes);
bool writeOutput(const QString &text);
// Appends text encoded as UTF-8 to out: the bytes QString::toUtf8 gives (a surrogate without its other half
// as "?"), several times faster on Cyrillic text, into a buffer that can be reused from piece to piece.
void appendUtf8(QStringView text, QByteArray &out);
// Bytes on standard output, for output made in pieces: 0 when they were all written, else the errno of the
// write that failed (EPIPE, ENOSPC, ...). A write that a signal interrupts goes on unless stop is set by then,
// which gives EINTR.
int writeOutputPiece(QByteArrayView bytes, const std::atomic<bool> &stop);

// A line on standard error that rewrites itself, at most ten times a second, and only on a terminal.
class ProgressLine
{
public:
    explicit ProgressLine(bool enabled);
    ~ProgressLine();
    void show(qint64 done, qint64 total, qint64 codeUnits);
    // Every document is written; the history is still taking them.
    void showRecording(qint64 recorded, qint64 written);
    void finish();

private:
    bool m_enabled;
    bool m_shown = false;
    qint64 m_started;
    qint64 m_lastShown = -1;
};

} // namespace lw::cli

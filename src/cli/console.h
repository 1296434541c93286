#pragma once

// Messages and the progress line on the terminal.

#include <QByteArray>
#include <QString>

namespace lw::cli {

// A line on standard error: "lorewind2: " and the message.
void printError(const QString &message);
// A line on standard error as it stands.
void printNote(const QString &message);
// Bytes on standard output; false when they could not all be written.
bool writeOutput(const QByteArray &bytes);
bool writeOutput(const QString &text);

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

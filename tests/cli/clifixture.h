#pragma once

// A portable copy of the program in a folder of its own (the executable, the sample bases, options.ini when
// a test writes one), run as a process with no display at all.

#include "bytefiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include <csignal>
#include <sys/types.h>

struct CliRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

class PortableCopy
{
public:
    PortableCopy()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QFile::copy(QStringLiteral(LW_EXECUTABLE), executable());
        QDir().mkpath(folder() + QStringLiteral("Data/construct"));
        for (const QString &name : QDir(QStringLiteral(LW_SAMPLE_BASES)).entryList(QDir::Files))
            QFile::copy(
                QStringLiteral(LW_SAMPLE_BASES "/") + name, folder() + QStringLiteral("Data/construct/") + name);
    }
    QString folder() const { return m_dir->path() + u'/'; }
    QString executable() const { return folder() + QStringLiteral("lorewind2"); }
    QString baseFolder() const { return folder() + QStringLiteral("Data/construct/"); }

    // Runs the copy; it has no display, no platform plugin and no terminal.
    CliRun run(const QStringList &arguments, int timeoutMs = 120'000) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            environment.remove(QLatin1StringView(name));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder());
        process.start(executable(), arguments);
        process.waitForFinished(timeoutMs);
        CliRun result;
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// A batch running as a process of its own, to be signalled.
class RunningBatch
{
public:
    RunningBatch(const PortableCopy &copy, const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(copy.folder());
        m_process.start(copy.executable(), arguments);
    }
    ~RunningBatch()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    QProcess &process() { return m_process; }
    void signal(int number) { ::kill(pid_t(m_process.processId()), number); }
    // The exit code once the process ended by itself, -1 when it did not end within the time.
    int waitForExit(int timeoutMs)
    {
        if (!m_process.waitForFinished(timeoutMs))
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

private:
    QProcess m_process;
};

#pragma once

// Runs a program as a whole process and measures it as the benchmarks quote it: wall time, processor time
// (user and system) and peak resident memory.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h> // environ
#include <vector>

namespace bench {

struct ProcessRun
{
    int status = -1; // the exit code, -1 when it could not run or was killed
    double seconds = 0; // wall
    double processorSeconds = 0; // user and system
    qint64 peakBytes = 0;
};

// arguments[0] is the program; its standard output goes to outputFile when one is named (made or emptied).
inline ProcessRun runProcess(const QStringList &arguments, const QString &outputFile = {})
{
    std::vector<QByteArray> storage;
    for (const QString &argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const QByteArray outputPath = outputFile.toLocal8Bit();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!outputFile.isEmpty())
        posix_spawn_file_actions_addopen(&actions, 1, outputPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    ProcessRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    rusage usage {};
    int status = 0;
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakBytes = qint64(usage.ru_maxrss) * 1024;
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    run.processorSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return run;
}

} // namespace bench

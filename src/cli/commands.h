#pragma once

// The commands, each given its arguments after the command word.

#include <QStringList>
#include <atomic>

namespace lw::cli {

int generateCommand(const QStringList &arguments);
int regenerateCommand(const QStringList &arguments);
int checkCommand(const QStringList &arguments);
int uniquenessCommand(const QStringList &arguments);
int historyCommand(const QStringList &arguments);

// Set by Ctrl+C (SIGINT) or SIGTERM while a command runs.
const std::atomic<bool> &interruptFlag();
void catchInterrupts();
// The exit code of a command stopped by a signal: 130 for Ctrl+C (SIGINT), 143 for SIGTERM.
int interruptedExitCode();

} // namespace lw::cli

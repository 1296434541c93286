#pragma once

// The commands, each as its entry of the table (see command.h), and what they share while they run.

#include "cli/command.h"

#include <atomic>

namespace lw::cli {

Command generateCommand();
Command regenerateCommand();
Command mergeCommand();
Command checkCommand();
Command uniquenessCommand();
Command historyCommand();

// Set by Ctrl+C (SIGINT) or SIGTERM while a command runs.
const std::atomic<bool> &interruptFlag();
void catchInterrupts();
// The exit code of a command stopped by a signal: 130 for Ctrl+C (SIGINT), 143 for SIGTERM.
int interruptedExitCode();

} // namespace lw::cli

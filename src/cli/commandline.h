#pragma once

// The program's command line: "lorewind2 generate …", "lorewind2 regenerate …", --help, --version. It needs
// Qt Core only, so it runs without a display.

#include <QStringList>

namespace lw::cli {

// Exit codes: 0 done, 1 failed (a changed base, a write that failed, a document that differs), 2 bad
// options or a missing template or base folder (nothing written), 130 stopped by Ctrl+C.
enum ExitCode {
    Success = 0,
    Failure = 1,
    BadUsage = 2,
    Interrupted = 130,
};

// True when the arguments ask for a command rather than the window.
bool isCommand(int argc, char *argv[]);

// Runs the command; a QCoreApplication must exist.
int run(const QStringList &arguments);

} // namespace lw::cli

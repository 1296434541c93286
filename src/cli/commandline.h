#pragma once

// The program's command line: "lorewind2 generate …", "lorewind2 regenerate …", --help, --version, built
// from the table of commands (command.h). It needs Qt Core only, so it runs without a display.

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

// True when the arguments are for the command line rather than the window: the window takes none but Qt's
// own (-style fusion, -platform offscreen, …), so any other word (a command, --help, --version, a typo)
// goes to run(), which needs no display and answers an unknown word with a message.
bool isCommandLine(int argc, char *argv[]);

// Runs the command; a QCoreApplication must exist.
int run(const QStringList &arguments);

} // namespace lw::cli

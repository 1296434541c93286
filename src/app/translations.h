#pragma once

// The window speaks Russian. Messages that the window shares with the command line (the base check's
// problems, file and history errors) are written in English where they are made and translated here; so are
// the window's phrases with a count, whose Russian form depends on the number. Qt's own Russian translation
// makes its file dialogs and standard buttons Russian too. The command line never loads these and stays
// English.

#include <QtGlobal>

class QCoreApplication;

namespace lw {

// Loads the program's Russian translation and Qt's own into app. False when the program's own is missing
// (a broken build); Qt's is optional, as a system may lack it.
bool installRussianTranslations(QCoreApplication &app);

// The number a translation picks its plural form by. Qt takes an int; a count beyond that (a batch's bytes)
// is represented by a number with the same last two digits, which is all that Russian's forms depend on
// (and English's "one" is only ever 1).
int pluralPick(qint64 count);

} // namespace lw

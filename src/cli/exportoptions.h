#pragma once

// The options of generate that publish a batch in an import format (--export FORMAT and its values), read
// into the batch's export options.

#include "batch/batchexport.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>

namespace lw::cli {

QList<QCommandLineOption> exportOptions();

// Puts the values of the options given into exports. Returns why they cannot be used (a value that is not
// valid, with the valid ones listed; a value for a format's record with --export text), else nothing.
QString applyExportOptions(const QCommandLineParser &parser, ExportOptions &exports);

} // namespace lw::cli

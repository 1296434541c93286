#pragma once

// A data file as a generation uses it: its rows, and what the manifest records of it (its path, size and
// SHA-256) so that a batch made from it can be checked and made again.

#include "text/datafile.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace lw {

struct DataSource
{
    QString path; // absolute
    qint64 size = 0;
    QByteArray sha256; // hex, of the file's bytes
    std::shared_ptr<const DataTable> table;
};

// Reads and parses the data file at path (made absolute against the current folder). Nothing, with the
// reason in read, when it cannot be used.
std::optional<DataSource> loadDataSource(const QString &path, DataRead &read);

// "data file "PATH": REASON", in English for the command line.
QString dataSourceProblem(const QString &path, const DataRead &read);

} // namespace lw

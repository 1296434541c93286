#include "datasource.h"

#include "batch/batchfiles.h"

#include <QFileInfo>

namespace lw {

std::optional<DataSource> loadDataSource(const QString &path, DataRead &read)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    read = DataRead {};
    const ReadResult bytes = readFileBytes(nativePath(absolute));
    switch (bytes.status) {
    case ReadStatus::Ok:
        break;
    case ReadStatus::Missing:
        read.problem = DataProblem::Missing;
        return std::nullopt;
    case ReadStatus::NotRegular:
        read.problem = DataProblem::NotRegular;
        return std::nullopt;
    case ReadStatus::TooLarge:
        read.problem = DataProblem::TooLarge;
        return std::nullopt;
    case ReadStatus::Failed:
    case ReadStatus::Interrupted:
        read.problem = DataProblem::Unreadable;
        return std::nullopt;
    }
    read = parseDataFile(bytes.bytes);
    if (!read.ok())
        return std::nullopt;
    DataSource source;
    source.path = absolute;
    source.size = bytes.bytes.size();
    source.sha256 = sha256Hex(bytes.bytes);
    source.table = std::make_shared<const DataTable>(std::move(*read.table));
    read.table.reset();
    return source;
}

QString dataSourceProblem(const QString &path, const DataRead &read)
{
    return QStringLiteral("data file \"%1\": %2").arg(path, dataProblemText(read));
}

} // namespace lw

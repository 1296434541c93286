#include "datasource.h"

#include "batch/batchfiles.h"

#include <QFileInfo>

namespace lw {

std::optional<DataSource> loadDataSource(const QString &path, DataRead &read)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const ReadResult bytes = readFileBytes(nativePath(absolute));
    read = parseDataRead(bytes);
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

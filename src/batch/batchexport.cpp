#include "batchexport.h"

#include "batch/batchfiles.h"
#include "batch/document.h"
#include "publish/dates.h"

#include <utility>

namespace lw {

QDateTime exportDateStart(const ExportOptions &options)
{
    if (options.dateStart)
        return options.dateStart->toUTC();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch(), Qt::UTC);
}

publish::RecordOptions recordOptions(
    const ExportOptions &options, const GenerationSetup &setup, const QDateTime &dateStart)
{
    publish::RecordOptions record;
    record.headingOpen = setup.text(QStringLiteral("Edit3"));
    record.headingClose = setup.text(QStringLiteral("Edit4"));
    record.keepTitleInBody = options.keepTitleInBody;
    record.dateStart = dateStart;
    record.dateStepSeconds = options.dateStepSeconds;
    record.status = options.status;
    return record;
}

ManifestExport manifestExport(const ExportOptions &options, const QDateTime &dateStart)
{
    ManifestExport exported;
    exported.format = publish::formatName(options.format);
    exported.dateStart = publish::rfc3339(dateStart);
    exported.dateStep = options.dateStepSeconds;
    exported.status = options.status;
    exported.tagsColumn = options.tagsColumn;
    exported.categoryColumn = options.categoryColumn;
    exported.keepTitleInBody = options.keepTitleInBody;
    exported.wxrItems = options.wxrItems;
    return exported;
}

std::optional<ExportOptions> exportOptionsOf(const ManifestExport &exported)
{
    const std::optional<publish::Format> format = publish::formatFromName(exported.format);
    const std::optional<QDateTime> start = publish::parseDateStart(exported.dateStart);
    const std::optional<QString> status = publish::parseStatus(exported.status);
    if (!format || *format == publish::Format::Text || !start || !status || exported.dateStep < 1
        || exported.wxrItems < 1)
        return std::nullopt;
    ExportOptions options;
    options.format = *format;
    options.dateStart = *start;
    options.dateStepSeconds = exported.dateStep;
    options.status = *status;
    options.tagsColumn = exported.tagsColumn;
    options.categoryColumn = exported.categoryColumn;
    options.keepTitleInBody = exported.keepTitleInBody;
    options.wxrItems = exported.wxrItems;
    return options;
}

namespace {

// The terms of a document's data row in a column; none without a column or a data file.
QStringList termsOf(const GenerationSetup &setup, const QString &column, qint64 index)
{
    const std::optional<DataSource> &data = setup.data();
    if (column.isEmpty() || !data || data->table->rowCount() == 0)
        return {};
    return publish::splitTerms(data->table->value(index % data->table->rowCount(), column));
}

} // namespace

RecordDraft draftRecord(const ExportOptions &options, const publish::RecordOptions &recordOptions,
    const GenerationSetup &setup, qint64 index, uint32_t seed, const QString &text)
{
    RecordDraft draft;
    draft.index = index;
    draft.seed = seed;
    draft.length = text.size();
    draft.split = publish::splitTitle(
        text, recordOptions.headingOpen, recordOptions.headingClose, recordOptions.keepTitleInBody);
    draft.tags = termsOf(setup, options.tagsColumn, index);
    draft.categories = termsOf(setup, options.categoryColumn, index);
    return draft;
}

BatchFileStream::BatchFileStream(publish::Format format, int wxrItems, QByteArray folder)
    : m_format(format)
    , m_wxrItems(std::max(wxrItems, 1))
    , m_folder(std::move(folder))
{
}

QString BatchFileStream::currentFileName() const
{
    return publish::batchFileName(m_format, int(m_files.size()) + 1);
}

WriteResult BatchFileStream::put(const QByteArray &bytes)
{
    if (!m_folder.isEmpty()) {
        if (const WriteResult written = m_writer.append(bytes); !written)
            return written;
    }
    m_hash.addData(bytes);
    m_current.size += bytes.size();
    return {};
}

WriteResult BatchFileStream::begin()
{
    m_current = { currentFileName(), 0, {}, 0 };
    m_hash.reset();
    if (!m_folder.isEmpty()) {
        if (const WriteResult opened = m_writer.open(m_folder, nativePath(m_current.file)); !opened)
            return opened;
    }
    m_open = true;
    return put(publish::batchFileHead(m_format));
}

WriteResult BatchFileStream::end()
{
    if (const WriteResult written = put(publish::batchFileTail(m_format)); !written)
        return written;
    // The documents reach the disk in the batch's one sync at the end, like its other files.
    if (!m_folder.isEmpty()) {
        if (const WriteResult committed = m_writer.commit(WriteSync::Later); !committed)
            return committed;
    }
    m_current.sha256 = m_hash.result().toHex();
    m_files.append(m_current);
    m_open = false;
    return {};
}

WriteResult BatchFileStream::add(const QByteArray &recordBytes)
{
    if (!m_open) {
        if (const WriteResult begun = begin(); !begun)
            return begun;
    }
    if (const WriteResult written = put(recordBytes); !written)
        return written;
    ++m_current.records;
    if (m_format == publish::Format::Wxr && m_current.records >= m_wxrItems)
        return end();
    return {};
}

WriteResult BatchFileStream::finish()
{
    // A batch without records still gets its (empty) file; a WXR batch that just ended a file needs no other.
    if (!m_open && !m_files.isEmpty())
        return {};
    if (!m_open) {
        if (const WriteResult begun = begin(); !begun)
            return begun;
    }
    return end();
}

ManifestDocument publishedEntry(
    const publish::Record &record, qint64 length, const QString &file, const QByteArray &bytes)
{
    ManifestDocument entry;
    entry.index = record.index;
    entry.seed = record.seed;
    entry.file = file;
    entry.length = length;
    entry.sha256 = sha256Hex(bytes);
    entry.slug = record.slug;
    return entry;
}

RecordPublisher::RecordPublisher(const ExportOptions &options, publish::RecordOptions recordOptions, QByteArray folder)
    : m_format(options.format)
    , m_builder(std::move(recordOptions))
    , m_folder(folder)
    , m_stream(options.format, options.wxrItems, std::move(folder))
{
}

RecordPublisher::Published RecordPublisher::publish(RecordDraft draft)
{
    const publish::Record record = m_builder.build(
        draft.index, draft.seed, std::move(draft.split), std::move(draft.tags), std::move(draft.categories));
    const QByteArray bytes = publish::recordBytes(m_format, record);
    Published published;
    published.bytes = bytes.size();
    if (publish::writesFilePerRecord(m_format)) {
        const QString name = publish::recordFileName(m_format, record, {});
        published.entry = publishedEntry(record, draft.length, name, bytes);
        published.written = writeDocumentFile(m_folder, name, bytes);
    } else {
        published.entry = publishedEntry(record, draft.length, m_stream.currentFileName(), bytes);
        published.written = m_stream.add(bytes);
    }
    return published;
}

WriteResult RecordPublisher::finish()
{
    return publish::writesFilePerRecord(m_format) ? WriteResult {} : m_stream.finish();
}

std::optional<publish::Record> previewRecord(
    const ExportOptions &options, const GenerationSetup &setup, uint32_t seed, const Interrupt &stop)
{
    const Document document = generateDocument(setup, seed, nullptr, stop);
    if (document.cancelled)
        return std::nullopt;
    publish::RecordBuilder builder(recordOptions(options, setup, exportDateStart(options)));
    const RecordDraft draft = draftRecord(options, builder.options(), setup, 0, seed, document.text);
    return builder.build(draft.index, draft.seed, draft.split, draft.tags, draft.categories);
}

} // namespace lw

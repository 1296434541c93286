#pragma once

// A batch published in an import format (publish/formats.h) instead of plain text files: its options, the
// record each document gives, and the writing of the records in document order, which the slugs (unique
// in document order) and the whole-batch files (records in document order) need.

#include "batch/generationsetup.h"
#include "batch/manifest.h"
#include "publish/formats.h"
#include "publish/record.h"
#include "text/fileio.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace lw {

inline constexpr int DefaultWxrItems = 1000;

struct ExportOptions
{
    publish::Format format = publish::Format::Text;
    std::optional<QDateTime> dateStart; // UTC; none: the time the batch starts, to the second
    qint64 dateStepSeconds = 86'400;
    QString status = QStringLiteral("draft");
    QString tagsColumn; // a column of the data file; empty: no tags
    QString categoryColumn; // likewise for categories
    bool keepTitleInBody = false;
    int wxrItems = DefaultWxrItems; // the most items of one WXR file
    bool publishes() const { return format != publish::Format::Text; }
};

// The date of a batch's document 0: the options' start, or now to the second (the formats write seconds).
QDateTime exportDateStart(const ExportOptions &options);

// The record options of a batch: the heading markup of its generation values, the dates from dateStart.
publish::RecordOptions recordOptions(
    const ExportOptions &options, const GenerationSetup &setup, const QDateTime &dateStart);

// The manifest's account of the options, with the date start the batch used; and the options again from
// it (nothing when it names no format that publishes, or no valid date or status).
ManifestExport manifestExport(const ExportOptions &options, const QDateTime &dateStart);
std::optional<ExportOptions> exportOptionsOf(const ManifestExport &exported);

// What a document gives its record without knowing any other document: worked out on the thread that made
// it. The tags and categories come from the data row the document took (its index modulo the rows).
struct RecordDraft
{
    qint64 index = 0;
    uint32_t seed = 0;
    qint64 length = 0; // code units of the document's text
    publish::TitledText split;
    QStringList tags;
    QStringList categories;
};
RecordDraft draftRecord(const ExportOptions &options, const publish::RecordOptions &recordOptions,
    const GenerationSetup &setup, qint64 index, uint32_t seed, const QString &text);

// The files of a whole-batch format (jsonl, wordpress-csv, wxr) as records come in document order: one
// file, or for wxr a new one after every wxrItems records. Each file is counted (size, SHA-256, records) as
// it is written and appears whole at its name when it is complete; without a folder nothing is written and
// only the counts are kept (to compare with files that are there).
class BatchFileStream
{
public:
    BatchFileStream(publish::Format format, int wxrItems, QByteArray folder);
    WriteResult add(const QByteArray &recordBytes);
    // Ends the last file: every batch has at least one, even without records.
    WriteResult finish();
    // The files ended so far.
    const QList<ManifestExportFile> &files() const { return m_files; }
    // The name of the file the next record goes into.
    QString currentFileName() const;

private:
    WriteResult begin();
    WriteResult put(const QByteArray &bytes);
    WriteResult end();

    publish::Format m_format;
    int m_wxrItems;
    QByteArray m_folder; // native; empty: count only
    FolderFileWriter m_writer;
    QCryptographicHash m_hash { QCryptographicHash::Sha256 };
    bool m_open = false;
    ManifestExportFile m_current;
    QList<ManifestExportFile> m_files;
};

// Publishes the drafts of a batch in document order into folder: claims each record's slug, writes its
// page (html, hugo) or adds it to the batch's file, and gives its manifest entry.
class RecordPublisher
{
public:
    RecordPublisher(const ExportOptions &options, publish::RecordOptions recordOptions, QByteArray folder);

    struct Published
    {
        ManifestDocument entry;
        qint64 bytes = 0; // written for the record
        WriteResult written;
    };
    Published publish(RecordDraft draft);
    // Ends the whole-batch files; a failure names the file.
    WriteResult finish();
    const QList<ManifestExportFile> &files() const { return m_stream.files(); }
    QString currentFileName() const { return m_stream.currentFileName(); }

private:
    publish::Format m_format;
    publish::RecordBuilder m_builder;
    QByteArray m_folder;
    BatchFileStream m_stream;
};

// The bytes a record is written as and their manifest entry: the whole page for html and hugo (file: the
// page's name), the record's piece of the batch file for the others (file given by the caller).
ManifestDocument publishedEntry(
    const publish::Record &record, qint64 length, const QString &file, const QByteArray &bytes);

// The first document of a batch with these options made and published in memory, for a preview: its record.
// Nothing when stop ended it.
std::optional<publish::Record> previewRecord(
    const ExportOptions &options, const GenerationSetup &setup, uint32_t seed, const Interrupt &stop = {});

} // namespace lw

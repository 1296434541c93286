#pragma once

// The record a batch leaves beside its documents (manifest.json): enough to check that the bases are
// unchanged and to make every document again byte for byte.

#include "batch/figurevalues.h"
#include <QByteArray>

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>

namespace lw {

struct ManifestBase
{
    QByteArray nativeName; // the file's name in the base folder, as bytes
    qint64 size = 0;
    QByteArray sha256; // hex
    bool readable = true; // false: it was found but could not be read, and gave no lines
};

// The data file a batch took its rows from.
struct ManifestData
{
    QString file; // absolute path
    qint64 size = 0;
    QByteArray sha256; // hex
    qint64 rows = 0;
};

struct ManifestDocument
{
    qint64 index = 0;
    uint32_t seed = 0;
    QString file; // name in the output folder
    qint64 length = 0; // code units of the text
    QByteArray sha256; // hex, of the file's bytes
    // When the batch recorded its documents in the history: the share of the document's sampled shingles
    // that no text recorded before the batch has, and that no other document of the batch has.
    std::optional<double> uniqueAgainstHistory;
    std::optional<double> uniqueInBatch;
    // A batch that records its documents in the history: this one was written but its record was given up
    // (the history refused a group, or the batch stopped first). Listed as "recorded": false.
    bool notRecorded = false;
    // A batch with a floor of uniqueness: the attempt kept (its seed is seed), and whether even the best of
    // the attempts stayed below the floor. attempt is -1 without a floor.
    int attempt = -1;
    bool belowFloor = false;
    // The document's text figures, when the batch worked them out (see DocumentFigures).
    FigureValues figures;
    // A batch published in an import format: the record's slug. In the formats that write the whole batch
    // into a few files, file names the file that holds the record and sha256 is that of the record's bytes
    // in it (its JSON line, CSV row or WXR item).
    QString slug;
};

// A file of a format that writes the whole batch into a few files (jsonl, wordpress-csv, wxr).
struct ManifestExportFile
{
    QString file;
    qint64 size = 0;
    QByteArray sha256; // hex
    qint64 records = 0;
};

// How a batch published its documents, when not as plain text: everything that makes its records again.
struct ManifestExport
{
    QString format; // a name of publish::formatNames()
    QString dateStart; // RFC 3339, UTC: the date of document 0
    qint64 dateStep = 0; // seconds between two documents' dates
    QString status;
    QString tagsColumn; // empty: none
    QString categoryColumn;
    bool keepTitleInBody = false;
    int wxrItems = 0;
    QList<ManifestExportFile> files; // whole-batch formats, once the batch ended
};

// How the batch of a manifest ended. A manifest is written as Running before the first document and
// rewritten with the outcome at the end; one still Running was left by a batch that was killed or lost its
// disk, and its documents are in the journal beside it (see journalFileName).
inline constexpr char16_t ManifestRunning[] = u"running";
inline constexpr char16_t ManifestComplete[] = u"complete";
inline constexpr char16_t ManifestStopped[] = u"stopped";
inline constexpr char16_t ManifestFailed[] = u"failed";

struct Manifest
{
    QString version;
    QString state = QString::fromUtf16(ManifestComplete); // see ManifestRunning
    QString created; // ISO 8601, UTC
    uint32_t seed = 0;
    qint64 count = 0; // documents in the whole batch
    int shardIndex = 1; // this run's share: shardIndex of shardCount
    int shardCount = 1;
    QString encoding;
    QString namePattern;
    QList<std::pair<QString, QString>> settings; // the thirteen values by readable name
    QString baseFolder;
    QString noRepeat = QStringLiteral("off"); // "off", "article" or "text"; manifests of earlier versions: off
    std::optional<ManifestData> data;
    std::optional<ManifestExport> exported; // none: the documents are plain text files
    // A floor of uniqueness against the history: the share each document was to reach, and the most
    // attempts it had to reach it.
    std::optional<double> minUniqueness;
    int attempts = 0;
    // Per figure, its mean over the documents listed that have it.
    FigureValues figureMeans;
    QList<ManifestBase> bases;
    QList<ManifestDocument> documents; // by index

    // Sets figureMeans from the documents' figures.
    void computeFigureMeans();

    QByteArray toJson() const;
    // Nothing, with a description in error, when the bytes are not a manifest.
    static std::optional<Manifest> fromJson(const QByteArray &json, QString *error);
};

// A document's entry as one line of the journal (JSON, newline-terminated).
QByteArray journalLine(const ManifestDocument &document);
// The documents of a journal, by index, each index once; a line that is not a whole entry (the last one,
// cut by a kill) is left out.
QList<ManifestDocument> documentsFromJournal(const QByteArray &journal);

// The journal's file name beside the manifest: the manifest's name with .journal for .json. A batch appends
// each finished document's entry to it, so that the documents of a batch that was killed, or whose final
// manifest could not be written, can still be listed; it is removed once the final manifest is written.
QString journalFileName(int shardIndex, int shardCount);

// The manifest's file name in the output folder: manifest.json, or manifest-I-of-N.json for a share of a
// batch split over several runs, so that shares written to one folder keep their own records.
QString manifestFileName(int shardIndex, int shardCount);

} // namespace lw

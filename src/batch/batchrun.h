#pragma once

// A batch: documents index first .. last-1 of a batch of count documents, made on several threads and
// each written to a file of its own as soon as it is done, then recorded in the manifest.
//
// Published in a format other than text (see ExportOptions), the documents are made on the threads as
// before but written in document order on the calling thread: one page each (html, hugo), or a record of a
// file that holds the whole batch (jsonl, wordpress-csv, wxr), which appears whole when it ends. A stop or
// a failure then keeps the documents before the first one missing, and the manifest lists exactly those.
//
// Every document file is written whole or not at all (a temporary file renamed into place), and only as a
// regular file directly in the output folder: a link planted at a document's name is never written through.
// The manifest is written first, marked running, with room reserved for every entry, so that even a disk
// that fills up during the batch leaves a manifest; at the end it lists exactly the documents whose files
// are complete and says how the batch ended. Meanwhile each finished document's entry is appended to a
// journal beside it, so that a batch killed before its end (or whose final manifest cannot be written)
// still tells which documents are whole; the journal goes once the final manifest is written.

#include "batch/batchexport.h"
#include "batch/batchobserver.h"
#include "batch/generationsetup.h"
#include "batch/manifest.h"
#include "batch/textencoding.h"
#include "text/fileio.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace lw {

class BatchObserver;

inline constexpr char16_t DefaultNamePattern[] = u"text-{index}.txt";
inline constexpr int DefaultAttempts = 10;
inline constexpr int MaxAttempts = 1000;
// The longest file name the file systems of Linux take, in bytes.
inline constexpr int MaxFileNameBytes = 255;

struct BatchOptions
{
    GenerationSetup setup;
    uint32_t seed = 0;
    qint64 count = 1;
    int shardIndex = 1; // 1 .. shardCount
    int shardCount = 1;
    int jobs = 1;
    QString outFolder;
    QString namePattern = QString::fromUtf16(DefaultNamePattern);
    TextEncoding encoding = TextEncoding::Utf8;
    // Replace files in the output folder that a batch would write but that no manifest of this batch lists
    // (see replacedFileName); without it such a batch does not start.
    bool overwrite = false;
    // The import format the documents are published in; text (the default) writes each as a file of its
    // own, named by namePattern, in encoding. The other formats are UTF-8 and name their own files.
    ExportOptions exports;
    // A floor of uniqueness against the history as it was when the batch began: a document below it is made
    // again from the attempt seeds (attemptSeed) up to attempts times; the first attempt that reaches it is
    // kept, else the one with the highest share (the earliest of equals). Needs an observer that measures
    // uniqueness (the history).
    std::optional<double> minUniqueness;
    int attempts = DefaultAttempts;
    // The text figures kept for each document in the manifest; none: no figures.
    std::shared_ptr<const DocumentFigures> figures;
};

// The documents of share shardIndex (1-based) of shardCount: a run of neighbouring indices
// [count * (I-1) / N, count * I / N). The shares together are every index once.
std::pair<qint64, qint64> shardRange(qint64 count, int shardIndex, int shardCount);

// The file name of document index: the pattern with "{index}" replaced by the index, zero-padded to the
// digits of the batch's last index, and "{seed}" by the document's seed.
QString documentFileName(const QString &pattern, qint64 count, qint64 index, uint32_t seed);

// Why options cannot make a batch, in parts: the counts and the share, the name pattern (it must make a plain
// file name of at most MaxFileNameBytes, and name each document apart), the output folder, the base folder and
// its template. subject: the pattern or the folder concerned.
struct BatchOptionsProblem
{
    enum class Kind {
        None,
        Count,
        Share,
        Jobs,
        NameNotPlain,
        NameTooLong,
        NameNeedsIndex,
        OutputNotFolder,
        NoBaseFolder,
        NoTemplate,
        ExportEncoding, // a format other than text with an encoding other than UTF-8
        ExportShare, // a format other than text for a share of a batch
        ExportDates, // a date of the batch beyond the year 9999 (or before 1)
        WxrItems, // fewer than one item per WXR file
        NoDataForColumn, // subject: a tags or category column given without a data file
        NoSuchColumn, // subject: a tags or category column the data file lacks
        Floor, // a floor of uniqueness outside 0 to 1
        Attempts, // attempts outside 1 to MaxAttempts
    };
    Kind kind = Kind::None;
    QString subject;
};
BatchOptionsProblem findBatchOptionsProblem(const BatchOptions &options);
// The same as a one-line English message, or empty when the options can make a batch.
QString checkBatchOptions(const BatchOptions &options);

// The name of a file in the output folder that the batch would replace although the folder holds no manifest
// of this batch (same seed, count, share, name pattern and format): a document's name or the manifest's,
// taken by a file of the user's or of another batch. Empty when there is none. For html and hugo, whose
// names come from the titles, any page a slug could name (a-z, 0-9 and "-", then ".html") counts. Reads the
// folder's listing, not every name the batch could make, so it costs the same for any count.
QString replacedFileName(const BatchOptions &options);

// What a batch is doing: writing documents (and handing them to its observer as they come), letting the
// observer finish the documents still waiting once every file is written (recording them in the history),
// or writing the manifest.
enum class BatchPhase {
    Writing,
    Recording,
    Finishing,
};

struct BatchStatus
{
    BatchPhase phase = BatchPhase::Writing;
    qint64 done = 0; // documents written
    qint64 total = 0; // documents of this run
    qint64 codeUnits = 0; // of the texts written
    qint64 bytes = 0; // of the files written
    qint64 atCeiling = 0; // documents the text ceiling ended
    qint64 atWorkCeiling = 0; // documents the work ceiling ended (bases whose macros multiply themselves)
    qint64 recorded = 0; // documents the observer took (the history recorded)
    qint64 notRecorded = 0; // documents written that the observer gave up (history locked, failed, or stopped)
    qint64 retried = 0; // documents written that took more than one attempt to reach the floor
    qint64 belowFloor = 0; // documents written whose best attempt stayed below the floor
};

// Why a batch failed, in parts, so that each surface can say it in its own language.
struct BatchFailure
{
    enum class Kind {
        None,
        OutputFolder, // path: the folder cannot be made or opened
        ExistingFile, // path: a file the batch would replace (see replacedFileName)
        Manifest, // path: the manifest cannot be written
        Document, // index, path (the file name): the document cannot be written
        NotAFile, // index, path: the name is taken by a link, a folder or a special file
        Unencodable, // index, path, detail: the character that has no Windows-1251 form
        Sync, // the documents could not be brought to the disk
        Memory, // not enough memory
        NoGauge, // a floor of uniqueness without a history to measure against
    };
    Kind kind = Kind::None;
    qint64 index = -1;
    QString path;
    int systemError = 0; // errno, when the system refused
    QString detail;
};

struct BatchOutcome
{
    enum class Result {
        Done,
        Stopped, // stop was asked for
        Failed, // a document or the manifest could not be made or written
    };
    Result result = Result::Failed;
    QString error; // one line, when Failed
    BatchFailure failure; // the same in parts
    bool started = false; // the output folder and the manifest were made and documents began
    BatchStatus status;
    Manifest manifest; // what was written to manifestPath (documents by index)
    QString manifestPath;
    bool manifestWritten = false;
};

// The most bytes one document's entry takes in the manifest, whatever its index, seed, name and shares;
// and the room the first manifest reserves for documents entries (and the bases').
qint64 manifestEntryBound(const BatchOptions &options);
qint64 manifestReserve(const BatchOptions &options, qint64 documents);

// Runs a batch to its end, a failure or a stop. progress, when given, is called on the calling thread about
// ten times a second and once at the end. stop, when given, is asked between documents, during one, and
// between the observer's calls, so that a stop takes effect within a second in every phase. observer, when
// given, is told of each document written (see BatchObserver): the history of texts records them that way.
BatchOutcome runBatch(const BatchOptions &options, const std::function<void(const BatchStatus &)> &progress = {},
    const Interrupt &stop = {}, BatchObserver *observer = nullptr);

} // namespace lw

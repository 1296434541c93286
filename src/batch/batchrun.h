#pragma once

// A batch: documents index first .. last-1 of a batch of count documents, made on several threads and
// each written to a file of its own as soon as it is done, then recorded in the manifest.
//
// Every document file is written whole or not at all (a temporary file renamed into place). The manifest
// is written first, with room reserved for every entry, so that even a disk that fills up during the
// batch leaves a manifest; at the end it lists exactly the documents whose files are complete.

#include "batch/generationsetup.h"
#include "batch/manifest.h"
#include "batch/textencoding.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>

namespace lw {

inline constexpr char16_t DefaultNamePattern[] = u"text-{index}.txt";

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
    // The history file to compare each document with and record it in (see uniqueness/history.h); none
    // when empty. A history that cannot be opened is reported in the outcome and the batch goes on.
    QString historyPath;
};

// The documents of share shardIndex (1-based) of shardCount: a run of neighbouring indices
// [count * (I-1) / N, count * I / N). The shares together are every index once.
std::pair<qint64, qint64> shardRange(qint64 count, int shardIndex, int shardCount);

// The file name of document index: the pattern with "{index}" replaced by the index, zero-padded to the
// digits of the batch's last index, and "{seed}" by the document's seed.
QString documentFileName(const QString &pattern, qint64 count, qint64 index, uint32_t seed);

// Why the options cannot make a batch (a one-line message), or empty when they can: the counts and the
// share, the name pattern (it must make a plain file name, and name each document apart), the base folder
// and its template.
QString checkBatchOptions(const BatchOptions &options);

struct BatchStatus
{
    qint64 done = 0; // documents written
    qint64 total = 0; // documents of this run
    qint64 codeUnits = 0; // of the texts written
    qint64 bytes = 0; // of the files written
    qint64 atCeiling = 0; // documents the text ceiling ended
    qint64 recorded = 0; // documents recorded in the history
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
    BatchStatus status;
    Manifest manifest; // what was written to manifestPath (documents by index)
    QString manifestPath;
    bool manifestWritten = false;
    QString historyError; // why the history was not used or not every document was recorded
    // Means over the documents of their shares (see ManifestDocument), when the history was used.
    std::optional<double> meanUniqueAgainstHistory;
    std::optional<double> meanUniqueInBatch;
};

// Runs a batch to its end, a failure or a stop. progress, when given, is called on the calling thread about
// ten times a second and once at the end. stop, when given, is read between documents and during one.
BatchOutcome runBatch(const BatchOptions &options, const std::function<void(const BatchStatus &)> &progress = {},
    const std::atomic<bool> *stop = nullptr);

} // namespace lw

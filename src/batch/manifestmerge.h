#pragma once

// The manifests of a batch made in shares (generate --shard I/N, each share's manifest-I-of-N.json) joined
// into the manifest the batch made in one run writes: every document once, by index, the bases all the
// shares read, the share 1/1 and the state complete. Nothing is read from the disk here: the caller reads
// the manifests and writes the result.

#include "batch/manifest.h"

#include <QList>
#include <QString>
#include <optional>

namespace lw {

struct ManifestShare
{
    QString fileName; // the name it was read under, for messages; when given it must be the share's own name
    Manifest manifest;
};

// The manifest of the whole batch, or nothing with one English line in error naming the share at fault:
// no share at all; a manifest of a whole batch rather than a share, or under another share's name; shares
// that split the batch into different numbers, or two of one share; a share missing; a share not
// complete (running, stopped or failed: it has to run again); a share of another batch (program version,
// seed, count, encoding, name pattern, values, no-repeat mode, data file, floor, or a base both read with
// other bytes); a share published in an import format (those are never split); a share whose documents
// are not exactly its range of indices.
//
// The base folder and the data file's path may differ between shares (machines keep them in different
// places); the result takes share 1's, as the batch made where share 1 ran would record. Its time is the
// earliest share's, when the batch began. Each document's entry is kept as its share wrote it, its
// uniqueness within the batch included: that was measured within the share only and is the caller's to
// measure again over the whole batch (see uniqueness/batchuniqueness.h). figureMeans is worked out again
// over all the documents.
std::optional<Manifest> mergeShares(const QList<ManifestShare> &shares, QString *error);

} // namespace lw

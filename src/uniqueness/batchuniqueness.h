#pragma once

// A batch's uniqueness within itself, measured from its documents' files: what joining the shares of a
// batch needs, since each share measured its documents against its own documents only.

#include "batch/manifest.h"
#include "text/fileio.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace lw::uniqueness {

// Per text, in the order given, the share of its sampled shingle positions (see isSampled) whose hash no
// other text of the list holds; nothing for a text without a sampled shingle. A batch gives each document
// this share over all its documents.
std::vector<std::optional<double>> uniqueWithinList(const std::vector<std::vector<quint64>> &sampled);

struct BatchUniqueness
{
    enum class Result {
        Done,
        Failed, // error names the document's file
        Stopped,
    };
    Result result = Result::Failed;
    QString error;
    std::optional<double> mean; // over the documents that have a share
};

// Reads each document of the manifest from folder, checks its bytes against the recorded SHA-256, decodes
// them by the manifest's encoding and sets every document's uniqueInBatch over the whole batch, exactly as
// the batch made in one run gives it. The manifest is changed only when every document was read.
// progress(documents read, their code units) follows each document; stop is asked between documents.
BatchUniqueness measureUniqueInBatch(Manifest &manifest, const QString &folder, const Interrupt &stop = {},
    const std::function<void(qint64, qint64)> &progress = {});

} // namespace lw::uniqueness

/*
 * Measures how much of each text is found in no other text of the same batch. measureUniqueInBatch
 * reads the documents back from disk, checks them against the manifest's hashes, decodes and
 * shingles them, then passes the sampled hashes to uniqueWithinList. The shares go into the
 * manifest only after every document has been read, so a stop or an error on the way leaves the
 * manifest as it was.
 */
#include "batchuniqueness.h"

#include "batch/batchfiles.h"
#include "batch/textencoding.h"
#include "text/textfile.h"
#include "uniqueness/history.h"
#include "uniqueness/shingles.h"

#include <QDir>
#include <algorithm>

namespace lw::uniqueness {

// Gives one share per text, in the order of the input. For {5, 5, 7} and {7, 9} the pooled hashes
// are 5, 7, 7, 9: the first text gets 2/3, since both its 5s count, and the second 1/2. Two
// identical texts both get 0.
std::vector<std::optional<double>> uniqueWithinList(const std::vector<std::vector<quint64>> &sampled)
{
    // Every text's distinct hashes side by side, sorted: a hash that appears once there is held by one text.
    std::vector<quint64> held;
    for (const std::vector<quint64> &text : sampled) {
        std::vector<quint64> distinct = text;
        // A batch's recorder hands its documents' hashes over sorted already.
        if (!std::is_sorted(distinct.begin(), distinct.end()))
            std::sort(distinct.begin(), distinct.end());
        // Repeats within one text must go before pooling, or a hash that only this text holds
        // would look shared. std::unique drops only neighbouring equals, hence the sorting first.
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        held.insert(held.end(), distinct.begin(), distinct.end());
    }
    std::sort(held.begin(), held.end());
    const auto heldOnce = [&](quint64 hash) {
        const auto [from, to] = std::equal_range(held.begin(), held.end(), hash);
        return to - from == 1;
    };
    std::vector<std::optional<double>> shares;
    shares.reserve(sampled.size());
    for (const std::vector<quint64> &text : sampled) {
        if (text.empty()) {
            // An empty entry holds the place of a text without hashes, so that shares[i] still
            // belongs to sampled[i].
            shares.emplace_back();
            continue;
        }
        // Counts over the text as given, repeats included, so the divisor is the number of sampled
        // positions and not of distinct hashes.
        const auto alone = std::count_if(text.begin(), text.end(), heldOnce);
        shares.emplace_back(double(alone) / double(text.size()));
    }
    return shares;
}

namespace {

// A document's text from its file's bytes, as the batch encoded it (see encodeText).
QString decodeDocument(const QByteArray &bytes, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8Bom:
        if (bytes.startsWith("\xEF\xBB\xBF"))
            return QString::fromUtf8(bytes.sliced(3));
        // A file without the mark is decoded whole as UTF-8 below.
        break;
    case TextEncoding::Utf8:
        break;
    case TextEncoding::Windows1251:
        return decodeWindows1251(bytes.constData(), bytes.size());
    }
    return QString::fromUtf8(bytes);
}

} // namespace

BatchUniqueness measureUniqueInBatch(Manifest &manifest, const QString &folder, const Interrupt &stop,
    const std::function<void(qint64, qint64)> &progress)
{
    BatchUniqueness outcome;
    // Checked before any file is opened, since one encoding applies to every document.
    const std::optional<TextEncoding> encoding = encodingFromName(manifest.encoding);
    if (!encoding) {
        outcome.error
            = QStringLiteral("the manifest's encoding \"%1\" is not one this program writes").arg(manifest.encoding);
        return outcome;
    }
    const QDir dir(folder);
    std::vector<std::vector<quint64>> sampled;
    sampled.reserve(size_t(manifest.documents.size()));
    qint64 codeUnits = 0;
    for (const ManifestDocument &document : std::as_const(manifest.documents)) {
        if (stop && stop()) {
            outcome.result = BatchUniqueness::Result::Stopped;
            return outcome;
        }
        const QString path = dir.filePath(document.file);
        const ReadResult read = readFileBytes(nativePath(path), MaxReadBytes, stop);
        if (read.status == ReadStatus::Interrupted) {
            outcome.result = BatchUniqueness::Result::Stopped;
            return outcome;
        }
        if (!read.ok()) {
            outcome.error = read.status == ReadStatus::Missing
                ? QStringLiteral("document %1: %2 is missing").arg(document.index).arg(path)
                : QStringLiteral("document %1: %2 cannot be read").arg(document.index).arg(path);
            return outcome;
        }
        // The share is measured on the text the batch wrote, and on nothing else.
        if (sha256Hex(read.bytes) != document.sha256) {
            outcome.error = QStringLiteral("document %1: %2 has changed since the batch wrote it (its SHA-256 is "
                                           "not the recorded one)")
                                .arg(document.index)
                                .arg(path);
            return outcome;
        }
        const QString text = decodeDocument(read.bytes, *encoding);
        const std::optional<Shingles> shingles = shingle(text, DefaultWidth, stop);
        // An empty result here is taken as a stop asked for during shingling, not as a text
        // without shingles.
        if (!shingles) {
            outcome.result = BatchUniqueness::Result::Stopped;
            return outcome;
        }
        // Added for every document that gets this far, even with no hashes, which keeps positions
        // here equal to positions in manifest.documents.
        sampled.push_back(sampledPositions(shingles->hashes));
        codeUnits += text.size();
        if (progress)
            progress(qint64(sampled.size()), codeUnits);
    }
    const std::vector<std::optional<double>> shares = uniqueWithinList(sampled);
    double sum = 0;
    qint64 counted = 0;
    for (qsizetype i = 0; i < manifest.documents.size(); ++i) {
        // Assigned even when empty, so a share left from an earlier measurement does not survive.
        manifest.documents[i].uniqueInBatch = shares[size_t(i)];
        if (shares[size_t(i)]) {
            sum += *shares[size_t(i)];
            ++counted;
        }
    }
    // Documents without a share do not pull the mean down: shares of 0.5, none and 1 give 0.75.
    // With no shares at all the mean is not set.
    if (counted > 0)
        outcome.mean = sum / double(counted);
    outcome.result = BatchUniqueness::Result::Done;
    return outcome;
}

} // namespace lw::uniqueness

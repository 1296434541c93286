// lorewind2 merge FOLDER: the manifests of a batch's shares joined into the manifest.json of the whole batch.

#include "batch/manifestmerge.h"
#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/options.h"
#include "text/fileio.h"
#include "text/folderlisting.h"
#include "uniqueness/batchuniqueness.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace lw::cli {

namespace {

// The largest manifest read, as regenerate reads them: a million documents' entries take about 300 MB.
constexpr qint64 MaxManifestBytes = 1LL << 30;

// Gives only the reason; readShares() puts the file's path in front of it.
QString readProblem(ReadStatus status)
{
    switch (status) {
    case ReadStatus::NotRegular:
        return QStringLiteral("not a regular file (a folder, a FIFO or a device)");
    case ReadStatus::TooLarge:
        // Shifting by 20 bits turns bytes into MiB: 1 << 30 bytes becomes 1024, so the message
        // follows the limit when it is changed.
        return QStringLiteral("larger than %1 MiB, too large for a manifest").arg(MaxManifestBytes >> 20);
    default:
        return QStringLiteral("cannot be read");
    }
}

// The shares' manifests in the folder, by name; nothing, with the reason printed, when one cannot be read.
std::optional<QList<ManifestShare>> readShares(const QString &folder, const QStringList &names)
{
    // Anchored at both ends, so "manifest-2-of-4.json" is taken while "manifest.json" and
    // "manifest-2-of-4.json.bak" are passed over. An earlier merged manifest in the folder is
    // therefore not read as a share. The numbers are not compared here. Being static, the pattern
    // is built once.
    static const QRegularExpression shareName(QStringLiteral("\\Amanifest-[0-9]+-of-[0-9]+\\.json\\z"));
    QList<ManifestShare> shares;
    for (const QString &name : names) {
        if (!shareName.match(name).hasMatch())
            continue;
        const ReadResult read = readFileBytes(nativePath(QDir(folder).filePath(name)), MaxManifestBytes);
        if (!read.ok()) {
            printError(QStringLiteral("%1: %2").arg(QDir(folder).filePath(name), readProblem(read.status)));
            // One bad manifest ends the whole reading rather than being skipped, since the result
            // has to cover the whole batch.
            return std::nullopt;
        }
        QString error;
        std::optional<Manifest> manifest = Manifest::fromJson(read.bytes, &error);
        if (!manifest) {
            printError(QStringLiteral("%1: %2").arg(QDir(folder).filePath(name), error));
            return std::nullopt;
        }
        // The file's name travels with its manifest, so mergeShares() receives both.
        shares.append({ name, std::move(*manifest) });
    }
    return shares;
}

// Checks the folder, reads the shares, joins them, measures again if needed and writes last, so
// each refusal before that leaves the folder as it was. Problems with the folder or the shares
// return BadUsage; failures while measuring or writing return Failure.
int merge(const QCommandLineParser &parser)
{
    // first() needs a non-empty list; mergeCommand() declares FOLDER as exactly one argument for
    // this.
    const QString folder = parser.positionalArguments().first();
    const bool quiet = parser.isSet(QStringLiteral("quiet"));
    const QFileInfo info(folder);
    if (!info.isDir()) {
        printError(info.exists() ? QStringLiteral("\"%1\" is not a folder").arg(folder)
                                 : QStringLiteral("the folder \"%1\" does not exist").arg(folder));
        return BadUsage;
    }
    const std::optional<QList<QByteArray>> listing = listFolder(nativePath(folder));
    if (!listing) {
        printError(QStringLiteral("the folder \"%1\" cannot be read").arg(folder));
        return BadUsage;
    }
    QStringList names;
    for (const QByteArray &name : *listing)
        names.append(QString::fromUtf8(name));
    // Makes the order of the shares independent of the order in which the folder lists its files.
    // It is the order of text, not of numbers: "manifest-10-of-12.json" comes before
    // "manifest-2-of-12.json".
    std::sort(names.begin(), names.end());
    const QString manifestName = manifestFileName(1, 1);
    // Tested before any share is read, so a refusal costs no parsing and no measuring.
    if (names.contains(manifestName) && !parser.isSet(QStringLiteral("overwrite"))) {
        printError(QStringLiteral("%1 already holds \"%2\"; give --overwrite to replace it").arg(folder, manifestName));
        return BadUsage;
    }
    // Two different outcomes follow: no value means a manifest failed and the reason is already
    // printed, while an empty list means that no name matched and still needs its message.
    const std::optional<QList<ManifestShare>> shares = readShares(folder, names);
    if (!shares)
        return BadUsage;
    if (shares->isEmpty()) {
        printError(QStringLiteral("%1 holds no share's manifest (manifest-I-of-N.json, written by generate --shard "
                                  "I/N)")
                       .arg(folder));
        return BadUsage;
    }
    QString error;
    std::optional<Manifest> merged = mergeShares(*shares, &error);
    if (!merged) {
        printError(error);
        return BadUsage;
    }

    // The shares measured each document's uniqueness within their own documents only: the whole batch's
    // comes from every document's file.
    std::optional<double> meanInBatch;
    // One document with a figure is enough to measure the batch again. When none has one, the
    // documents' files are not read here and meanInBatch stays empty.
    const bool measured = std::any_of(merged->documents.cbegin(), merged->documents.cend(),
        [](const ManifestDocument &document) { return document.uniqueInBatch.has_value(); });
    if (measured) {
        ProgressLine line(!quiet);
        const qint64 total = merged->documents.size();
        // The first callback lets an interrupt stop the measuring, the second feeds the progress
        // line. This step stands before the writing, so stopping or failing here leaves no new
        // manifest behind.
        const uniqueness::BatchUniqueness within = uniqueness::measureUniqueInBatch(
            *merged, folder, [] { return interruptFlag().load(); },
            [&](qint64 done, qint64 codeUnits) { line.show(done, total, codeUnits); });
        // Ended before the result is looked at, so that whichever message follows comes after the
        // progress line.
        line.finish();
        switch (within.result) {
        case uniqueness::BatchUniqueness::Result::Done:
            meanInBatch = within.mean;
            break;
        case uniqueness::BatchUniqueness::Result::Stopped:
            return interruptedExitCode();
        case uniqueness::BatchUniqueness::Result::Failed:
            printError(QStringLiteral("%1; nothing written").arg(within.error));
            return Failure;
        }
    }

    const WriteResult written = writeFileInFolder(nativePath(folder), nativePath(manifestName), merged->toJson());
    const QString path = QDir(folder).filePath(manifestName);
    if (!written) {
        printError(QStringLiteral("%1: %2").arg(path, written.error));
        return Failure;
    }
    if (!quiet) {
        printNote(
            QStringLiteral("%1 shares, %2 documents: %3").arg(shares->size()).arg(merged->documents.size()).arg(path));
        // The mean is a share from 0 to 1, shown as a percentage with one decimal: 0.9273 is
        // printed as 92.7%. Without a new measurement there is no such line.
        if (meanInBatch)
            printNote(QStringLiteral("mean uniqueness within the batch: %1%").arg(*meanInBatch * 100, 0, 'f', 1));
    }
    return Success;
}

} // namespace

Command mergeCommand()
{
    // Set member by member: the members left out keep their defaults.
    Command command;
    command.name = QStringLiteral("merge");
    command.summary = QStringLiteral("the manifests of a batch's shares as one");
    command.description = QStringLiteral(
        "reads the manifests that the shares of a batch (generate --shard I/N) wrote into FOLDER, "
        "manifest-I-of-N.json, and writes the manifest.json the batch made in one run writes: every document "
        "once, by index, each document's uniqueness within the batch (when the shares measured it) measured again "
        "over the whole batch from its file, and the means of the text figures over all documents. It writes nothing "
        "and exits with 2 when "
        "a share is missing or there twice, of another batch, not complete, or does not list exactly its "
        "documents, and exits with 1 when a document's file is missing or changed.");
    command.positional = { { QStringLiteral("FOLDER"),
        QStringLiteral("the folder that holds the shares' documents and manifests"), Positional::Kind::One } };
    command.options = {
        describedOption(
            "overwrite", "replace a manifest.json that FOLDER holds (without it, such a folder is refused)"),
        describedOption("quiet", "no progress line and no summary"),
    };
    command.execute = merge;
    return command;
}

} // namespace lw::cli

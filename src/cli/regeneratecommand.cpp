// lorewind2 regenerate: the documents of a manifest made again, byte for byte, after checking that every
// base they were made from is unchanged; or, with --verify, the files that are there compared with them.

#include "batch/batchfiles.h"
#include "batch/batchrun.h"
#include "batch/document.h"
#include "batch/manifest.h"
#include "batch/seed.h"
#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/options.h"
#include "text/fileio.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace lw::cli {

namespace {

// The largest manifest read: a million documents' entries take about 300 MB.
constexpr qint64 MaxManifestBytes = 1LL << 30;

// The generation values a manifest recorded.
GenerationSetup setupOf(const Manifest &manifest)
{
    GenerationSetup setup = GenerationSetup::initial(QString());
    for (const SettingName &setting : SettingNames)
        for (const auto &[name, text] : manifest.settings)
            if (name == QLatin1StringView(setting.name))
                setup.setText(QLatin1StringView(setting.control), text);
    setup.setBaseFolder(manifest.baseFolder);
    return setup;
}

// A message naming every base that is missing or changed; empty when all are as recorded.
QStringList changedBases(const Manifest &manifest, const QString &baseFolder)
{
    QStringList problems;
    for (const ManifestBase &base : manifest.bases) {
        const QString name = readablePath(base.nativeName);
        const ReadResult read = readFileBytes(nativePath(baseFolder) + base.nativeName);
        if (read.status == ReadStatus::Missing)
            problems.append(QStringLiteral("the base %1 is missing").arg(name));
        else if (!base.readable)
            continue; // it gave no lines then; it must still be there to be found the same way
        else if (!read.ok())
            problems.append(QStringLiteral("the base %1 cannot be read").arg(name));
        else if (read.bytes.size() != base.size || sha256Hex(read.bytes) != base.sha256)
            problems.append(QStringLiteral("the base %1 has changed since the batch was made").arg(name));
    }
    return problems;
}

// Why a manifest file could not be read, by what stands at its name.
QString unreadable(const ReadResult &read)
{
    switch (read.status) {
    case ReadStatus::Missing:
        return QStringLiteral("no such file");
    case ReadStatus::NotRegular:
        return QStringLiteral("not a regular file (a folder, a FIFO or a device)");
    case ReadStatus::TooLarge:
        return QStringLiteral("larger than %1 MiB, too large for a manifest").arg(MaxManifestBytes >> 20);
    default:
        return QStringLiteral("cannot be read");
    }
}

QString howItEnded(const QString &state)
{
    if (state == QStringView(ManifestRunning))
        return QStringLiteral("never finished");
    if (state == QStringView(ManifestStopped))
        return QStringLiteral("was stopped");
    if (state == QStringView(ManifestFailed))
        return QStringLiteral("failed");
    return QStringLiteral("ended early");
}

// The documents of a batch that never wrote its final manifest (killed, or its disk full at the end): those
// its journal lists.
QList<ManifestDocument> journaledDocuments(const QString &manifestPath, const Manifest &manifest)
{
    const QString journal
        = QFileInfo(manifestPath).dir().filePath(journalFileName(manifest.shardIndex, manifest.shardCount));
    const ReadResult read = readFileBytes(nativePath(journal), MaxManifestBytes);
    return read.ok() ? documentsFromJournal(read.bytes) : QList<ManifestDocument>();
}

} // namespace

int regenerateCommand(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addOption({ QStringLiteral("index"), QString(), QStringLiteral("K") });
    parser.addOption({ QStringLiteral("out"), QString(), QStringLiteral("folder") });
    parser.addOption({ QStringLiteral("bases"), QString(), QStringLiteral("folder") });
    parser.addOption({ QStringLiteral("verify"), QString() });
    parser.addOption({ QStringLiteral("quiet"), QString() });
    if (!parser.parse(QStringList { QStringLiteral("lorewind2") } + arguments)) {
        printError(optionError(parser));
        return BadUsage;
    }
    if (parser.positionalArguments().size() != 1) {
        printError(QStringLiteral("regenerate takes one manifest file"));
        return BadUsage;
    }
    const QString manifestPath = parser.positionalArguments().first();
    const ReadResult read = readFileBytes(nativePath(manifestPath), MaxManifestBytes);
    QString error;
    std::optional<Manifest> manifest = read.ok() ? Manifest::fromJson(read.bytes, &error) : std::nullopt;
    if (!manifest) {
        printError(QStringLiteral("%1: %2").arg(manifestPath, read.ok() ? error : unreadable(read)));
        return BadUsage;
    }
    const bool quiet = parser.isSet(QStringLiteral("quiet"));
    if (manifest->state == QStringView(ManifestRunning)) {
        manifest->documents = journaledDocuments(manifestPath, *manifest);
        if (!quiet)
            printNote(QStringLiteral("%1: the batch never finished; its journal lists %2 documents")
                          .arg(manifestPath)
                          .arg(manifest->documents.size()));
    }
    const std::optional<TextEncoding> encoding = encodingFromName(manifest->encoding);
    if (!encoding) {
        printError(QStringLiteral("%1: unknown encoding \"%2\"").arg(manifestPath, manifest->encoding));
        return BadUsage;
    }
    GenerationSetup setup = setupOf(*manifest);
    if (parser.isSet(QStringLiteral("bases")))
        setup.setBaseFolder(parser.value(QStringLiteral("bases")));

    // The documents asked for, all of them by default.
    QList<ManifestDocument> documents;
    if (parser.isSet(QStringLiteral("index"))) {
        for (const QString &text : parser.values(QStringLiteral("index"))) {
            bool ok = false;
            const qint64 index = text.toLongLong(&ok);
            const auto found = std::find_if(manifest->documents.begin(), manifest->documents.end(),
                [&](const ManifestDocument &document) { return document.index == index; });
            if (!ok || found == manifest->documents.end()) {
                printError(QStringLiteral("--index %1: the manifest has no such document").arg(text));
                return BadUsage;
            }
            documents.append(*found);
        }
    } else {
        documents = manifest->documents;
    }
    for (const ManifestDocument &document : documents) {
        const QString name = QFileInfo(document.file).fileName();
        if (name != document.file || name.isEmpty() || name == u"..") {
            printError(QStringLiteral("%1: the document file name \"%2\" is not a plain name")
                           .arg(manifestPath, document.file));
            return BadUsage;
        }
    }

    const QStringList problems = changedBases(*manifest, setup.baseFolder());
    if (!problems.isEmpty()) {
        for (const QString &problem : problems)
            printError(problem);
        return Failure;
    }

    const bool verify = parser.isSet(QStringLiteral("verify"));
    const auto [first, last] = shardRange(manifest->count, manifest->shardIndex, manifest->shardCount);
    const qint64 expected = last - first;
    const QDir out(parser.isSet(QStringLiteral("out")) ? parser.value(QStringLiteral("out"))
                                                       : QFileInfo(manifestPath).absolutePath());
    if (!verify && !out.mkpath(QStringLiteral("."))) {
        printError(QStringLiteral("the output folder \"%1\" cannot be made").arg(out.path()));
        return Failure;
    }
    BatchFiles files;
    DocumentMaker maker(setup, &files);
    const Interrupt interrupted = [] { return interruptFlag().load(); };
    int failures = 0;
    for (const ManifestDocument &entry : documents) {
        if (seedFor(manifest->seed, quint64(entry.index)) != entry.seed) {
            printError(QStringLiteral("document %1: its seed does not follow from the batch seed").arg(entry.index));
            ++failures;
            continue;
        }
        const Document document = maker.make(entry.seed, interrupted);
        if (document.cancelled)
            return interruptedExitCode();
        const DocumentBytes encoded = encodeDocument(document.text, *encoding);
        const QString path = out.filePath(entry.file);
        if (!encoded.ok() || encoded.sha256 != entry.sha256) {
            printError(QStringLiteral("document %1 (%2) comes out different from the original")
                           .arg(entry.index)
                           .arg(entry.file));
            ++failures;
        } else if (verify) {
            const ReadResult there = readFileBytes(nativePath(path));
            if (!there.ok()) {
                printError(QStringLiteral("%1: missing or unreadable").arg(path));
                ++failures;
            } else if (there.bytes != encoded.bytes) {
                printError(QStringLiteral("%1: differs from document %2").arg(path).arg(entry.index));
                ++failures;
            }
        } else if (const WriteResult written = writeDocumentFile(nativePath(out.path()), entry.file, encoded.bytes);
                   !written) {
            printError(QStringLiteral("%1: %2").arg(path, written.error));
            return Failure;
        }
    }
    if (!verify && !syncFileSystemOf(nativePath(out.path()))) {
        printError(QStringLiteral("the documents could not be brought to the disk"));
        return Failure;
    }
    if (!quiet)
        printNote(QStringLiteral("%1 %2 of %3 documents")
                      .arg(verify ? QStringLiteral("verified") : QStringLiteral("wrote"))
                      .arg(documents.size() - failures)
                      .arg(documents.size()));
    // A batch that ended early lists fewer documents than it was to make: verifying it is no success.
    const bool incomplete = !parser.isSet(QStringLiteral("index")) && manifest->documents.size() < expected;
    if (incomplete)
        printError(QStringLiteral("incomplete: %1 of %2 documents listed (the batch %3)")
                       .arg(manifest->documents.size())
                       .arg(expected)
                       .arg(howItEnded(manifest->state)));
    return failures == 0 && !(verify && incomplete) ? Success : Failure;
}

} // namespace lw::cli

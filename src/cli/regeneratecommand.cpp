// lorewind2 regenerate: the documents of a manifest made again, byte for byte, after checking that every
// base they were made from is unchanged; or, with --verify, the files that are there compared with them.

#include "batch/batchexport.h"
#include "batch/batchfiles.h"
#include "batch/batchrun.h"
#include "batch/document.h"
#include "batch/manifest.h"
#include "batch/seed.h"
#include "cli/commandline.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/options.h"
#include "publish/slug.h"
#include "settings/programfolder.h"
#include "text/fileio.h"

#include <QDir>
#include <QFileInfo>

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
    setup.setNoRepeat(noRepeatFromName(manifest.noRepeat).value_or(NoRepeat::Off));
    return setup;
}

// Reads the data file the batch took its rows from (at --data FILE when it moved) and checks that it is the
// same file; false, with the problem printed, when it is not.
bool dataUnchanged(const QCommandLineParser &parser, const Manifest &manifest, GenerationSetup &setup)
{
    if (!manifest.data) {
        if (!parser.isSet(QStringLiteral("data")))
            return true;
        printError(QStringLiteral("--data: the batch was made without a data file"));
        return false;
    }
    const QString path
        = parser.isSet(QStringLiteral("data")) ? parser.value(QStringLiteral("data")) : manifest.data->file;
    DataRead read;
    std::optional<DataSource> data = loadDataSource(path, read);
    if (!data) {
        printError(dataSourceProblem(path, read));
        return false;
    }
    if (data->size != manifest.data->size || data->sha256 != manifest.data->sha256) {
        printError(QStringLiteral("the data file %1 has changed since the batch was made").arg(path));
        return false;
    }
    setup.setData(std::move(data));
    return true;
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

// A manifest as regenerate reads it.
struct Batch
{
    QString manifestPath;
    Manifest manifest; // its documents from the journal when the batch never finished
    TextEncoding encoding;
    std::optional<ExportOptions> exports; // a batch published in a format other than text
};

// Reads the manifest at path, and the journal beside it when its batch never finished (with a note, unless
// quiet). Nothing, and a message printed, when it is not a manifest whose documents can be made again.
std::optional<Batch> readBatch(const QString &path, bool quiet)
{
    const ReadResult read = readFileBytes(nativePath(path), MaxManifestBytes);
    QString error;
    std::optional<Manifest> manifest = read.ok() ? Manifest::fromJson(read.bytes, &error) : std::nullopt;
    if (!manifest) {
        printError(QStringLiteral("%1: %2").arg(path, read.ok() ? error : unreadable(read)));
        return std::nullopt;
    }
    if (manifest->state == QStringView(ManifestRunning)) {
        manifest->documents = journaledDocuments(path, *manifest);
        if (!quiet)
            printNote(QStringLiteral("%1: the batch never finished; its journal lists %2 documents")
                          .arg(path)
                          .arg(manifest->documents.size()));
    }
    const std::optional<TextEncoding> encoding = encodingFromName(manifest->encoding);
    if (!encoding) {
        printError(QStringLiteral("%1: unknown encoding \"%2\"").arg(path, manifest->encoding));
        return std::nullopt;
    }
    std::optional<ExportOptions> exports;
    if (manifest->exported) {
        exports = exportOptionsOf(*manifest->exported);
        if (!exports) {
            printError(QStringLiteral("%1: the export \"%2\" is not one this version makes")
                           .arg(path, manifest->exported->format));
            return std::nullopt;
        }
    }
    return Batch { path, std::move(*manifest), *encoding, exports };
}

// The documents given by --index, all of the manifest's without it. Nothing, and a message printed, when an
// index is not in the manifest or a document's file name would lead out of the folder.
std::optional<QList<ManifestDocument>> chosenDocuments(const QCommandLineParser &parser, const Batch &batch)
{
    const QList<ManifestDocument> &listed = batch.manifest.documents;
    QList<ManifestDocument> documents;
    const bool wholeBatchFiles = batch.exports && !publish::writesFilePerRecord(batch.exports->format);
    if (parser.isSet(QStringLiteral("index")) && wholeBatchFiles) {
        printError(QStringLiteral("--index: the documents of a %1 batch share its files; regenerate it whole")
                       .arg(publish::formatName(batch.exports->format)));
        return std::nullopt;
    }
    if (parser.isSet(QStringLiteral("index"))) {
        for (const QString &text : parser.values(QStringLiteral("index"))) {
            bool ok = false;
            const qint64 index = text.toLongLong(&ok);
            const auto found = std::find_if(listed.begin(), listed.end(),
                [&](const ManifestDocument &document) { return document.index == index; });
            if (!ok || found == listed.end()) {
                printError(QStringLiteral("--index %1: the manifest has no such document").arg(text));
                return std::nullopt;
            }
            documents.append(*found);
        }
    } else {
        documents = listed;
    }
    for (const ManifestDocument &document : documents) {
        const QString name = QFileInfo(document.file).fileName();
        if (name != document.file || name.isEmpty() || name == u"..") {
            printError(QStringLiteral("%1: the document file name \"%2\" is not a plain name")
                           .arg(batch.manifestPath, document.file));
            return std::nullopt;
        }
    }
    return documents;
}

// True when every base the manifest names is as it recorded; otherwise each one that is not is named.
bool basesUnchanged(const Manifest &manifest, const QString &baseFolder)
{
    const QStringList problems = changedBases(manifest, baseFolder);
    for (const QString &problem : problems)
        printError(problem);
    return problems.isEmpty();
}

// What became of one document made again.
enum class Remade {
    Same, // the same bytes as in the batch, written or found in place
    Differs, // different from the batch or from the file in place: named, and the next one is made
    NotWritten, // its file cannot be written: named, and nothing more is written
    Interrupted,
};

// Makes documents of a batch again from the bases and writes them into a folder, or, to verify, compares them
// with the files that are there. A batch published in a format other than text gets its records again, each
// slug as the manifest recorded it; the files that hold a whole batch are made as the records come and
// compared whole at the end.
class Remaker
{
public:
    Remaker(const Batch &batch, const GenerationSetup &setup, const QDir &out, bool verify)
        : m_batch(batch)
        , m_setup(setup)
        , m_maker(setup, &m_files)
        , m_out(out)
        , m_verify(verify)
    {
        if (const std::optional<ExportOptions> &exports = batch.exports) {
            m_builder.emplace(recordOptions(*exports, setup, *exports->dateStart));
            if (!publish::writesFilePerRecord(exports->format))
                m_stream.emplace(exports->format, exports->wxrItems, verify ? QByteArray() : nativePath(out.path()));
        }
    }

    // Prints what went wrong.
    Remade remake(const ManifestDocument &entry)
    {
        const uint32_t documentSeed = seedFor(m_batch.manifest.seed, quint64(entry.index));
        if (entry.attempt > MaxAttempts || attemptSeed(documentSeed, std::max(entry.attempt, 0)) != entry.seed) {
            printError(QStringLiteral("document %1: its seed does not follow from the batch seed").arg(entry.index));
            return differs();
        }
        const Document document = m_maker.make(entry.seed, entry.index, [] { return interruptFlag().load(); });
        if (document.cancelled)
            return Remade::Interrupted;
        const std::optional<QByteArray> bytes = m_builder ? recordBytes(entry, document) : textBytes(entry, document);
        if (!bytes) {
            printError(QStringLiteral("document %1 (%2) comes out different from the original")
                           .arg(entry.index)
                           .arg(entry.file));
            return differs();
        }
        if (m_stream)
            return m_broken ? Remade::Same : add(*bytes);
        return m_verify ? compare(entry, *bytes) : write(entry, *bytes);
    }

    // The files that hold the whole batch, ended and compared with the manifest's record of them, and to
    // verify with the files there. Nothing to do for the other formats.
    Remade finish(qsizetype &fileFailures)
    {
        if (!m_stream || m_broken)
            return Remade::Same;
        if (const WriteResult ended = m_stream->finish(); !ended) {
            printError(QStringLiteral("%1: %2").arg(m_out.filePath(m_stream->currentFileName()), ended.error));
            return Remade::NotWritten;
        }
        const QList<ManifestExportFile> &recorded = m_batch.manifest.exported->files;
        for (const ManifestExportFile &file : m_stream->files()) {
            const auto found = std::find_if(recorded.begin(), recorded.end(),
                [&](const ManifestExportFile &entry) { return entry.file == file.file; });
            // A batch that never finished recorded no files: its records alone were checked.
            if (!recorded.isEmpty() && (found == recorded.end() || found->sha256 != file.sha256)) {
                printError(QStringLiteral("%1 comes out different from the original").arg(file.file));
                ++fileFailures;
            } else if (m_verify) {
                const ReadResult there = readFileBytes(nativePath(m_out.filePath(file.file)));
                if (!there.ok() || sha256Hex(there.bytes) != file.sha256) {
                    printError(QStringLiteral("%1: %2").arg(m_out.filePath(file.file),
                        there.ok() ? QStringLiteral("differs from the batch")
                                   : QStringLiteral("missing or unreadable")));
                    ++fileFailures;
                }
            }
        }
        return Remade::Same;
    }

private:
    std::optional<QByteArray> textBytes(const ManifestDocument &entry, const Document &document) const
    {
        DocumentBytes encoded = encodeDocument(document.text, m_batch.encoding);
        if (!encoded.ok() || encoded.sha256 != entry.sha256)
            return std::nullopt;
        return std::move(encoded.bytes);
    }

    std::optional<QByteArray> recordBytes(const ManifestDocument &entry, const Document &document) const
    {
        const ExportOptions &exports = *m_batch.exports;
        RecordDraft draft = draftRecord(exports, m_builder->options(), m_setup, entry.index, entry.seed, document.text);
        const publish::Record record = m_builder->rebuild(entry.index, entry.seed, std::move(draft.split),
            std::move(draft.tags), std::move(draft.categories), entry.slug);
        QByteArray bytes = publish::recordBytes(exports.format, record);
        const QString file
            = m_stream ? m_stream->currentFileName() : publish::recordFileName(exports.format, record, {});
        if (!publish::hasSlugShape(entry.slug) || entry.file != file || sha256Hex(bytes) != entry.sha256)
            return std::nullopt;
        return bytes;
    }

    // A record that comes out different spoils the file that holds it: nothing more is written to it.
    Remade differs()
    {
        if (m_stream)
            m_broken = true;
        return Remade::Differs;
    }

    Remade add(const QByteArray &bytes)
    {
        if (const WriteResult written = m_stream->add(bytes); !written) {
            printError(QStringLiteral("%1: %2").arg(m_out.filePath(m_stream->currentFileName()), written.error));
            return Remade::NotWritten;
        }
        return Remade::Same;
    }

    Remade compare(const ManifestDocument &entry, const QByteArray &bytes) const
    {
        const QString path = m_out.filePath(entry.file);
        const ReadResult there = readFileBytes(nativePath(path));
        if (!there.ok()) {
            printError(QStringLiteral("%1: missing or unreadable").arg(path));
            return Remade::Differs;
        }
        if (there.bytes != bytes) {
            printError(QStringLiteral("%1: differs from document %2").arg(path).arg(entry.index));
            return Remade::Differs;
        }
        return Remade::Same;
    }

    Remade write(const ManifestDocument &entry, const QByteArray &bytes) const
    {
        const WriteResult written = writeDocumentFile(nativePath(m_out.path()), entry.file, bytes);
        if (!written) {
            printError(QStringLiteral("%1: %2").arg(m_out.filePath(entry.file), written.error));
            return Remade::NotWritten;
        }
        return Remade::Same;
    }

    const Batch &m_batch;
    const GenerationSetup &m_setup;
    BatchFiles m_files; // before the maker, which reads through it
    DocumentMaker m_maker;
    QDir m_out;
    bool m_verify;
    std::optional<publish::RecordBuilder> m_builder; // a batch published in a format other than text
    std::optional<BatchFileStream> m_stream; // ... that holds the whole batch in a few files
    bool m_broken = false; // a record came out different: the whole-batch files are not written
};

// Makes the documents again, into out or compared with the files there, and brings what it wrote to the
// disk. Returns Success when it went through them all, counting in failures the documents that came out
// different and in fileFailures the files holding a whole batch that did (or differ from those there),
// else the exit code it stopped with.
int remakeDocuments(const Batch &batch, const GenerationSetup &setup, const QList<ManifestDocument> &documents,
    const QDir &out, bool verify, qsizetype &failures, qsizetype &fileFailures)
{
    if (!verify && !out.mkpath(QStringLiteral("."))) {
        printError(QStringLiteral("the output folder \"%1\" cannot be made").arg(out.path()));
        return Failure;
    }
    Remaker remaker(batch, setup, out, verify);
    for (const ManifestDocument &entry : documents) {
        switch (remaker.remake(entry)) {
        case Remade::Same:
            break;
        case Remade::Differs:
            ++failures;
            break;
        case Remade::NotWritten:
            return Failure;
        case Remade::Interrupted:
            return interruptedExitCode();
        }
    }
    if (remaker.finish(fileFailures) == Remade::NotWritten)
        return Failure;
    if (!verify && !syncFileSystemOf(nativePath(out.path()))) {
        printError(QStringLiteral("the documents could not be brought to the disk"));
        return Failure;
    }
    return Success;
}

// A batch that ended early lists fewer documents than it was to make: says so, and returns true.
bool saysIncomplete(const Manifest &manifest)
{
    const auto [first, last] = shardRange(manifest.count, manifest.shardIndex, manifest.shardCount);
    if (manifest.documents.size() >= last - first)
        return false;
    printError(QStringLiteral("incomplete: %1 of %2 documents listed (the batch %3)")
                   .arg(manifest.documents.size())
                   .arg(last - first)
                   .arg(howItEnded(manifest.state)));
    return true;
}

int regenerate(const QCommandLineParser &parser)
{
    const bool quiet = parser.isSet(QStringLiteral("quiet"));
    const bool verify = parser.isSet(QStringLiteral("verify"));
    const std::optional<Batch> batch = readBatch(parser.positionalArguments().first(), quiet);
    if (!batch)
        return BadUsage;
    GenerationSetup setup = setupOf(batch->manifest);
    if (const QString error = applyBaseFolder(parser, GetProgramFolder(), setup); !error.isEmpty()) {
        printError(error);
        return BadUsage;
    }
    if (const QString error = applyNoRepeatOption(parser, setup); !error.isEmpty()) {
        printError(error);
        return BadUsage;
    }
    const std::optional<QList<ManifestDocument>> documents = chosenDocuments(parser, *batch);
    if (!documents)
        return BadUsage;
    if (!basesUnchanged(batch->manifest, setup.baseFolder()) || !dataUnchanged(parser, batch->manifest, setup))
        return Failure;

    const QDir out(parser.isSet(QStringLiteral("out")) ? parser.value(QStringLiteral("out"))
                                                       : QFileInfo(batch->manifestPath).absolutePath());
    qsizetype failures = 0;
    qsizetype fileFailures = 0;
    if (const int stopped = remakeDocuments(*batch, setup, *documents, out, verify, failures, fileFailures);
        stopped != Success)
        return stopped;
    if (!quiet)
        printNote(QStringLiteral("%1 %2 of %3 documents")
                      .arg(verify ? QStringLiteral("verified") : QStringLiteral("wrote"))
                      .arg(documents->size() - failures)
                      .arg(documents->size()));
    // Verifying a batch that ended early is no success, however well its documents compare; written again, its
    // documents are, and saying the batch was short is a note that --quiet leaves out.
    const bool incomplete
        = !parser.isSet(QStringLiteral("index")) && (verify || !quiet) && saysIncomplete(batch->manifest);
    return failures == 0 && fileFailures == 0 && !(verify && incomplete) ? Success : Failure;
}

} // namespace

Command regenerateCommand()
{
    return {
        .name = QStringLiteral("regenerate"),
        .summary = QStringLiteral("a batch's documents again, byte for byte"),
        .description = QStringLiteral(
            "checks the bases named in MANIFEST, then writes its documents again, byte for byte, or compares them "
            "with the files that are there. A batch that never finished (killed, or its disk full at the end) "
            "gives the documents its journal lists."),
        .positional = { { QStringLiteral("MANIFEST"),
            QStringLiteral("the manifest of a batch: manifest.json, or manifest-I-of-N.json of a share") } },
        .options = {
            describedOption("index", "only document K of the manifest; repeatable (default: every document it lists)",
                "K"),
            describedOption("out", "write into DIR (default: the manifest's folder)", "DIR"),
            describedOption("verify",
                "compare the files that are there instead of writing; a manifest that lists fewer documents than "
                "its batch was to make is a failure"),
            subfolderOption(),
            basesOption(),
            QCommandLineOption(QStringLiteral("no-repeat"),
                QStringLiteral("off, article or text instead of what the manifest recorded"),
                QStringLiteral("off|article|text")),
            QCommandLineOption(QStringLiteral("data"),
                QStringLiteral("the batch's data file at this place (it must be the same file)"),
                QStringLiteral("FILE")),
            describedOption("quiet", "no notes and no summary"),
        },
        .execute = regenerate,
    };
}

} // namespace lw::cli

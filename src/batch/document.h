#pragma once

// One document of a batch: the text the first press of the generate button after start-up makes when the
// program-wide random generator (this thread's) starts from the document's seed.

#include "batch/batchfiles.h"
#include "batch/generationsetup.h"
#include "batch/textencoding.h"
#include "text/fileio.h"

#include <cstdint>
#include <functional>

namespace lw {

struct Document
{
    QString text;
    bool cancelled = false; // stop asked for it; the text is not the whole document then
    bool atCeiling = false; // the generator's text ceiling ended it
    bool atWorkCeiling = false; // the generator's work ceiling ended it (bases whose macros multiply themselves)
};

// Makes documents one after another on one thread. files, when given, serves every read (shared by a
// batch's threads), and the bases loaded for one document serve the next ones, as they hold the same
// content; otherwise each document reads its files anew. stop, when given, is asked about every
// millisecond of work.
class DocumentMaker
{
public:
    DocumentMaker(const GenerationSetup &setup, BatchFiles *files);
    // Document index of its batch: the seed drives the draws, the index picks the data row (modulo the rows).
    Document make(uint32_t seed, qint64 index, const Interrupt &stop = {});

private:
    GeneratorSettings m_settings;
    int m_length;
    TextGenerator m_generator;
};

// A document's file: its text encoded, and the SHA-256 that the manifest records. unencodable names the first
// character Windows-1251 lacks ("U+03B1 (α)"); empty when every character has a form (bytes are then set).
struct DocumentBytes
{
    QByteArray bytes;
    QByteArray sha256; // hex
    QString unencodable;
    bool ok() const { return unencodable.isEmpty(); }
};
DocumentBytes encodeDocument(const QString &text, TextEncoding encoding);

// Writes a document's bytes to its file in folder (native), only as a regular file directly there (see
// writeFileInFolder), leaving it to the system's write-back: a batch syncs its folder once at the end.
WriteResult writeDocumentFile(const QByteArray &folder, const QString &name, const QByteArray &bytes);

// One document made by a maker of its own: a single text, which takes the data's first row.
Document generateDocument(
    const GenerationSetup &setup, uint32_t seed, BatchFiles *files = nullptr, const Interrupt &stop = {});

} // namespace lw

#pragma once

// One document of a batch: the text the first press of the generate button after start-up makes when the
// program-wide random generator (this thread's) starts from the document's seed.

#include "batch/batchfiles.h"
#include "batch/generationsetup.h"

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
    Document make(uint32_t seed, const std::function<bool()> &stop = {});

private:
    GeneratorSettings m_settings;
    int m_length;
    TextGenerator m_generator;
};

// One document made by a maker of its own.
Document generateDocument(
    const GenerationSetup &setup, uint32_t seed, BatchFiles *files = nullptr, const std::function<bool()> &stop = {});

} // namespace lw

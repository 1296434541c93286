#include "document.h"

#include "text/random.h"

namespace lw {

DocumentMaker::DocumentMaker(const GenerationSetup &setup, BatchFiles *files)
    : m_settings(setup.generatorSettings())
    , m_length(setup.length())
{
    if (files) {
        m_generator.setTextReader(
            [files](const QByteArray &path, const Interrupt &interrupt) { return files->read(path, interrupt); });
        m_generator.setIndexProvider(
            [files](const QByteArray &path, const Interrupt &interrupt) { return files->index(path, interrupt); });
        m_generator.setKeepFiles(true);
    }
}

Document DocumentMaker::make(uint32_t seed, const std::function<bool()> &stop)
{
    Random::setSeed(seed);
    GenerationProgress progress;
    if (stop)
        progress = [&stop](qsizetype, qsizetype) { return !stop(); };
    Document document;
    document.text = m_generator.GenerateText(m_length, m_settings, progress);
    document.cancelled = m_generator.wasCancelled();
    document.atCeiling = m_generator.stoppedAtCeiling();
    document.atWorkCeiling = m_generator.stoppedAtWorkCeiling();
    return document;
}

Document generateDocument(
    const GenerationSetup &setup, uint32_t seed, BatchFiles *files, const std::function<bool()> &stop)
{
    return DocumentMaker(setup, files).make(seed, stop);
}

} // namespace lw

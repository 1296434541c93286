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

Document DocumentMaker::make(uint32_t seed, qint64 index, const Interrupt &stop)
{
    m_settings.dataRow = index;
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

Document generateDocument(const GenerationSetup &setup, uint32_t seed, BatchFiles *files, const Interrupt &stop)
{
    return DocumentMaker(setup, files).make(seed, 0, stop);
}

DocumentBytes encodeDocument(const QString &text, TextEncoding encoding)
{
    DocumentBytes document;
    EncodedText encoded = encodeText(text, encoding);
    if (!encoded.ok()) {
        document.unencodable = describeCharacter(text, encoded.unencodable);
        return document;
    }
    document.sha256 = sha256Hex(encoded.bytes);
    document.bytes = std::move(encoded.bytes);
    return document;
}

WriteResult writeDocumentFile(const QByteArray &folder, const QString &name, const QByteArray &bytes)
{
    return writeFileInFolder(folder, nativePath(name), bytes, WriteSync::Later);
}

} // namespace lw

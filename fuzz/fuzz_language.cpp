// The line language on arbitrary lines: the generator's expansion (a stack of pieces, matches remembered)
// and the plain in-place model give the same text and make the same draws, in every no-repeat mode, with
// and without data. Input: a mode byte, then Windows-1251 text whose first line is the line to expand and
// whose next lines are the lines of the bases "a" and "b" (alternately), each tagged with category 1.
#include "generator/generatetext.h"
#include "referencegenerator.h"
#include "text/random.h"
#include "text/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

const QString &folder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/lw-fuzz-XXXXXX"));
    static const QString path = dir.path() + u'/';
    return path;
}

void writeBase(const QString &name, const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral(".cat1\r\n");
    QFile file(folder() + name + QStringLiteral(".txt"));
    if (!file.open(QIODevice::WriteOnly) || file.write(lw::encodeText(text)) < 0)
        std::abort();
}

std::shared_ptr<const lw::DataTable> data()
{
    auto table = std::make_shared<lw::DataTable>();
    table->setColumns({ QStringLiteral("c"), QStringLiteral("d") });
    table->addRow({ QStringLiteral("{a/1}|}"), QStringLiteral("x") });
    return table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data_, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t mode = data_[0];
    const QString input = lw::decodeWindows1251(reinterpret_cast<const char *>(data_) + 1, qsizetype(size) - 1);
    const QStringList lines = input.split(u'\n');
    QStringList a, b;
    for (qsizetype i = 1; i < lines.size(); ++i)
        (i % 2 ? a : b) << lines[i];
    writeBase(QStringLiteral("a"), a);
    writeBase(QStringLiteral("b"), b);

    lw::GeneratorSettings settings;
    settings.baseFolder = folder();
    settings.noRepeat = std::array { lw::NoRepeat::Off, lw::NoRepeat::Article, lw::NoRepeat::Text }[mode % 3];
    if (mode & 4)
        settings.data = data();

    const uint32_t seed = uint32_t(size) * 2654435761u;
    lw::TextGenerator generator;
    generator.setSettings(settings);
    generator.ClearBaseCache();
    lw::Random::setSeed(seed);
    QString text;
    generator.ExpandMacros(lines.first(), text);
    const uint32_t after = lw::Random::seed();

    lwref::ReferenceGenerator reference;
    reference.setSettings(settings);
    lw::Random::setSeed(seed);
    if (reference.expandMacros(lines.first()) != text || lw::Random::seed() != after)
        std::abort();
    return 0;
}

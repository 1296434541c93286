// The generator on arbitrary template and bases: it ends, stays within the requested length plus one
// article, and writes only what the inputs, the markup and capitalisation can produce.
#include "generator/generatetext.h"
#include "text/casemap.h"
#include "text/random.h"
#include "text/textfile.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

const QString &folder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/lw-fuzz-XXXXXX"));
    static const QString path = dir.path() + u'/';
    return path;
}

void writeBase(const QString &name, const QString &text)
{
    // A plain write: the safe writer's sync to disk would slow every run down.
    QFile file(folder() + name + QStringLiteral(".txt"));
    if (!file.open(QIODevice::WriteOnly) || file.write(lw::encodeText(text)) < 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    const uint8_t mode = data[0];
    const int length = 1 + (data[1] | (data[2] << 8)) % 4000;
    const QString input = lw::decodeWindows1251(reinterpret_cast<const char *>(data) + 3, qsizetype(size) - 3);

    // Parts separated by "|": the template, then the bases "a", "b" and "c".
    const QStringList parts = input.split(u'|');
    const QStringList names
        = { QStringLiteral("shablon"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") };
    for (int i = 0; i < names.size(); ++i)
        writeBase(names[i], i < parts.size() ? parts[i] : QString());

    lw::GeneratorSettings settings;
    settings.headingOpen = (mode & 1) ? QStringLiteral("<h1>") : QString();
    settings.headingClose = (mode & 2) ? QStringLiteral("</h1>{br}") : QString();
    settings.paragraphOpen = QStringLiteral("<p>");
    settings.paragraphClose = (mode & 4) ? QStringLiteral("</p>{br}") : QString();
    settings.articleSeparator = QStringLiteral("{br}\r\n");
    settings.sentencesLow = (mode >> 3) & 3;
    settings.sentencesHigh = (mode >> 5) & 7;
    settings.articleLow = 1 + data[1] % 64;
    settings.articleHigh = 1 + data[2] % 128;
    settings.baseFolder = folder();

    lw::Random::setSeed(uint32_t(size) * 2654435761u);
    lw::TextGenerator generator;
    const QString text = generator.GenerateText(length, settings);

    // Length: the text stops growing once the length is reached, except to finish the article's open
    // paragraph; no line is longer than the bound of one expanded line.
    const qsizetype articleHigh = std::max(settings.articleLow, settings.articleHigh);
    const qsizetype markup = 32;
    const qsizetype bound = length + articleHigh * (markup + 2) + 2 * lw::MaxExpandedLineLength;
    if (text.size() > bound)
        std::abort();

    // Alphabet: every code unit comes from the inputs, the markup or capitalisation.
    QSet<char16_t> allowed;
    for (QChar c : input + QStringLiteral("<h1></h1><p></p>\r\n "))
        allowed << c.unicode() << lw::upperChar(c).unicode();
    for (QChar c : text)
        if (!allowed.contains(c.unicode()))
            std::abort();
    return 0;
}

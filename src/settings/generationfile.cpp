#include "generationfile.h"

#include <QDir>
#include <QList>

namespace lw {

namespace {

// Far above any real file of two lines; a larger one is not this program's and reads as none.
constexpr qint64 MaxGenerationFileBytes = 64 * 1024;

constexpr char NoRepeatKey[] = "no-repeat";
constexpr char DataKey[] = "data";

QString escaped(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

// A backslash before anything but "\", "n" or "r" (or at the end) stays as written.
QString unescaped(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar next = value[i + 1];
            if (next == u'\\' || next == u'n' || next == u'r') {
                out += next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : QChar(u'\\');
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

QByteArray composeGenerationFile(const GenerationChoice &choice)
{
    QString text;
    text += QLatin1StringView(NoRepeatKey) + u'=' + noRepeatName(choice.noRepeat) + u'\n';
    text += QLatin1StringView(DataKey) + u'=' + escaped(choice.dataFile) + u'\n';
    return text.toUtf8();
}

GenerationChoice parseGenerationFile(const QByteArray &bytes, const QString &programFolder)
{
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    const QString text = QString::fromUtf8(body);
    GenerationChoice choice;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QStringView key = line.left(equals).trimmed();
        const QStringView value = line.mid(equals + 1);
        if (key == QLatin1StringView(NoRepeatKey)) {
            choice.noRepeat = noRepeatFromName(value.trimmed()).value_or(NoRepeat::Off);
        } else if (key == QLatin1StringView(DataKey)) {
            const QString path = unescaped(value);
            choice.dataFile = path.isEmpty() ? QString() : QDir(programFolder).absoluteFilePath(path);
        }
    }
    return choice;
}

GenerationChoice loadGenerationChoice(const QString &programFolder)
{
    const ReadResult read
        = readFileBytes(nativePath(programFolder + QString::fromUtf16(GenerationFileName)), MaxGenerationFileBytes);
    if (!read.ok())
        return {};
    return parseGenerationFile(read.bytes, programFolder);
}

WriteResult saveGenerationChoice(const QString &programFolder, const GenerationChoice &choice)
{
    // The program's own file directly in its folder: written whole through a temporary file and renamed into
    // place, never through a link planted at its name.
    return writeFileInFolder(
        nativePath(programFolder), nativePath(QString::fromUtf16(GenerationFileName)), composeGenerationFile(choice));
}

} // namespace lw

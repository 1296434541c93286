#include "memocontent.h"

#include "linesplit.h"

namespace lw::MemoContent {

QString normalizeBreaks(QStringView text)
{
    QString result;
    result.reserve(text.size() + text.size() / 16);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            result += u"\r\n";
            if (i + 1 < n && text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            result += u"\r\n";
        } else {
            result += c;
        }
    }
    return result;
}

QStringList lines(QStringView text)
{
    QStringList result;
    forEachLine(text, [&result](QStringView line) { result.append(line.toString()); });
    return result;
}

qsizetype lineCount(QStringView text)
{
    return lines(text).size();
}

QString line(QStringView text, qsizetype index)
{
    const QStringList all = lines(text);
    if (index < 0 || index >= all.size())
        return QString();
    return all.at(index).left(MaxLineLength);
}

QString appendLine(QStringView text, QStringView line)
{
    QString result = text.toString();
    if (text.isEmpty() || text.endsWith(u'\r') || text.endsWith(u'\n')) {
        result += line;
        result += u"\r\n";
    } else {
        result += u"\r\n";
        result += line;
    }
    return result;
}

} // namespace lw::MemoContent

#include "textencoding.h"

#include "text/textfile.h"

namespace lw {

QString encodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return fileEncodingName(FileEncoding::Utf8);
    case TextEncoding::Utf8Bom:
        return fileEncodingName(FileEncoding::Utf8) + QStringLiteral("-bom");
    case TextEncoding::Windows1251:
        return fileEncodingName(FileEncoding::Windows1251);
    }
    return {};
}

std::optional<TextEncoding> encodingFromName(QStringView name)
{
    for (TextEncoding encoding : { TextEncoding::Utf8, TextEncoding::Utf8Bom, TextEncoding::Windows1251 })
        if (name.compare(encodingName(encoding), Qt::CaseInsensitive) == 0)
            return encoding;
    return std::nullopt;
}

EncodedText encodeText(QStringView text, TextEncoding encoding)
{
    EncodedText result;
    switch (encoding) {
    case TextEncoding::Utf8Bom:
        result.bytes = QByteArrayLiteral("\xEF\xBB\xBF");
        [[fallthrough]];
    case TextEncoding::Utf8:
        result.bytes += text.toUtf8();
        break;
    case TextEncoding::Windows1251:
        if (!encodeWindows1251(text, result.bytes)) {
            result.bytes.clear();
            QByteArray one;
            result.unencodable = 0;
            while (encodeWindows1251(text.mid(result.unencodable, 1), one))
                ++result.unencodable;
        }
        break;
    }
    return result;
}

QString describeCharacter(QStringView text, qsizetype at)
{
    char32_t code = text.at(at).unicode();
    qsizetype size = 1;
    if (text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
        code = QChar::surrogateToUcs4(text.at(at), text.at(at + 1));
        size = 2;
    }
    return QStringLiteral("U+%1 (%2)").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper().arg(text.mid(at, size));
}

} // namespace lw

#pragma once

// The encodings a generated text is written in. The text's CR LF line breaks are kept as they are.

#include <QByteArray>
#include <QString>
#include <optional>

namespace lw {

enum class TextEncoding {
    Utf8, // UTF-8 without a byte-order mark
    Utf8Bom, // UTF-8 with EF BB BF first
    Windows1251, // one byte per character; a character without a Windows-1251 form is refused
};

// "utf-8", "utf-8-bom", "windows-1251"
QString encodingName(TextEncoding encoding);
std::optional<TextEncoding> encodingFromName(QStringView name);

struct EncodedText
{
    QByteArray bytes;
    // Windows-1251 only: the position of the first character it has no form for, -1 when every one fits.
    qsizetype unencodable = -1;
    bool ok() const { return unencodable < 0; }
};
EncodedText encodeText(QStringView text, TextEncoding encoding);

// "U+2014 (—)": how a message names a character.
QString describeCharacter(QStringView text, qsizetype at);

} // namespace lw

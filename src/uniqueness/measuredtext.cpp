/*
 * Turns the bytes of a read file into text, or into a short reason why there is none. A failed
 * read is answered first, then UTF-8 without a mark is tried, and what is left goes to decodeRead.
 */
#include "measuredtext.h"
#include "uniquenesstext.h"

#include "text/textfile.h"

#include <QStringDecoder>

namespace lw::uniqueness {

QString readProblemText(ReadStatus status)
{
    switch (status) {
    case ReadStatus::Missing:
        return UniquenessText::tr("there is no such file");
    case ReadStatus::NotRegular:
        return UniquenessText::tr("not a regular file (a folder, a FIFO or a device)");
    case ReadStatus::TooLarge:
        return UniquenessText::tr("larger than %1 MiB").arg(MaxReadBytes >> 20);
    default:
        return UniquenessText::tr("cannot be read");
    }
}

std::optional<QString> measuredText(const ReadResult &read, const Interrupt &stop, QString *why)
{
    if (!read.ok()) {
        *why = readProblemText(read.status);
        return std::nullopt;
    }
    // The bytes D0 B0 decode as one Cyrillic letter and are returned here; E0 followed by a space
    // is not valid UTF-8 and falls through to decodeRead.
    if (fileEncodingOf(read.bytes) == FileEncoding::Windows1251) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8.decode(read.bytes);
        if (!utf8.hasError())
            return text;
    }
    const TextRead text = decodeRead(read, stop);
    if (!text.ok()) {
        *why = readProblemText(text.status);
        return std::nullopt;
    }
    if (text.invalidUtf8) {
        *why = UniquenessText::tr("not valid UTF-8 after its UTF-8 byte-order mark");
        return std::nullopt;
    }
    return text.text;
}

} // namespace lw::uniqueness

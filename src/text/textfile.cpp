#include "textfile.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <new>

namespace lw {

namespace {

// Windows-1251, bytes 0x80..0xFF. Byte 0x98 has no character in the code page; like the system's own
// conversion it maps to U+0098, so every byte is a character and reads back to the same byte.
constexpr std::array<char16_t, 128> kHighHalf = { 0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1,
    0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    // 0xC0..0xFF: А..я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B,
    0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439,
    0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F };

// Reverse table for U+0000..U+FFFF: the byte, or 0 for "no single-byte form" (U+0000 itself is byte 0).
const std::array<unsigned char, 65536> &encodeTable()
{
    static const auto table = [] {
        std::array<unsigned char, 65536> t {};
        for (int b = 0; b < 128; ++b)
            t[size_t(b)] = static_cast<unsigned char>(b);
        for (int b = 0; b < 128; ++b)
            t[kHighHalf[size_t(b)]] = static_cast<unsigned char>(0x80 + b);
        return t;
    }();
    return table;
}

// Decoding runs piece by piece so that a long read can still be stopped: about 4 MB of bytes per piece.
constexpr qsizetype DecodePiece = 4 * 1024 * 1024;

void decodeUtf16Into(const unsigned char *in, qsizetype units, bool bigEndian, char16_t *out)
{
    for (qsizetype i = 0; i < units; ++i) {
        const unsigned hi = bigEndian ? in[2 * i] : in[2 * i + 1];
        const unsigned lo = bigEndian ? in[2 * i + 1] : in[2 * i];
        out[i] = char16_t((hi << 8) | lo);
    }
}

void decodeWindows1251Into(const unsigned char *in, qsizetype size, char16_t *out)
{
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char b = in[i];
        out[i] = b < 0x80 ? char16_t(b) : kHighHalf[b - 0x80];
    }
}

bool stopped(const Interrupt &stop)
{
    return stop && stop();
}

// Fixed-width decodings: bytesPerUnit bytes give one code unit; an odd final byte of UTF-16 is dropped.
template <typename DecodeRun>
std::optional<QString> decodeFixedWidth(
    const unsigned char *in, qsizetype units, int bytesPerUnit, const Interrupt &stop, DecodeRun decodeRun)
{
    QString result(units, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    const qsizetype unitsPerPiece = DecodePiece / bytesPerUnit;
    for (qsizetype done = 0; done < units; done += unitsPerPiece) {
        if (done > 0 && stopped(stop))
            return std::nullopt;
        const qsizetype count = std::min(unitsPerPiece, units - done);
        decodeRun(in + done * bytesPerUnit, count, out + done);
    }
    return result;
}

// Strict UTF-8: one invalid or truncated sequence gives the empty text. Pieces end on a character boundary,
// so that a valid sequence is never cut in two.
std::optional<QString> decodeUtf8Strict(const char *data, qsizetype size, const Interrupt &stop)
{
    QString result;
    result.reserve(size);
    const auto *in = reinterpret_cast<const unsigned char *>(data);
    qsizetype start = 0;
    while (start < size) {
        if (start > 0 && stopped(stop))
            return std::nullopt;
        qsizetype end = std::min(start + DecodePiece, size);
        // Back up over at most three continuation bytes to the lead byte of the character cut at the end.
        for (int back = 0; end < size && back < 3 && (in[end] & 0xC0) == 0x80; ++back)
            --end;
        // ConvertInitialBom: the file's own mark is already cut off; a second one is text.
        QStringDecoder decoder(
            QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        result.append(decoder.decode(QByteArrayView(data + start, end - start)));
        if (decoder.hasError())
            return QString();
        start = end;
    }
    return result;
}

} // namespace

QString decodeWindows1251(const char *data, qsizetype size)
{
    QString result(size, Qt::Uninitialized);
    decodeWindows1251Into(
        reinterpret_cast<const unsigned char *>(data), size, reinterpret_cast<char16_t *>(result.data()));
    return result;
}

FileEncoding fileEncodingOf(const QByteArray &bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE)
        return FileEncoding::Utf16LE;
    if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF)
        return FileEncoding::Utf16BE;
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return FileEncoding::Utf8;
    return FileEncoding::Windows1251;
}

QString fileEncodingName(FileEncoding encoding)
{
    switch (encoding) {
    case FileEncoding::Utf16LE:
        return QStringLiteral("utf-16le");
    case FileEncoding::Utf16BE:
        return QStringLiteral("utf-16be");
    case FileEncoding::Utf8:
        return QStringLiteral("utf-8");
    case FileEncoding::Windows1251:
        break;
    }
    return QStringLiteral("windows-1251");
}

std::optional<QString> decodeText(const QByteArray &bytes, const Interrupt &stop)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    const FileEncoding encoding = fileEncodingOf(bytes);
    if (encoding == FileEncoding::Utf16LE || encoding == FileEncoding::Utf16BE) {
        const bool bigEndian = encoding == FileEncoding::Utf16BE;
        return decodeFixedWidth(
            b + 2, (n - 2) / 2, 2, stop, [bigEndian](const unsigned char *in, qsizetype units, char16_t *out) {
                decodeUtf16Into(in, units, bigEndian, out);
            });
    }
    if (encoding == FileEncoding::Utf8)
        return decodeUtf8Strict(bytes.constData() + 3, n - 3, stop);
    return decodeFixedWidth(b, n, 1, stop, decodeWindows1251Into);
}

QString decodeText(const QByteArray &bytes)
{
    return *decodeText(bytes, Interrupt());
}

bool encodeWindows1251(QStringView text, QByteArray &out)
{
    const auto &table = encodeTable();
    out.resize(text.size());
    char *dst = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        const unsigned char b = table[u];
        if (b == 0 && u != 0) {
            out.clear();
            return false;
        }
        dst[i] = char(b);
    }
    return true;
}

QByteArray encodeText(QStringView text)
{
    QByteArray bytes;
    if (encodeWindows1251(text, bytes))
        return bytes;
    // A character outside the code page: keep everything by writing UTF-8 with its mark.
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

TextRead readText(const QByteArray &path, const Interrupt &stop)
{
    return decodeRead(readFileBytes(path, MaxReadBytes, stop), stop);
}

TextRead decodeRead(const ReadResult &read, const Interrupt &stop)
{
    TextRead result;
    result.status = read.status;
    if (!read.ok())
        return result;
    try {
        std::optional<QString> text = decodeText(read.bytes, stop);
        if (!text)
            return { ReadStatus::Interrupted, {}, false };
        result.text = std::move(*text);
    } catch (const std::bad_alloc &) {
        // The text takes twice the bytes of a single-byte file: no room for it is a file that cannot be read.
        return { ReadStatus::Failed, {}, false };
    }
    result.invalidUtf8
        = result.text.isEmpty() && read.bytes.size() > 3 && fileEncodingOf(read.bytes) == FileEncoding::Utf8;
    return result;
}

std::optional<QString> readTextFile(const QString &path)
{
    TextRead read = readText(nativePath(path));
    if (!read.ok())
        return std::nullopt;
    return std::move(read.text);
}

WriteResult writeTextFile(const QString &path, QStringView text)
{
    return writeFileBytes(nativePath(path), encodeText(text));
}

} // namespace lw

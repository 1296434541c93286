#pragma once

#include "fileio.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace lw {

// The encoding a file's bytes are read in, by their byte-order mark.
enum class FileEncoding {
    Windows1251, // no mark
    Utf8, // EF BB BF
    Utf16LE, // FF FE
    Utf16BE, // FE FF
};
FileEncoding fileEncodingOf(const QByteArray &bytes);
// The encoding's name in reports and manifests: "windows-1251", "utf-8", "utf-16le", "utf-16be".
QString fileEncodingName(FileEncoding encoding);

// Decodes a whole file's bytes: FF FE is UTF-16 LE, FE FF UTF-16 BE, EF BB BF UTF-8 (strict: one invalid
// or truncated sequence gives the empty text), anything else Windows-1251 where every byte is a character.
// The byte-order mark is not part of the text.
QString decodeText(const QByteArray &bytes);
// The same, piece by piece, asking stop between pieces; nothing when it asked to stop.
std::optional<QString> decodeText(const QByteArray &bytes, const Interrupt &stop);

// Encodes for writing: Windows-1251 without a mark when every character fits, otherwise UTF-8 with its
// byte-order mark, so no character is lost and the file reads back by the same rules.
QByteArray encodeText(QStringView text);

// Windows-1251 only; returns false if some character has no single-byte form.
bool encodeWindows1251(QStringView text, QByteArray &out);
QString decodeWindows1251(const char *data, qsizetype size);

// What reading a text file gave: how the read went and, when it worked, the decoded text.
struct TextRead
{
    ReadStatus status = ReadStatus::Failed;
    QString text;
    // A UTF-8 file (with its mark) holding an invalid sequence: by the decoding rule its text is empty.
    bool invalidUtf8 = false;
    bool ok() const { return status == ReadStatus::Ok; }
};
// Reads and decodes a whole regular file by its native path (see fileio.h for what cannot be read).
TextRead readText(const QByteArray &path, const Interrupt &stop = {});
// The same for bytes already read (what readFileBytes gave).
TextRead decodeRead(const ReadResult &read, const Interrupt &stop = {});

// Reads and decodes a whole file; nothing when the file is missing or cannot be read (see readText).
std::optional<QString> readTextFile(const QString &path);

// Replaces (or creates) the file with the encoded text by writeFileBytes (fileio.h): on any failure the
// old file stays whole. A file without any write permission bit is refused, also for root; so is anything
// but a regular file. The folder must exist.
WriteResult writeTextFile(const QString &path, QStringView text);

} // namespace lw

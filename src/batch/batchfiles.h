#pragma once

// The files a batch reads, shared by its worker threads: each base (and the template) is read from disk
// once, so every document of the batch is made from the same bytes, and those bytes' size and SHA-256 are
// what the manifest records.

#include "generator/generatetext.h"
#include "text/textfile.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace lw {

struct FileRecord
{
    QByteArray path; // native path as the generator looked it up
    qint64 size = 0;
    QByteArray sha256; // hex
    bool ok = false; // false: found but it could not be read (it then gives no lines)
};

class BatchFiles
{
public:
    // Reads a file as the generator's reader does (see readText); thread-safe.
    TextRead read(const QByteArray &path, const Interrupt &stop);
    // The lines of a file indexed by category, built once for all threads; the index lives as long as this.
    SharedIndex index(const QByteArray &path, const Interrupt &stop);
    // Every file read so far, by path.
    QList<FileRecord> records() const;

private:
    struct Entry
    {
        TextRead text;
        FileRecord record;
    };
    mutable std::mutex m_mutex;
    QHash<QByteArray, Entry> m_files;
    std::unordered_map<QByteArray, std::unique_ptr<CategoryIndex>> m_indexes; // nullptr: cannot be read
};

// The hex SHA-256 of bytes.
QByteArray sha256Hex(const QByteArray &bytes);

} // namespace lw

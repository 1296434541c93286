#include "batchfiles.h"

#include <QCryptographicHash>
#include <algorithm>

namespace lw {

QByteArray sha256Hex(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

TextRead BatchFiles::read(const QByteArray &path, const Interrupt &stop)
{
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_files.constFind(path);
        if (found != m_files.constEnd())
            return found->text;
    }
    // Read outside the lock: two threads may read the same file at once, and the first to finish is kept,
    // so all documents still see one content.
    const ReadResult bytes = readFileBytes(path, MaxReadBytes, stop);
    if (bytes.status == ReadStatus::Interrupted)
        return { ReadStatus::Interrupted, {}, false };
    Entry entry { decodeRead(bytes, stop), { path, bytes.bytes.size(), sha256Hex(bytes.bytes), bytes.ok() } };
    if (entry.text.status == ReadStatus::Interrupted)
        return entry.text;
    std::lock_guard lock(m_mutex);
    const auto kept = m_files.constFind(path);
    if (kept != m_files.constEnd())
        return kept->text;
    return m_files.insert(path, entry).value().text;
}

SharedIndex BatchFiles::index(const QByteArray &path, const Interrupt &stop)
{
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_indexes.find(path);
        if (found != m_indexes.end())
            return { found->second.get(), false };
    }
    // Built outside the lock; two threads may build the same index at once, and the first one kept serves all.
    const TextRead text = read(path, stop);
    if (text.status == ReadStatus::Interrupted)
        return { nullptr, true };
    std::unique_ptr<CategoryIndex> lines;
    if (text.ok()) {
        lines = std::make_unique<CategoryIndex>();
        lines->rebuildFromText(text.text);
    }
    std::lock_guard lock(m_mutex);
    const auto [kept, inserted] = m_indexes.try_emplace(path, std::move(lines));
    return { kept->second.get(), false };
}

QList<FileRecord> BatchFiles::records() const
{
    std::lock_guard lock(m_mutex);
    QList<FileRecord> result;
    for (const Entry &entry : m_files)
        result.append(entry.record);
    std::sort(result.begin(), result.end(), [](const FileRecord &a, const FileRecord &b) { return a.path < b.path; });
    return result;
}

} // namespace lw

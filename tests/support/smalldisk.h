// A small tmpfs of its own, mounted over a folder (hiding what it held), to run out of room; needs root.

#pragma once

#include <QString>

namespace testfiles {

class SmallDisk
{
public:
    // Makes the folder when it is missing and mounts a tmpfs of size ("256k", "64k") over it; see mounted().
    explicit SmallDisk(const QString &mountPoint, const QString &size = QStringLiteral("256k"));
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    bool mounted() const { return m_mounted; }

    // Fills the disk with a file "filler", then gives back freeBytes of it. False when nothing could be
    // written or the room could not be given back.
    bool fill(qint64 freeBytes = 0);

private:
    QString m_mountPoint;
    bool m_mounted = false;
};

} // namespace testfiles

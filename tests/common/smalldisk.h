// A small tmpfs of its own, mounted over a folder (hiding what it held), to run out of room; needs root.

#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testfiles {

class SmallDisk
{
public:
    // Makes the folder when it is missing and mounts a tmpfs of size ("256k", "64k") over it; see mounted().
    explicit SmallDisk(const QString &mountPoint, const QString &size = QStringLiteral("256k"))
        : m_mountPoint(mountPoint)
    {
        QDir().mkpath(mountPoint);
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                        { QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                            QStringLiteral("size=") + size, QStringLiteral("tmpfs"), mountPoint })
            == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), { m_mountPoint });
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    bool mounted() const { return m_mounted; }

    // Fills the disk with a file "filler", then gives back freeBytes of it. False when nothing could be
    // written or the room could not be given back.
    bool fill(qint64 freeBytes = 0)
    {
        QFile filler(m_mountPoint + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray page(4096, 'f');
        while (filler.write(page) == page.size()) { }
        filler.close();
        return filler.size() > freeBytes && (freeBytes == 0 || filler.resize(filler.size() - freeBytes));
    }

private:
    QString m_mountPoint;
    bool m_mounted = false;
};

} // namespace testfiles

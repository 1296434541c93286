#include "smalldisk.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

namespace testfiles {

SmallDisk::SmallDisk(const QString &mountPoint, const QString &size)
    : m_mountPoint(mountPoint)
{
    QDir().mkpath(mountPoint);
    m_mounted = QProcess::execute(QStringLiteral("mount"),
                    { QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                        QStringLiteral("size=") + size, QStringLiteral("tmpfs"), mountPoint })
        == 0;
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        QProcess::execute(QStringLiteral("umount"), { m_mountPoint });
}

bool SmallDisk::fill(qint64 freeBytes)
{
    QFile filler(m_mountPoint + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray page(4096, 'f');
    while (filler.write(page) == page.size()) { }
    filler.close();
    return filler.size() > freeBytes && (freeBytes == 0 || filler.resize(filler.size() - freeBytes));
}

} // namespace testfiles

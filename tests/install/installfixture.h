#pragma once

// A fake installation in a temporary folder: <tmp>/prefix/bin/lorewind2 (optionally a copy of the built
// executable) beside <tmp>/prefix/share/lorewind2/Data/construct with the sample bases, and a fresh
// <tmp>/home for the user's data folder.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

class FakeInstall
{
public:
    explicit FakeInstall(const QString &executable = QString())
    {
        QDir().mkpath(bin());
        QDir().mkpath(samples() + QStringLiteral("/construct"));
        QDir().mkpath(home());
        const QDir bases(QStringLiteral(LW_SAMPLE_BASES));
        for (const QString &name : bases.entryList(QDir::Files))
            QFile::copy(bases.filePath(name), samples() + QStringLiteral("/construct/") + name);
        if (!executable.isEmpty())
            QFile::copy(executable, bin() + QStringLiteral("/lorewind2"));
    }
    ~FakeInstall()
    {
        // Open the read-only folders again so the temporary folder can be removed.
        QDirIterator it(m_dir.path(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            ::chmod(QFile::encodeName(it.next()).constData(), 0755);
    }

    QString root() const { return m_dir.path(); }
    QString prefix() const { return root() + QStringLiteral("/prefix"); }
    QString bin() const { return prefix() + QStringLiteral("/bin"); }
    QString samples() const { return prefix() + QStringLiteral("/share/lorewind2/Data"); }
    QString home() const { return root() + QStringLiteral("/home"); }
    // The user's data folder of a program started with HOME=home() and no XDG_DATA_HOME.
    QString dataFolder() const { return home() + QStringLiteral("/.local/share/Lorewind2/"); }

    // Closes every folder of the installation to writing (chmod 0555), as a system installation is.
    void makeReadOnly() const
    {
        for (const QString &folder : { bin(), prefix() + QStringLiteral("/share/lorewind2/Data/construct"), samples(),
                 prefix() + QStringLiteral("/share/lorewind2"), prefix() + QStringLiteral("/share"), prefix() })
            ::chmod(QFile::encodeName(folder).constData(), 0555);
    }

    // Every path under the prefix with its size, mode and change time: what a write would alter.
    QStringList listing() const
    {
        QStringList entries;
        QDirIterator it(prefix(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat st = {};
            ::lstat(QFile::encodeName(path).constData(), &st);
            entries << QStringLiteral("%1 %2 %3 %4.%5")
                           .arg(path)
                           .arg(st.st_size)
                           .arg(st.st_mode, 0, 8)
                           .arg(st.st_ctim.tv_sec)
                           .arg(st.st_ctim.tv_nsec);
        }
        entries.sort();
        return entries;
    }

private:
    QTemporaryDir m_dir;
};

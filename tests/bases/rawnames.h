#pragma once

// Files whose names are taken byte for byte (Windows-1251 bytes, line breaks, names differing only in
// case), made and read past every conversion of names, and clicks on list entries by row where several
// entries show the same name.

#include "bases/basefiles.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QListWidget>
#include <QTest>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

// The names of listed bases, in their order.
inline QStringList baseNames(const QList<lw::BaseEntry> &entries)
{
    QStringList names;
    for (const lw::BaseEntry &entry : entries)
        names.append(entry.name);
    return names;
}

namespace rawnames {

// Makes files under raw names and removes them again at the end of the scope: QTemporaryDir cannot remove a
// name that is not UTF-8. Declare it after the owner of the temporary folder, so that it runs first.
class Files
{
public:
    Files() = default;
    ~Files()
    {
        for (const QByteArray &path : std::as_const(m_paths))
            ::unlink(path.constData()); // whatever the test left of them
    }
    Files(const Files &) = delete;
    Files &operator=(const Files &) = delete;

    // folder ends with "/" and is itself plain UTF-8.
    bool create(const QString &folder, const QByteArray &name, const QByteArray &content = {})
    {
        const QByteArray path = QFile::encodeName(folder) + name;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            return false;
        m_paths.append(path);
        const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
        return ::close(fd) == 0 && written;
    }

private:
    QList<QByteArray> m_paths;
};

inline QByteArray content(const QString &folder, const QByteArray &name)
{
    const int fd = ::open((QFile::encodeName(folder) + name).constData(), O_RDONLY);
    if (fd < 0)
        return "<missing>";
    QByteArray bytes(4096, '\0');
    const ssize_t n = ::read(fd, bytes.data(), size_t(bytes.size()));
    ::close(fd);
    return bytes.left(n < 0 ? 0 : qsizetype(n));
}

// The names the folder holds, "." and ".." included, in the order the directory hands them out.
inline QList<QByteArray> directoryOrder(const QString &folder)
{
    QList<QByteArray> names;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    while (const dirent *entry = dir ? ::readdir(dir) : nullptr)
        names.append(QByteArray(entry->d_name));
    if (dir)
        ::closedir(dir);
    return names;
}

// Of the given names, those the folder holds, in directory order.
inline QList<QByteArray> inDirectoryOrder(const QString &folder, const QList<QByteArray> &names)
{
    QList<QByteArray> ordered;
    for (const QByteArray &name : directoryOrder(folder)) {
        if (names.contains(name))
            ordered.append(name);
    }
    return ordered;
}

// The user clicks the entry in that row.
inline void clickRow(QListWidget *list, int row)
{
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

} // namespace rawnames

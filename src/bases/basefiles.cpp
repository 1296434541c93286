#include "basefiles.h"

#include "text/casemap.h"
#include "text/filelookup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace lw {

QString ListBaseFiles(const QString &folder, const QString &extension, bool includeTemplate)
{
    const QString suffix = u'.' + lowerCase(extension);
    QString result;
    // No sorting: the directory's own order decides which base counts as the first one.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QString fileName = it.fileName();
        if (!lowerCase(fileName).endsWith(suffix) || it.fileInfo().isDir())
            continue;
        const QString name = lowerCase(fileName.left(fileName.lastIndexOf(u'.')));
        if (!includeTemplate && name == TemplateBaseName)
            continue;
        result += name;
        result += u"\r\n";
    }
    return result;
}

QStringList listBaseNames(const QString &folder, bool includeTemplate)
{
    QStringList names = ListBaseFiles(folder, QStringLiteral("txt"), includeTemplate).split(QStringLiteral("\r\n"));
    names.removeLast(); // the final CR LF yields no entry
    return names;
}

QString basePath(const QString &folder, const QString &name)
{
    return folder + name + QStringLiteral(".txt");
}

QString resolveBasePath(const QString &folder, const QString &name)
{
    if (isUnsafeBaseName(name))
        return basePath(folder, name);
    return resolveFilePath(folder, name + QStringLiteral(".txt"));
}

bool baseExists(const QString &folder, const QString &name)
{
    return !isUnsafeBaseName(name) && fileExistsNoCase(folder, name + QStringLiteral(".txt"));
}

bool isUnsafeBaseName(const QString &name)
{
    return name.contains(u'/') || name.contains(u'\\') || name == u"." || name == u"..";
}

bool ensureBaseFolder(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    // Only the last level is made: a missing parent (normally "Data") stays missing. An empty last
    // level ("Data//") names the parent itself, which is never created here.
    QString path = folder;
    if (path.endsWith(u'/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0 || slash == path.size() - 1)
        return false;
    const QString parent = path.left(slash);
    if (!QFileInfo(parent.isEmpty() ? QStringLiteral("/") : parent).isDir())
        return false;
    return QDir(parent.isEmpty() ? QStringLiteral("/") : parent).mkdir(path.mid(slash + 1));
}

bool createEmptyBase(const QString &folder, const QString &name)
{
    if (isUnsafeBaseName(name))
        return false;
    QFile file(basePath(folder, name));
    // NewOnly: never empties a file that appeared meanwhile.
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

bool deleteBase(const QString &folder, const QString &name)
{
    const QString path = resolveBasePath(folder, name);
    if (QFileInfo(path).isDir())
        return false;
    return QFile::remove(path);
}

} // namespace lw

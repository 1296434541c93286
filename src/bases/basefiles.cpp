#include "basefiles.h"

#include "text/casemap.h"
#include "text/fileio.h"
#include "text/filelookup.h"
#include "text/folderlisting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <unistd.h>

namespace lw {

namespace {

// Compared in place: a listing of 100,000 files should not allocate for the names it skips.
bool hasSuffixNoCase(QStringView fileName, QStringView lowerSuffix)
{
    if (fileName.size() < lowerSuffix.size())
        return false;
    const QStringView tail = fileName.right(lowerSuffix.size());
    for (qsizetype i = 0; i < tail.size(); ++i) {
        if (lowerChar(tail[i]) != lowerSuffix[i])
            return false;
    }
    return true;
}

} // namespace

QList<BaseEntry> ListBaseFiles(const QString &folder, const QString &extension, bool includeTemplate)
{
    QList<BaseEntry> entries;
    const QString suffix = u'.' + lowerCase(extension);
    // The raw names, as the directory holds them: a name that is not UTF-8 is listed and reached too.
    // No sorting: the directory's own order decides which base counts as the first one.
    for (const QByteArray &raw :
        listFolder(nativePath(folder), FolderEntries::NoFolders).value_or(QList<QByteArray>())) {
        // Plain ASCII, the usual case, reads as itself; other names get their readable form.
        const bool ascii = std::all_of(raw.begin(), raw.end(), [](char c) { return uchar(c) < 0x80; });
        QString name = ascii ? QString::fromLatin1(raw) : readablePath(raw);
        if (!hasSuffixNoCase(name, suffix))
            continue;
        name.truncate(name.lastIndexOf(u'.'));
        for (QChar &ch : name)
            ch = lowerChar(ch);
        if (!includeTemplate && name == TemplateBaseName)
            continue;
        entries.append({ std::move(name), raw });
    }
    return entries;
}

QString basePath(const QString &folder, const QString &name)
{
    return folder + name + QStringLiteral(".txt");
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

bool deleteBaseFile(const QByteArray &path)
{
    // unlink() refuses a directory by itself; a symlink goes, its target stays.
    return !path.isEmpty() && ::unlink(path.constData()) == 0;
}

} // namespace lw

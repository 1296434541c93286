#include "programfolder.h"

#include <QCoreApplication>

namespace lw {

namespace {

QString &folderOverride()
{
    static QString folder;
    return folder;
}

} // namespace

QString GetProgramFolder()
{
    const QString &override = folderOverride();
    if (!override.isEmpty())
        return override;
    return QCoreApplication::applicationDirPath() + u'/';
}

void setProgramFolderForTests(const QString &folder)
{
    folderOverride() = folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

QString baseFolderFor(const QString &programFolder, const QString &subfolder)
{
    QString sub = subfolder;
    sub.replace(u'\\', u'/');
    return programFolder + QStringLiteral("Data/") + sub + u'/';
}

} // namespace lw
